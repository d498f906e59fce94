#pragma once

#include <QAbstractButton>

#include <functional>

// A link of the lobby's footer: the label in small, underlined gold letters with a rounded
// highlight when pointed at or pressed; a tap (or Space or Enter) calls the callback.
class LuxuryLobbyFooterLink : public QAbstractButton
{
    Q_OBJECT
public:
    LuxuryLobbyFooterLink(const QString &label, std::function<void()> onTap, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::function<void()> m_onTap;
    bool m_hovered = false;
};
