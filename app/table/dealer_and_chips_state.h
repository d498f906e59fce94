#pragma once

#include "table/board_cards.h"

#include <QWidget>

#include <memory>

// The marker beside one seat: the dealer button above the blind chips, in a column 25 units wide
// and as high as what it shows (nothing: an empty box).
// It attaches itself to the model's key; the engine writes the flags and calls refreshState.
class DealerAndChipsState : public QWidget, public DealerAndChipsPort
{
    Q_OBJECT
public:
    explicit DealerAndChipsState(std::shared_ptr<DealerAndChips> model, QWidget *parent = nullptr);
    ~DealerAndChipsState() override;

    const DealerAndChips &model() const { return *m_model; }
    void refreshState() override;

    QSize sizeHint() const override;
    // The size of the column showing both the button and the chips.
    static QSize largestSize();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // How many of the button and the chips it shows.
    int items() const;

    std::shared_ptr<DealerAndChips> m_model;
    int m_items = -1;
    ViewKeyAttachment<DealerAndChipsPort> m_attachment;
};
