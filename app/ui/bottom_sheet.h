#pragma once

#include "ui/modal_cover.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

// A sheet that rises from the bottom of the window over a barrier and holds one content widget.
// The keyboard focus goes to the sheet's first control and Tab goes round its controls; the barrier
// never takes the focus. When it closes the focus goes back to the control that had it when the
// sheet opened (or, where that is gone, to the first control under the sheet). It never blocks: when it closes (a click on the barrier, Escape, a downward
// drag, dismiss(), or the screen that opened it going away), onClosed runs once and the sheet
// removes itself with its content. A sheet taken down with its window before it closed runs
// onClosed as it goes.
class BottomSheet : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QColor background = QColor::fromRgba(0xFF0A1628);
        QColor barrierColor = Qt::black;
        double barrierOpacity = 0.54;
        // The sheet is at most this share of the window's height; its content scrolls within.
        double maxHeightFraction = 0.88;
        // At most this wide (logical pixels), centred.
        int maxWidth = 640;
        int cornerRadius = 20;
        // A drag of the sheet downwards by at least this many pixels closes it.
        int dragCloseDistance = 80;
    };

    // Opens `content` in a sheet over `host`'s window; the sheet takes the content. The sheet
    // closes when `host` goes away.
    static BottomSheet *open(QWidget *host, QWidget *content, const Options &options, std::function<void()> onClosed);
    ~BottomSheet() override;
    // The sheet open over `host`'s window, if any.
    static BottomSheet *openOver(QWidget *host);

    QWidget *content() const { return m_content; }
    // The rounded panel that holds the content.
    QWidget *panel() const { return m_panel; }
    QRect panelGeometry() const;
    int maxPanelHeight() const;
    // Closes the sheet (onClosed runs once).
    void dismiss();
    bool isDismissed() const { return m_dismissed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    BottomSheet(QWidget *window, QWidget *content, const Options &options, std::function<void()> onClosed);
    void relayout();
    // Gives the focus to the sheet's first control, or to the panel while it has none.
    void focusFirstControl();
    // The sheet's control after (or before) `from` in the focus chain, or null.
    QWidget *nextControl(QWidget *from, bool forward) const;

    QPointer<QWidget> m_window;
    // What had the keyboard focus when the sheet opened.
    QPointer<QWidget> m_opener;
    QWidget *m_panel = nullptr;
    QWidget *m_content = nullptr;
    Options m_options;
    std::function<void()> m_onClosed;
    bool m_dismissed = false;
    // While the sheet is open, nothing under it can be used.
    ModalCover m_cover;
    bool m_dragging = false;
    double m_dragStartY = 0;
    int m_dragOffset = 0;
};
