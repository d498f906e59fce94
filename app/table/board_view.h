#pragma once

#include "table/board_cards.h"

#include <QWidget>

class QPainter;

#include <memory>
#include <optional>

// The board on the felt: the three flop cards, the turn and the river, painted by one widget that
// scales its content to its size. It owns the states of the three board models, which attach
// themselves to the models' keys so that the engine reaches them.
class BoardView : public QWidget
{
    Q_OBJECT
public:
    // The classic table lays the flop as a column of sideways cards with the turn and river beside
    // it; the wide table lays five upright cards in a row.
    BoardView(std::shared_ptr<Flop> flop, std::shared_ptr<TinyCard> turn, std::shared_ptr<TinyCard> river,
              QWidget *parent = nullptr);
    ~BoardView() override;

    FlopState &flopState() { return *m_flop; }
    TinyCardState &turnState() { return *m_turn; }
    TinyCardState &riverState() { return *m_river; }

    // The pot shown with the board, for screen readers; none hides it.
    void setPot(std::optional<qint64> pot);

    // What a screen reader hears, e.g. "Board: flop Ace of hearts, King of diamonds, 2 of clubs;
    // turn face down; pot 480".
    QString accessibleText() const;

    // The least height of a card's rank index that reads well; the layouts give the board room for
    // it.
    static constexpr double kLeastRankPixels = 9.0;

    // Where the cards are drawn, in the view's coordinates, and how high their rank index is drawn
    // there, in pixels.
    QRectF cardsRect() const;
    double rankPixels() const;
    // The least size at which the rank index is drawn `pixels` high.
    QSize sizeForRankPixels(double pixels) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool wide() const;
    void paintCards(QPainter &p) const;
    QSizeF logicalSize() const;
    double paintScale() const;
    void changed();

    std::unique_ptr<FlopState> m_flop;
    std::unique_ptr<TinyCardState> m_turn;
    std::unique_ptr<TinyCardState> m_river;
    std::optional<qint64> m_pot;
};
