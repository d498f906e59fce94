#pragma once

#include "public/public_lobby_tables.h"

#include <QAccessible>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QWidget>

#include <functional>

// The lobby's list of tables as one painted view: a tile per table in list order, each with its
// stakes, status line and "Join" or "Full" (a suit medallion at the left in the narrow layout).
// Only the tiles inside the exposed area are painted, so a long list costs no more than what
// shows. A click, or Enter or Space on the current tile (moved with the arrow keys), activates a
// tile that has a seat open while the view is interactive. Screen readers see a list whose items
// say each tile's text.
class PublicTableListView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTileHeight = 76;
    static constexpr int kGap = 8;

    explicit PublicTableListView(QWidget *parent = nullptr);
    ~PublicTableListView() override;

    void setTables(QList<PublicTable> tables);
    const QList<PublicTable> &tables() const { return m_tables; }
    int rowCount() const { return static_cast<int>(m_tables.size()); }
    void setNarrow(bool narrow);
    bool isNarrow() const { return m_narrow; }
    // Busy pages take no taps.
    void setInteractive(bool interactive);
    bool isInteractive() const { return m_interactive; }

    QRect tileRect(int index) const;
    // The tile at a point of the view, or -1.
    int tileAt(QPoint point) const;
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    // Activates a tile as a tap would (nothing when full or not interactive).
    void activate(int index);

    // Told of every tap that goes through.
    std::function<void(const PublicTable &table)> onActivate;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // The accessibility ids of the tiles handed out so far (kept for the list's life).
    QAccessible::Id tileAccessibleId(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void paintTile(QPainter &painter, int index) const;
    void forgetAccessibleTiles();
    void announceCurrent();

    // Drawn tiles by what they show; forgotten whole when full.
    static constexpr int kTileCacheSize = 256;
    QHash<QByteArray, QPixmap> m_tileCache;
    QList<PublicTable> m_tables;
    bool m_narrow = false;
    bool m_interactive = true;
    int m_current = -1;
    mutable QList<QAccessible::Id> m_tileIds;
};
