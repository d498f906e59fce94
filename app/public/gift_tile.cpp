/*
 * Draws a gift as a fixed-size button. sizeHint and paintEvent stack the same pieces in the same
 * order: an 8 px top margin, the kPicture square, a 6 px gap, the label line, a 2 px gap and the
 * price line. A change to one gap or font must be made in both, which is why the fonts come from
 * shared helpers.
 */
#include "public/gift_tile.h"

#include "ui/lobby/lobby_glyphs.h"
#include "ui/lobby/lobby_images.h"
#include "ui/lobby/lobby_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

QFont labelFont()
{
    return LobbyStyle::font(12, 600);
}

QFont priceFont()
{
    return LobbyStyle::font(12, 700);
}

} // namespace

GiftTile::GiftTile(const GiftKind &kind, QWidget *parent)
    : QAbstractButton(parent)
    , m_kind(kind)
{
    setObjectName(QStringLiteral("giftTile_") + kind.key);
    setText(kind.label);
    setAccessibleName(QStringLiteral("Send %1, %2 chips").arg(kind.label).arg(kind.price));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize GiftTile::sizeHint() const
{
    const QFontMetrics label(labelFont());
    // The tile is at least the picture plus 10 px on each side. A wider label widens the tile to
    // the label plus 8 px on each side.
    const int width = qMax(kPicture + 20, label.horizontalAdvance(m_kind.label) + 16);
    return QSize(width, 8 + kPicture + 6 + label.height() + 2 + QFontMetrics(priceFont()).height() + 8);
}

void GiftTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A disabled tile dims everything it draws, picture included.
    if (!isEnabled())
        p.setOpacity(0.45);

    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool lit = isDown() || underMouse() || hasFocus();
    p.setPen(QPen(LobbyStyle::withAlpha(LobbyStyle::cyan(), lit ? 0.7 : 0.25), hasFocus() ? 2 : 1));
    p.setBrush(QColor(255, 255, 255, isDown() ? 26 : 12));
    p.drawRoundedRect(box, 12, 12);

    const QRectF picture((width() - kPicture) / 2.0, 8, kPicture, kPicture);
    QPainterPath rounded;
    rounded.addRoundedRect(picture, 12, 12);
    p.save();
    // The clip rounds the picture's corners. save and restore keep the clip from cutting off the
    // text drawn afterwards.
    p.setClipPath(rounded);
    const QImage image = LobbyImages::load(m_kind.asset);
    if (image.isNull())
        p.fillRect(picture, LobbyStyle::footerBoxColor());
    else
        LobbyImages::drawCover(p, picture, image);
    p.restore();

    const QFontMetrics label(labelFont());
    double y = picture.bottom() + 6;
    p.setFont(labelFont());
    p.setPen(Qt::white);
    p.drawText(QRectF(0, y, width(), label.height()), Qt::AlignHCenter | Qt::AlignTop, m_kind.label);
    y += label.height() + 2;

    // The price: a small chip and the number.
    const QString price = QString::number(m_kind.price);
    const QFontMetrics priceMetrics(priceFont());
    const double chip = 12;
    // The chip, a 4 px gap and the number are centred as one group. For example, a width of 84 and
    // a number 20 px wide give total 36 and x 24.
    const double total = chip + 4 + priceMetrics.horizontalAdvance(price);
    const double x = (width() - total) / 2.0;
    LobbyGlyphs::paint(p, LobbyGlyph::chip, QRectF(x, y + (priceMetrics.height() - chip) / 2.0, chip, chip),
                       LobbyStyle::lightGold());
    p.setFont(priceFont());
    p.setPen(LobbyStyle::lightGold());
    p.drawText(QRectF(x + chip + 4, y, total, priceMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, price);
}
