/*
 * Builds the table's board-card models and the view states bound to them. Each create call gives
 * its model a fresh ViewKey of the matching view type, and each state binds itself to its model's
 * key when constructed. DealerAndChips decides whether a seat's dealer button and blind chips show
 * and gives them as one spoken line.
 */
#include "board_cards.h"

#include "table/public_table_layout.h"

std::shared_ptr<TinyCard> TinyCard::create(bool wide, double tilt)
{
    auto card = std::make_shared<TinyCard>();
    card->key = ViewKey<TinyCardState>::create();
    card->wide = wide;
    card->tilt = tilt;
    return card;
}

std::shared_ptr<Flop> Flop::create(bool wide)
{
    auto flop = std::make_shared<Flop>();
    flop->key = ViewKey<FlopState>::create();
    flop->wide = wide;
    return flop;
}

std::optional<QString> Flop::codeAt(int index) const
{
    // Returns nothing when no codes are set or the index falls outside them, so callers can ask
    // past the cards present.
    if (!codes || index < 0 || index >= codes->size())
        return std::nullopt;
    return codes->at(index);
}

TinyCardState::TinyCardState(std::shared_ptr<TinyCard> model)
    : BoardCardStateBase<TinyCard>(std::move(model))
{
    m_attachment.reset(this->model().key, this);
}

TinyCardState::~TinyCardState() = default;

FlopState::FlopState(std::shared_ptr<Flop> model)
    : BoardCardStateBase<Flop>(std::move(model))
{
    m_attachment.reset(this->model().key, this);
}

FlopState::~FlopState() = default;

std::shared_ptr<DealerAndChips> DealerAndChips::create(int seat)
{
    auto marker = std::make_shared<DealerAndChips>();
    marker->key = ViewKey<DealerAndChipsPort>::create();
    marker->mySeat = seat;
    return marker;
}

bool DealerAndChips::visible() const
{
    return PublicTableLayout::publicSeatVisible(mySeat) && (dealerButton || chips);
}

QString DealerAndChips::accessibleText() const
{
    if (!visible())
        return QString();
    QStringList parts;
    if (dealerButton)
        parts << QStringLiteral("dealer button");
    if (chips)
        parts << QStringLiteral("blind chips");
    // For seat 3 with both markers: "Seat 3: dealer button, blind chips".
    return QStringLiteral("Seat %1: %2").arg(mySeat).arg(parts.join(QStringLiteral(", ")));
}
