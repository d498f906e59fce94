/*
 * Makes one avatar a round button. A ProfilePortrait child, centred in the button, draws the
 * picture and lets clicks through to the button. paintEvent draws only the ring around it and,
 * while the button has keyboard focus, a thin light-gold ring outside that. setChosen changes the
 * ring colour and the accessible description, then repaints.
 */
#include "public/avatar_choice.h"

#include "public/profile_portrait.h"
#include "ui/lobby/lobby_style.h"

#include <QPainter>

namespace {

constexpr int kRing = 2;
constexpr int kGap = 2;

} // namespace

AvatarChoice::AvatarChoice(int avatarIndex, QWidget *parent)
    : QAbstractButton(parent)
    , m_avatarIndex(avatarIndex)
{
    setObjectName(QStringLiteral("avatarChoice%1").arg(avatarIndex));
    setAccessibleName(QStringLiteral("Avatar %1").arg(avatarIndex));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
    m_portrait = new ProfilePortrait(avatarIndex, std::nullopt, kPortrait, this);
    // The portrait only draws; clicks belong to the button.
    m_portrait->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_portrait->move((width() - m_portrait->width()) / 2, (height() - m_portrait->height()) / 2);
}

QSize AvatarChoice::sizeHint() const
{
    // The side is the portrait, its glow margin on both sides, then ring and gap on both sides: 52
    // + 2 × kGlowMargin + 8.
    const int side = kPortrait + 2 * ProfilePortrait::kGlowMargin + 2 * (kRing + kGap);
    return QSize(side, side);
}

void AvatarChoice::setChosen(bool chosen)
{
    m_chosen = chosen;
    setAccessibleDescription(chosen ? QStringLiteral("chosen") : QString());
    update();
}

QColor AvatarChoice::ringColour() const
{
    return m_chosen ? LobbyStyle::cyan() : QColor(255, 255, 255, 56);
}

void AvatarChoice::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.6);
    // The pen straddles the path, so a radius of 26 + 2 + 1 = 29 puts the 2-pixel ring's inner
    // edge exactly kGap beyond the portrait's edge.
    const double radius = kPortrait / 2.0 + kGap + kRing / 2.0;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ringColour(), kRing));
    p.drawEllipse(QRectF(rect()).center(), radius, radius);
    if (hasFocus()) {
        p.setPen(QPen(LobbyStyle::lightGold(), 1));
        p.drawEllipse(QRectF(rect()).center(), radius + 3, radius + 3);
    }
}
