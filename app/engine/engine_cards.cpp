// The board, the own hole cards and the showdown hands, and the cards mode: with in-app cards the
// table shows what the server dealt; with real cards it shows card backs for the board of the street
// and no hole cards. The cards the server sent are kept apart from the cards on show, so a switch
// back to in-app cards shows the last cards received again.

#include "engine/chips_table_state_backend.h"
#include "management/my_stopwatch.h"
#include "table/game_action_state.h"
#include "wire/incoming.h"

namespace {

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

std::optional<QString> cardOrNone(const QString &code)
{
    return code.isEmpty() ? std::nullopt : std::optional<QString>(code);
}

bool isStreet(const QString &s)
{
    return s == QLatin1String("preflop") || s == QLatin1String("flop") || s == QLatin1String("turn")
           || s == QLatin1String("river");
}

} // namespace

void ChipsTableStateBackend::ensureBoardModels()
{
    if (flopKey)
        return;
    flopKey = ViewKey<FlopState>::create();
    turnKey = ViewKey<TinyCardState>::create();
    riverKey = ViewKey<TinyCardState>::create();
    wideFlopKey = ViewKey<FlopState>::create();
    wideTurnKey = ViewKey<TinyCardState>::create();
    wideRiverKey = ViewKey<TinyCardState>::create();
    flop = flopModel(flopKey, false, std::nullopt, false);
    turn = cardModel(turnKey, false, std::nullopt, false);
    river = cardModel(riverKey, false, std::nullopt, false);
    wideFlop = flopModel(wideFlopKey, false, std::nullopt, true);
    wideTurn = cardModel(wideTurnKey, false, std::nullopt, true);
    wideRiver = cardModel(wideRiverKey, false, std::nullopt, true);
}

void ChipsTableStateBackend::_applyTableBoardForMode()
{
    ensureBoardModels();
    const bool flopStage =
        street == QLatin1String("flop") || street == QLatin1String("turn") || street == QLatin1String("river");
    const bool turnStage = street == QLatin1String("turn") || street == QLatin1String("river");
    const bool riverStage = street == QLatin1String("river");

    if (widget().withCards) {
        for (bool wide : {false, true}) {
            auto f = flopModel(wide ? wideFlopKey : flopKey, flopStage && !shownFlop.isEmpty(), shownFlop, wide);
            auto tc = cardModel(wide ? wideTurnKey : turnKey, turnStage && shownTurn.has_value(), shownTurn, wide);
            auto rc = cardModel(wide ? wideRiverKey : riverKey, riverStage && shownRiver.has_value(), shownRiver, wide);
            (wide ? wideFlop : flop) = std::move(f);
            (wide ? wideTurn : turn) = std::move(tc);
            (wide ? wideRiver : river) = std::move(rc);
        }
    } else {
        // Real cards: the backs of three, four or five cards as the streets go by.
        for (bool wide : {false, true}) {
            (wide ? wideFlop : flop) = flopModel(wide ? wideFlopKey : flopKey, flopStage, QStringList(), wide);
            (wide ? wideTurn : turn) = cardModel(wide ? wideTurnKey : turnKey, turnStage, std::nullopt, wide);
            (wide ? wideRiver : river) = cardModel(wide ? wideRiverKey : riverKey, riverStage, std::nullopt, wide);
        }
    }
    // The views keep their state under the same keys and take the new models.
    for (const auto &[key, model] : {std::pair{flopKey, flop}, std::pair{wideFlopKey, wideFlop}})
        if (FlopState *view = key->get())
            view->didUpdateWidget(model);
    for (const auto &[key, model] : {std::pair{turnKey, turn}, std::pair{riverKey, river},
                                     std::pair{wideTurnKey, wideTurn}, std::pair{wideRiverKey, wideRiver}})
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
    refreshFlop(flopKey);
    refreshCards(turnKey);
    refreshCards(riverKey);
    refreshFlop(wideFlopKey);
    refreshCards(wideTurnKey);
    refreshCards(wideRiverKey);
}

void ChipsTableStateBackend::resetCards()
{
    ensureBoardModels();
    setState([&] {
        turn->shown = false;
        river->shown = false;
        flop->shown = false;
    });
    _refreshBoardWidgets();
    _clearShowdownCards();
}

void ChipsTableStateBackend::_clearShowdownCards()
{
    for (Seats *s : getNotifierSeatList()) {
        s->setShowdownCards({});
        if (SeatPort *view = seatView(s->seatNrInt))
            setState([&] { view->setShowdownCards({}); });
        s->notifyChanged();
    }
}

void ChipsTableStateBackend::_setSeatShowdownCards(int seatNr, const QStringList &cards)
{
    Seats *s = seat(seatNr);
    if (!s)
        return;
    s->setShowdownCards(cards);
    if (SeatPort *view = seatView(seatNr))
        setState([&] { view->setShowdownCards(cards); });
    s->notifyChanged();
}

void ChipsTableStateBackend::_applyGameActionBoard(bool flopShown, bool turnShown, bool riverShown)
{
    GameAction &panel = gameAction();
    panel.flopCards = shownFlop;
    panel.turnCard = shownTurn;
    panel.riverCard = shownRiver;
    panel.showBoard(flopShown, turnShown, riverShown);
    panel.notifyChanged();
    refreshActionPanel();
}

void ChipsTableStateBackend::updateBoardCards(const QStringList &flopCards, const QString &turnCard,
                                              const QString &riverCard, const QString &newStreet)
{
    serverFlop = flopCards.size() < 4 ? flopCards : flopCards.mid(0, 3);
    serverTurn = cardOrNone(turnCard);
    serverRiver = cardOrNone(riverCard);

    if (widget().withCards) {
        QString next = street;
        if (isStreet(newStreet))
            next = newStreet;
        else if (newStreet == QLatin1String("showdown"))
            next = QStringLiteral("river");
        setState([&] {
            street = next;
            shownFlop = serverFlop;
            shownTurn = serverTurn;
            shownRiver = serverRiver;
            _applyTableBoardForMode();
        });
        _refreshBoardWidgets();
        const bool flopShown = street != QLatin1String("preflop");
        const bool turnShown = street == QLatin1String("turn") || street == QLatin1String("river");
        const bool riverShown = street == QLatin1String("river");
        _applyGameActionBoard(flopShown, turnShown, riverShown);
    } else {
        // Real cards: the board stays face down at the stage of the street.
        setState([&] {
            shownFlop.clear();
            shownTurn.reset();
            shownRiver.reset();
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
        serverHoleCards = cards;
        shownHoleCards = widget().withCards ? serverHoleCards : QStringList();
        panel.holeCards = shownHoleCards;
        if (GameActionState *view = gameActionView())
            view->setHoleCards(shownHoleCards);
    });
    panel.notifyChanged();
}

void ChipsTableStateBackend::applyShowdownCards(const QList<Incoming::ShowdownHand> &hands)
{
    if (!isMounted())
        return;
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
        street = QStringLiteral("river");
        if (widget().withCards) {
            shownFlop = serverFlop;
            shownTurn = serverTurn;
            shownRiver = serverRiver;
        } else {
            shownFlop.clear();
            shownTurn.reset();
            shownRiver.reset();
        }
        _applyTableBoardForMode();
    });
    _applyGameActionBoard(true, true, true);
    _refreshBoardWidgets();
}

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
        if (!t.gameCode.isEmpty() || hasStarted) {
            if (withCards) {
                panel.withCards = true;
                shownFlop = serverFlop;
                shownTurn = serverTurn;
                shownRiver = serverRiver;
                shownHoleCards = serverHoleCards;
                panel.holeCards = shownHoleCards;
                if (GameActionState *view = gameActionView())
                    view->setHoleCards(shownHoleCards);
                // Both layouts show the board of the street at once.
                _applyTableBoardForMode();
            } else {
                shownFlop.clear();
                shownTurn.reset();
                shownRiver.reset();
                shownHoleCards.clear();
                _applyTableBoardForMode();
                panel.withCards = false;
                clearPanel();
            }
        } else {
            street = QStringLiteral("preflop");
            shownFlop.clear();
            shownTurn.reset();
            shownRiver.reset();
            flop->shown = false;
            turn->shown = false;
            river->shown = false;
            _refreshBoardWidgets();
            panel.withCards = withCards;
            clearPanel();
        }
    });
    _refreshBoardWidgets();
    if (withCards && (!t.gameCode.isEmpty() || hasStarted)) {
        // The panel shows the board of the street too.
        const bool flopShown = street != QLatin1String("preflop");
        const bool turnShown = street == QLatin1String("turn") || street == QLatin1String("river");
        _applyGameActionBoard(flopShown, turnShown, street == QLatin1String("river"));
    }
    panel.notifyChanged();
    t.notifyChanged();
    refreshActionPanel();
}
