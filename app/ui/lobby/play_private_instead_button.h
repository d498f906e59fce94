#pragma once

#include <QAbstractButton>

#include <functional>

// "Play private game instead": an outlined button 48 high with a group-of-people icon, shared by the
// sign-in page and the lobby and never disabled. Its fill is translucent dark on the lobby
// (`translucent`), faint light on the sign-in page (`gold`, which also makes the icon and border
// gold), else solid dark; without `gold` the border is cyan.
class PlayPrivateInsteadButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Look { translucent, gold, solid };

    PlayPrivateInsteadButton(std::function<void()> onPressed, bool translucent = false, bool gold = false,
                             QWidget *parent = nullptr);

    static QString label();
    Look look() const;
    QColor fillColor() const;
    QColor borderColor() const;
    QColor iconColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::function<void()> m_onPressed;
    bool m_translucent;
    bool m_gold;
    bool m_hovered = false;
};
