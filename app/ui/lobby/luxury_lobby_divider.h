#pragma once

#include <QWidget>

// A divider of the lobby's look: a hairline that fades from clear to gold and back, the four suits
// "♠ ♥ ♦ ♣" in small, widely spaced gold letters, and a second such line; `verticalPadding` above
// and below.
class LuxuryLobbyDivider : public QWidget
{
    Q_OBJECT
public:
    explicit LuxuryLobbyDivider(int verticalPadding = 6, QWidget *parent = nullptr);

    static QString suitsText();
    int verticalPadding() const { return m_padding; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_padding;
};
