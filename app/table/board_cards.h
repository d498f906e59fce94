#pragma once

#include "table/change_notifier.h"
#include "table/view_key.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TinyCardState;
class FlopState;
class DealerAndChipsPort;

// One board card on the table (the turn or the river). The engine writes `shown` and `code` in
// place, or hands the card's state a new model under the same key.
struct TinyCard
{
    std::shared_ptr<ViewKey<TinyCardState>> key;
    bool shown = false;
    std::optional<QString> code; // none: the card's back
    double tilt = 0.14;          // forward tilt in radians
    bool wide = false;           // the wide table's upright card

    static std::shared_ptr<TinyCard> create(bool wide, double tilt = 0.14);
};

// The three flop cards.
struct Flop
{
    std::shared_ptr<ViewKey<FlopState>> key;
    bool shown = false;
    std::optional<QStringList> codes; // in deal order; none or short: backs
    bool wide = false;                // a row of upright cards (wide table), else a column

    static std::shared_ptr<Flop> create(bool wide);
    // The code of flop card 0..2, or none where the list is missing or shorter.
    std::optional<QString> codeAt(int index) const;
};

// Whether a board card is drawn, kept apart from the model's `shown`: it follows the model only on
// refreshState, or when a new model arrives whose `shown` differs from the previous one's.
template <typename Model>
class BoardCardStateBase : public ChangeNotifier
{
public:
    explicit BoardCardStateBase(std::shared_ptr<Model> model)
        : m_model(model ? std::move(model) : std::make_shared<Model>())
        , m_activated(m_model->shown)
    {}

    const Model &model() const { return *m_model; }
    bool activated() const { return m_activated; }

    // Takes the model's `shown` and redraws.
    void refreshState()
    {
        m_activated = m_model->shown;
        notifyChanged();
    }
    void didUpdateWidget(std::shared_ptr<Model> newModel)
    {
        if (!newModel)
            return;
        if (newModel->shown != m_model->shown)
            m_activated = newModel->shown;
        m_model = std::move(newModel);
        notifyChanged();
    }

private:
    std::shared_ptr<Model> m_model;
    bool m_activated;
};

class TinyCardState : public BoardCardStateBase<TinyCard>
{
public:
    explicit TinyCardState(std::shared_ptr<TinyCard> model);
    ~TinyCardState() override;

private:
    ViewKeyAttachment<TinyCardState> m_attachment;
};

class FlopState : public BoardCardStateBase<Flop>
{
public:
    explicit FlopState(std::shared_ptr<Flop> model);
    ~FlopState() override;

private:
    ViewKeyAttachment<FlopState> m_attachment;
};

// What the engine asks of a dealer-and-chips marker: redraw after its flags changed.
class DealerAndChipsPort
{
public:
    virtual ~DealerAndChipsPort() = default;
    virtual void refreshState() = 0;
};

// The marker beside one seat: the dealer button, the blind chips, or both. The engine writes the
// flags in place and asks the marker to redraw.
struct DealerAndChips
{
    std::shared_ptr<ViewKey<DealerAndChipsPort>> key;
    int mySeat = 0;
    bool dealerButton = false;
    bool chips = false;

    static std::shared_ptr<DealerAndChips> create(int seat);
    // Whether anything is drawn: the seat exists in the current layout and a flag is set.
    bool visible() const;
    // "Seat 3: dealer button, blind chips"; empty when nothing is shown.
    QString accessibleText() const;
};
