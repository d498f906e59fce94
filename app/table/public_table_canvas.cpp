#include "table/public_table_canvas.h"

#include "table/table_felt_art.h"
#include "ui/built_in_image.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

using namespace PublicTableGeometry;

namespace TablePictures {

namespace {

TableFeltArt::Style styleOf(const Picture &picture)
{
    if (picture.path == classicGreenTable().path)
        return TableFeltArt::Style::Green;
    if (picture.path == classicDarkTable().path)
        return TableFeltArt::Style::Noir;
    if (picture.path == sunsetTable().path)
        return TableFeltArt::Style::Sunset;
    return TableFeltArt::Style::Tropical;
}

} // namespace

QImage picture(const Picture &picture)
{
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

const Picture *pictureAt(const QString &path)
{
    for (const Picture *p : {&modernTable(), &sunsetTable(), &classicGreenTable(), &classicDarkTable()}) {
        if (p->path == path)
            return p;
    }
    return nullptr;
}

// A picture scaled once per size: painting a scaled copy is a plain blit.
void drawPicture(QPainter &painter, const QString &path, const QRectF &target)
{
    const Picture *picture = pictureAt(path);
    if (!picture || target.isEmpty())
        return;
    static QHash<QString, QImage> scaled;
    const QSize size = (target.size() * painter.device()->devicePixelRatioF()).toSize();
    const QString key = QStringLiteral("%1@%2x%3").arg(path).arg(size.width()).arg(size.height());
    auto it = scaled.constFind(key);
    if (it == scaled.cend()) {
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

void PublicTableCanvas::setTheme(Theme theme)
{
    if (m_theme == theme)
        return;
    m_theme = theme;
    relayout();
}

void PublicTableCanvas::setDrawsBackground(bool draws)
{
    m_drawsBackground = draws;
    update();
}

PublicTableCanvas::Kind PublicTableCanvas::kindFor(int maxSeats, bool faces, Theme theme)
{
    if (maxSeats == 2)
        return Kind::Duel;
    if (faces || maxSeats == 6) {
        switch (theme) {
        case Theme::Responsive:
            return Kind::SixSeatRows;
        case Theme::Sunset:
            return Kind::SunsetSixSeat;
        case Theme::ClassicGreen:
        case Theme::ClassicDark:
            return Kind::ClassicSixSeatBox;
        }
    }
    return Kind::TenSeat;
}

QSizeF PublicTableCanvas::seatSizeFor(int visual) const
{
    (void)visual;
    return QSizeF(kSlotWidth, kPlaceholderHeight);
}

Layout PublicTableCanvas::currentLayout() const
{
    const QSizeF size = QSizeF(this->size());
    const QSizeF seat = seatSizeFor(0);
    switch (m_kind) {
    case Kind::TenSeat:
        return tenSeat(size, m_theme);
    case Kind::SixSeatRows:
        return sixSeatRows(388, seat);
    case Kind::SunsetSixSeat:
        return sunsetSixSeat(size, seat);
    case Kind::ClassicSixSeatBox:
        return classicSixSeatBox(seat);
    case Kind::Duel:
        return duel(size, m_theme, seat);
    }
    return tenSeat(size, m_theme);
}

double PublicTableCanvas::fitScale(const Layout &layout) const
{
    if (m_kind != Kind::SixSeatRows && m_kind != Kind::ClassicSixSeatBox)
        return 1.0;
    // The rows sit in a 390 × 498 box under a 6-high gap; both are scaled down, never up.
    const QSizeF box = m_kind == Kind::SixSeatRows ? QSizeF(390, 498) : layout.size;
    if (box.isEmpty())
        return 1.0;
    return std::min({1.0, width() / box.width(), height() / box.height()});
}

QPointF PublicTableCanvas::fitOffset(const Layout &layout, double scale) const
{
    if (m_kind != Kind::SixSeatRows && m_kind != Kind::ClassicSixSeatBox)
        return QPointF(0, 0);
    const QSizeF box = m_kind == Kind::SixSeatRows ? QSizeF(390, 498) : layout.size;
    const QPointF inner = m_kind == Kind::SixSeatRows ? QPointF(1, 6) : QPointF(0, 0);
    return QPointF((width() - box.width() * scale) / 2, (height() - box.height() * scale) / 2) + inner * scale;
}

void PublicTableCanvas::relayout()
{
    const Layout layout = currentLayout();
    const double fit = fitScale(layout);
    const QPointF origin = fitOffset(layout, fit);
    const auto place = [&](const QRectF &r) {
        return QRectF(origin + r.topLeft() * fit, r.size() * fit).toAlignedRect();
    };

    QList<QPointer<QWidget>> placed;
    const auto adopt = [&](QWidget *w) {
        if (!w)
            return;
        if (w->parentWidget() != this)
            w->setParent(this);
        placed.append(w);
    };

    if (QWidget *board = m_slots.board) {
        adopt(board);
        const QRectF box = place(layout.board);
        // Scaled down to fit the box, never up.
        const QSizeF hint = QSizeF(board->sizeHint());
        const double k =
            hint.isEmpty() ? 1.0 : std::min({1.0, box.width() / hint.width(), box.height() / hint.height()});
        const QSizeF size = hint.isEmpty() ? box.size() : hint * k;
        board->setGeometry(QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size).toAlignedRect());
        board->show();
    }
    // Chips under seats: every chip marker first, then every seat.
    QList<QWidget *> seats;
    for (const Pad &pad : layout.pads) {
        const bool shown = !m_slots.shown || m_slots.shown(pad.visual);
        QWidget *chips = m_slots.chipsAt ? m_slots.chipsAt(pad.visual) : nullptr;
        if (chips) {
            adopt(chips);
            const QRectF box = place(pad.chips);
            const QSizeF hint = QSizeF(chips->sizeHint()).boundedTo(box.size());
            double top = box.top() + (box.height() - hint.height()) / 2;
            if (pad.chipAlign == ChipAlign::Top)
                top = box.top();
            else if (pad.chipAlign == ChipAlign::Bottom)
                top = box.bottom() - hint.height();
            chips->setGeometry(
                QRectF(box.center().x() - hint.width() / 2, top, hint.width(), hint.height()).toAlignedRect());
            chips->setVisible(shown);
            chips->raise();
        }
        if (QWidget *seat = m_slots.seatAt ? m_slots.seatAt(pad.visual) : nullptr) {
            adopt(seat);
            seat->setGeometry(place(pad.seat));
            seat->setVisible(shown);
            seats.append(seat);
        }
    }
    for (QWidget *seat : seats)
        seat->raise();
    // Widgets placed before that have no place now are hidden.
    for (const QPointer<QWidget> &old : std::as_const(m_placed)) {
        if (old && !placed.contains(old))
            old->hide();
    }
    m_placed = placed;
    update();
}

void PublicTableCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void PublicTableCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const Layout layout = currentLayout();
    if (m_drawsBackground && m_kind == Kind::ClassicSixSeatBox) {
        // The classic six-seat box stands on its table picture, contained in the screen.
        p.fillRect(rect(), m_theme == Theme::ClassicDark ? QColor(0x0B, 0x0C, 0x0E) : QColor(0x0F, 0x1A, 0x14));
        const Picture &picture = classicTable(m_theme);
        const QSizeF fitted = picture.pixels.scaled(QSizeF(size()), Qt::KeepAspectRatio);
        drawPicture(p, picture.path,
                    QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted));
    } else if (m_drawsBackground && layout.picturePath.isEmpty()) {
        // The modern picture the screen would draw behind the canvas, covering it: the sunset
        // table belongs to the six-seat sunset canvas; the ten-seat canvas stands on the modern
        // table in both modern themes (its felt fractions are that picture's).
        const Picture &picture = m_kind == Kind::SunsetSixSeat ? sunsetTable() : modernTable();
        drawPicture(p, picture.path, coverRect(picture, QSizeF(size())));
    } else if (m_drawsBackground) {
        p.fillRect(rect(), m_theme == Theme::ClassicDark ? QColor(0x0B, 0x0C, 0x0E) : QColor(0x0F, 0x1A, 0x14));
    }
    if (!layout.picturePath.isEmpty())
        drawPicture(p, layout.picturePath, layout.picture);
}
