#include "seat_painter.h"

#include "table/card_painter.h"
#include "table/table_art.h"
#include "table/table_style.h"
#include "table/table_text.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <unordered_map>

using TableStyle::withAlpha;

namespace {

// Drawing units.
constexpr double kMarginX = 14;
constexpr double kMarginTop = 20; // room for the winner badge above the card
constexpr double kMarginBottom = 12;
constexpr double kRadius = 16.5;
constexpr double kEdge = 1.6;
constexpr double kPad = 9;
constexpr double kBarSlot = 9;
// The plain height of the HUD (header, name, chips, action, turn bar): an empty seat's box.
constexpr double kHudHeight = 85;
constexpr QSizeF kShowdownCard(24, 34);
constexpr QSizeF kWinnerShowdownCard(36, 50);

// Colours of the seats alone; the shared ones are the table's style.
const QColor kTeal(0x00, 0x97, 0xA7);
const QColor kTealText(0x4D, 0xD0, 0xE1);
const QColor kGreenGrey(0xA7, 0xC9, 0xB3);
const QColor kGraphite(0xC9, 0xD1, 0xD9);
const QColor kPinkRed(0xFF, 0x7A, 0x8C);
const QColor kRedAccent(0xFF, 0x52, 0x52);

// The seat's texts for a seat drawn at a scale, and the rows that hold them. Every text is drawn at
// least SeatPainter::kSmallestText pixels high: on a seat drawn small a text takes more drawing
// units than its plain size, and its row grows with it.
struct Type
{
    QFont tag;    // "P01", monospace
    QFont name;   // the player's name
    QFont chips;  // the stack
    QFont action; // the action label and the won chips
    QFont chip;   // "ACT", "sitting out"
    QFont coin;   // the "$" on the coin
    QFont badge;  // "WINNER"
    double headerHeight;
    double chipHeight;
    double nameHeight;
    double chipsHeight;
    double actionHeight;
    double coinSize;
    double badgeHeight;
    // Widths measured once: the state chips, the winner's badge, the tags.
    double actChipWidth;
    double sittingOutChipWidth;
    // "sitting out" on two lines, where a seat drawn small has no line wide enough for it.
    double sittingOutTwoLineWidth;
    double sittingOutTwoLineHeight;
    double badgeWidth;
    double tagCapHeight;
    mutable QHash<QString, double> tagWidths;

    double tagWidth(const QString &tag) const
    {
        auto it = tagWidths.constFind(tag);
        if (it == tagWidths.cend())
            it = tagWidths.insert(tag, QFontMetricsF(this->tag).horizontalAdvance(tag));
        return *it;
    }
};

// A text's size in drawing units: its plain size, or more where that would be drawn too small.
int textUnits(double plain, double scale)
{
    const double least = scale > 0 ? SeatPainter::kSmallestText / scale : plain;
    return int(std::max(plain, std::ceil(least - 1e-6)));
}

const Type &typeFor(double scale)
{
    // One Type per hundredth of a scale, reckoned for the low end of that hundredth, so that a
    // text is never drawn smaller than it may be. The map keeps its entries in place.
    static std::unordered_map<int, Type> types;
    const int key = std::max(1, int(std::floor(scale * 100 + 1e-9)));
    auto it = types.find(key);
    if (it != types.end())
        return it->second;
    scale = key / 100.0;
    Type t;
    const int tag = textUnits(9, scale);
    const int name = textUnits(12, scale);
    const int chips = textUnits(11, scale);
    const int action = textUnits(10, scale);
    const int chip = textUnits(7, scale);
    const int coin = textUnits(7, scale);
    const int badge = textUnits(8, scale);
    t.tag = TableStyle::monospaceFont(tag, QFont::Bold);
    t.name = TableStyle::font(name, QFont::DemiBold);
    t.chips = TableStyle::font(chips, QFont::Bold);
    t.action = TableStyle::font(action, QFont::Bold);
    t.chip = TableStyle::font(chip, QFont::Bold);
    t.coin = TableStyle::font(coin, QFont::Bold);
    t.badge = TableStyle::font(badge, QFont::Black);
    t.chipHeight = std::max(11.0, chip + 4.0);
    t.headerHeight = std::max({14.0, t.chipHeight, tag + 4.0});
    t.nameHeight = std::max(16.0, name + 4.0);
    t.coinSize = std::max(11.0, coin + 4.0);
    t.chipsHeight = std::max({14.0, chips + 3.0, t.coinSize + 1});
    t.actionHeight = std::max(14.0, action + 4.0);
    t.badgeHeight = std::max(17.0, badge + 7.0);
    const QFontMetricsF chipMetrics(t.chip);
    t.actChipWidth = std::ceil(chipMetrics.horizontalAdvance(QStringLiteral("ACT"))) + 10;
    t.sittingOutChipWidth = std::ceil(chipMetrics.horizontalAdvance(QStringLiteral("sitting out"))) + 10;
    t.sittingOutTwoLineWidth = std::ceil(std::max(chipMetrics.horizontalAdvance(QStringLiteral("sitting")),
                                                  chipMetrics.horizontalAdvance(QStringLiteral("out"))))
                               + 10;
    t.sittingOutTwoLineHeight = std::max(2 * t.chipHeight, std::ceil(2 * chipMetrics.lineSpacing()) + 4);
    t.badgeWidth =
        std::max(68.0, 22 + std::ceil(QFontMetricsF(t.badge).horizontalAdvance(QStringLiteral("WINNER"))) + 8);
    t.tagCapHeight = QFontMetricsF(t.tag).capHeight();
    return types.emplace(key, std::move(t)).first->second;
}

double textWidth(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

double easeOutBack(double t)
{
    static const QEasingCurve curve(QEasingCurve::OutBack);
    return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

// The glow of a state: a colour, a blur and a spread, fitted into the room around the card.
void stateGlow(QPainter &p, const QRectF &card, const QColor &colour, double blur, double spread, double room,
               QPointF offset = QPointF())
{
    const double extent = spread + blur * 0.75;
    if (extent > room && extent > 0) {
        const double k = room / extent;
        blur *= k;
        spread *= k;
    }
    TableArt::paintGlow(p, card, kRadius, colour, blur, spread, offset);
}

// Draws `text` on one line at the left of `row`. Where the row is too narrow for it (a seat drawn
// small, whose texts keep their least size), it is drawn narrower, down to 0.6 of its width, rather
// than cut; past that it ends in an ellipsis.
void drawWhole(QPainter &p, const QFont &font, const QRectF &row, const QString &text)
{
    p.setFont(font);
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);
    constexpr int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    if (width <= row.width() || row.width() <= 0) {
        p.drawText(row, flags, text);
        return;
    }
    constexpr double kLeastSqueeze = 0.6;
    const double squeeze = std::max(kLeastSqueeze, row.width() / width);
    const double room = row.width() / squeeze;
    p.save();
    p.translate(row.left(), 0);
    p.scale(squeeze, 1);
    p.drawText(QRectF(0, row.top(), room, row.height()), flags, metrics.elidedText(text, Qt::ElideRight, room));
    p.restore();
}

QString winsNumber(const QString &action)
{
    static const QRegularExpression pattern(QStringLiteral("Wins (\\d+)"));
    const QRegularExpressionMatch match = pattern.match(action);
    return match.hasMatch() ? match.captured(1) : QString();
}

void paintChip(QPainter &p, const Type &type, const QRectF &r, const QColor &fill, const QColor &border,
               const QColor &text, const QString &label)
{
    p.setPen(QPen(border, 0.6));
    p.setBrush(fill);
    const double radius = std::min(r.height(), type.chipHeight) / 2;
    p.drawRoundedRect(r, radius, radius);
    p.setFont(type.chip);
    p.setPen(text);
    if (r.height() > 1.5 * type.chipHeight) {
        // A chip of two lines: a word on each.
        p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, label);
        return;
    }
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine,
               QFontMetricsF(type.chip).elidedText(label, Qt::ElideRight, std::max(0.0, r.width() - 6)));
}

enum class SeatLook { Eliminated, HandWinner, Turn, Dimmed, Mine, Other };

QColor ownDark(bool green)
{
    return green ? QColor(0x24, 0x4B, 0x32) : QColor(0x2E, 0x34, 0x40);
}

QColor ownAccent(bool green)
{
    return green ? kGreenGrey : kGraphite;
}

// Glows, background and the faint suit of an occupied seat's card `card`.
void paintSeatChrome(QPainter &p, const QRectF &card, SeatLook look, SeatLook background, bool green, bool isPublic,
                     double pulse, QChar suit, bool redSuit)
{
    if (look == SeatLook::HandWinner) {
        stateGlow(p, card, withAlpha(QColor(0xFF, 0xA0, 0x00), 0.18 + 0.2 * pulse), 34 + 14 * pulse, 6 + 4 * pulse,
                  kMarginX - 1);
        stateGlow(p, card, withAlpha(TableStyle::winnerGold(), 0.55 + 0.35 * pulse), 14 + 12 * pulse, 2 + 3 * pulse,
                  kMarginX - 4);
    }
    switch (look) {
    case SeatLook::Eliminated:
        stateGlow(p, card, withAlpha(kRedAccent, 0.45), 12, 1, kMarginX - 2);
        break;
    case SeatLook::Turn:
        stateGlow(p, card, withAlpha(TableStyle::cyan(), 0.22), 22, 2, kMarginX - 1);
        stateGlow(p, card, withAlpha(TableStyle::cyan(), 0.5), 8, 0, kMarginX - 4);
        break;
    case SeatLook::Mine:
        if (isPublic)
            stateGlow(p, card, withAlpha(ownDark(green), 0.45), 6, 0, kMarginX - 2);
        else
            stateGlow(p, card, withAlpha(ownDark(green), 0.5), 12, 2, kMarginX - 2);
        break;
    case SeatLook::Dimmed:
    case SeatLook::Other:
        stateGlow(p, card, QColor(0, 0, 0, look == SeatLook::Dimmed ? 110 : 120), 10, 0, kMarginX - 2, QPointF(0, 3));
        break;
    case SeatLook::HandWinner:
        break;
    }

    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);
    if (background == SeatLook::Eliminated) {
        p.fillPath(shape, QColor(0x2A, 0x0A, 0x10));
    } else {
        QLinearGradient bg(card.topLeft(), card.bottomRight());
        if (background == SeatLook::Dimmed) {
            bg.setColorAt(0, QColor(0x0A, 0x0F, 0x1A));
            bg.setColorAt(1, QColor(0x11, 0x18, 0x27));
        } else if (background == SeatLook::Mine && green) {
            bg.setColorAt(0, QColor(0x10, 0x23, 0x19));
            bg.setColorAt(0.5, QColor(0x1A, 0x36, 0x25));
            bg.setColorAt(1, QColor(0x24, 0x4B, 0x32));
        } else if (background == SeatLook::Mine) {
            bg.setColorAt(0, QColor(0x12, 0x15, 0x1A));
            bg.setColorAt(0.5, QColor(0x1C, 0x20, 0x27));
            bg.setColorAt(1, QColor(0x2A, 0x30, 0x38));
        } else {
            bg.setColorAt(0, TableStyle::navy());
            bg.setColorAt(0.5, TableStyle::navyMid());
            bg.setColorAt(1, TableStyle::navyLight());
        }
        p.fillPath(shape, bg);
    }

    // The faint suit in the body's lower right.
    p.save();
    p.setClipPath(shape);
    p.setPen(Qt::NoPen);
    p.setBrush(redSuit ? withAlpha(kPinkRed, 0.05) : withAlpha(Qt::white, 0.05));
    p.drawPath(TableArt::suitPath(suit, QRectF(card.right() - 54, card.bottom() - 52, 50, 50)));
    p.restore();
}

// The card's 1.6-unit edge in the frame gradient of its look.
void paintSeatFrame(QPainter &p, const QRectF &card, SeatLook look, bool green)
{
    QLinearGradient frame(card.topLeft(), card.bottomRight());
    switch (look) {
    case SeatLook::Eliminated:
        frame.setColorAt(0, kRedAccent);
        frame.setColorAt(1, QColor(0x7F, 0x1D, 0x1D));
        break;
    case SeatLook::HandWinner:
        frame.setColorAt(0, QColor(0xFF, 0xF3, 0xB0));
        frame.setColorAt(0.5, TableStyle::winnerGold());
        frame.setColorAt(1, QColor(0xB8, 0x86, 0x0B));
        break;
    case SeatLook::Turn:
        frame.setColorAt(0, QColor(0x9B, 0xF9, 0xFF));
        frame.setColorAt(0.5, TableStyle::cyan());
        frame.setColorAt(1, QColor(0x14, 0x90, 0xA6));
        break;
    case SeatLook::Dimmed:
        frame.setColorAt(0, withAlpha(Qt::white, 0.12));
        frame.setColorAt(1, withAlpha(Qt::white, 0.04));
        break;
    case SeatLook::Mine:
        frame.setColorAt(0, ownAccent(green));
        frame.setColorAt(0.5, withAlpha(TableStyle::gold(), 0.55));
        frame.setColorAt(1, ownDark(green));
        break;
    case SeatLook::Other:
        frame.setColorAt(0, withAlpha(TableStyle::cyan(), 0.55));
        frame.setColorAt(0.5, TableStyle::navyLight());
        frame.setColorAt(1, withAlpha(kTeal, 0.45));
        break;
    }
    p.setPen(QPen(QBrush(frame), kEdge));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(card.adjusted(kEdge / 2, kEdge / 2, -kEdge / 2, -kEdge / 2), kRadius - kEdge / 2,
                      kRadius - kEdge / 2);
}

// The raised navy tile of an empty seat, with a gold ring and "+".
void paintTakeSeatTile(QPainter &p, const QRectF &tile, bool hover)
{
    const QColor cyan = TableStyle::cyan();
    TableArt::paintGlow(p, tile, 14, QColor(0, 0, 0, 150), 10, 0, QPointF(0, 3));
    if (hover)
        TableArt::paintGlow(p, tile, 14, withAlpha(cyan, 0.35), 10, 1);
    QLinearGradient fill(tile.topLeft(), tile.bottomRight());
    fill.setColorAt(0.0, TableStyle::navyLight());
    fill.setColorAt(1.0, TableStyle::navy());
    p.setPen(QPen(hover ? withAlpha(cyan, 0.85) : withAlpha(cyan, 0.28), 1.2));
    p.setBrush(fill);
    p.drawRoundedRect(tile, 14, 14);
    // Highlight along the top edge.
    QLinearGradient sheen(tile.topLeft(), tile.bottomLeft());
    sheen.setColorAt(0.0, QColor(255, 255, 255, 30));
    sheen.setColorAt(0.45, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawRoundedRect(tile.adjusted(1, 1, -1, -1), 13, 13);

    // The ring with "+".
    const QRectF ring(tile.center() - QPointF(20, 20), QSizeF(40, 40));
    p.setPen(QPen(withAlpha(TableStyle::gold(), 0.9), 1.1));
    p.setBrush(withAlpha(TableStyle::navy(), 0.6));
    p.drawEllipse(ring);
    p.setPen(QPen(hover ? cyan : TableStyle::gold(), 2.2, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = ring.center();
    p.drawLine(c - QPointF(7, 0), c + QPointF(7, 0));
    p.drawLine(c - QPointF(0, 7), c + QPointF(0, 7));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Geometry.

double SeatPainter::marginTop(const Input &in)
{
    // The winner's badge sits over the card's top edge.
    return std::max(kMarginTop, typeFor(in.scale).badgeHeight / 2 + 11);
}

QSizeF SeatPainter::logicalSize(const Input &in)
{
    const double height = in.occupied ? layout(in).card.height() : kHudHeight;
    return QSizeF(kCardWidth + 2 * kMarginX, marginTop(in) + height + kMarginBottom);
}

QSize SeatPainter::preferredSize(const Input &in)
{
    const QSizeF s = logicalSize(in) * in.scale;
    return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

QTransform SeatPainter::transform(const Input &in, const QSizeF &size)
{
    // The seat keeps its size whatever box it is given: the box gives way, not the seat, so its
    // texts stay readable. It is centred in the box.
    const QSizeF logical = logicalSize(in);
    const double scale = in.scale > 0 ? in.scale : 1.0;
    QTransform t;
    t.translate((size.width() - logical.width() * scale) / 2, (size.height() - logical.height() * scale) / 2);
    t.scale(scale, scale);
    return t;
}

QRectF SeatPainter::cardRect(const Input &in, const QSizeF &size)
{
    const Layout l = layout(in);
    if (!l.visible)
        return QRectF();
    return transform(in, size).mapRect(l.occupied ? l.card : l.emptyBox);
}

QMarginsF SeatPainter::cardMargins(const Input &in)
{
    const QSizeF size = QSizeF(preferredSize(in));
    const Layout l = layout(in);
    const QRectF card = transform(in, size).mapRect(l.occupied ? l.card : l.emptyBox);
    return QMarginsF(card.left(), card.top(), size.width() - card.right(), size.height() - card.bottom());
}

SeatPainter::Layout SeatPainter::layout(const Input &in)
{
    Layout l;
    if (!in.visible)
        return l;
    l.visible = true;
    l.occupied = in.occupied;
    l.isPublic = in.isPublic;
    const double top = marginTop(in);
    if (!in.occupied) {
        const double width = kCardWidth + 2 * kMarginX;
        l.emptyBox = QRectF((width - kEmptyBoxWidth) / 2, top + (kHudHeight - kEmptyBoxHeight) / 2, kEmptyBoxWidth,
                            kEmptyBoxHeight);
        l.takeTile = QRectF(l.emptyBox.center() - QPointF(29, 29), QSizeF(58, 58));
        return l;
    }
    const Type &type = typeFor(in.scale);
    l.faces = in.faces;
    l.handWinner = in.handWinner();
    l.dimmed = in.dimmed();
    double y = top;
    if (l.faces) {
        l.faceTile = QRectF(kMarginX, y, kCardWidth, kFaceTileHeight);
        y += kFaceTileHeight;
    }
    const double left = kMarginX + kPad;
    const double inner = kCardWidth - 2 * kPad;
    // The header's tag stays clear of a winner's badge over the card's top edge, whatever the size
    // the texts take: every card keeps the same room, so that a seat keeps its height when it wins.
    const double tagHalf = std::max(4.5, type.tagCapHeight / 2);
    y += std::max(8.0, type.badgeHeight / 2 + 2 + tagHalf - type.headerHeight / 2);
    l.header = QRectF(left, y, inner, type.headerHeight);
    y += type.headerHeight + 4;

    // The header: the status dot, the suit and the tag at the left, the profile icon at the right;
    // between them the state chips, or on a line of their own below when they do not fit.
    if (l.isPublic && in.profileTap)
        l.profileIcon = QRectF(l.header.right() - 11, l.header.center().y() - 5.5, 11, 11);
    const double tagEnd = l.header.left() + 21 + type.tagWidth(in.tag) + 5;
    l.tag = QRectF(l.header.left(), l.header.center().y() - tagHalf, tagEnd - 5 - l.header.left(), 2 * tagHalf);
    const double chipsEnd = l.profileIcon.isNull() ? l.header.right() : l.profileIcon.left() - 3;
    const double actWidth = in.isTurn ? type.actChipWidth : 0;
    const double outWidth = in.sittingOut ? type.sittingOutChipWidth : 0;
    const double chipsWidth = actWidth + outWidth + (in.isTurn && in.sittingOut ? 3 : 0);
    if (chipsWidth > 0) {
        const double chipTop = l.header.center().y() - type.chipHeight / 2;
        if (tagEnd + chipsWidth <= chipsEnd) {
            // Right-aligned "ACT", "sitting out" after the tag.
            if (in.isTurn)
                l.actChip = QRectF(chipsEnd - actWidth, chipTop, actWidth, type.chipHeight);
            if (in.sittingOut)
                l.sittingOutChip = QRectF(tagEnd, chipTop, outWidth, type.chipHeight);
        } else {
            // A line of their own; where the two do not fit side by side "ACT" takes a second
            // line. A "sitting out" wider than the line (a seat drawn small, its text at its least
            // size) takes its two words on two lines; only a chip wider than the line even so is
            // cut (its text elided).
            double x = left;
            double bottom = y + type.chipHeight;
            if (in.sittingOut) {
                if (outWidth <= inner)
                    l.sittingOutChip = QRectF(x, y, outWidth, type.chipHeight);
                else
                    l.sittingOutChip =
                        QRectF(x, y, std::min(type.sittingOutTwoLineWidth, inner), type.sittingOutTwoLineHeight);
                x += l.sittingOutChip.width() + 3;
                bottom = l.sittingOutChip.bottom();
            }
            if (in.isTurn) {
                double actTop = y;
                if (in.sittingOut && x + actWidth > left + inner) {
                    actTop = bottom + 3;
                    x = left;
                }
                l.actChip = QRectF(x, actTop, std::min(actWidth, inner), type.chipHeight);
                bottom = std::max(bottom, l.actChip.bottom());
            }
            l.statusRow = QRectF(left, y, inner, bottom - y);
            y = bottom + 3;
        }
    }

    l.showCards = !l.faces && !in.showdownCards.isEmpty();
    if (l.showCards) {
        const double h = l.handWinner ? kWinnerShowdownCard.height() : kShowdownCard.height();
        l.showdownRow = QRectF(left, y, inner, h);
        y += h + 5;
    }
    l.nameRow = QRectF(left, y, inner, type.nameHeight);
    double right = l.nameRow.right();
    const double iconTop = y + (type.nameHeight - 13) / 2;
    if (!l.faces && in.winner) {
        l.trophy = QRectF(right - 12, iconTop + 0.5, 12, 12);
        right -= 14;
    }
    if (in.leaveSeatX) {
        l.leaveX = QRectF(right - 13, iconTop, 13, 13);
        right -= 15;
    }
    l.nameRow.setRight(right);
    y += type.nameHeight;
    l.chipsRow = QRectF(left, y, inner, type.chipsHeight);
    y += type.chipsHeight;
    // A public seat keeps a line for the action and a slot for the turn bar; a private seat has
    // the line only while there is an action to show and the bar only on its turn.
    if (l.isPublic) {
        l.showAction = !in.action.isEmpty() && in.hasGameCode
                       && !(l.faces && in.winner && in.action.startsWith(QLatin1String("Wins")));
    } else {
        l.showAction = !in.action.isEmpty() && in.hasGameCode;
    }
    l.showBar = in.isTurn && !in.folded;
    if (l.isPublic || l.showAction) {
        l.actionRow = QRectF(left, y, inner, type.actionHeight);
        y += type.actionHeight;
    }
    if (l.isPublic || l.showBar) {
        l.barRow = QRectF(left, y + 2, inner, 4);
        y += kBarSlot;
    }
    y += 6;
    l.card = QRectF(kMarginX, top, kCardWidth, y - top);
    return l;
}

SeatPainter::Target SeatPainter::targetAt(const Input &in, const QSizeF &size, const QPointF &pos)
{
    bool invertible = false;
    const QPointF at = transform(in, size).inverted(&invertible).map(pos);
    if (!invertible)
        return Target::None;
    const Layout l = layout(in);
    if (!l.visible)
        return Target::None;
    if (!l.occupied)
        return in.canTakeSeat && l.emptyBox.contains(at) ? Target::TakeSeat : Target::None;
    if (!l.leaveX.isNull() && l.leaveX.adjusted(-3, -3, 3, 3).contains(at))
        return Target::LeaveSeat;
    if (!l.profileIcon.isNull() && l.profileIcon.adjusted(-3, -3, 3, 3).contains(at))
        return Target::Profile;
    if (in.profileTap && !in.isMine && l.card.contains(at))
        return Target::Card;
    return Target::None;
}

// ---------------------------------------------------------------------------------------------
// Drawing.

void SeatPainter::paint(QPainter &painter, const Input &in, const QSizeF &size)
{
    const Layout l = layout(in);
    if (!l.visible)
        return;
    if (!l.occupied && !in.canTakeSeat)
        return; // nothing is drawn for an empty seat that cannot be taken here
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setTransform(transform(in, size), true);
    if (l.occupied)
        paintOccupiedSeat(painter, in, l);
    else
        paintEmptySeat(painter, in, l);
    painter.restore();
}

void SeatPainter::paintEmptySeat(QPainter &p, const Input &in, const Layout &l)
{
    const bool hover = in.hovered == Target::TakeSeat || in.focused;
    TableArt::drawCached(p, l.takeTile, QStringLiteral("takeseat|%1").arg(hover), 12.0,
                         [hover](QPainter &tp, const QRectF &tile) { paintTakeSeatTile(tp, tile, hover); });
}

void SeatPainter::paintOccupiedSeat(QPainter &p, const Input &in, const Layout &l)
{
    const bool green = in.greenTheme;
    const QColor accent = ownAccent(green);
    const QRectF card = l.card;

    // The seat's look: the first matching state applies.
    SeatLook look = SeatLook::Other;
    if (in.eliminated)
        look = SeatLook::Eliminated;
    else if (l.handWinner)
        look = SeatLook::HandWinner;
    else if (in.isTurn)
        look = SeatLook::Turn;
    else if (l.dimmed)
        look = SeatLook::Dimmed;
    else if (in.isMine)
        look = SeatLook::Mine;
    // The background is chosen in its own order: a seat sitting out whose turn it is keeps the cyan
    // frame on the dimmed background.
    SeatLook background = look;
    if (look != SeatLook::Eliminated && l.dimmed)
        background = SeatLook::Dimmed;
    else if (look == SeatLook::HandWinner || look == SeatLook::Turn)
        background = in.isMine ? SeatLook::Mine : SeatLook::Other;

    // The winner's pulse in twelfths, so that the pictures of the pulse are drawn once and reused.
    const double pulse = std::round(in.pulse * 12.0) / 12.0;

    // Glows, background and the faint suit are one cached picture per look and size.
    const QChar suit = TableArt::suitLetterOf(in.suit);
    const QString chromeKey = QStringLiteral("seat|%1|%2|%3|%4|%5|%6")
                                  .arg(int(look))
                                  .arg(int(background))
                                  .arg(green)
                                  .arg(l.isPublic)
                                  .arg(suit)
                                  .arg(l.handWinner ? qRound(pulse * 12) : 0);
    TableArt::drawCached(p, card, chromeKey, kMarginX, [&](QPainter &cp, const QRectF &r) {
        paintSeatChrome(cp, r, look, background, green, l.isPublic, pulse, suit, in.redSuit);
    });

    if (l.faces) {
        p.save();
        QPainterPath shape;
        shape.addRoundedRect(card, kRadius, kRadius);
        p.setClipPath(shape);
        paintFaceTile(p, in, l);
        p.restore();
    }

    paintHeader(p, in, l);

    // Showdown cards.
    if (l.showCards) {
        const QSizeF size = l.handWinner ? kWinnerShowdownCard : kShowdownCard;
        const int count = int(std::min<qsizetype>(2, in.showdownCards.size()));
        const double rowWidth = count * size.width() + (count - 1) * 4;
        double x = l.handWinner ? l.showdownRow.center().x() - rowWidth / 2 : l.showdownRow.left();
        for (int i = 0; i < count; ++i) {
            paintShowdownCard(p, in, QRectF(QPointF(x, l.showdownRow.top()), size), in.showdownCards.at(i),
                              l.handWinner);
            x += size.width() + 4;
        }
    }

    // Name row.
    const Type &type = typeFor(in.scale);
    const bool faded = in.sittingOut || in.folded;
    p.setFont(type.name);
    p.setPen(faded ? withAlpha(Qt::white, 0.24) : TableStyle::nameText());
    const QString name = QFontMetricsF(type.name).elidedText(in.name, Qt::ElideRight, l.nameRow.width());
    p.drawText(l.nameRow, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    if (!l.leaveX.isNull()) {
        const bool hover = in.hovered == Target::LeaveSeat;
        p.setPen(QPen(withAlpha(kRedAccent, hover ? 0.95 : 0.6), 1));
        p.setBrush(withAlpha(kRedAccent, hover ? 0.3 : 0.14));
        p.drawEllipse(l.leaveX);
        p.setPen(QPen(QColor(0xFF, 0xCD, 0xD2), 1.4, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = l.leaveX.center();
        p.drawLine(c + QPointF(-2.6, -2.6), c + QPointF(2.6, 2.6));
        p.drawLine(c + QPointF(-2.6, 2.6), c + QPointF(2.6, -2.6));
    }
    if (!l.trophy.isNull()) {
        QLinearGradient gold(l.trophy.topLeft(), l.trophy.bottomRight());
        gold.setColorAt(0, QColor(0xFF, 0xF3, 0xB0));
        gold.setColorAt(1, QColor(0xB8, 0x86, 0x0B));
        p.setPen(Qt::NoPen);
        p.setBrush(gold);
        p.drawPath(TableArt::trophyPath(l.trophy));
    }

    // Chips row: a gold coin and the stack.
    const double d = type.coinSize;
    const QRectF coin(l.chipsRow.left(), l.chipsRow.center().y() - d / 2, d, d);
    QRadialGradient coinFill(coin.center() - QPointF(d * 0.14, d * 0.18), d * 0.64);
    coinFill.setColorAt(0, QColor(0xFF, 0xE0, 0x82));
    coinFill.setColorAt(0.7, TableStyle::gold());
    coinFill.setColorAt(1, QColor(0xB8, 0x86, 0x0B));
    p.setPen(QPen(QColor(0x8A, 0x6A, 0x12), 0.7));
    p.setBrush(coinFill);
    p.drawEllipse(coin);
    p.setFont(type.coin);
    p.setPen(QColor(0x5D, 0x40, 0x37));
    p.drawText(coin, Qt::AlignCenter, QStringLiteral("$"));
    p.setFont(type.chips);
    p.setPen(faded ? withAlpha(Qt::white, 0.4) : (in.isMine ? accent : withAlpha(TableStyle::nameText(), 0.92)));
    // The stack whole, rather than cut to what would read as another number.
    drawWhole(p, type.chips, l.chipsRow.adjusted(d + 4, 0, 0, 0), QString::number(in.stack));

    // Action and turn bar.
    if (l.showAction) {
        p.setFont(type.action);
        p.setPen(l.handWinner ? TableStyle::gold() : (in.isMine ? accent : kTealText));
        // The amount whole ("Wins 12680", "Raise 400").
        drawWhole(p, type.action, l.actionRow, in.action);
    }
    if (l.showBar) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(Qt::white, 0.1));
        p.drawRoundedRect(l.barRow, 2, 2);
        const double fraction = std::clamp(in.turnFraction, 0.0, 1.0);
        if (fraction > 0) {
            QRectF fill = l.barRow;
            fill.setWidth(l.barRow.width() * fraction);
            QLinearGradient bar(l.barRow.topLeft(), l.barRow.topRight());
            bar.setColorAt(0, TableStyle::gold());
            bar.setColorAt(1, TableStyle::cyan());
            p.setBrush(bar);
            p.drawRoundedRect(fill, 2, 2);
        }
    }

    // The frame's edge on top of everything inside.
    TableArt::drawCached(p, card, QStringLiteral("seatframe|%1|%2").arg(int(look)).arg(green), 1.0,
                         [&](QPainter &fp, const QRectF &r) { paintSeatFrame(fp, r, look, green); });

    // The keyboard's place: a ring around the card of the focused seat.
    if (in.focused) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withAlpha(Qt::white, 0.85), 1.4, Qt::DashLine));
        p.drawRoundedRect(card.adjusted(-3, -3, 3, 3), kRadius + 3, kRadius + 3);
    }

    if (l.handWinner)
        paintWinnerBadge(p, in, card);
}

void SeatPainter::paintHeader(QPainter &p, const Input &in, const Layout &l)
{
    const QColor cyan = TableStyle::cyan();
    const QColor accent = in.isMine ? ownAccent(in.greenTheme) : kTealText;
    const QRectF h = l.header;
    const double cy = h.center().y();

    // Status dot.
    const QPointF dot(h.left() + 2.5, cy);
    if (in.isTurn) {
        QRadialGradient glow(dot, 6);
        glow.setColorAt(0, withAlpha(cyan, 0.6));
        glow.setColorAt(1, withAlpha(cyan, 0.0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(dot, 6, 6);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(in.isTurn ? cyan : (in.isMine ? ownAccent(in.greenTheme) : kTeal));
    p.drawEllipse(dot, 2.5, 2.5);

    // Suit and tag.
    double x = h.left() + 9;
    p.setBrush(in.redSuit ? kPinkRed : accent);
    p.drawPath(TableArt::suitPath(TableArt::suitLetterOf(in.suit), QRectF(x, cy - 4.5, 9, 9)));
    x += 12;
    const Type &type = typeFor(in.scale);
    p.setFont(type.tag);
    p.setPen(accent);
    const double tagWidth = type.tagWidth(in.tag);
    p.drawText(QRectF(x, h.top(), tagWidth + 1, h.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               in.tag);

    // The profile icon at the right; the state chips in the header or on their own line below it.
    if (!l.profileIcon.isNull()) {
        const bool hover = in.hovered == Target::Profile;
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(accent, hover ? 1.0 : 0.75));
        p.drawPath(TableArt::personPath(l.profileIcon));
    }
    if (!l.actChip.isNull())
        paintChip(p, type, l.actChip, withAlpha(cyan, 0.18), withAlpha(cyan, 0.6), cyan, QStringLiteral("ACT"));
    if (!l.sittingOutChip.isNull())
        paintChip(p, type, l.sittingOutChip, withAlpha(Qt::white, 0.1), withAlpha(Qt::white, 0.25),
                  withAlpha(Qt::white, 0.75), QStringLiteral("sitting out"));
}

void SeatPainter::paintFaceTile(QPainter &p, const Input &in, const Layout &l)
{
    // A live picture covers the tile and draws the overlays itself.
    if (in.liveFaceTile)
        return;
    const QRectF tile = l.faceTile;
    // No camera stream here yet: the camera-off tile with the player's initial. Its lower 24 units fade
    // into the card's background.
    QLinearGradient bg(tile.topLeft(), tile.bottomLeft());
    const double fadeStart = (tile.height() - 24) / tile.height();
    bg.setColorAt(0, QColor(0x16, 0x30, 0x54));
    bg.setColorAt(fadeStart, QColor(0x0A, 0x17, 0x2C));
    bg.setColorAt(1, QColor(0x0A, 0x17, 0x2C, 0));
    p.fillRect(tile, bg);
    const QString initial = in.name.isEmpty() ? QStringLiteral("?") : TableText::cutToCodePoints(in.name, 1);
    const QRectF avatar(tile.center().x() - 17, tile.top() + 14, 34, 34);
    QRadialGradient avatarFill(avatar.center() - QPointF(5, 6), 22);
    avatarFill.setColorAt(0, QColor(0x2C, 0x5F, 0x9E));
    avatarFill.setColorAt(1, TableStyle::navyLight());
    p.setPen(QPen(in.isMine ? withAlpha(kGreenGrey, 0.8) : withAlpha(TableStyle::cyan(), 0.5), 1.2));
    p.setBrush(avatarFill);
    p.drawEllipse(avatar);
    p.setFont(TableStyle::font(15, QFont::Bold));
    p.setPen(TableStyle::nameText());
    p.drawText(avatar, Qt::AlignCenter, initial);
    // Camera-off mark at the top left.
    const QRectF cam(tile.left() + 8, tile.top() + 7, 12, 8);
    p.setPen(QPen(withAlpha(Qt::white, 0.45), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(cam.adjusted(0, 0, -3, 0), 1.5, 1.5);
    p.drawLine(QPointF(cam.right() - 3, cam.center().y()), QPointF(cam.right(), cam.top() + 1));
    p.drawLine(QPointF(cam.right() - 3, cam.center().y()), QPointF(cam.right(), cam.bottom() - 1));
    p.setPen(QPen(withAlpha(kPinkRed, 0.8), 1.2));
    p.drawLine(cam.topLeft() + QPointF(-1, -1), cam.bottomRight() + QPointF(-2, 1));

    paintFaceOverlays(p, in, l);
}

void SeatPainter::paintFaceOverlays(QPainter &p, const Input &in, const Layout &l)
{
    const QRectF tile = l.faceTile;
    if (in.liveFaceTile) {
        // The live picture fades into the card over its lower 24 units.
        QLinearGradient strip(QPointF(0, tile.bottom() - 24), QPointF(0, tile.bottom()));
        strip.setColorAt(0, QColor(0x0A, 0x17, 0x2C, 0));
        strip.setColorAt(1, QColor(0x0A, 0x17, 0x2C, 220));
        p.fillRect(QRectF(tile.left(), tile.bottom() - 24, tile.width(), 24), strip);
    }
    if (in.winner && !l.handWinner) {
        const QRectF trophy(tile.center().x() - 8, tile.top() + 3, 16, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(TableStyle::gold());
        p.drawPath(TableArt::trophyPath(trophy));
    }
    const FaceOverlays over = faceOverlays(in, l);
    if (!over.cards.isEmpty()) {
        // At their own size, or smaller where the won chips leave them less room.
        const QSizeF own = l.handWinner ? kWinnerShowdownCard : kShowdownCard;
        const double k = over.cards.height() / own.height();
        const QSizeF size = own * k;
        double x = over.cards.left();
        const int count = int(std::min<qsizetype>(2, in.showdownCards.size()));
        for (int i = 0; i < count; ++i) {
            paintShowdownCard(p, in, QRectF(QPointF(x, over.cards.top()), size), in.showdownCards.at(i), l.handWinner);
            x += size.width() + 3 * k;
        }
    }
    if (!over.winChips.isEmpty()) {
        const double pop = in.popIn;
        const QString amount = winsNumber(in.action);
        const QString text = amount.isEmpty() ? QString() : QStringLiteral("+") + amount;
        const Type &type = typeFor(in.scale);
        p.setFont(type.action);
        const QRectF badge = over.winChips;
        const double height = badge.height();
        p.save();
        p.setOpacity(std::clamp(pop, 0.0, 1.0));
        p.translate(badge.center());
        const double scale = 0.6 + 0.4 * easeOutBack(pop);
        p.scale(scale, scale);
        p.translate(-badge.center());
        p.setPen(QPen(withAlpha(TableStyle::gold(), 0.7), 0.8));
        p.setBrush(QColor(0x05, 0x0D, 0x1A, 210));
        p.drawRoundedRect(badge, height / 2, height / 2);
        TableArt::drawChips(p, QRectF(badge.left() + 2, badge.center().y() - 8, 16, 16));
        if (!text.isEmpty()) {
            p.setPen(TableStyle::gold());
            p.drawText(QRectF(badge.left() + 19, badge.top(), badge.width() - 20, badge.height()),
                       Qt::AlignVCenter | Qt::AlignLeft, text);
        }
        p.restore();
    }
    // The hand winner's badge over the card's top edge reaches over the live picture, which lies
    // over the card: its part there is drawn again on the picture, so that it shows whole.
    if (in.liveFaceTile && l.handWinner)
        paintWinnerBadge(p, in, l.card);
}

SeatPainter::FaceOverlays SeatPainter::faceOverlays(const Input &in, const Layout &l)
{
    FaceOverlays out;
    if (!l.faces)
        return out;
    const QRectF tile = l.faceTile;
    if (!in.showdownCards.isEmpty()) {
        const QSizeF size = l.handWinner ? kWinnerShowdownCard : kShowdownCard;
        const int count = int(std::min<qsizetype>(2, in.showdownCards.size()));
        out.cards = QRectF(tile.left() + 6, tile.bottom() - size.height() - 4, count * size.width() + (count - 1) * 3,
                           size.height());
    }
    if (in.winner && in.action.startsWith(QLatin1String("Wins"))) {
        const QString amount = winsNumber(in.action);
        const Type &type = typeFor(in.scale);
        const double width = amount.isEmpty() ? 0 : textWidth(type.action, QStringLiteral("+") + amount) + 4;
        const double height = std::max(20.0, type.action.pixelSize() + 6.0);
        out.winChips = QRectF(tile.right() - 8 - 20 - width, tile.top() + 5, 20 + width, height);
        // Below the winner's badge or trophy over the tile's top where they would meet.
        const QRectF above = l.handWinner ? badgeAt(in, l.card)
                             : in.winner  ? QRectF(tile.center().x() - 8, tile.top() + 3, 16, 16)
                                          : QRectF();
        if (!above.isNull() && above.right() > out.winChips.left() && above.left() < out.winChips.right())
            out.winChips.moveTop(std::max(out.winChips.top(), above.bottom() + 2));
    }
    if (!out.cards.isNull() && !out.winChips.isNull() && out.cards.right() > out.winChips.left() - 2
        && out.cards.top() < out.winChips.bottom() + 3) {
        // The cards go below the won chips, down to just above the tile's bottom edge at most (the
        // live picture draws them and ends there); where that leaves them less than their height,
        // they are drawn smaller.
        const double top = out.winChips.bottom() + 3;
        const double room = tile.bottom() - 3 - top;
        if (room >= out.cards.height()) {
            out.cards.moveTop(top);
        } else {
            const double k = std::max(room, 1.0) / out.cards.height();
            out.cards = QRectF(out.cards.left(), top, out.cards.width() * k, out.cards.height() * k);
        }
    }
    return out;
}

void SeatPainter::paintShowdownCard(QPainter &p, const Input &in, const QRectF &rect, const QString &code,
                                    bool handWinner)
{
    p.save();
    if (handWinner) {
        // The cards pop in over 420 ms, the first 420 ms of the winner's 450 ms pop-in.
        const double pop = std::min(1.0, in.popIn * 450.0 / 420.0);
        const double scale = 0.7 + 0.3 * easeOutBack(pop);
        p.translate(rect.center());
        p.scale(scale, scale);
        p.translate(-rect.center());
        TableArt::paintGlow(p, rect, SimpleCardFace::kCornerRadius, withAlpha(TableStyle::gold(), 0.55), 8, 0.5);
    } else {
        TableArt::paintGlow(p, rect, SimpleCardFace::kCornerRadius, QColor(0, 0, 0, 90), 5, 0, QPointF(0, 1.5));
    }
    QPainterPath clip;
    clip.addRoundedRect(rect, SimpleCardFace::kCornerRadius, SimpleCardFace::kCornerRadius);
    p.save();
    p.setClipPath(clip, Qt::IntersectClip);
    SimpleCardFace::paint(p, rect, code, Qt::white, 2.0);
    p.restore();
    if (handWinner) {
        p.setPen(QPen(TableStyle::gold(), 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(rect.adjusted(0.8, 0.8, -0.8, -0.8), SimpleCardFace::kCornerRadius,
                          SimpleCardFace::kCornerRadius);
    }
    p.restore();
}

QRectF SeatPainter::badgeAt(const Input &in, const QRectF &card)
{
    // Over the card's top edge, lowered where it would meet another card.
    const Type &type = typeFor(in.scale);
    const double h = type.badgeHeight;
    const double w = type.badgeWidth;
    return QRectF(card.center().x() - w / 2, card.top() - h / 2 - 0.5 + std::clamp(in.badgeDrop, 0.0, maxBadgeDrop(in)),
                  w, h);
}

double SeatPainter::maxBadgeDrop(const Input &in)
{
    // Down to lying on the card's header at most.
    return typeFor(in.scale).badgeHeight / 2 + 2.5;
}

QRectF SeatPainter::winnerBadgeRect(const Input &in, const QSizeF &size)
{
    const Layout l = layout(in);
    if (!l.visible || !l.occupied || !l.handWinner)
        return QRectF();
    return transform(in, size).mapRect(badgeAt(in, l.card));
}

QRectF SeatPainter::winnerBadgeAbove(const Input &in, const QRectF &card)
{
    // The card of `card`'s size in pixels: the badge's units scale with the seat.
    Input plain = in;
    plain.badgeDrop = 0;
    const QRectF unit = badgeAt(plain, QRectF(0, 0, kCardWidth, 0));
    const double s = in.scale > 0 ? in.scale : 1.0;
    return QRectF(card.center().x() + unit.left() * s - kCardWidth / 2 * s, card.top() + unit.top() * s,
                  unit.width() * s, unit.height() * s);
}

void SeatPainter::paintWinnerBadge(QPainter &p, const Input &in, const QRectF &card)
{
    const Type &type = typeFor(in.scale);
    const double h = type.badgeHeight;
    const QRectF badge = badgeAt(in, card);
    p.save();
    p.translate(badge.center());
    const double scale = 0.4 + 0.6 * easeOutBack(in.popIn);
    p.scale(scale, scale);
    p.translate(-badge.center());
    TableArt::paintGlow(p, badge, h / 2, QColor(0xFF, 0xA0, 0x00, 110), 8, 0);
    QLinearGradient gold(badge.topLeft(), badge.bottomLeft());
    gold.setColorAt(0, QColor(0xFF, 0xF3, 0xB0));
    gold.setColorAt(0.5, TableStyle::winnerGold());
    gold.setColorAt(1, QColor(0xC8, 0x96, 0x10));
    p.setPen(QPen(QColor(0x8A, 0x6A, 0x12), 0.8));
    p.setBrush(gold);
    p.drawRoundedRect(badge, h / 2, h / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4E, 0x34, 0x2E));
    p.drawPath(TableArt::trophyPath(QRectF(badge.left() + 6, badge.center().y() - 6, 12, 12)));
    p.setFont(type.badge);
    p.setPen(QColor(0x3E, 0x27, 0x23));
    p.drawText(badge.adjusted(18, 0, -4, 0), Qt::AlignCenter, QStringLiteral("WINNER"));
    p.restore();
}
