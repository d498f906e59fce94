#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// Where the narrow public tables put their seats, chip markers, board and picture: pure functions
// of the canvas size and the table theme. The canvases only apply what these return.
namespace PublicTableGeometry {

// The table's look: two modern themes and two classic ones.
enum class Theme {
    Responsive,
    ClassicGreen,
    ClassicDark,
    Sunset,
};
bool isModern(Theme theme);

// A picture with its size in pixels and the felt's place in it, as fractions of that size.
struct Picture
{
    QString path;
    QSizeF pixels;
    QRectF feltFractions; // from (left, top) to (right, bottom)
};
// "assets/images/bestebakgrunnsbilde.png": the modern table, 862 × 1527.
const Picture &modernTable();
// "assets/images/pokertable2026.png": the sunset table, 941 × 1672.
const Picture &sunsetTable();
// "assets/images/tablegreen3.png" (880 × 1343) and "assets/images/tableblack.png" (819 × 1075).
const Picture &classicGreenTable();
const Picture &classicDarkTable();
const Picture &classicTable(Theme theme);

// How a chip marker sits in its box.
enum class ChipAlign {
    Top,
    Bottom,
    Centre,
};

// One seat place: the seat at a visual position, drawn scaled by `scale` into `seat`, and its chip
// marker in `chips`.
struct Pad
{
    int visual = 0;
    QRectF seat;
    QRectF chips;
    ChipAlign chipAlign = ChipAlign::Centre;
    double scale = 1.0;
};

// A whole canvas: the picture it draws itself (empty path: none; `build` draws the modern ones
// behind the canvas), the felt, the seat scale, the board's box and the seat places in paint order.
struct Layout
{
    QSizeF size;
    QString picturePath;
    QRectF picture;
    QRectF felt;
    double scale = 1.0;
    QRectF board;
    QList<Pad> pads;

    const Pad *pad(int visual) const;
};

// A seat at scale 1 on the canvases, and a chip marker's box.
inline constexpr double kSeatWidth = 119;
inline constexpr double kSeatHeight = 100;
inline constexpr double kChipBoxWidth = 25;
inline constexpr double kChipBoxHeight = 36;
// The six-seat and duel slots: 112 wide; an empty six-seat place is 112 × 92.
inline constexpr double kSlotWidth = 112;
inline constexpr double kPlaceholderHeight = 92;

// The ten-seat public canvas.
Layout tenSeat(QSizeF size, Theme theme);
// The six-seat rows of the `responsive` theme, for a row width (the screen passes 388); the seat
// views are `seatSize` (at most 112 × 207 is used). The result is 492 high.
Layout sixSeatRows(double width, QSizeF seatSize = QSizeF(kSlotWidth, kPlaceholderHeight));
// The sunset six-seat canvas.
Layout sunsetSixSeat(QSizeF size, QSizeF seatSize = QSizeF(kSlotWidth, kPlaceholderHeight));
// The fixed 370 × 460 classic six-seat box.
Layout classicSixSeatBox(QSizeF seatSize = QSizeF(kSlotWidth, kPlaceholderHeight));
// The duel against the bot: the picture canvas in the modern themes, the stadium in the classic
// ones.
Layout duel(QSizeF size, Theme theme, QSizeF seatSize = QSizeF(kSlotWidth, kPlaceholderHeight));
Layout duelStadium(QSizeF size, Theme theme, QSizeF seatSize = QSizeF(kSlotWidth, kPlaceholderHeight));

// The picture of `picture` placed so that it covers `size`, centred.
QRectF coverRect(const Picture &picture, QSizeF size);

} // namespace PublicTableGeometry
