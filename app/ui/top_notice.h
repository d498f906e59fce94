#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

// A notice card that drops in at the top of a window: the message, then either "Tap to dismiss"
// with a close icon, or a hint beside an action button above "Tap to dismiss". Every text is
// shown as plain text. A tap anywhere on the card (or on the close icon) emits dismissRequested;
// the action button emits actionTriggered. The card does not remove itself: its owner does.
class TopNotice : public QFrame
{
    Q_OBJECT
public:
    struct Action
    {
        QString label;
        QString hint;
    };

    // The window the card floats over; heightFraction caps its height (0.45 plain, 0.5 with an action).
    TopNotice(QWidget *window, const QString &message, const std::optional<Action> &action, QColor cardColor,
              double heightFraction);
    ~TopNotice() override;

    QString message() const { return m_message; }
    QPushButton *actionButton() const { return m_actionButton; }
    QScrollArea *scrollArea() const { return m_scroll; }

    // Places the card for the window's current size: centred, at most 480 wide from 850 px on,
    // else the window's width less 32; 64 px below the top when the window is narrow (below 600),
    // else 24.
    void relayout();
    static int maxWidthFor(int windowWidth);
    static int topFor(int windowWidth, int safeAreaTop = 0);

signals:
    void dismissRequested();
    void actionTriggered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QString m_message;
    QColor m_cardColor;
    double m_heightFraction;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QPushButton *m_actionButton = nullptr;
};
