#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTransform>

class QPainter;

// Lays out and draws one seat from a plain description of what to show: for an occupied seat its
// HUD card (tag, name, stack, action, turn bar), the camera tile at face tables, the showdown cards
// and the hand winner's highlight; for an empty seat of a private table the take-seat control.
// Nothing here reads the seat model, a shared value, a clock or an animation: the seat view gathers
// all of it into an Input, and the paint benchmark builds Inputs of its own.
//
// A seat is drawn at the scale its Input names, whatever box it is given: on a small window the
// table's layout gives way, not the seat. No text of a seat is drawn less than kSmallestText pixels
// high; where the scale would make it smaller, the text takes more drawing units and its row grows.
class SeatPainter
{
public:
    // Units of the seat's drawing; a seat is drawn at its Input's scale.
    static constexpr double kCardWidth = 112;
    static constexpr double kEmptyBoxWidth = 102;
    static constexpr double kEmptyBoxHeight = 64;
    static constexpr double kFaceTileHeight = 76;
    // Screens at least this wide draw the seats at their plain size.
    static constexpr double kWideScreen = 850;
    // The least height of a seat's text, in pixels.
    static constexpr double kSmallestText = 11;

    // The seat's controls, as the pointer finds them.
    enum class Target { None, TakeSeat, LeaveSeat, Profile, Card };

    // What to draw.
    struct Input
    {
        // The seat and its player.
        bool visible = true; // one of the current layout's seats
        bool occupied = false;
        bool isPublic = false;
        bool faces = false;        // the camera tile above the HUD (face tables)
        bool liveFaceTile = false; // a live picture covers the camera tile; only its overlays are drawn
        bool greenTheme = true;    // the green palette of the own seat, else graphite
        bool hasGameCode = false;
        QString name; // the shown name
        QString suit; // "♠", "♥", "♦" or "♣"
        bool redSuit = false;
        QString tag;      // "P01" .. "P10"
        qint64 stack = 0; // whole chips
        bool eliminated = false;
        bool winner = false;
        bool isTurn = false; // to act: the seat's turn, and not folded (Seats::toAct)
        bool folded = false;
        bool sittingOut = false;
        bool isMine = false;
        QStringList showdownCards;
        bool canTakeSeat = false; // an empty seat this device may take
        bool leaveSeatX = false;  // the own seat's leave control
        bool profileTap = false;  // the seat opens the player's profile

        // The view's share.
        QString action;            // the action label the view draws
        double turnFraction = 1.0; // the filled share of the turn bar, 0 .. 1
        Target hovered = Target::None;
        bool focused = false;
        double pulse = 0.5; // the winner glow's eased phase, 0 .. 1
        double popIn = 1.0; // progress of the winner's pop-ins, 0 .. 1
        double scale = 1.0; // pixels per drawing unit
        // How far the winner's badge is lowered from the card's top edge, in drawing units: the
        // table keeps it off the cards around (at most maxBadgeDrop()).
        double badgeDrop = 0;

        bool handWinner() const { return winner && !eliminated; }
        bool dimmed() const { return !handWinner() && (sittingOut || folded); }
        bool operator==(const Input &) const = default;
    };

    // Where each piece goes, in drawing units.
    struct Layout
    {
        bool visible = false;
        bool occupied = false;
        bool faces = false;
        bool isPublic = false;
        bool handWinner = false;
        bool dimmed = false;
        bool showCards = false;
        bool showAction = false;
        bool showBar = false;
        QRectF card;
        QRectF faceTile;
        QRectF header;
        // The seat's mark in the header: the status dot, the suit and the tag ("P05"), as high as
        // its letters.
        QRectF tag;
        QRectF showdownRow;
        QRectF nameRow;
        QRectF chipsRow;
        QRectF actionRow;
        QRectF barRow;
        QRectF emptyBox;
        QRectF takeTile;
        QRectF leaveX;
        QRectF trophy;
        QRectF profileIcon;
        // The state chips, in the header or on the status line below it.
        QRectF statusRow;
        QRectF actChip;
        QRectF sittingOutChip;
    };

    // The seat's size in drawing units, and scaled by the input's scale (whole pixels, rounded up).
    static QSizeF logicalSize(const Input &in);
    static QSize preferredSize(const Input &in);
    // Maps drawing units into a box of `size`: the seat at its scale, centred in the box.
    static QTransform transform(const Input &in, const QSizeF &size);
    // The card of an occupied seat (the take-seat box of an empty one) in a box of `size`.
    static QRectF cardRect(const Input &in, const QSizeF &size);
    // What a seat of its preferred size draws around its card: the glows and the winner's badge.
    static QMarginsF cardMargins(const Input &in);
    static Layout layout(const Input &in);
    // The control under `pos` of a seat drawn into a box of `size`.
    static Target targetAt(const Input &in, const QSizeF &size, const QPointF &pos);
    // Draws the seat into the box of `size` at the painter's origin.
    static void paint(QPainter &painter, const Input &in, const QSizeF &size);
    // What goes over the camera tile (the fade into the card, the showdown cards, the winner's
    // badge), in drawing units.
    static void paintFaceOverlays(QPainter &painter, const Input &in, const Layout &layout);
    // Where the camera tile's overlays lie, in drawing units: the showdown cards (both) and the
    // won-chips badge; each empty when the seat shows none.
    struct FaceOverlays
    {
        QRectF cards;
        QRectF winChips;
    };
    static FaceOverlays faceOverlays(const Input &in, const Layout &layout);
    // The hand winner's badge in a box of `size` (empty when the seat shows none).
    static QRectF winnerBadgeRect(const Input &in, const QSizeF &size);
    // Where the badge lies, not lowered, over a card placed at `card` (pixels, any coordinates).
    static QRectF winnerBadgeAbove(const Input &in, const QRectF &card);
    // How far the badge may be lowered, in drawing units.
    static double maxBadgeDrop(const Input &in);

private:
    static double marginTop(const Input &in);
    static void paintOccupiedSeat(QPainter &p, const Input &in, const Layout &l);
    static void paintEmptySeat(QPainter &p, const Input &in, const Layout &l);
    static void paintHeader(QPainter &p, const Input &in, const Layout &l);
    static void paintFaceTile(QPainter &p, const Input &in, const Layout &l);
    static void paintShowdownCard(QPainter &p, const Input &in, const QRectF &rect, const QString &code,
                                  bool handWinner);
    static void paintWinnerBadge(QPainter &p, const Input &in, const QRectF &card);
    static QRectF badgeAt(const Input &in, const QRectF &card);
};
