/*
 * Lays out and paints a table canvas. The board, chip markers and seats come in through Slots
 * callbacks, are reparented onto the canvas, and are placed from a PublicTableGeometry layout
 * chosen by kind and theme. relayout runs on resize and on every setter that changes the layout.
 * It tries the seats at their largest, then in play, each with a held memo, and otherwise falls
 * back to their current size. Painting lays the table picture over a theme fill; the picture is
 * read from resources or drawn by TableFeltArt, and is cached per path and per size.
 */
#include "table/public_table_canvas.h"

#include "table/board_view.h"
#include "table/dealer_and_chips_state.h"
#include "table/seat_placement.h"
#include "table/seat_room.h"
#include "table/seat_state.h"
#include "table/table_felt_art.h"
#include "ui/built_in_image.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <limits>

namespace Geometry = PublicTableGeometry;

namespace TablePictures {

namespace {

// Matches the path against the known pictures. Any other path, the modern table included, draws in
// the Tropical style.
TableFeltArt::Style styleOf(const Geometry::Picture &picture)
{
    if (picture.path == Geometry::classicGreenTable().path)
        return TableFeltArt::Style::Green;
    if (picture.path == Geometry::classicDarkTable().path)
        return TableFeltArt::Style::Noir;
    if (picture.path == Geometry::sunsetTable().path)
        return TableFeltArt::Style::Sunset;
    return TableFeltArt::Style::Tropical;
}

} // namespace

QColor screenColour(Geometry::Theme theme)
{
    // One colour shared by Tropical and Green, one each for Noir and Sunset.
    switch (theme) {
    case Geometry::Theme::ClassicDark:
        return QColor(0x14, 0x17, 0x1B);
    case Geometry::Theme::Sunset:
        return QColor(0x2A, 0x16, 0x22);
    case Geometry::Theme::Responsive:
    case Geometry::Theme::ClassicGreen:
        break;
    }
    return QColor(0x0B, 0x24, 0x1C);
}

QImage picture(const Geometry::Picture &picture)
{
    // Cached by path for the life of the process and never evicted. When a picture fails to load,
    // its TableFeltArt drawing at the nominal pixel size is cached in its place, so the read is
    // not tried again.
    static QHash<QString, QImage> cache;
    if (auto it = cache.constFind(picture.path); it != cache.cend())
        return it.value();
    QImage image = BuiltInImage::read(QStringLiteral(":/") + picture.path);
    if (image.isNull()) {
        image = QImage(picture.pixels.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        TableFeltArt::draw(p, picture.pixels, picture.feltFractions, styleOf(picture));
    }
    cache.insert(picture.path, image);
    return image;
}

} // namespace TablePictures

namespace {

// Only the four known pictures are found. Any other path returns null, and drawPicture then draws
// nothing.
const Geometry::Picture *pictureAt(const QString &path)
{
    for (const Geometry::Picture *p : {&Geometry::modernTable(), &Geometry::sunsetTable(),
                                       &Geometry::classicGreenTable(), &Geometry::classicDarkTable()}) {
        if (p->path == path)
            return p;
    }
    return nullptr;
}

// A picture scaled once per size: painting a scaled copy is a plain blit.
void drawPicture(QPainter &painter, const QString &path, const QRectF &target)
{
    const Geometry::Picture *picture = pictureAt(path);
    if (!picture || target.isEmpty())
        return;
    static QHash<QString, QImage> scaled;
    // The key carries device pixels, so the same target scales differently per screen, e.g. a
    // 400×300 target at ratio 2 gives key path@800x600.
    const QSize size = (target.size() * painter.device()->devicePixelRatioF()).toSize();
    const QString key = QStringLiteral("%1@%2x%3").arg(path).arg(size.width()).arg(size.height());
    auto it = scaled.constFind(key);
    if (it == scaled.cend()) {
        // Once more than 16 scaled copies are held, all of them are dropped before the new one is
        // added, so the cache does not grow without bound while the canvas is resized.
        if (scaled.size() > 16)
            scaled.clear();
        it = scaled.insert(
            key, TablePictures::picture(*picture).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    painter.drawImage(target, it.value());
}

} // namespace

PublicTableCanvas::PublicTableCanvas(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PublicTableCanvas"));
}

void PublicTableCanvas::setSlots(Slots seatSlots)
{
    // Calls relayout even when the slots are unchanged.
    m_slots = std::move(seatSlots);
    relayout();
}

void PublicTableCanvas::setKind(Kind kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    relayout();
}

void PublicTableCanvas::setTheme(Geometry::Theme theme)
{
    if (m_theme == theme)
        return;
    m_theme = theme;
    relayout();
}

// Only records the values; nothing moves until the next relayout.
void PublicTableCanvas::setRoom(const QRectF &area, const QList<QRectF> &fixed, const QList<QRectF> &fixedNow)
{
    m_area = area;
    m_fixed = fixed;
    m_fixedNow = fixedNow;
}

void PublicTableCanvas::setDrawsBackground(bool draws)
{
    m_drawsBackground = draws;
    update();
}

// Two seats always mean Duel, whatever faces or theme say. Faces or six seats pick the six-seat
// kind of the theme, and every theme has one. Anything else, e.g. nine seats without faces, is
// TenSeat.
PublicTableCanvas::Kind PublicTableCanvas::kindFor(int maxSeats, bool faces, Geometry::Theme theme)
{
    if (maxSeats == 2)
        return Kind::Duel;
    if (faces || maxSeats == 6) {
        switch (theme) {
        case Geometry::Theme::Responsive:
            return Kind::SixSeatRows;
        case Geometry::Theme::Sunset:
            return Kind::SunsetSixSeat;
        case Geometry::Theme::ClassicGreen:
        case Geometry::Theme::ClassicDark:
            return Kind::ClassicSixSeatBox;
        }
    }
    return Kind::TenSeat;
}

// Every visual slot gets the same size; the argument is ignored.
QSizeF PublicTableCanvas::seatSizeFor(int visual) const
{
    (void)visual;
    return QSizeF(Geometry::kSlotWidth, Geometry::kPlaceholderHeight);
}

// The classic box, and the ten-seat table in the classic themes, use the column board. Other kinds
// use boardRow when one is given and otherwise fall back to board.
QWidget *PublicTableCanvas::currentBoard() const
{
    const bool classic = m_theme == Geometry::Theme::ClassicGreen || m_theme == Geometry::Theme::ClassicDark;
    const bool column = m_kind == Kind::ClassicSixSeatBox || (m_kind == Kind::TenSeat && classic);
    return column || !m_slots.boardRow ? m_slots.board : m_slots.boardRow;
}

Geometry::Layout PublicTableCanvas::currentLayout() const
{
    const QSizeF size = QSizeF(this->size());
    const QSizeF seat = seatSizeFor(0);
    switch (m_kind) {
    case Kind::TenSeat:
        return Geometry::tenSeat(size, m_theme);
    case Kind::SixSeatRows:
        // Built at a fixed width of 388 whatever the canvas size. fitScale and fitOffset then fit
        // it into the canvas.
        return Geometry::sixSeatRows(388, seat);
    case Kind::SunsetSixSeat:
        return Geometry::sunsetSixSeat(size, seat);
    case Kind::ClassicSixSeatBox:
        return Geometry::classicSixSeatBox(seat);
    case Kind::Duel:
        return Geometry::duel(size, m_theme, seat);
    }
    // Reached only for a value outside the enum.
    return Geometry::tenSeat(size, m_theme);
}

double PublicTableCanvas::fitScale(const Geometry::Layout &layout) const
{
    if (m_kind != Kind::SixSeatRows && m_kind != Kind::ClassicSixSeatBox)
        return 1.0;
    // The rows sit in a 390 × 498 box under a 6-high gap; both are scaled down, never up.
    const QSizeF box = m_kind == Kind::SixSeatRows ? QSizeF(390, 498) : layout.size;
    if (box.isEmpty())
        return 1.0;
    // E.g. SixSeatRows on a 300×600 canvas gives min(1, 300/390, 600/498) ≈ 0.77. A larger canvas
    // keeps scale 1.
    return std::min({1.0, width() / box.width(), height() / box.height()});
}

QPointF PublicTableCanvas::fitOffset(const Geometry::Layout &layout, double scale) const
{
    if (m_kind != Kind::SixSeatRows && m_kind != Kind::ClassicSixSeatBox)
        return QPointF(0, 0);
    const QSizeF box = m_kind == Kind::SixSeatRows ? QSizeF(390, 498) : layout.size;
    const QPointF inner = m_kind == Kind::SixSeatRows ? QPointF(1, 6) : QPointF(0, 0);
    // Centres the scaled box, then adds the inner offset scaled with it. E.g. SixSeatRows at scale
    // 1 on a 400×500 canvas gives (5, 1) + (1, 6) = (6, 7).
    return QPointF((width() - box.width() * scale) / 2, (height() - box.height() * scale) / 2) + inner * scale;
}

void PublicTableCanvas::relayout()
{
    // A canvas off screen places nothing: the seats and markers it would take are the wide
    // table's then.
    if (!isVisibleTo(window()))
        return;
    const Geometry::Layout layout = currentLayout();
    const double fit = fitScale(layout);
    const QPointF origin = fitOffset(layout, fit);
    // Maps layout coordinates to the canvas by scaling by fit from origin, then rounding outward
    // to whole pixels.
    const auto place = [&](const QRectF &r) {
        return QRectF(origin + r.topLeft() * fit, r.size() * fit).toAlignedRect();
    };

    QList<QPointer<QWidget>> placed;
    // Reparents only when needed, and records each widget, so that widgets not recorded in this
    // pass are hidden at the end.
    const auto adopt = [&](QWidget *w) {
        if (!w)
            return;
        if (w->parentWidget() != this)
            w->setParent(this);
        placed.append(w);
    };

    QWidget *board = currentBoard();
    if (board) {
        adopt(board);
        const QRectF box = place(layout.board);
        // Scaled down to fit the box, never up, and never so far that its ranks cannot be read: the
        // seats make room for it then.
        const QSizeF hint = QSizeF(board->sizeHint());
        // E.g. a 500×100 hint in a 400×120 box gives k = min(1, 0.8, 1.2) = 0.8 and a size of
        // 400×80. An empty hint fills the box.
        const double k =
            hint.isEmpty() ? 1.0 : std::min({1.0, box.width() / hint.width(), box.height() / hint.height()});
        QSizeF size = hint.isEmpty() ? box.size() : hint * k;
        if (auto *view = qobject_cast<BoardView *>(board)) {
            const QSizeF least = QSizeF(view->sizeForRankPixels(BoardView::kLeastRankPixels));
            // If either side is below the least readable size, both sides take that size, even
            // beyond the box.
            if (size.width() < least.width() || size.height() < least.height())
                size = least;
        }
        board->setGeometry(QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size).toAlignedRect());
        board->show();
    }
    // Every chip marker, then every seat over them; the cards keep their size and make room, placed
    // as `placement` says.
    const QRect boardAt = board ? board->geometry() : QRect();
    QList<QWidget *> seats;
    const auto slotsAt = [&](SeatState::Placement placement) {
        if (board)
            board->setGeometry(boardAt);
        QList<SeatPlacement::Slot> seatSlots;
        // Cleared on each attempt, so only the seats of the last attempt are raised afterwards.
        seats.clear();
        for (const Geometry::Pad &pad : layout.pads) {
            // Without a shown callback, every pad is shown.
            const bool shown = !m_slots.shown || m_slots.shown(pad.visual);
            SeatPlacement::Slot slot;
            QWidget *chips = m_slots.chipsAt ? m_slots.chipsAt(pad.visual) : nullptr;
            if (chips) {
                adopt(chips);
                const QRectF box = place(pad.chips);
                // The seats make room for the marker at its largest, whatever it shows now.
                const auto *marker = qobject_cast<DealerAndChipsState *>(chips);
                // Outside asShown, a DealerAndChipsState is sized at largestSize so that room is
                // kept for its biggest state. Either size is capped to the pad's chip box.
                const QSizeF hint =
                    QSizeF(marker && placement != SeatState::Placement::asShown ? DealerAndChipsState::largestSize()
                                                                                : chips->sizeHint())
                        .boundedTo(box.size());
                // Centred vertically unless the pad aligns the marker to the top or bottom of its
                // box.
                double top = box.top() + (box.height() - hint.height()) / 2;
                if (pad.chipAlign == Geometry::ChipAlign::Top)
                    top = box.top();
                else if (pad.chipAlign == Geometry::ChipAlign::Bottom)
                    top = box.bottom() - hint.height();
                chips->setVisible(shown);
                chips->raise();
                // A shown marker is left for SeatPlacement to place from markerBox; a hidden one
                // is set in place here.
                if (shown) {
                    slot.marker = chips;
                    slot.markerBox = QRectF(box.center().x() - hint.width() / 2, top, hint.width(), hint.height());
                    slot.markerShown = QSizeF(chips->sizeHint()).boundedTo(box.size());
                } else {
                    chips->setGeometry(
                        QRectF(box.center().x() - hint.width() / 2, top, hint.width(), hint.height()).toAlignedRect());
                }
            }
            if (QWidget *seat = m_slots.seatAt ? m_slots.seatAt(pad.visual) : nullptr) {
                adopt(seat);
                auto *seatView = qobject_cast<SeatState *>(seat);
                seat->setVisible(shown);
                seats.append(seat);
                // A seat that is not a SeatState, or is hidden, simply takes the pad's rect.
                if (seatView && shown) {
                    // The scale is reset to 1 before each attempt, so that sizing starts from the
                    // placement alone.
                    seatView->setLayoutScale(1.0);
                    seatView->setPlacement(placement);
                    slot.seat = seatView;
                    slot.card = SeatPlacement::cardCentredIn(seatView, place(pad.seat));
                } else {
                    seat->setGeometry(place(pad.seat));
                }
            }
            // A pad with neither a shown seat nor a shown marker adds no slot.
            if (slot.seat || slot.marker)
                seatSlots.append(slot);
        }
        return seatSlots;
    };
    // Without a room area, the canvas rect inset by 2 pixels on each side is used.
    const QRectF area = m_area.isEmpty() ? QRectF(rect()).adjusted(2, 2, -2, -2) : m_area;
    // At their largest, else in play, else as they show now.
    constexpr auto around = SeatPlacement::Arrangement::aroundTable;
    // Three attempts in turn. The first is at largest with m_fixed, checked against m_held. If
    // that does not hold, the second is in play with its own memo. If neither holds, the seats are
    // placed as shown, against m_fixedNow and with no memo.
    QList<SeatPlacement::Slot> seatSlots = slotsAt(SeatState::Placement::largest);
    SeatPlacement::fitIntoBand(seatSlots, board, m_fixed, area);
    // held ends up pointing at the memo of whichever attempt held, or is null when neither did.
    const SeatPlacement::HeldMemo *held = &m_held;
    if (!SeatPlacement::holdsAtLargest(seatSlots, board, m_fixed, area, around, &m_held)) {
        seatSlots = slotsAt(SeatState::Placement::inPlay);
        SeatPlacement::fitIntoBand(seatSlots, board, m_fixed, area);
        held = SeatPlacement::holdsAtLargest(seatSlots, board, m_fixed, area, around, &m_heldInPlay) ? &m_heldInPlay
                                                                                                     : nullptr;
    }
    if (held) {
        SeatPlacement::place(seatSlots, board, m_fixed, area, around, nullptr, held);
    } else {
        seatSlots = slotsAt(SeatState::Placement::asShown);
        SeatPlacement::fitIntoBand(seatSlots, board, m_fixedNow, area);
        SeatPlacement::place(seatSlots, board, m_fixedNow, area);
    }
    for (QWidget *seat : seats)
        seat->raise();
    // Widgets placed before that have no place now are hidden.
    for (const QPointer<QWidget> &old : std::as_const(m_placed)) {
        if (old && !placed.contains(old))
            old->hide();
    }
    // Replaced on each full pass, so the next pass hides only what this pass placed and no longer
    // uses.
    m_placed = placed;
    update();
}

void PublicTableCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

QRectF PublicTableCanvas::classicPictureRect() const
{
    // In the classic box the table picture is fitted into the whole canvas, aspect kept and
    // centred. E.g. a 1000×500 picture on an 800×800 canvas becomes 800×400 at y 200. Otherwise
    // this is the layout's own picture rect, or a null rect when the layout has none.
    if (m_drawsBackground && m_kind == Kind::ClassicSixSeatBox) {
        // The classic six-seat box stands on its table picture, contained in the screen.
        const QSizeF fitted = Geometry::classicTable(m_theme).pixels.scaled(QSizeF(size()), Qt::KeepAspectRatio);
        return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    }
    const Geometry::Layout layout = currentLayout();
    return layout.picturePath.isEmpty() ? QRectF() : layout.picture;
}

void PublicTableCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const Geometry::Layout layout = currentLayout();
    // The classic box fills the theme colour and draws its table. A layout without a picture of
    // its own is covered by the sunset or modern table. Any other layout only gets the theme fill.
    if (m_drawsBackground && m_kind == Kind::ClassicSixSeatBox) {
        p.fillRect(rect(), TablePictures::screenColour(m_theme));
        drawPicture(p, Geometry::classicTable(m_theme).path, classicPictureRect());
    } else if (m_drawsBackground && layout.picturePath.isEmpty()) {
        // The modern picture the screen would draw behind the canvas, covering it: the sunset
        // table belongs to the six-seat sunset canvas; the ten-seat canvas stands on the modern
        // table in both modern themes (its felt fractions are that picture's).
        const Geometry::Picture &picture =
            m_kind == Kind::SunsetSixSeat ? Geometry::sunsetTable() : Geometry::modernTable();
        drawPicture(p, picture.path, Geometry::coverRect(picture, QSizeF(size())));
    } else if (m_drawsBackground) {
        p.fillRect(rect(), TablePictures::screenColour(m_theme));
    }
    // The layout's own picture is drawn last, on top of any background, whether or not the canvas
    // draws its background.
    if (!layout.picturePath.isEmpty())
        drawPicture(p, layout.picturePath, layout.picture);
}
