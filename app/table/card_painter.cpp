/*
 * Draws card faces, card backs, cards laid on the felt, and the dealer button. Faces and backs are
 * drawn through TableArt::drawCached under keys made from whatever changes the picture, and the
 * uncached painters run only on a cache miss. paintTableCard applies the tilt transform from
 * tableCardTransform and then chooses a face or a back by whether the code parses; faces get a
 * felt shadow and a rounded clip first. All card text and suit shapes share the soft one-unit
 * shadow helpers.
 */
#include "card_painter.h"

#include "table/card_code.h"
#include "table/table_art.h"
#include "table/table_style.h"

#include <QConicalGradient>
#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

const QColor kRed(0xB0, 0x00, 0x20);
const QColor kBlack(0x11, 0x18, 0x27);
// The projective term of the tilt transform: the larger it is, the more the far end of a tilted
// card shrinks.
constexpr double kPerspective = 0.0016;

QFont cardFont(double pixelSize, int weight)
{
    return TableStyle::font(pixelSize, weight);
}

// Text with the soft shadow every card text has (black at 18 %, 1 unit down).
void shadowedText(QPainter &p, const QRectF &box, int flags, const QString &text, const QColor &colour)
{
    QColor shadow(0, 0, 0);
    shadow.setAlphaF(0.18);
    p.setPen(shadow);
    p.drawText(box.translated(0, 1), flags, text);
    p.setPen(colour);
    p.drawText(box, flags, text);
}

void shadowedPath(QPainter &p, const QPainterPath &path, const QColor &colour)
{
    QColor shadow(0, 0, 0);
    // The shadow fades with the colour, so the centre suit drawn at 0.9 alpha casts a shadow of
    // 0.162.
    shadow.setAlphaF(0.18 * colour.alphaF());
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawPath(path.translated(0, 1));
    p.setBrush(colour);
    p.drawPath(path);
}

// One corner index: the rank above the suit, at the top left of `area`.
void cornerIndex(QPainter &p, const QRectF &area, double base, const Cards::ParsedCard &card, const QColor &colour)
{
    // The rank is 30 % of the base size; a 40-unit-wide card with the default inset of 2 has a
    // base of 36, so its rank is 10.8 units high.
    const QFont rankFont = cardFont(0.30 * base, 800);
    p.setFont(rankFont);
    const QFontMetricsF metrics(rankFont);
    // The line height is trimmed to 86 % so the suit sits close under the rank.
    const double rankHeight = metrics.height() * 0.86;
    // A floor of 0.23 x base keeps the box, and with it the suit's centre, in the same place for
    // narrow ranks; a wide rank such as "10" widens it.
    const double rankWidth = std::max(metrics.horizontalAdvance(card.rank), 0.23 * base);
    const QRectF rankBox(area.left(), area.top(), rankWidth, rankHeight);
    shadowedText(p, rankBox, Qt::AlignHCenter | Qt::AlignTop, card.rank, colour);
    // The corner suit is 0.23 x 0.78, about 18 % of the base size.
    const double suitSize = 0.23 * base * 0.78;
    const QRectF suitBox(rankBox.center().x() - suitSize / 2, rankBox.bottom() + 0.02 * base, suitSize, suitSize);
    shadowedPath(p, TableArt::suitPath(card.suitLetter, suitBox), colour);
}

} // namespace

double SimpleCardFace::baseSize(std::optional<double> width, std::optional<double> height)
{
    // An unbounded side counts as 60 wide or 90 high, e.g. baseSize(36, none) = min(36, 90) = 36.
    const double w = width.value_or(kUnboundedWidth);
    const double h = height.value_or(kUnboundedHeight);
    return std::min(w, h);
}

void SimpleCardFace::paint(QPainter &painter, const QRectF &rect, const QString &code, const QColor &background,
                           double inset)
{
    const std::optional<Cards::ParsedCard> card = Cards::parseCardCode(code);
    // A code that does not parse gets the back at the default corner radius.
    if (!card) {
        paintCardBack(painter, rect);
        return;
    }
    // Faces are drawn once per card, colour and size, then reused.
    const QString key = QStringLiteral("face|%1%2|%3|%4")
                            .arg(card->rank + card->suitLetter)
                            .arg(background.rgba(), 0, 16)
                            .arg(qRound(inset * 8));
    TableArt::drawCached(painter, rect, key, 1.0,
                         [&](QPainter &p, const QRectF &r) { paintFace(p, r, *card, background, inset); });
}

void SimpleCardFace::paintFace(QPainter &painter, const QRectF &rect, const Cards::ParsedCard &parsed,
                               const QColor &background, double inset)
{
    const Cards::ParsedCard *card = &parsed;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // Card stock with a faint paper gradient and a thin border.
    QLinearGradient stock(rect.topLeft(), rect.bottomRight());
    stock.setColorAt(0.0, background);
    stock.setColorAt(1.0, background.darker(104));
    QColor border(0, 0, 0);
    border.setAlphaF(0.16);
    painter.setPen(QPen(border, 0.7));
    painter.setBrush(stock);
    // The 0.7 pen is centred on the path, so insetting by half its width keeps the border's outer
    // edge on the card's edge.
    painter.drawRoundedRect(rect.adjusted(0.35, 0.35, -0.35, -0.35), kCornerRadius, kCornerRadius);

    const QRectF area = rect.adjusted(inset, inset, -inset, -inset);
    const double base = baseSize(area.width(), area.height());
    const QColor colour = card->red ? kRed : kBlack;

    // The large suit in the middle.
    QColor centreColour = colour;
    centreColour.setAlphaF(0.9);
    // The centre suit is 56 % of the base size, centred in the inset area.
    const double centreSize = 0.56 * base;
    const QRectF centreBox(area.center().x() - centreSize / 2, area.center().y() - centreSize / 2, centreSize,
                           centreSize);
    shadowedPath(painter, TableArt::suitPath(card->suitLetter, centreBox), centreColour);

    // Corner indices: top left, and bottom right turned by half a turn.
    const QRectF indexArea = area.adjusted(0.04 * base, 0.02 * base, 0, 0);
    cornerIndex(painter, indexArea, base, *card, colour);
    // Rotating half a turn about the area's centre maps the same index rectangle onto the
    // bottom-right corner, upside down; painter.restore() below undoes this.
    painter.translate(area.center());
    painter.rotate(180);
    painter.translate(-area.center());
    cornerIndex(painter, indexArea, base, *card, colour);
    painter.restore();
}

void paintCardBack(QPainter &painter, const QRectF &rect, double radius)
{
    // The shadow reaches 6 units below the card.
    TableArt::drawCached(painter, rect, QStringLiteral("back|%1").arg(qRound(radius * 8)), 7.0,
                         [&](QPainter &p, const QRectF &r) { paintCardBackUncached(p, r, radius); });
}

void paintCardBackUncached(QPainter &painter, const QRectF &rect, double radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // Soft shadow below.
    TableArt::paintGlow(painter, rect, radius, QColor(0, 0, 0, 90), 6, 0, QPointF(0, 2));

    // Dark tile.
    QLinearGradient tile(rect.topLeft(), rect.bottomRight());
    tile.setColorAt(0.0, QColor(0x12, 0x2A, 0x4D));
    tile.setColorAt(0.55, TableStyle::navyMid());
    tile.setColorAt(1.0, TableStyle::navy());
    painter.setPen(Qt::NoPen);
    painter.setBrush(tile);
    painter.drawRoundedRect(rect, radius, radius);

    // A fine lattice and an inner frame, as printed on a card back.
    painter.save();
    QPainterPath clip;
    const QRectF inner = rect.adjusted(2.5, 2.5, -2.5, -2.5);
    // The lattice and the frame sit 2.5 units inside the card, with the corner radius reduced by 2
    // and never below 0.
    clip.addRoundedRect(inner, std::max(0.0, radius - 2), std::max(0.0, radius - 2));
    painter.setClipPath(clip);
    QColor lattice(0x7F, 0xE9, 0xF5);
    lattice.setAlphaF(0.07);
    painter.setPen(QPen(lattice, 0.6));
    const double step = 4.0;
    // Both families of 45-degree lines start one card height to the left and run one card height
    // past the right, so together they cover the whole clipped area at 4-unit spacing.
    for (double d = -rect.height(); d < rect.width() + rect.height(); d += step) {
        painter.drawLine(QPointF(rect.left() + d, rect.top()), QPointF(rect.left() + d + rect.height(), rect.bottom()));
        painter.drawLine(QPointF(rect.left() + d, rect.bottom()), QPointF(rect.left() + d + rect.height(), rect.top()));
    }
    // The clip is dropped before the frame is stroked, so the frame line drawn along the clip's
    // edge is not cut in half.
    painter.restore();
    painter.setPen(QPen(TableStyle::withAlpha(TableStyle::gold(), 0.45), 0.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inner, std::max(0.0, radius - 2), std::max(0.0, radius - 2));

    // Faint white veil and border.
    QLinearGradient veil(rect.topLeft(), rect.bottomLeft());
    veil.setColorAt(0.0, QColor(255, 255, 255, 28));
    veil.setColorAt(0.5, QColor(255, 255, 255, 6));
    veil.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setPen(QPen(QColor(255, 255, 255, 46), 0.8));
    painter.setBrush(veil);
    painter.drawRoundedRect(rect.adjusted(0.4, 0.4, -0.4, -0.4), radius, radius);

    // The logo in the middle.
    const double logoSize = std::min(24.0, std::min(rect.width(), rect.height()) - 8.0);
    if (logoSize > 4) {
        const QRectF logoBox(rect.center().x() - logoSize / 2, rect.center().y() - logoSize / 2, logoSize, logoSize);
        painter.save();
        QPainterPath round;
        round.addEllipse(logoBox);
        // The logo is clipped to a circle.
        painter.setClipPath(round);
        TableArt::drawLogo(painter, logoBox, 0.85);
        painter.restore();
    }
    painter.restore();
}

QTransform tableCardTransform(const QRectF &rect, double tilt)
{
    // Pivoting on the middle of the bottom edge keeps that edge in place apart from the lift.
    const QPointF pivot(rect.center().x(), rect.bottom());
    // Turned back about the horizontal axis through the pivot, seen in perspective: points above the
    // pivot move away and shrink.
    const QTransform tiltBack(1, 0, 0, 0, std::cos(tilt), -kPerspective * std::sin(tilt), 0, 0, 1);
    // The pivot is moved to the origin, tilted, and moved back 8 x tilt higher, e.g. 1.12 units
    // higher for a tilt of 0.14.
    return QTransform::fromTranslate(-pivot.x(), -pivot.y()) * tiltBack
           * QTransform::fromTranslate(pivot.x(), pivot.y() - 8.0 * tilt);
}

void paintTableCard(QPainter &painter, const QRectF &rect, const std::optional<QString> &code, double tilt)
{
    painter.save();
    // The transform is combined with the existing one, so the card keeps the board's centring and
    // scale.
    painter.setTransform(tableCardTransform(rect, tilt), true);
    if (code && Cards::parseCardCode(*code)) {
        // A soft shadow on the felt under the face.
        TableArt::paintGlow(painter, rect, SimpleCardFace::kCornerRadius, QColor(0, 0, 0, 80), 6, 0, QPointF(0, 2));
        QPainterPath clip;
        clip.addRoundedRect(rect, SimpleCardFace::kCornerRadius, SimpleCardFace::kCornerRadius);
        // Intersecting keeps any clip the caller already set.
        painter.setClipPath(clip, Qt::IntersectClip);
        SimpleCardFace::paint(painter, rect, *code);
    } else {
        paintCardBack(painter, rect);
    }
    painter.restore();
}

void DealerButtonPainter::paint(QPainter &painter, const QRectF &square)
{
    // Only the square's width is used for the radius.
    const double r = square.width() / 2;
    const QPointF c = square.center();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // Ring: a teal - yellow - teal sweep.
    QConicalGradient sweep(c, 90);
    sweep.setColorAt(0.0, QColor(0x06, 0xD7, 0xBB));
    sweep.setColorAt(0.5, QColor(0xFF, 0xE4, 0x5E));
    sweep.setColorAt(1.0, QColor(0x06, 0xD7, 0xBB));
    painter.setPen(QPen(QBrush(sweep), 0.16 * r));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(c, 0.95 * r, 0.95 * r);

    // Face.
    QLinearGradient face(c - QPointF(0.8 * r, 0.8 * r), c + QPointF(0.8 * r, 0.8 * r));
    face.setColorAt(0.0, Qt::white);
    face.setColorAt(1.0, QColor(0xE8, 0xFD, 0xF8));
    painter.setPen(Qt::NoPen);
    painter.setBrush(face);
    painter.drawEllipse(c, 0.8 * r, 0.8 * r);

    // Glow.
    QRadialGradient glow(c, 0.9 * r);
    glow.setColorAt(0.0, QColor(0x06, 0xD7, 0xBB, 102));
    glow.setColorAt(1.0, QColor(0x06, 0xD7, 0xBB, 0));
    painter.setBrush(glow);
    painter.drawEllipse(c, 0.9 * r, 0.9 * r);

    // The letter, with a white shadow.
    painter.setFont(TableStyle::font(1.05 * r, QFont::Black));
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    painter.setPen(QColor(255, 255, 255, 204));
    // Four offset white copies drawn before the dark letter give it a white halo.
    for (const QPointF &d : {QPointF(0, 0.12 * r), QPointF(0, -0.12 * r), QPointF(0.12 * r, 0), QPointF(-0.12 * r, 0)})
        painter.drawText(box.translated(d), Qt::AlignCenter, QStringLiteral("D"));
    painter.setPen(QColor(0, 0, 0, 230));
    painter.drawText(box, Qt::AlignCenter, QStringLiteral("D"));
    painter.restore();
}
