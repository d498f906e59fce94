#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

class QLabel;

// The notice bar at the bottom of a window: one line of plain text (wrapped when long) on a coloured
// bar across the window's width, gone after its time or when tapped. One bar per window: a newer
// notice replaces the one on screen.
class BottomNotice : public QFrame
{
    Q_OBJECT
public:
    // Shows `text` for `seconds` over the window of `context`; a context that is gone (or null) shows
    // nothing. Gives the bar, or null.
    static BottomNotice *show(QWidget *context, const QString &text, QColor background, int seconds);
    // The bar on the window of `context`, or null.
    static BottomNotice *current(const QWidget *context);

    QString text() const { return m_text; }
    QColor background() const { return m_background; }
    int seconds() const { return m_seconds; }

    // Green for a success, red for a failure.
    static QColor successColor() { return QColor(0x2E, 0x7D, 0x32); }
    static QColor failureColor() { return QColor(0xC6, 0x28, 0x28); }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BottomNotice(QWidget *window, const QString &text, QColor background, int seconds);
    void place();

    QWidget *m_window;
    QString m_text;
    QColor m_background;
    int m_seconds;
    QLabel *m_label = nullptr;
};
