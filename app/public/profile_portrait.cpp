/*
 * Paints a round portrait from either a Base64 photo or an avatar index. setPortrait decodes the
 * text once, keys it by hash, and fetches a picture sized for the current pixel ratio from the
 * shared PortraitPhotoCache. paintEvent fetches again whenever the widget's ratio has changed.
 * shown() chooses among the photo, the avatar and the person icon, and the accessible name follows
 * that choice.
 */
#include "public/profile_portrait.h"

#include "public/gift_kind.h"
#include "public/photo_base64.h"
#include "public/portrait_photo_cache.h"
#include "ui/lobby/lobby_glyphs.h"
#include "ui/lobby/lobby_images.h"
#include "ui/lobby/lobby_style.h"

#include <QPainter>
#include <QPainterPath>

ProfilePortrait::ProfilePortrait(int avatarIndex, std::optional<QString> photoBase64, int size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
{
    // The size is fixed at the circle plus the glow margin on each side, so a size of 64 gives
    // 76x76.
    setFixedSize(sizeHint());
    setPortrait(avatarIndex, std::move(photoBase64));
}

void ProfilePortrait::setPortrait(int avatarIndex, std::optional<QString> photoBase64)
{
    // A resolved ratio of 0 means nothing has been resolved yet. The first call therefore always
    // resolves, even when the photo matches the empty default.
    const bool photoChanged = photoBase64 != m_photo || m_resolvedRatio == 0;
    m_avatarIndex = avatarIndex;
    if (photoChanged) {
        m_photo = std::move(photoBase64);
        m_photoBytes = decodePhotoBase64(m_photo);
        // Text that is not Base64 gets no key, and no cache lookup happens for it.
        m_photoKey = m_photoBytes ? PortraitPhotoCache::photoKey(*m_photo) : QByteArray();
        m_photoImage = QImage();
        m_resolvedRatio = 0;
        resolvePhoto();
    }
    updateAccessibleName();
    update();
}

void ProfilePortrait::resolvePhoto()
{
    // The ratio is recorded before the lookup, so that paintEvent can compare against it.
    const double ratio = devicePixelRatioF();
    m_resolvedRatio = ratio;
    m_photoImage =
        m_photoBytes ? PortraitPhotoCache::instance().picture(m_photoKey, *m_photoBytes, m_size, ratio) : QImage();
}

ProfilePortrait::Shown ProfilePortrait::shown() const
{
    // Missing or non-Base64 text falls back to the avatar, while Base64 that does not decode as a
    // picture shows the person icon.
    if (!m_photoBytes)
        return Shown::Avatar;
    return m_photoImage.isNull() ? Shown::PersonIcon : Shown::Photo;
}

int ProfilePortrait::shownAvatar() const
{
    return ProfileAvatars::shownIndex(m_avatarIndex);
}

QSize ProfilePortrait::sizeHint() const
{
    return QSize(m_size + 2 * kGlowMargin, m_size + 2 * kGlowMargin);
}

void ProfilePortrait::updateAccessibleName()
{
    switch (shown()) {
    case Shown::Photo:
        setAccessibleName(QStringLiteral("Profile photo"));
        break;
    case Shown::PersonIcon:
        setAccessibleName(QStringLiteral("Profile photo that cannot be shown"));
        break;
    case Shown::Avatar:
        setAccessibleName(QStringLiteral("Avatar %1").arg(shownAvatar()));
        break;
    }
}

void ProfilePortrait::paintEvent(QPaintEvent *)
{
    // Only a photo needs fetching again at a new ratio, since avatars are loaded at paint time.
    if (m_photoBytes && devicePixelRatioF() != m_resolvedRatio)
        resolvePhoto();

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QColor cyan = LobbyStyle::cyan();
    const QRectF circle(kGlowMargin, kGlowMargin, m_size, m_size);
    const QPointF centre = circle.center();
    const double radius = m_size / 2.0;

    // The glow: cyan at 22 % fading out over the margin.
    for (int i = kGlowMargin; i >= 1; --i) {
        const double t = double(i) / (kGlowMargin + 1);
        p.setPen(Qt::NoPen);
        p.setBrush(LobbyStyle::withAlpha(cyan, 0.22 * (1 - t) * (1 - t) * 0.5));
        p.drawEllipse(centre, radius + i, radius + i);
    }

    QPainterPath clip;
    clip.addEllipse(circle);
    // save and restore keep the circular clip from cutting the ring that is drawn after it.
    p.save();
    p.setClipPath(clip);
    const Shown what = shown();
    const QImage picture = what == Shown::Photo    ? m_photoImage
                           : what == Shown::Avatar ? LobbyImages::load(ProfileAvatars::asset(m_avatarIndex))
                                                   : QImage();
    if (!picture.isNull()) {
        LobbyImages::drawCover(p, circle, picture);
    } else {
        // A null picture shows a person glyph half the diameter across, centred on the footer
        // colour.
        p.fillRect(circle, LobbyStyle::footerBoxColor());
        const double half = m_size / 2.0;
        LobbyGlyphs::paint(p, LobbyGlyph::person, QRectF(centre.x() - half / 2, centre.y() - half / 2, half, half),
                           LobbyStyle::withAlpha(cyan, 0.7));
    }
    p.restore();

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(LobbyStyle::withAlpha(cyan, 0.55), 2));
    // The ellipse is inset by one, so the 2-pixel pen's outer edge lies on the circle.
    p.drawEllipse(circle.adjusted(1, 1, -1, -1));
}
