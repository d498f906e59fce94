#pragma once

#include "table/public_table_geometry.h"
#include "table/seat_placement.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

// The narrow public tables: the ten-seat canvas, the six-seat rows, the sunset six-seat canvas, the
// classic six-seat box and the duel (with its classic stadium). The canvas lays out the seat views,
// chip markers and board it is given, where PublicTableGeometry says, and draws the table picture
// that layout names. The seat and chip widgets come from outside, per visual position, so that the
// table screen decides which logical seat shows where.
class PublicTableCanvas : public QWidget
{
    Q_OBJECT
public:
    enum class Kind {
        TenSeat,
        SixSeatRows,
        SunsetSixSeat,
        ClassicSixSeatBox,
        Duel,
    };
    struct Slots
    {
        // The seat view and chip marker shown at a visual position (1..10), or null for none.
        std::function<QWidget *(int visual)> seatAt;
        std::function<QWidget *(int visual)> chipsAt;
        // Whether the position is drawn now: empty public seats are not.
        std::function<bool(int visual)> shown;
        // The board: the plain set (a column of sideways cards) and the row of upright cards.
        QWidget *board = nullptr;
        QWidget *boardRow = nullptr;
    };

    explicit PublicTableCanvas(QWidget *parent = nullptr);

    void setSlots(Slots seatSlots);
    void setKind(Kind kind);
    void setTheme(PublicTableGeometry::Theme theme);
    Kind kind() const { return m_kind; }
    PublicTableGeometry::Theme theme() const { return m_theme; }
    // Also draw the modern picture behind the seats (the table screen normally draws it as its
    // background).
    void setDrawsBackground(bool draws);

    // Where the seats may go, in the canvas's coordinates: inside `area` and off the `fixed`
    // rectangles (the screen's controls over the table, with the room of those that come and go).
    // `fixedNow`: the controls as they are now, which seats placed by what they show now keep off.
    // Unset: anywhere on the canvas.
    void setRoom(const QRectF &area, const QList<QRectF> &fixed, const QList<QRectF> &fixedNow);

    // Where the canvas draws a classic table picture (on the screen's colour); empty when it draws
    // none.
    QRectF classicPictureRect() const;

    // The layout of the current size, kind and theme.
    PublicTableGeometry::Layout currentLayout() const;
    // Places every slot again (the seats moved, or a seat became empty or occupied).
    void relayout();

    // The kind for a table: the duel for two seats, the six-seat layouts (by theme) for faces or six
    // seats, else the ten-seat canvas.
    static Kind kindFor(int maxSeats, bool faces, PublicTableGeometry::Theme theme);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QSizeF seatSizeFor(int visual) const;
    // The board the current kind and theme show: the row, except on the classic ten-seat canvas
    // and in the classic six-seat box, which keep the plain column.
    QWidget *currentBoard() const;
    // The six-seat rows and the classic box keep their own size: scaled down to fit, centred.
    double fitScale(const PublicTableGeometry::Layout &layout) const;
    QPointF fitOffset(const PublicTableGeometry::Layout &layout, double scale) const;

    Slots m_slots;
    Kind m_kind = Kind::TenSeat;
    PublicTableGeometry::Theme m_theme = PublicTableGeometry::Theme::Responsive;
    bool m_drawsBackground = false;
    QRectF m_area;
    QList<QRectF> m_fixed;
    QList<QRectF> m_fixedNow;
    // Whether the canvas held the seats at their largest, and in play, when last asked.
    SeatPlacement::HeldMemo m_held;
    SeatPlacement::HeldMemo m_heldInPlay;
    QList<QPointer<QWidget>> m_placed;
};

namespace TablePictures {
// The screen's colour around the table in a theme: the classic tables stand on it.
QColor screenColour(PublicTableGeometry::Theme theme);
// The table picture at a path under assets/images, or a drawn stand-in of that size with the felt
// at its fractions when the picture is not built into the library.
QImage picture(const PublicTableGeometry::Picture &picture);
} // namespace TablePictures
