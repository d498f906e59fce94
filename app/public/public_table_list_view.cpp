/*
 * A widget that stacks table tiles in one column, paints each tile once into a cached pixmap keyed
 * by what it shows, and keeps a current row for keys, clicks and screen readers. Rows come in
 * through setTables. setCurrentIndex moves the highlight, repaints the old and new tiles, scrolls
 * the nearest enclosing scroll area and announces the change. activate calls onActivate only in an
 * interactive view and only for a table that is not full. For accessibility, a factory installed
 * once gives the list an interface whose children are per-row tile interfaces, registered on
 * demand and kept in m_tileIds until rows shrink or the view is destroyed.
 */
#include "public/public_table_list_view.h"

#include "ui/item_accessible.h"
#include "ui/lobby/lobby_style.h"

#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QDataStream>
#include <QIODevice>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>

#include <algorithm>

namespace {

// Alpha 200 lets a little of the page behind show through each rounded tile.
QColor tileFill()
{
    return QColor(10, 22, 40, 200);
}

// The tile's fonts and their metrics, made once.
struct TileFonts
{
    QFont suit = LobbyStyle::font(22, 700);
    QFont action = LobbyStyle::font(13, 800);
    QFont heading = LobbyStyle::font(10.5, 800);
    QFont stakes = LobbyStyle::font(18, 800);
    QFont line = LobbyStyle::font(12.5, 500);
    // Members are initialised in declaration order, so action and line must stay declared above
    // the metrics built from them.
    QFontMetricsF actionMetrics{action};
    QFontMetricsF lineMetrics{line};
};

// Built on the first call rather than at program start, then shared by every tile of every view.
const TileFonts &tileFonts()
{
    static const TileFonts fonts;
    return fonts;
}

// One tile as a screen reader sees it.
class TableTileAccessible : public ItemAccessible
{
public:
    // The interface keeps only the row number and reads the table at that row each time, so after
    // setTables a kept id describes whatever table now sits there.
    TableTileAccessible(PublicTableListView *view, int index)
        : ItemAccessible(view, index)
    {}

    // A row at or past rowCount, left over after the list shrank, makes the interface invalid.
    bool isValid() const override { return view() && index() < view()->rowCount(); }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // tileRect is in widget coordinates, and screen readers expect global ones.
        const QRect r = view()->tileRect(index());
        return QRect(view()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // A lobby covered by another page (or not shown yet) shows none of its tiles.
        if (!view()->isVisible())
            s.invisible = true;
        s.focusable = true;
        s.selectable = true;
        const bool current = view()->currentIndex() == index();
        s.selected = current;
        s.focused = current && view()->hasFocus();
        // These are the same conditions under which activate refuses, so a reader never offers a
        // tile that would do nothing.
        s.disabled =
            !view()->isEnabled() || !view()->isInteractive() || PublicLobbyTables::isFull(view()->tables().at(index()));
        return s;
    }

protected:
    QString name() const override { return PublicLobbyTables::accessibleText(view()->tables().at(index())); }

private:
    PublicTableListView *view() const { return static_cast<PublicTableListView *>(owner()); }
};

class TableListAccessible : public QAccessibleWidget
{
public:
    explicit TableListAccessible(PublicTableListView *view)
        : QAccessibleWidget(view, QAccessible::List)
    {}
    PublicTableListView *list() const { return static_cast<PublicTableListView *>(widget()); }
    int childCount() const override { return list()->rowCount(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= list()->rowCount())
            return nullptr;
        // Going through the registered id returns the same interface object for a row on every
        // call, registering it first if needed.
        return QAccessible::accessibleInterface(list()->tileAccessibleId(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // A linear scan; each step may register a tile interface that did not exist yet.
        for (int i = 0; i < list()->rowCount(); ++i) {
            if (QAccessible::accessibleInterface(list()->tileAccessibleId(i)) == child)
                return i;
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // tileAt returns -1 for the gaps between tiles and for points outside, giving no child
        // there.
        const int index = list()->tileAt(list()->mapFromGlobal(QPoint(x, y)));
        return index >= 0 ? child(index) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const int current = list()->currentIndex();
        return current >= 0 && list()->hasFocus() ? child(current) : nullptr;
    }
};

// The class name is ignored; any other object gets null, so Qt falls back to its other factories.
QAccessibleInterface *tableListFactory(const QString &, QObject *object)
{
    if (auto *view = qobject_cast<PublicTableListView *>(object))
        return new TableListAccessible(view);
    return nullptr;
}

} // namespace

PublicTableListView::PublicTableListView(QWidget *parent)
    : QWidget(parent)
{
    // The static's initialiser runs once per process, so the factory is installed once however
    // many views are made.
    static const bool installed = [] {
        QAccessible::installFactory(tableListFactory);
        return true;
    }();
    (void)installed;
    setObjectName(QStringLiteral("publicTableList"));
    setAccessibleName(QStringLiteral("Tables"));
    setFocusPolicy(Qt::StrongFocus);
    // Tiles are rounded and translucent, so the parent must paint the background beneath them.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Height-for-width makes layouts ask heightForWidth, which here depends only on the row count.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

PublicTableListView::~PublicTableListView()
{
    // Interfaces registered with QAccessible are deleted here so none outlives the view it points
    // at.
    forgetAccessibleTiles();
}

void PublicTableListView::forgetAccessibleTiles()
{
    for (QAccessible::Id id : std::as_const(m_tileIds)) {
        if (id)
            QAccessible::deleteAccessibleInterface(id);
    }
    m_tileIds.clear();
}

QAccessible::Id PublicTableListView::tileAccessibleId(int index) const
{
    if (index < 0 || index >= rowCount())
        return 0;
    // m_tileIds grows lazily even in this const method; new slots hold 0, meaning not registered
    // yet.
    if (m_tileIds.size() < rowCount())
        m_tileIds.resize(rowCount(), 0);
    if (!m_tileIds[index]) {
        auto *tile = new TableTileAccessible(const_cast<PublicTableListView *>(this), index);
        m_tileIds[index] = QAccessible::registerAccessibleInterface(tile);
    }
    return m_tileIds[index];
}

void PublicTableListView::setTables(QList<PublicTable> tables)
{
    const int oldRows = rowCount();
    m_tables = std::move(tables);
    if (rowCount() < oldRows) {
        // Tiles past the end are gone; the others keep their ids and read their new rows.
        for (int i = rowCount(); i < m_tileIds.size(); ++i) {
            if (m_tileIds[i])
                QAccessible::deleteAccessibleInterface(m_tileIds[i]);
        }
        // The min keeps this from growing the list when fewer ids than the new row count were ever
        // registered.
        m_tileIds.resize(std::min<qsizetype>(m_tileIds.size(), rowCount()));
    }
    // Keeps the current row in range; an emptied list sets it to -1.
    if (m_current >= rowCount())
        m_current = rowCount() - 1;
    if (rowCount() != oldRows)
        updateGeometry();
    update();
}

void PublicTableListView::setNarrow(bool narrow)
{
    if (m_narrow == narrow)
        return;
    m_narrow = narrow;
    update();
}

void PublicTableListView::setInteractive(bool interactive)
{
    if (m_interactive == interactive)
        return;
    m_interactive = interactive;
    update();
}

QRect PublicTableListView::tileRect(int index) const
{
    // Rows are stacked at a stride of kTileHeight + kGap, so row 2 starts at y = 2 * (kTileHeight
    // + kGap) and fills the full width.
    return QRect(0, index * (kTileHeight + kGap), width(), kTileHeight);
}

int PublicTableListView::tileAt(QPoint point) const
{
    if (point.x() < 0 || point.x() >= width() || point.y() < 0)
        return -1;
    const int index = point.y() / (kTileHeight + kGap);
    // A point in the gap below a tile is rejected: y = kTileHeight + 1 with kGap above 1 gives
    // index 0, and the remainder kTileHeight + 1 is not below kTileHeight, so -1.
    if (index >= rowCount() || point.y() - index * (kTileHeight + kGap) >= kTileHeight)
        return -1;
    return index;
}

void PublicTableListView::setCurrentIndex(int index)
{
    if (rowCount() == 0) {
        m_current = -1;
        return;
    }
    // Up on row 0 asks for -1, which clamps back to 0 and returns unchanged; Down on the last row
    // likewise stays put.
    index = std::clamp(index, 0, rowCount() - 1);
    if (index == m_current)
        return;
    const int old = m_current;
    m_current = index;
    // The 2-pixel margin covers the focus ring, which is drawn half a pixel outside the tile.
    if (old >= 0)
        update(tileRect(old).adjusted(-2, -2, 2, 2));
    update(tileRect(m_current).adjusted(-2, -2, 2, 2));
    // Keep the current tile in sight when the list scrolls inside a scroll area.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            if (QWidget *inner = area->widget()) {
                const QRect r = tileRect(m_current);
                const QPoint centre = mapTo(inner, r.center());
                area->ensureVisible(centre.x(), centre.y(), r.width() / 2, r.height() / 2 + kGap);
            }
            break;
        }
    }
    announceCurrent();
}

void PublicTableListView::announceCurrent()
{
    // Announces only while the view has focus and an accessibility client is active; the Focus
    // event names the current tile by child index.
    if (m_current < 0 || !hasFocus() || !QAccessible::isActive())
        return;
    QAccessibleEvent event(QAccessible::queryAccessibleInterface(this), QAccessible::Focus);
    event.setChild(m_current);
    QAccessible::updateAccessibility(&event);
}

void PublicTableListView::activate(int index)
{
    if (index < 0 || index >= rowCount() || !m_interactive)
        return;
    // Copied so the callback receives a table that stays valid even if it replaces the list.
    const PublicTable table = m_tables.at(index);
    if (PublicLobbyTables::isFull(table))
        return;
    if (onActivate)
        onActivate(table);
}

QSize PublicTableListView::sizeHint() const
{
    return QSize(400, heightForWidth(400));
}

QSize PublicTableListView::minimumSizeHint() const
{
    return QSize(200, heightForWidth(200));
}

int PublicTableListView::heightForWidth(int) const
{
    // n rows have n - 1 gaps, so 3 rows need 3 * kTileHeight + 2 * kGap; the width does not
    // matter.
    return rowCount() == 0 ? 0 : rowCount() * (kTileHeight + kGap) - kGap;
}

void PublicTableListView::paintEvent(QPaintEvent *event)
{
    if (rowCount() == 0)
        return;
    QPainter p(this);
    const QRect exposed = event->rect();
    const int stride = kTileHeight + kGap;
    // Only rows the exposed rectangle touches are drawn; an edge falling in a gap just includes a
    // neighbouring row.
    const int first = std::max(0, exposed.top() / stride);
    const int last = std::min(rowCount() - 1, exposed.bottom() / stride);
    const double dpr = devicePixelRatioF();
    for (int i = first; i <= last; ++i) {
        // A tile is drawn once for what it shows: the lobby's refreshes repeat most tables
        // unchanged, and scrolling shows the same tiles again.
        const PublicTable &t = m_tables.at(i);
        // The key holds every input paintTile reads, plus width, the focus-ring condition and the
        // pixel ratio, so any change produces a new key and a stale pixmap is never shown.
        QByteArray key;
        {
            QDataStream out(&key, QIODevice::WriteOnly);
            out << t.gameCode << t.smallBlind << t.bigBlind << t.maxSeats << t.withFaces << t.seatsOpen << t.humanCount
                << t.botCount << t.live << t.running << PublicLobbyTables::medallionSuit(i)
                << PublicLobbyTables::isRedSuit(i) << width() << m_narrow << m_interactive
                << (i == m_current && hasFocus()) << dpr;
        }
        auto it = m_tileCache.constFind(key);
        if (it == m_tileCache.constEnd()) {
            // The cache is emptied whole when full instead of evicting single entries, which
            // bounds it at kTileCacheSize pixmaps.
            if (m_tileCache.size() >= kTileCacheSize)
                m_tileCache.clear();
            const QRect tile = tileRect(i);
            // Sized in device pixels with the ratio set, so paintTile draws in logical units; the
            // translation lets it use the tile's widget rectangle unchanged.
            QPixmap drawn(tile.size() * dpr);
            drawn.setDevicePixelRatio(dpr);
            drawn.fill(Qt::transparent);
            QPainter tilePainter(&drawn);
            tilePainter.setRenderHint(QPainter::Antialiasing);
            tilePainter.translate(-tile.topLeft());
            paintTile(tilePainter, i);
            tilePainter.end();
            it = m_tileCache.insert(key, drawn);
        }
        p.drawPixmap(tileRect(i).topLeft(), *it);
    }
}

void PublicTableListView::paintTile(QPainter &p, int index) const
{
    const PublicTable &t = m_tables.at(index);
    // Inset by one pixel so the border pen stays inside the tile's pixmap.
    const QRectF r = QRectF(tileRect(index)).adjusted(1, 1, -1, -1);
    const bool full = PublicLobbyTables::isFull(t);
    p.save();
    if (!m_interactive)
        p.setOpacity(0.55);
    QPainterPath shape;
    shape.addRoundedRect(r, 14, 14);
    p.fillPath(shape, tileFill());
    QColor border = t.live ? LobbyStyle::cyan() : QColor(255, 255, 255, 40);
    p.setPen(QPen(border, t.live ? 1.6 : 1.0));
    p.drawPath(shape);
    // The ring appears only for the current row while the view has focus, the same condition
    // written into the cache key.
    if (index == m_current && hasFocus()) {
        p.setPen(QPen(LobbyStyle::gold(), 2.0));
        p.drawRoundedRect(r.adjusted(-0.5, -0.5, 0.5, 0.5), 15, 15);
    }

    double left = r.left() + 14;
    // The narrow layout adds a suit medallion chosen by row index and moves the text to its right.
    if (m_narrow) {
        const QRectF medallion(left, r.center().y() - 20, 40, 40);
        p.setPen(QPen(LobbyStyle::withAlpha(LobbyStyle::gold(), 0.8), 1.4));
        p.setBrush(QColor(245, 240, 228));
        p.drawEllipse(medallion);
        p.setFont(tileFonts().suit);
        p.setPen(PublicLobbyTables::isRedSuit(index) ? QColor(0xC6, 0x28, 0x28) : QColor(0x10, 0x10, 0x10));
        p.drawText(medallion, Qt::AlignCenter, PublicLobbyTables::medallionSuit(index));
        left = medallion.right() + 12;
    }

    // "Join" or "Full" at the right end.
    const QString action = PublicLobbyTables::actionText(t);
    const TileFonts &fonts = tileFonts();
    // The pill fits its text plus 14 pixels of padding on each side.
    const double actionWidth = fonts.actionMetrics.horizontalAdvance(action) + 28;
    const QRectF pill(r.right() - 14 - actionWidth, r.center().y() - 16, actionWidth, 32);
    p.setPen(Qt::NoPen);
    p.setBrush(full ? QColor(255, 255, 255, 30) : LobbyStyle::gold());
    p.drawRoundedRect(pill, 16, 16);
    p.setFont(fonts.action);
    p.setPen(full ? QColor(255, 255, 255, 140) : LobbyStyle::pageColor());
    p.drawText(pill, Qt::AlignCenter, action);

    const double textRight = pill.left() - 10;
    const QColor bright = t.live ? QColor(255, 255, 255) : QColor(255, 255, 255, 215);
    // Only live tiles carry a heading; the others start 7 pixels lower so their stakes sit nearer
    // the middle.
    double y = r.top() + 10;
    if (t.live) {
        p.setFont(fonts.heading);
        p.setPen(LobbyStyle::headingColor());
        p.drawText(QRectF(left, y, textRight - left, 15), Qt::AlignLeft | Qt::AlignVCenter,
                   PublicLobbyTables::liveHeading());
        y += 16;
    } else {
        y += 7;
    }
    p.setFont(fonts.stakes);
    p.setPen(bright);
    p.drawText(QRectF(left, y, textRight - left, 24), Qt::AlignLeft | Qt::AlignVCenter,
               PublicLobbyTables::stakesText(t));
    y += 25;
    p.setFont(fonts.line);
    p.setPen(t.live ? QColor(220, 240, 255) : QColor(255, 255, 255, 170));
    QString line = PublicLobbyTables::statusLine(t);
    // Elides only when the line is wider than the column left of the pill.
    if (fonts.lineMetrics.horizontalAdvance(line) > textRight - left)
        line = fonts.lineMetrics.elidedText(line, Qt::ElideRight, textRight - left);
    p.drawText(QRectF(left, y, textRight - left, 18), Qt::AlignLeft | Qt::AlignVCenter, line);
    p.restore();
}

void PublicTableListView::mouseReleaseEvent(QMouseEvent *event)
{
    // Other buttons go to the base class; a left release over a gap does nothing.
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const int index = tileAt(event->position().toPoint());
    if (index < 0)
        return;
    // The row becomes current before activation, so it is highlighted and announced even when the
    // table is full and activate refuses.
    setCurrentIndex(index);
    activate(index);
}

void PublicTableListView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        setCurrentIndex(m_current - 1);
        break;
    case Qt::Key_Down:
        setCurrentIndex(m_current + 1);
        break;
    case Qt::Key_Home:
        setCurrentIndex(0);
        break;
    case Qt::Key_End:
        setCurrentIndex(rowCount() - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        activate(m_current);
        break;
    default:
        // Unhandled keys go to the base class so they can reach the parent; the handled ones are
        // accepted below.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PublicTableListView::focusInEvent(QFocusEvent *event)
{
    // Gaining focus with no current row picks the first, so the keys have a target.
    if (m_current < 0 && rowCount() > 0)
        m_current = 0;
    if (m_current >= 0)
        update(tileRect(m_current).adjusted(-2, -2, 2, 2));
    QWidget::focusInEvent(event);
    announceCurrent();
}

void PublicTableListView::focusOutEvent(QFocusEvent *event)
{
    // Repaints to drop the focus ring; once focus is gone the tile's cache key no longer asks for
    // it.
    if (m_current >= 0)
        update(tileRect(m_current).adjusted(-2, -2, 2, 2));
    QWidget::focusOutEvent(event);
}
