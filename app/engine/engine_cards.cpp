// The board, the own hole cards and the showdown hands, and the cards mode: with in-app cards the
// table shows what the server dealt; with real cards it shows card backs for the board of the street
// and no hole cards. The cards the server sent are kept apart from the cards on show, so a switch
// back to in-app cards shows the last cards received again.

#include "engine/chips_table_state_backend.h"
#include "management/my_stopwatch.h"
#include "table/game_action_state.h"
#include "wire/incoming.h"

namespace {

// Builds the board models (flop, turn, river) in a normal and a wide layout. Each model is tied to
// a ViewKey through which the backend reaches that view's live state. ensureBoardModels creates
// the keys and hidden models lazily, and every board path calls it before touching them. Cards
// from the server go into m_handCards.server*. The shown* copies are filled from them with in-app
// cards and cleared with real cards, and _applyTableBoardForMode turns them into models according
// to m_handCards.street. _applyGameActionBoard then mirrors the board into the GameAction panel.
// updateBoardCards, updateHoleCards, applyShowdownCards and _applyWithCardsMode are the entry
// points that feed this chain.
std::shared_ptr<Flop> flopModel(const std::shared_ptr<ViewKey<FlopState>> &key, bool shown,
                                std::optional<QStringList> codes, bool wide)
{
    auto model = std::make_shared<Flop>();
    model->key = key;
    model->shown = shown;
    model->codes = std::move(codes);
    model->wide = wide;
    return model;
}

std::shared_ptr<TinyCard> cardModel(const std::shared_ptr<ViewKey<TinyCardState>> &key, bool shown,
                                    std::optional<QString> code, bool wide)
{
    auto model = std::make_shared<TinyCard>();
    model->key = key;
    model->shown = shown;
    model->code = std::move(code);
    model->tilt = 0.14;
    model->wide = wide;
    return model;
}

// An empty code means no card. A non-empty code is wrapped unchanged.
std::optional<QString> cardOrNone(const QString &code)
{
    return code.isEmpty() ? std::nullopt : std::optional<QString>(code);
}

// Only these four names count as streets. "showdown" and any other value return false.
bool isStreet(const QString &s)
{
    return s == QLatin1String("preflop") || s == QLatin1String("flop") || s == QLatin1String("turn")
           || s == QLatin1String("river");
}

} // namespace

// flopKey serves as the marker that everything already exists, so the six keys are created once.
// Later model rebuilds reuse the same keys, which lets the views keep their state.
void ChipsTableStateBackend::ensureBoardModels()
{
    if (m_boardModels.flopKey)
        return;
    m_boardModels.flopKey = ViewKey<FlopState>::create();
    m_boardModels.turnKey = ViewKey<TinyCardState>::create();
    m_boardModels.riverKey = ViewKey<TinyCardState>::create();
    m_boardModels.wideFlopKey = ViewKey<FlopState>::create();
    m_boardModels.wideTurnKey = ViewKey<TinyCardState>::create();
    m_boardModels.wideRiverKey = ViewKey<TinyCardState>::create();
    m_boardModels.flop = flopModel(m_boardModels.flopKey, false, std::nullopt, false);
    m_boardModels.turn = cardModel(m_boardModels.turnKey, false, std::nullopt, false);
    m_boardModels.river = cardModel(m_boardModels.riverKey, false, std::nullopt, false);
    m_boardModels.wideFlop = flopModel(m_boardModels.wideFlopKey, false, std::nullopt, true);
    m_boardModels.wideTurn = cardModel(m_boardModels.wideTurnKey, false, std::nullopt, true);
    m_boardModels.wideRiver = cardModel(m_boardModels.wideRiverKey, false, std::nullopt, true);
}

void ChipsTableStateBackend::_applyTableBoardForMode()
{
    ensureBoardModels();
    // Each stage includes the later streets. For "turn", flopStage and turnStage are true and
    // riverStage is false. For "preflop" or any unknown value, all three are false.
    const bool flopStage = m_handCards.street == QLatin1String("flop") || m_handCards.street == QLatin1String("turn")
                           || m_handCards.street == QLatin1String("river");
    const bool turnStage = m_handCards.street == QLatin1String("turn") || m_handCards.street == QLatin1String("river");
    const bool riverStage = m_handCards.street == QLatin1String("river");

    // With in-app cards, a board card shows only once its stage is reached and its card is known.
    // For example, on the flop street with shownFlop empty, the flop stays hidden.
    if (widget().withCards) {
        for (bool wide : {false, true}) {
            auto f = flopModel(wide ? m_boardModels.wideFlopKey : m_boardModels.flopKey,
                               flopStage && !m_handCards.shownFlop.isEmpty(), m_handCards.shownFlop, wide);
            auto tc = cardModel(wide ? m_boardModels.wideTurnKey : m_boardModels.turnKey,
                                turnStage && m_handCards.shownTurn.has_value(), m_handCards.shownTurn, wide);
            auto rc = cardModel(wide ? m_boardModels.wideRiverKey : m_boardModels.riverKey,
                                riverStage && m_handCards.shownRiver.has_value(), m_handCards.shownRiver, wide);
            (wide ? m_boardModels.wideFlop : m_boardModels.flop) = std::move(f);
            (wide ? m_boardModels.wideTurn : m_boardModels.turn) = std::move(tc);
            (wide ? m_boardModels.wideRiver : m_boardModels.river) = std::move(rc);
        }
    } else {
        // Real cards: the backs of three, four or five cards as the streets go by.
        for (bool wide : {false, true}) {
            (wide ? m_boardModels.wideFlop : m_boardModels.flop) =
                flopModel(wide ? m_boardModels.wideFlopKey : m_boardModels.flopKey, flopStage, QStringList(), wide);
            (wide ? m_boardModels.wideTurn : m_boardModels.turn) =
                cardModel(wide ? m_boardModels.wideTurnKey : m_boardModels.turnKey, turnStage, std::nullopt, wide);
            (wide ? m_boardModels.wideRiver : m_boardModels.river) =
                cardModel(wide ? m_boardModels.wideRiverKey : m_boardModels.riverKey, riverStage, std::nullopt, wide);
        }
    }
    // The views keep their state under the same keys and take the new models.
    for (const auto &[key, model] : {std::pair{m_boardModels.flopKey, m_boardModels.flop},
                                     std::pair{m_boardModels.wideFlopKey, m_boardModels.wideFlop}})
        if (FlopState *view = key->get())
            view->didUpdateWidget(model);
    // Views whose key no longer resolves return null and are skipped. Their models still take
    // effect the next time those views are built.
    for (const auto &[key, model] :
         {std::pair{m_boardModels.turnKey, m_boardModels.turn}, std::pair{m_boardModels.riverKey, m_boardModels.river},
          std::pair{m_boardModels.wideTurnKey, m_boardModels.wideTurn},
          std::pair{m_boardModels.wideRiverKey, m_boardModels.wideRiver}})
        if (TinyCardState *view = key->get())
            view->didUpdateWidget(model);
}

void ChipsTableStateBackend::refreshFlop(const std::shared_ptr<ViewKey<FlopState>> &key)
{
    if (key && key->get())
        setState([&] { key->get()->refreshState(); });
}

void ChipsTableStateBackend::refreshCards(const std::shared_ptr<ViewKey<TinyCardState>> &key)
{
    if (key && key->get())
        setState([&] { key->get()->refreshState(); });
}

void ChipsTableStateBackend::_refreshBoardWidgets()
{
    ensureBoardModels();
    refreshFlop(m_boardModels.flopKey);
    refreshCards(m_boardModels.turnKey);
    refreshCards(m_boardModels.riverKey);
    refreshFlop(m_boardModels.wideFlopKey);
    refreshCards(m_boardModels.wideTurnKey);
    refreshCards(m_boardModels.wideRiverKey);
}

// Only the normal-layout models are hidden here. The wide ones keep their shown flags until the
// next _applyTableBoardForMode.
void ChipsTableStateBackend::resetCards()
{
    ensureBoardModels();
    setState([&] {
        m_boardModels.turn->shown = false;
        m_boardModels.river->shown = false;
        m_boardModels.flop->shown = false;
    });
    _refreshBoardWidgets();
    _clearShowdownCards();
}

void ChipsTableStateBackend::_clearShowdownCards()
{
    for (Seats *s : getNotifierSeatList()) {
        // A seat that shows no cards has nothing to clear (its view reads the seat's own list).
        if (s->showdownCards.isEmpty())
            continue;
        // Both the seat and its live view are cleared, then listeners are notified.
        s->setShowdownCards({});
        if (SeatPort *view = seatView(s->seatNrInt))
            setState([&] { view->setShowdownCards({}); });
        s->notifyChanged();
    }
}

void ChipsTableStateBackend::_setSeatShowdownCards(int seatNr, const QStringList &cards)
{
    Seats *s = seat(seatNr);
    // An unknown seat number is ignored.
    if (!s)
        return;
    s->setShowdownCards(cards);
    if (SeatPort *view = seatView(seatNr))
        setState([&] { view->setShowdownCards(cards); });
    s->notifyChanged();
}

// The flags decide what the panel shows, whether or not the copied cards are known. In real-card
// mode the callers pass all false.
void ChipsTableStateBackend::_applyGameActionBoard(bool flopShown, bool turnShown, bool riverShown)
{
    GameAction &panel = gameAction();
    panel.flopCards = m_handCards.shownFlop;
    panel.turnCard = m_handCards.shownTurn;
    panel.riverCard = m_handCards.shownRiver;
    panel.showBoard(flopShown, turnShown, riverShown);
    panel.notifyChanged();
    refreshActionPanel();
}

void ChipsTableStateBackend::updateBoardCards(const QStringList &flopCards, const QString &turnCard,
                                              const QString &riverCard, const QString &newStreet)
{
    // More than three flop cards are cut to the first three. For example, five cards become the
    // first three, while zero to three cards are kept as they are.
    m_handCards.serverFlop = flopCards.size() < 4 ? flopCards : flopCards.mid(0, 3);
    m_handCards.serverTurn = cardOrNone(turnCard);
    m_handCards.serverRiver = cardOrNone(riverCard);

    // A known street name replaces the current street, and "showdown" maps to "river". Anything
    // else, such as an empty string, keeps the current street. The server cards above are stored
    // in both modes, so switching back to in-app cards can show them.
    if (widget().withCards) {
        QString next = m_handCards.street;
        if (isStreet(newStreet))
            next = newStreet;
        else if (newStreet == QLatin1String("showdown"))
            next = QStringLiteral("river");
        setState([&] {
            m_handCards.street = next;
            m_handCards.shownFlop = m_handCards.serverFlop;
            m_handCards.shownTurn = m_handCards.serverTurn;
            m_handCards.shownRiver = m_handCards.serverRiver;
            _applyTableBoardForMode();
        });
        _refreshBoardWidgets();
        // For "turn", the flop and turn show and the river does not. Any street other than
        // "preflop" shows the flop.
        const bool flopShown = m_handCards.street != QLatin1String("preflop");
        const bool turnShown =
            m_handCards.street == QLatin1String("turn") || m_handCards.street == QLatin1String("river");
        const bool riverShown = m_handCards.street == QLatin1String("river");
        _applyGameActionBoard(flopShown, turnShown, riverShown);
    } else {
        // Real cards: the board stays face down at the stage of the street.
        setState([&] {
            m_handCards.shownFlop.clear();
            m_handCards.shownTurn.reset();
            m_handCards.shownRiver.reset();
            _applyTableBoardForMode();
        });
        _refreshBoardWidgets();
        _applyGameActionBoard(false, false, false);
    }
    refreshActionPanel();
}

void ChipsTableStateBackend::updateHoleCards(int seatNr, const QStringList &cards)
{
    // Only the own seat's cards, and none for a device without a seat (a message without a seat
    // reads as seat 0).
    if (seatNr < 1 || seatNr != widget().seatNr)
        return;
    GameAction &panel = gameAction();
    setState([&] {
        m_handCards.serverHoleCards = cards;
        // The server's hole cards are kept even in real-card mode, so a switch back to in-app
        // cards shows them again.
        m_handCards.shownHoleCards = widget().withCards ? m_handCards.serverHoleCards : QStringList();
        panel.holeCards = m_handCards.shownHoleCards;
        if (GameActionState *view = gameActionView())
            view->setHoleCards(m_handCards.shownHoleCards);
    });
    panel.notifyChanged();
}

void ChipsTableStateBackend::applyShowdownCards(const QList<Incoming::ShowdownHand> &hands)
{
    if (!isMounted())
        return;
    // The full board is revealed and old showdown hands are cleared in both modes. Only the seats'
    // new hands depend on in-app cards.
    _revealFullBoardForShowdown();
    _clearShowdownCards();
    if (!widget().withCards)
        return;
    for (const Incoming::ShowdownHand &hand : hands)
        _setSeatShowdownCards(hand.seatNr, hand.holeCards);
}

void ChipsTableStateBackend::_revealFullBoardForShowdown()
{
    if (!isMounted())
        return;
    setState([&] {
        // The street is forced to "river" so that every stage check in _applyTableBoardForMode
        // passes.
        m_handCards.street = QStringLiteral("river");
        if (widget().withCards) {
            m_handCards.shownFlop = m_handCards.serverFlop;
            m_handCards.shownTurn = m_handCards.serverTurn;
            m_handCards.shownRiver = m_handCards.serverRiver;
        } else {
            m_handCards.shownFlop.clear();
            m_handCards.shownTurn.reset();
            m_handCards.shownRiver.reset();
        }
        _applyTableBoardForMode();
    });
    _applyGameActionBoard(true, true, true);
    _refreshBoardWidgets();
}

// Handles three cases. A running game with in-app cards copies the server's cards back into view.
// A running game with real cards clears the shown cards and the panel. With no game yet, the
// street is reset to "preflop" and the board is hidden. Both clocks receive the flag as well.
void ChipsTableStateBackend::_applyWithCardsMode(bool withCards)
{
    ChipsTable &t = widget();
    GameAction &panel = gameAction();
    const auto clearPanel = [&] {
        panel.holeCards.clear();
        panel.flopCards.clear();
        panel.turnCard.reset();
        panel.riverCard.reset();
        panel.showBoard(false, false, false);
        if (GameActionState *view = gameActionView()) {
            view->setHoleCards({});
            view->setBoard({}, std::nullopt, std::nullopt);
        }
    };
    setState([&] {
        t.withCards = withCards;
        stopwatch().setWithCards(withCards);
        currentClock().setWithCards(withCards);
        // A game counts as running if it has a code or has already started.
        if (!t.gameCode.isEmpty() || m_gameRun.hasStarted) {
            if (withCards) {
                panel.withCards = true;
                m_handCards.shownFlop = m_handCards.serverFlop;
                m_handCards.shownTurn = m_handCards.serverTurn;
                m_handCards.shownRiver = m_handCards.serverRiver;
                m_handCards.shownHoleCards = m_handCards.serverHoleCards;
                panel.holeCards = m_handCards.shownHoleCards;
                if (GameActionState *view = gameActionView())
                    view->setHoleCards(m_handCards.shownHoleCards);
                // Both layouts show the board of the street at once.
                _applyTableBoardForMode();
            } else {
                m_handCards.shownFlop.clear();
                m_handCards.shownTurn.reset();
                m_handCards.shownRiver.reset();
                m_handCards.shownHoleCards.clear();
                _applyTableBoardForMode();
                panel.withCards = false;
                clearPanel();
            }
        } else {
            // Before any game, only the normal-layout models are hidden directly. No new models
            // are built.
            m_handCards.street = QStringLiteral("preflop");
            m_handCards.shownFlop.clear();
            m_handCards.shownTurn.reset();
            m_handCards.shownRiver.reset();
            m_boardModels.flop->shown = false;
            m_boardModels.turn->shown = false;
            m_boardModels.river->shown = false;
            _refreshBoardWidgets();
            panel.withCards = withCards;
            clearPanel();
        }
    });
    _refreshBoardWidgets();
    // The board is mirrored into the panel only with in-app cards in a running game. In the other
    // cases clearPanel has already hidden it.
    if (withCards && (!t.gameCode.isEmpty() || m_gameRun.hasStarted)) {
        // The panel shows the board of the street too.
        const bool flopShown = m_handCards.street != QLatin1String("preflop");
        const bool turnShown =
            m_handCards.street == QLatin1String("turn") || m_handCards.street == QLatin1String("river");
        _applyGameActionBoard(flopShown, turnShown, m_handCards.street == QLatin1String("river"));
    }
    panel.notifyChanged();
    t.notifyChanged();
    refreshActionPanel();
}
