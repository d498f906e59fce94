/*
 * Computes where the narrow public table layouts put their seat views, chip markers, board and
 * table picture, as rectangles in canvas coordinates. Each layout function returns a Layout whose
 * pads are looked up by visual position through Layout::pad. tenSeat places ten seats from
 * fractional spots on a felt rectangle. Its modern themes take the felt from the cover-scaled
 * modern picture, and its classic themes fit a classic picture into the band left by the top and
 * bottom margins. The six-seat and duel layouts stack seat and chip boxes with the column helper,
 * and their pictures are statics holding a path, a pixel size and felt fractions.
 */
#include "table/public_table_geometry.h"

#include <algorithm>

namespace PublicTableGeometry {

namespace {

// The side of the seat on which its chip marker goes.
enum class Side {
    Below,
    Above,
    Right,
    Left,
};

// x and y are fractions of the felt; nudgeX and nudgeY are in seat widths and heights; chipNudgeY
// is a fraction of the felt height.
struct Spot
{
    int visual;
    double x;
    double y;
    Side chips;
    double nudgeX;
    double nudgeY;
    double chipNudgeY;
};

// The own seat is at visual 5.
constexpr Spot kModernSpots[10] = {
    {10, 0.34, -0.13, Side::Below, 0, 0, 0},  {1, 0.66, -0.13, Side::Below, 0, 0, 0},
    {2, 0.90, 0.17, Side::Left, 0, 0, 0},     {3, 0.93, 0.50, Side::Left, 0, 0, 0},
    {4, 0.90, 0.83, Side::Left, 0, 0, -0.09}, {5, 0.67, 1.02, Side::Above, 0, 0, 0},
    {6, 0.33, 1.02, Side::Above, 0, 0, 0},    {7, 0.10, 0.83, Side::Right, 0, 0, -0.09},
    {8, 0.07, 0.50, Side::Right, 0, 0, 0},    {9, 0.10, 0.17, Side::Right, 0, 0, 0},
};

// Classic spots sit on the felt's edge and are pushed 0.3 seat outward. For example, visual 2 is
// at the right edge plus 0.3 seat widths.
constexpr Spot kClassicSpots[10] = {
    {10, 0.27, 0.00, Side::Below, 0, -0.3, 0}, {1, 0.73, 0.00, Side::Below, 0, -0.3, 0},
    {2, 1.00, 0.22, Side::Left, 0.3, 0, 0},    {3, 1.00, 0.50, Side::Left, 0.3, 0, 0},
    {4, 1.00, 0.78, Side::Left, 0.3, 0, 0},    {5, 0.73, 1.00, Side::Above, 0, 0.3, 0},
    {6, 0.27, 1.00, Side::Above, 0, 0.3, 0},   {7, 0.00, 0.78, Side::Right, -0.3, 0, 0},
    {8, 0.00, 0.50, Side::Right, -0.3, 0, 0},  {9, 0.00, 0.22, Side::Right, -0.3, 0, 0},
};

// Only ever called with lo ≤ hi (every upper bound is a max with its lower bound).
double clampTo(double v, double lo, double hi)
{
    return std::clamp(v, lo, hi);
}

QRectF centredRect(double cx, double cy, double w, double h)
{
    // A rect of w × h centred on (cx, cy).
    return QRectF(cx - w / 2, cy - h / 2, w, h);
}

// The felt of a classic picture fitted into the free band of a canvas, and the picture around it.
struct ClassicFit
{
    QRectF felt;
    QRectF picture;
};

// Fits the felt's pixel aspect into the free band, limited by whichever side runs out first. For a
// 400 × 200 felt (a = 0.5) in a 300 × 200 band, the width needed for full height is 400 > 300, so
// the felt becomes 300 × 150, centred 25 below the top.
ClassicFit fitClassicFelt(const Picture &picture, double width, double top, double freeWidth, double freeHeight)
{
    const QRectF f = picture.feltFractions;
    const double feltPixelsW = f.width() * picture.pixels.width();
    const double feltPixelsH = f.height() * picture.pixels.height();
    // A zero-width felt gives a = 0, which leads to a zero-height felt.
    const double a = feltPixelsW > 0 ? feltPixelsH / feltPixelsW : 0;
    const double widthForHeight = a == 0 ? freeHeight : freeHeight / a;
    double fw = 0;
    double fh = 0;
    if (widthForHeight > freeWidth) {
        fw = freeWidth;
        fh = a * freeWidth;
    } else {
        fw = widthForHeight;
        fh = freeHeight;
    }
    ClassicFit fit;
    fit.felt = QRectF((width - fw) / 2, top + (freeHeight - fh) / 2, fw, fh);
    // The picture is stretched so that its felt fractions lie on the felt.
    const double pw = f.width() > 0 ? fw / f.width() : 0;
    const double ph = f.height() > 0 ? fh / f.height() : 0;
    fit.picture = QRectF(fit.felt.left() - f.left() * pw, fit.felt.top() - f.top() * ph, pw, ph);
    return fit;
}

// A column of seat, gap and chip slot (down) or chip slot, gap and seat (up), `width` wide with
// its left edge at `left`, scaled by `s` about its top centre (down) or bottom centre (up).
Pad column(int visual, double left, double width, double edgeY, bool down, QSizeF seatSize, double gap, double s)
{
    Pad pad;
    pad.visual = visual;
    pad.scale = s;
    // Both boxes are centred on the column's centre line, and the gap scales with s.
    const double cx = left + width / 2;
    const double sw = seatSize.width() * s;
    const double sh = seatSize.height() * s;
    const double cw = kChipBoxWidth * s;
    const double ch = kChipBoxHeight * s;
    if (down) {
        pad.seat = QRectF(cx - sw / 2, edgeY, sw, sh);
        pad.chips = QRectF(cx - cw / 2, edgeY + sh + gap * s, cw, ch);
    } else {
        pad.seat = QRectF(cx - sw / 2, edgeY - sh, sw, sh);
        pad.chips = QRectF(cx - cw / 2, edgeY - sh - gap * s - ch, cw, ch);
    }
    pad.chipAlign = ChipAlign::Centre;
    return pad;
}

} // namespace

bool isModern(Theme theme)
{
    return theme == Theme::Responsive || theme == Theme::Sunset;
}

const Picture &modernTable()
{
    // Built once, on first call, and returned by reference afterwards.
    static const Picture p{QStringLiteral("assets/images/bestebakgrunnsbilde.png"), QSizeF(862, 1527),
                           QRectF(QPointF(0.021, 0.451), QPointF(0.978, 0.771))};
    return p;
}

const Picture &sunsetTable()
{
    static const Picture p{QStringLiteral("assets/images/pokertable2026.png"), QSizeF(941, 1672),
                           QRectF(QPointF(0.09, 0.2955), QPointF(0.91, 0.6501))};
    return p;
}

const Picture &classicGreenTable()
{
    static const Picture p{QStringLiteral("assets/images/tablegreen3.png"), QSizeF(880, 1343),
                           QRectF(QPointF(0.235, 0.206), QPointF(0.77, 0.911))};
    return p;
}

const Picture &classicDarkTable()
{
    static const Picture p{QStringLiteral("assets/images/tableblack.png"), QSizeF(819, 1075),
                           QRectF(QPointF(0.19, 0.201), QPointF(0.81, 0.899))};
    return p;
}

const Picture &classicTable(Theme theme)
{
    return theme == Theme::ClassicDark ? classicDarkTable() : classicGreenTable();
}

// A linear search that returns the first pad with that visual, or null if there is none.
const Pad *Layout::pad(int visual) const
{
    for (const Pad &p : pads) {
        if (p.visual == visual)
            return &p;
    }
    return nullptr;
}

QRectF coverRect(const Picture &picture, QSizeF size)
{
    // The larger ratio makes the picture cover the whole size, cropped equally on both sides. A
    // 862 × 1527 picture in 400 × 800 gets k ≈ 0.524, so it is 451.6 wide and starts at x ≈ −25.8.
    const double k = std::max(size.width() / picture.pixels.width(), size.height() / picture.pixels.height());
    const double pw = picture.pixels.width() * k;
    const double ph = picture.pixels.height() * k;
    return QRectF((size.width() - pw) / 2, (size.height() - ph) / 2, pw, ph);
}

Layout tenSeat(QSizeF size, Theme theme)
{
    const double W = size.width();
    const double H = size.height();
    const bool modern = isModern(theme);
    Layout out;
    out.size = size;
    double s = 1.0;
    if (modern) {
        const QRectF pic = coverRect(modernTable(), size);
        const QRectF f = modernTable().feltFractions;
        // The cover scale can overflow sideways, so the felt's left and right are clipped to the
        // canvas.
        const double left = std::max(pic.left() + f.left() * pic.width(), 0.0);
        const double right = std::min(pic.left() + f.right() * pic.width(), W);
        const double top = pic.top() + f.top() * pic.height();
        const double bottom = pic.top() + f.bottom() * pic.height();
        out.felt = QRectF(QPointF(left, top), QPointF(right, bottom));
        // The seat scale makes a seat about 22 % of the felt width, kept between 0.6 and 1.
        s = std::clamp(0.22 * out.felt.width() / kSeatWidth, 0.6, 1.0);
    } else {
        s = std::clamp(0.215 * W / kSeatWidth, 0.6, 1.0);
        // Classic: the top margin m grows with the scale. The free height leaves 76 + 80 s + 4 at
        // the bottom, and the free width leaves 0.8 seat widths on each side.
        const double m = 72 + 80 * s;
        const double h = std::max(H - 76 - 80 * s - 4 - m, 0.0);
        const double w = std::max(W - 1.6 * kSeatWidth * s, 0.0);
        const ClassicFit fit = fitClassicFelt(classicTable(theme), W, m, w, h);
        out.felt = fit.felt;
        out.picture = fit.picture;
        out.picturePath = classicTable(theme).path;
    }
    out.scale = s;
    const QRectF &felt = out.felt;
    const double fw = felt.width();
    const double fh = felt.height();

    // g and t bound the seat centres below: at least g + 2 from the sides and between 68 + t and H
    // − 76 − t. The max keeps each range valid on tiny canvases.
    const double g = 59.5 * s;
    const double t = 50 * s;
    // d is how far the classic side chips are kept inside the felt; e is the gap to the above and
    // below chips, as a fraction of the felt height.
    const double d = modern ? 0 : 0.15 * fw;
    const double e = (modern ? 0.01 : 0.035) * fh;
    for (const Spot &spot : modern ? kModernSpots : kClassicSpots) {
        double x = felt.left() + spot.x * fw + spot.nudgeX * kSeatWidth * s;
        double y = felt.top() + spot.y * fh + spot.nudgeY * kSeatHeight * s;
        x = clampTo(x, g + 2, std::max(g + 2, W - g - 2));
        y = clampTo(y, 68 + t, std::max(68 + t, H - 76 - t));
        Pad pad;
        pad.visual = spot.visual;
        pad.scale = s;
        pad.seat = centredRect(x, y, kSeatWidth * s, kSeatHeight * s);
        // dir is +1 left of the felt's centre and −1 right of it, so the chips shift 5 % of the
        // felt width toward the centre line.
        const double dir = x < felt.center().x() ? 1.0 : -1.0;
        switch (spot.chips) {
        case Side::Below:
            pad.chips = QRectF(x + dir * 0.05 * fw - 12.5, y + t + e, kChipBoxWidth, kChipBoxHeight);
            pad.chipAlign = ChipAlign::Top;
            break;
        case Side::Above:
            pad.chips = QRectF(x + dir * 0.05 * fw - 12.5, y - t - e - kChipBoxHeight, kChipBoxWidth, kChipBoxHeight);
            pad.chipAlign = ChipAlign::Bottom;
            break;
        // Right-side chips go past the seat's right edge, but at least d inside the felt's left;
        // Left is the mirror image.
        case Side::Right:
            pad.chips = QRectF(std::max(x + g + 3, felt.left() + d), y + spot.chipNudgeY * fh - 18, kChipBoxWidth,
                               kChipBoxHeight);
            pad.chipAlign = ChipAlign::Centre;
            break;
        case Side::Left:
            pad.chips = QRectF(std::min(x - g - 3, felt.right() - d) - 25, y + spot.chipNudgeY * fh - 18, kChipBoxWidth,
                               kChipBoxHeight);
            pad.chipAlign = ChipAlign::Centre;
            break;
        }
        out.pads.append(pad);
    }
    // The board is a centred box whose size and height differ by theme, 0.45 or 0.5 down the felt.
    const double bw = (modern ? 0.36 : 0.34) * fw;
    const double bh = (modern ? 0.3 : 0.42) * fh;
    const double by = felt.top() + (modern ? 0.45 : 0.5) * fh;
    out.board = centredRect(felt.center().x(), by, bw, bh);
    return out;
}

Layout sixSeatRows(double width, QSizeF seatSize)
{
    // The rows are fixed in height: 207 + 9 + 64 + 5 + 207 = 492 tall.
    constexpr double slotH = 207;
    Layout out;
    out.size = QSizeF(width, slotH + 9 + 64 + 5 + slotH);
    // The three slots are spread across the width with equal gaps; a width under three slots gives
    // a negative gap, and they overlap.
    const double gap = (width - 3 * kSlotWidth) / 2;
    const double lefts[3] = {0, kSlotWidth + gap, 2 * (kSlotWidth + gap)};
    // Small per-visual nudges of both the seat and its chips.
    const auto offset = [](int visual) -> QPointF {
        switch (visual) {
        case 1:
            return {0, -13};
        case 3:
        case 5:
            return {-6, -13};
        case 6:
            return {0, 1};
        case 8:
        case 10:
            return {6, -13};
        default:
            return {0, 0};
        }
    };
    // The seat is capped to the slot: no wider than kSlotWidth and no taller than 207 − 39 = 168.
    const QSizeF seat(std::min(seatSize.width(), kSlotWidth), std::min(seatSize.height(), slotH - 3 - 36));
    // Left to right, the top row is 10, 1, 3 and the bottom row is 8, 6, 5.
    const int top[3] = {10, 1, 3};
    const int bottom[3] = {8, 6, 5};
    const double bottomEdge = out.size.height();
    for (int i = 0; i < 3; ++i) {
        // The top row hangs down from y 0, and the bottom row rises from the bottom edge.
        Pad pad = column(top[i], lefts[i], kSlotWidth, 0, true, seat, 3, 1.0);
        pad.seat.translate(offset(top[i]));
        pad.chips.translate(offset(top[i]));
        out.pads.append(pad);
    }
    // The board spans the full width between the rows, from y 216.
    out.board = QRectF(0, slotH + 9, width, 64);
    for (int i = 0; i < 3; ++i) {
        Pad pad = column(bottom[i], lefts[i], kSlotWidth, bottomEdge, false, seat, 3, 1.0);
        pad.seat.translate(offset(bottom[i]));
        pad.chips.translate(offset(bottom[i]));
        out.pads.append(pad);
    }
    return out;
}

Layout sunsetSixSeat(QSizeF size, QSizeF seatSize)
{
    const double W = size.width();
    const double H = size.height();
    const Picture &pic = sunsetTable();
    // The same cover scale as coverRect, written out because L, T, pw and ph are all needed.
    const double k = std::max(W / pic.pixels.width(), H / pic.pixels.height());
    const double pw = pic.pixels.width() * k;
    const double L = (W - pw) / 2;
    const double ph = pic.pixels.height() * k;
    const double T = (H - ph) / 2;
    const double n = 11.4 * k;
    // topY and bottomY are the sunset picture's felt top and bottom fractions, pushed 19 scaled
    // picture pixels outward, with bottomY a further n.
    const double topY = T + 0.2955 * ph - 19 * k;
    const double bottomY = T + 0.6501 * ph + 19 * k + n;
    // The seat scale follows the picture width, kept between 0.7 and 1.
    const double s = std::clamp(pw * 0.2731 / 118, 0.7, 1.0);
    Layout out;
    out.size = size;
    out.scale = s;
    out.felt = QRectF(L, T, pw, ph);
    out.board = QRectF(0, T + 0.472 * ph - 32, W, 64);
    const double fractions[3] = {0.2264, 0.4995, 0.7736};
    // The outer columns move n outward from their fraction.
    const double shifts[3] = {-n, 0, n};
    const int top[3] = {10, 1, 3};
    const int bottom[3] = {8, 6, 5};
    // Top pads hang down from topY − 65.5; bottom pads rise from bottomY + 65.5.
    for (int i = 0; i < 3; ++i)
        out.pads.append(
            column(top[i], L + fractions[i] * pw + shifts[i] - 56, kSlotWidth, topY - 65.5, true, seatSize, 3, s));
    for (int i = 0; i < 3; ++i)
        out.pads.append(column(bottom[i], L + fractions[i] * pw + shifts[i] - 56, kSlotWidth, bottomY + 65.5, false,
                               seatSize, 3, s));
    return out;
}

Layout classicSixSeatBox(QSizeF seatSize)
{
    // A fixed 370 × 460 box; its scaling and centring to fit are left to the canvas.
    constexpr double W = 370;
    constexpr double H = 460;
    Layout out;
    out.size = QSizeF(W, H);
    // The board is 133.2 in from each side and 180 tall, from y 138.
    out.board = QRectF(133.2, 138, W - 2 * 133.2, 3 * 58 + 6);
    const double sw = seatSize.width();
    // Each column here is only as wide as a seat, with a 2 px gap.
    const auto at = [&](int visual, double left, double edge, bool down) {
        return column(visual, left, sw, edge, down, seatSize, 2, 1.0);
    };
    // The top pair sits 6 in at y 4, the middle pair flush with the sides at y 168, and the bottom
    // pair 24 in, rising from y 452.
    out.pads = {
        at(10, 6, 4, true),       at(1, W - 6 - sw, 4, true), at(8, 0, 168, true),
        at(3, W - sw, 168, true), at(6, 24, H - 8, false),    at(5, W - 24 - sw, H - 8, false),
    };
    return out;
}

Layout duel(QSizeF size, Theme theme, QSizeF seatSize)
{
    // Classic themes use the stadium.
    if (!isModern(theme))
        return duelStadium(size, theme, seatSize);
    const double W = size.width();
    const double H = size.height();
    const Picture &pic = theme == Theme::Sunset ? sunsetTable() : modernTable();
    const double c = std::max(W / pic.pixels.width(), H / pic.pixels.height());
    const double pw = pic.pixels.width() * c;
    const double L = (W - pw) / 2;
    const double ph = pic.pixels.height() * c;
    const double T = (H - ph) / 2;
    double cx = 0;
    double boardY = 0;
    double bottomY = 0;
    double topY = 0;
    // Sunset uses the same fractions as sunsetSixSeat, so its duel seats line up with that table's
    // middle column.
    if (theme == Theme::Sunset) {
        cx = L + 0.4995 * pw;
        boardY = T + 0.472 * ph;
        bottomY = T + 0.6501 * ph + 19 * c + 11.4 * c;
        topY = T + 0.2955 * ph - 19 * c;
    } else {
        // Modern: F and h are the felt's top (0.451) and height (0.771 − 0.451 = 0.32). The seats
        // sit at −0.13 and 1.02 of that height, as spots 1 and 5 do in the ten-seat layout.
        const double F = T + 0.451 * ph;
        const double h = 0.32 * ph;
        cx = L + 0.021 * pw + 0.957 * pw / 2;
        bottomY = F + 1.02 * h;
        topY = F - 0.13 * h;
        boardY = F + 0.45 * h;
    }
    // bottomY is kept within [133.5, H − 141.5], and topY at least 80 above it unless the lower
    // bound wins.
    bottomY = clampTo(bottomY, 133.5, std::max(133.5, H - 76 - 65.5));
    topY = clampTo(topY, 133.5, std::max(133.5, bottomY - 80));
    Layout out;
    out.size = size;
    out.picturePath = pic.path;
    out.picture = QRectF(L, T, pw, ph);
    // Here the felt spans between the two seat lines, not the picture's felt.
    out.felt = QRectF(QPointF(L, topY), QPointF(L + pw, bottomY));
    out.board = QRectF(0, boardY - 32, W, 64);
    out.pads = {
        column(1, cx - 56, kSlotWidth, topY - 65.5, true, seatSize, 3, 1.0),
        column(6, cx - 56, kSlotWidth, bottomY + 65.5, false, seatSize, 3, 1.0),
    };
    return out;
}

Layout duelStadium(QSizeF size, Theme theme, QSizeF seatSize)
{
    const double W = size.width();
    const double H = size.height();
    const Picture &pic = classicTable(theme);
    // The same scale and band as the classic ten-seat layout, but the seat allowance is 0.8 seat
    // heights instead of 80 s.
    const double s = std::clamp(0.215 * W / kSeatWidth, 0.6, 1.0);
    const double q = kSeatHeight * s;
    const double m = 0.8 * q + 72;
    const double h = std::max(H - 76 - 0.8 * q - 4 - m, 0.0);
    const double w = std::max(W - 1.6 * kSeatWidth * s, 0.0);
    const ClassicFit fit = fitClassicFelt(pic, W, m, w, h);
    // Seat centres stay half a seat height inside the 68 top and 76 bottom margins.
    const double lo = 68 + q / 2;
    const double hi = std::max(lo, H - 76 - q / 2);
    // The seats sit 0.3 seat height beyond the felt's top and bottom, clamped.
    const double topY = clampTo(fit.felt.top() - 0.3 * q, lo, hi);
    const double bottomY = clampTo(fit.felt.bottom() + 0.3 * q, lo, hi);
    Layout out;
    out.size = size;
    out.scale = s;
    out.picturePath = pic.path;
    out.picture = fit.picture;
    out.felt = fit.felt;
    // The board is a 64-tall band across the felt, centred on its middle.
    out.board = QRectF(fit.felt.left(), fit.felt.center().y() - 32, fit.felt.width(), 64);
    const double left = fit.felt.center().x() - 56;
    out.pads = {
        column(1, left, kSlotWidth, topY - q / 2, true, seatSize, 3, s),
        column(6, left, kSlotWidth, bottomY + q / 2, false, seatSize, 3, s),
    };
    return out;
}

} // namespace PublicTableGeometry
