// The board, the own hole cards and the showdown hands, and the cards mode: with in-app cards the
// table shows what the server dealt; with real cards it shows card backs for the board of the street
// and no hole cards. The cards the server sent are kept apart from the cards on show, so a switch
// back to in-app cards shows the last cards received again.

#include "engine/hand_flow.h"
#include "engine/table_roles.h"
#include "management/my_stopwatch.h"
#include "table/chips_table.h"
#include "table/game_action_state.h"
#include "wire/incoming.h"

namespace {

// Builds a fresh flop model on each call. Passing the same key lets the view keep its state while
// it takes the new model.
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

// Every card model gets the same tilt of 0.14.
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

std::optional<QString> cardOrNone(const QString &code)
{
    // An empty code counts as no card. For example, an empty turn before the turn is dealt becomes
    // nullopt and is never shown.
    return code.isEmpty() ? std::nullopt : std::optional<QString>(code);
}

bool isStreet(const QString &s)
{
    // Only the four betting streets match; "showdown" and any other text do not.
    return s == QLatin1String("preflop") || s == QLatin1String("flop") || s == QLatin1String("turn")
           || s == QLatin1String("river");
}

} // namespace

// flopKey acts as the guard, so the keys and the ten markers are created once. Later calls keep
// the keys the views already hold. Marker index i gets seat i + 1.
void HandFlow::ensureBoardModels()
{
    if (m_board.flopKey)
        return;
    m_board.flopKey = ViewKey<FlopState>::create();
    m_board.turnKey = ViewKey<TinyCardState>::create();
    m_board.riverKey = ViewKey<TinyCardState>::create();
    m_board.wideFlopKey = ViewKey<FlopState>::create();
    m_board.wideTurnKey = ViewKey<TinyCardState>::create();
    m_board.wideRiverKey = ViewKey<TinyCardState>::create();
    m_board.flop = flopModel(m_board.flopKey, false, std::nullopt, false);
    m_board.turn = cardModel(m_board.turnKey, false, std::nullopt, false);
    m_board.river = cardModel(m_board.riverKey, false, std::nullopt, false);
    m_board.wideFlop = flopModel(m_board.wideFlopKey, false, std::nullopt, true);
    m_board.wideTurn = cardModel(m_board.wideTurnKey, false, std::nullopt, true);
    m_board.wideRiver = cardModel(m_board.wideRiverKey, false, std::nullopt, true);
    for (int i = 0; i < 10; ++i)
        m_board.dealerAndChips[i] = DealerAndChips::create(i + 1);
}

// Each stage flag covers its own street and every later one. With in-app cards, a card shows only
// when its stage is reached and a code is present; for example, on the turn with no turn code the
// turn stays hidden. With real cards, the stage alone shows face-down backs.
void HandFlow::_applyTableBoardForMode()
{
    ensureBoardModels();
    const bool flopStage = m_cards.street == QLatin1String("flop") || m_cards.street == QLatin1String("turn")
                           || m_cards.street == QLatin1String("river");
    const bool turnStage = m_cards.street == QLatin1String("turn") || m_cards.street == QLatin1String("river");
    const bool riverStage = m_cards.street == QLatin1String("river");

    if (m_models.widget().withCards) {
        for (bool wide : {false, true}) {
            auto f = flopModel(wide ? m_board.wideFlopKey : m_board.flopKey, flopStage && !m_cards.shownFlop.isEmpty(),
                               m_cards.shownFlop, wide);
            auto tc = cardModel(wide ? m_board.wideTurnKey : m_board.turnKey,
                                turnStage && m_cards.shownTurn.has_value(), m_cards.shownTurn, wide);
            auto rc = cardModel(wide ? m_board.wideRiverKey : m_board.riverKey,
                                riverStage && m_cards.shownRiver.has_value(), m_cards.shownRiver, wide);
            (wide ? m_board.wideFlop : m_board.flop) = std::move(f);
            (wide ? m_board.wideTurn : m_board.turn) = std::move(tc);
            (wide ? m_board.wideRiver : m_board.river) = std::move(rc);
        }
    } else {
        // Real cards: the backs of three, four or five cards as the streets go by.
        for (bool wide : {false, true}) {
            (wide ? m_board.wideFlop : m_board.flop) =
                flopModel(wide ? m_board.wideFlopKey : m_board.flopKey, flopStage, QStringList(), wide);
            (wide ? m_board.wideTurn : m_board.turn) =
                cardModel(wide ? m_board.wideTurnKey : m_board.turnKey, turnStage, std::nullopt, wide);
            (wide ? m_board.wideRiver : m_board.river) =
                cardModel(wide ? m_board.wideRiverKey : m_board.riverKey, riverStage, std::nullopt, wide);
        }
    }
    // The views keep their state under the same keys and take the new models.
    for (const auto &[key, model] :
         {std::pair{m_board.flopKey, m_board.flop}, std::pair{m_board.wideFlopKey, m_board.wideFlop}})
        if (FlopState *view = key->get())
            view->didUpdateWidget(model);
    for (const auto &[key, model] :
         {std::pair{m_board.turnKey, m_board.turn}, std::pair{m_board.riverKey, m_board.river},
          std::pair{m_board.wideTurnKey, m_board.wideTurn}, std::pair{m_board.wideRiverKey, m_board.wideRiver}})
        if (TinyCardState *view = key->get())
            view->didUpdateWidget(model);
}

void HandFlow::refreshFlop(const std::shared_ptr<ViewKey<FlopState>> &key)
{
    // A null key, or a key with no live view, is skipped.
    if (key && key->get())
        m_redraw.setState([&] { key->get()->refreshState(); });
}

void HandFlow::refreshCards(const std::shared_ptr<ViewKey<TinyCardState>> &key)
{
    if (key && key->get())
        m_redraw.setState([&] { key->get()->refreshState(); });
}

void HandFlow::_refreshBoardWidgets()
{
    ensureBoardModels();
    refreshFlop(m_board.flopKey);
    refreshCards(m_board.turnKey);
    refreshCards(m_board.riverKey);
    refreshFlop(m_board.wideFlopKey);
    refreshCards(m_board.wideTurnKey);
    refreshCards(m_board.wideRiverKey);
}

void HandFlow::resetStreet()
{
    // Only the street is reset; the kept cards are untouched.
    m_cards.street = QStringLiteral("preflop");
}

// Both the server set and the shown set are cleared, so a later switch to in-app cards has nothing
// to show again.
void HandFlow::forgetCards()
{
    m_cards.serverFlop.clear();
    m_cards.serverTurn.reset();
    m_cards.serverRiver.reset();
    m_cards.serverHoleCards.clear();
    m_cards.shownFlop.clear();
    m_cards.shownTurn.reset();
    m_cards.shownRiver.reset();
    m_cards.shownHoleCards.clear();
}

// Only the shown flags change here. The views are not refreshed and no setState is made.
void HandFlow::hideBoard()
{
    ensureBoardModels();
    for (const auto &f : {m_board.flop, m_board.wideFlop})
        f->shown = false;
    for (const auto &c : {m_board.turn, m_board.river, m_board.wideTurn, m_board.wideRiver})
        c->shown = false;
}

void HandFlow::resetCards()
{
    ensureBoardModels();
    // Hides the three narrow-layout models inside setState, then refreshes every board view and
    // clears the showdown hands.
    m_redraw.setState([&] {
        m_board.turn->shown = false;
        m_board.river->shown = false;
        m_board.flop->shown = false;
    });
    _refreshBoardWidgets();
    _clearShowdownCards();
}

void HandFlow::_clearShowdownCards()
{
    for (Seats *s : m_models.getNotifierSeatList()) {
        // A seat that shows no cards has nothing to clear (its view reads the seat's own list).
        if (s->showdownCards.isEmpty())
            continue;
        s->setShowdownCards({});
        // The model is cleared for every seat, but the view is only told when the seat is on
        // screen.
        if (m_outlet.seatOnScreen(s->seatNrInt))
            m_redraw.setState([&] { m_outlet.showShowdownCards(s->seatNrInt, {}); });
        s->notifyChanged();
    }
}

void HandFlow::_setSeatShowdownCards(int seatNr, const QStringList &cards)
{
    Seats *s = m_models.seat(seatNr);
    // An unknown seat number is ignored.
    if (!s)
        return;
    s->setShowdownCards(cards);
    if (m_outlet.seatOnScreen(seatNr))
        m_redraw.setState([&] { m_outlet.showShowdownCards(seatNr, cards); });
    s->notifyChanged();
}

void HandFlow::_applyGameActionBoard(bool flopShown, bool turnShown, bool riverShown)
{
    GameAction &panel = m_models.gameAction();
    // The panel always takes the shown cards; which of them are visible is decided by the caller's
    // flags.
    panel.flopCards = m_cards.shownFlop;
    panel.turnCard = m_cards.shownTurn;
    panel.riverCard = m_cards.shownRiver;
    panel.showBoard(flopShown, turnShown, riverShown);
    panel.notifyChanged();
    m_models.refreshActionPanel();
}

void HandFlow::updateBoardCards(const Incoming::BoardCards &board)
{
    const QStringList &flopCards = board.flop;
    const QString &newStreet = board.street;
    // At most the first three flop cards are kept; a five-card list keeps its first three.
    m_cards.serverFlop = flopCards.size() < 4 ? flopCards : flopCards.mid(0, 3);
    m_cards.serverTurn = cardOrNone(board.turn);
    m_cards.serverRiver = cardOrNone(board.river);

    if (m_models.widget().withCards) {
        // A betting street is taken as it stands and "showdown" becomes the river. Any other text
        // keeps the current street.
        QString next = m_cards.street;
        if (isStreet(newStreet))
            next = newStreet;
        else if (newStreet == QLatin1String("showdown"))
            next = QStringLiteral("river");
        m_redraw.setState([&] {
            m_cards.street = next;
            m_cards.shownFlop = m_cards.serverFlop;
            m_cards.shownTurn = m_cards.serverTurn;
            m_cards.shownRiver = m_cards.serverRiver;
            _applyTableBoardForMode();
        });
        _refreshBoardWidgets();
        // For example, the street "turn" shows the flop and the turn and hides the river.
        const bool flopShown = m_cards.street != QLatin1String("preflop");
        const bool turnShown = m_cards.street == QLatin1String("turn") || m_cards.street == QLatin1String("river");
        const bool riverShown = m_cards.street == QLatin1String("river");
        _applyGameActionBoard(flopShown, turnShown, riverShown);
    } else {
        // Real cards: the board stays face down at the stage of the street.
        m_redraw.setState([&] {
            m_cards.shownFlop.clear();
            m_cards.shownTurn.reset();
            m_cards.shownRiver.reset();
            _applyTableBoardForMode();
        });
        _refreshBoardWidgets();
        _applyGameActionBoard(false, false, false);
    }
    m_models.refreshActionPanel();
}

void HandFlow::updateHoleCards(int seatNr, const QStringList &cards)
{
    // Only the own seat's cards, and none for a device without a seat (a message without a seat
    // reads as seat 0).
    if (seatNr < 1 || seatNr != m_models.widget().seatNr)
        return;
    GameAction &panel = m_models.gameAction();
    m_redraw.setState([&] {
        m_cards.serverHoleCards = cards;
        // The received cards are always kept, but shown only with in-app cards.
        m_cards.shownHoleCards = m_models.widget().withCards ? m_cards.serverHoleCards : QStringList();
        panel.holeCards = m_cards.shownHoleCards;
        if (GameActionState *view = m_models.gameActionView())
            view->setHoleCards(m_cards.shownHoleCards);
    });
    panel.notifyChanged();
}

void HandFlow::applyShowdownCards(const QList<Incoming::ShowdownHand> &hands)
{
    if (!m_redraw.isMounted())
        return;
    // Order matters: the whole board first, then old hands cleared, then new hands. With real
    // cards the hands stay cleared.
    _revealFullBoardForShowdown();
    _clearShowdownCards();
    if (!m_models.widget().withCards)
        return;
    for (const Incoming::ShowdownHand &hand : hands)
        _setSeatShowdownCards(hand.seatNr, hand.holeCards);
}

void HandFlow::_revealFullBoardForShowdown()
{
    if (!m_redraw.isMounted())
        return;
    m_redraw.setState([&] {
        // Forcing the river makes every stage flag true, so all dealt cards, or all backs, show.
        m_cards.street = QStringLiteral("river");
        if (m_models.widget().withCards) {
            m_cards.shownFlop = m_cards.serverFlop;
            m_cards.shownTurn = m_cards.serverTurn;
            m_cards.shownRiver = m_cards.serverRiver;
        } else {
            m_cards.shownFlop.clear();
            m_cards.shownTurn.reset();
            m_cards.shownRiver.reset();
        }
        _applyTableBoardForMode();
    });
    _applyGameActionBoard(true, true, true);
    _refreshBoardWidgets();
}

void HandFlow::applyWithCardsMode(bool withCards)
{
    ChipsTable &t = m_models.widget();
    GameAction &panel = m_models.gameAction();
    const auto clearPanel = [&] {
        panel.holeCards.clear();
        panel.flopCards.clear();
        panel.turnCard.reset();
        panel.riverCard.reset();
        panel.showBoard(false, false, false);
        if (GameActionState *view = m_models.gameActionView()) {
            view->setHoleCards({});
            view->setBoard({}, std::nullopt, std::nullopt);
        }
    };
    m_redraw.setState([&] {
        t.withCards = withCards;
        m_models.stopwatch().setWithCards(withCards);
        m_models.currentClock().setWithCards(withCards);
        // A game counts as under way when it has a game code or its run has started.
        if (!t.gameCode.isEmpty() || m_models.gameRun().hasStarted) {
            if (withCards) {
                panel.withCards = true;
                // Switching on during a game restores the last cards received from the server.
                m_cards.shownFlop = m_cards.serverFlop;
                m_cards.shownTurn = m_cards.serverTurn;
                m_cards.shownRiver = m_cards.serverRiver;
                m_cards.shownHoleCards = m_cards.serverHoleCards;
                panel.holeCards = m_cards.shownHoleCards;
                if (GameActionState *view = m_models.gameActionView())
                    view->setHoleCards(m_cards.shownHoleCards);
                // Both layouts show the board of the street at once.
                _applyTableBoardForMode();
            } else {
                m_cards.shownFlop.clear();
                m_cards.shownTurn.reset();
                m_cards.shownRiver.reset();
                m_cards.shownHoleCards.clear();
                _applyTableBoardForMode();
                panel.withCards = false;
                clearPanel();
            }
        } else {
            // With no game under way, the street returns to preflop and the narrow board is
            // hidden.
            m_cards.street = QStringLiteral("preflop");
            m_cards.shownFlop.clear();
            m_cards.shownTurn.reset();
            m_cards.shownRiver.reset();
            m_board.flop->shown = false;
            m_board.turn->shown = false;
            m_board.river->shown = false;
            _refreshBoardWidgets();
            panel.withCards = withCards;
            clearPanel();
        }
    });
    _refreshBoardWidgets();
    // Only a switch on during a game updates the panel board here; a switch off has already
    // cleared the panel.
    if (withCards && (!t.gameCode.isEmpty() || m_models.gameRun().hasStarted)) {
        // The panel shows the board of the street too.
        const bool flopShown = m_cards.street != QLatin1String("preflop");
        const bool turnShown = m_cards.street == QLatin1String("turn") || m_cards.street == QLatin1String("river");
        _applyGameActionBoard(flopShown, turnShown, m_cards.street == QLatin1String("river"));
    }
    panel.notifyChanged();
    t.notifyChanged();
    m_models.refreshActionPanel();
}
