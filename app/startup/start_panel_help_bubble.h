#pragma once

#include <QFrame>

class QLabel;

// The start panel's help bubble: a card in the style of the top notices with a text and, below it,
// "Tap to dismiss", floating over the window 16 px from its left and right edges and 80 px below its
// top. A tap anywhere on it asks for its removal; its owner removes it.
class StartPanelHelpBubble : public QFrame
{
    Q_OBJECT
public:
    StartPanelHelpBubble(QWidget *window, const QString &text);
    ~StartPanelHelpBubble() override;

    QString text() const { return m_text; }
    // Places the bubble for the window's current size.
    void relayout();

    static constexpr int kSideMargin = 16;
    static constexpr int kTop = 80;

signals:
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QString m_text;
};
