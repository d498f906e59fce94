// The game's configuration: the manager saves the game settings and sends them ("configuration"),
// every device applies the configuration the server sends back, and each player's own settings
// ("configure_player") are applied to that player's seat.

#include "engine/chips_table_state_backend.h"
#include "table/table_text.h"
#include "wire/outgoing.h"
#include "wire/wire_json.h"

#include <QPointer>

namespace {

// The settings of the clock a configuration puts into the notifier.
MyStopwatch::Settings configuredClock(const ChipsTable &t, bool gameManager, int smallBlind, bool automatically,
                                      int interval, double blindIncrease, int duration, bool cashGame, bool withCards)
{
    MyStopwatch::Settings settings;
    settings.automatically = automatically;
    settings.blindIncreaseInterval = interval;
    settings.blindIncrease = blindIncrease;
    settings.duration = duration;
    settings.smallBlind = smallBlind;
    settings.cashGame = cashGame;
    settings.withCards = withCards;
    settings.configured = true;
    settings.gameManager = gameManager;
    settings.gameCode = t.gameCode;
    return settings;
}

} // namespace

bool ChipsTableStateBackend::refuseConfiguration()
{
    if (m_gameRun.hasStarted) {
        EngineConfirm running;
        running.title = QStringLiteral("A game is running");
        running.text = QStringLiteral("You cannot change the game configuration while a game is running.\n\n"
                                      "Reset or stop the current game to change it.");
        running.cancelLabel = QStringLiteral("Cancel");
        running.dismissible = true;
        dialogs().showConfirmDialog(running, [](bool) {});
        return true;
    }
    if (!m_ownSeat.gameManager) {
        // Configuring the game is the manager's: anyone else is offered the role first.
        offerManagerRole(QStringLiteral("Only the game manager can change the game settings."),
                         [this] { configureGameOnpressed2(); });
        return true;
    }
    return false;
}

QCoro::Task<bool> ChipsTableStateBackend::ConfigureGameOnpressed(QString gameCode)
{
    // The code sent is the table's own; the argument is what the callers have at hand.
    (void)gameCode;
    if (refuseConfiguration())
        co_return false;

    GameSettingsRequest request;
    request.gameCode = widget().gameCode;
    request.withCards = widget().withCards;
    request.blindIncreaseChoice = QStringLiteral("1.5x");
    request.intervalChoice = QStringLiteral("15 min");
    request.automatically = false;
    request.linkUp = [gameLink = QPointer<GameLink>(&link())] { return gameLink && gameLink->isConnected(); };
    QPointer<QObject> alive(lifetime());
    const std::optional<ResultData> saved = co_await pages().openGameSettings(request);
    if (!alive || !saved)
        co_return false;
    // The page may have stayed open while the game was started or the role went to another device.
    if (refuseConfiguration())
        co_return false;

    ChipsTable &t = widget();
    Outgoing::ConfigurationValues values;
    values.blindIncrease = saved->blindIncrease;
    values.blindIncreaseInterval = saved->blindIncreaseInterval;
    values.startingChips = saved->startingChips;
    values.smallBlind = saved->smallBlind;
    values.duration = saved->duration;
    values.cashGame = saved->cashGame;
    values.automatically = saved->automatically;
    values.individualConfig = saved->individualConfig;
    values.withCards = saved->withCards;
    // Nothing changes here unless the server heard of the configuration: a clock marked configured
    // would otherwise start a game the server never configured.
    if (!sendFrame(Wire::dumpQ(Outgoing::configuration(t.gameCode, t.playerName, values)))) {
        tellLinkDown();
        co_return false;
    }

    MyStopwatch::clearPersistentState(store());
    setState([&] {
        // The standard buy-in is a figure in chips: it is the starting chips. The table's buy-in
        // money stays as it is, so that money is only ever compared with money.
        t.startingChips = saved->startingChips;
        t.blindIncreaseInterval = saved->blindIncreaseInterval;
        t.individualConfig = saved->individualConfig;
        t.cashGame = saved->cashGame;
        t.withCards = saved->withCards;
        t.configured = true;
        setCurrentClock(configuredClock(t, m_ownSeat.gameManager, saved->smallBlind, saved->automatically,
                                        saved->blindIncreaseInterval, saved->blindIncrease, saved->duration,
                                        saved->cashGame, t.withCards));
        t.chipsPool = m_tableStandings->totalChips();
    });
    m_hand->_applyWithCardsMode(t.withCards);
    setState([this] { refreshChildStatesAll(getChildKeys()); });
    co_return true;
}

void ChipsTableStateBackend::configureGameOnpressed2()
{
    (void)ConfigureGameOnpressed(widget().gameCode);
}

QCoro::Task<> ChipsTableStateBackend::configureGameOnCreate(QString gameCode)
{
    co_await ConfigureGameOnpressed(gameCode);
}

QCoro::Task<> ChipsTableStateBackend::configureGameFromServer(double startingChips, double blindIncrease,
                                                              int blindIncreaseInterval, int smallBlind, int duration,
                                                              bool cashGame, bool automatically, bool individualConfig,
                                                              bool withCards)
{
    ChipsTable &t = widget();
    // A game that runs keeps its chips and its clock: the settings apply, the stacks, the initial
    // buy-ins and the clock's running time stay as they are.
    const bool running = m_gameRun.hasStarted;
    if (!running)
        MyStopwatch::clearPersistentState(store());
    setState([&] {
        for (Seats *s : getNotifierSeatList()) {
            if (!running) {
                s->buyInChips = startingChips;
                s->initialBuyIn = TableText::truncatedChips(startingChips);
            }
            s->individualConfig = individualConfig;
            s->notifyChanged();
        }
        t.startingChips = startingChips;
        t.blindIncreaseInterval = blindIncreaseInterval;
        t.individualConfig = individualConfig;
        t.smallBlind = smallBlind;
        t.cashGame = cashGame;
        t.withCards = withCards;
        t.configured = true;
        const MyStopwatch::Settings settings =
            configuredClock(t, m_ownSeat.gameManager, smallBlind, automatically, blindIncreaseInterval, blindIncrease,
                            duration, cashGame, withCards);
        if (running)
            currentClock().applySettings(settings);
        else
            setCurrentClock(settings);
        t.chipsPool = m_tableStandings->totalChips();
    });
    // Everyone starts again from the configured stack, also a seat whose stored book waits for it.
    if (!running) {
        m_tableChipCheck->_clearChipsLeftBehind();
        m_tableChipCheck->_startingChipsConfigured(TableText::truncatedChips(startingChips));
    }
    // A restart finds the game's settings again.
    m_tableChipCheck->_storeChipLedger();
    m_hand->_applyWithCardsMode(withCards);
    setState([this] {
        if (clockViewMounted())
            currentClock().refreshBlinds();
        refreshChildStatesAll(getChildKeys());
    });
    if (!t.publicMode) {
        if (m_ownSeat.gameManager)
            notices().showSnackBar(
                4, QStringLiteral("Settings applied, take a seat and start your game when you're ready."));
        else
            notices().showSnackBar(3, QStringLiteral("The game manager updated game settings"));
    }
    co_return;
}

void ChipsTableStateBackend::configPlayer(int seatNr, double rebuyChips, double buyInChips, double buyInChipsWhole,
                                          const QMap<QString, double> &borrowList, bool eliminated)
{
    Seats *s = seat(seatNr);
    if (!s)
        return;
    // A seat the server has not named since this device restarted: the settings go to the book
    // stored for it, which its player takes up when the server names him.
    if (!s->occupied
        && m_tableChipCheck->_configureWaitingSeat(seatNr,
                                                   !m_gameRun.hasStarted && buyInChips > 0
                                                       ? std::optional(TableText::truncatedChips(buyInChipsWhole))
                                                       : std::nullopt,
                                                   rebuyChips, borrowList))
        return;
    const double stack = s->buyInChips;
    // A seat that has run out of chips (or below) takes a buy-in even while the game runs. Only a
    // buy-in of chips is one: the settings of a busted seat carry its empty stack, and a rebuy or an
    // add-on beside it never changes the first buy-in.
    const bool buyInApplies = (!m_gameRun.hasStarted || stack <= 0) && buyInChips > 0;
    double newStack = stack;
    if (buyInApplies)
        newStack = buyInChips;
    const double rebuy = rebuyChips > 0 ? rebuyChips : 0.0;
    const bool pending = m_gameRun.hasStarted && rebuy > 0;
    if (rebuy > 0 && !pending)
        newStack += rebuy;
    const bool out = eliminated && rebuy == 0 && newStack <= 0;

    // The seat's model is written whether or not its view is on screen.
    setState([&] {
        s->buyInChips = newStack;
        if (buyInApplies)
            s->initialBuyIn = TableText::truncatedChips(buyInChipsWhole);
        s->eliminated = out;
        s->rebuyPending = pending;
        s->borrowList = borrowList;
        if (rebuy > 0)
            s->rebuyChips.append(rebuy);
    });
    refreshSeatViewOf(*s);
    m_tableChipCheck->_storeChipLedger();
}

void ChipsTableStateBackend::applyStoredGame(const StoredGame &game)
{
    ChipsTable &t = widget();
    setState([&] {
        t.startingChips = game.startingChips;
        t.individualConfig = game.individualConfig;
        t.cashGame = game.cashGame;
        t.smallBlind = game.smallBlind;
        t.blindIncreaseInterval = game.blindIncreaseInterval;
        t.configured = true;
        MyStopwatch::Settings settings = currentClock().settings();
        settings.gameManager = m_ownSeat.gameManager;
        settings.gameCode = t.gameCode;
        settings.smallBlind = int(game.smallBlind);
        settings.blindIncreaseInterval = game.blindIncreaseInterval;
        settings.blindIncrease = game.blindIncrease;
        settings.duration = game.duration;
        settings.automatically = game.automatically;
        settings.cashGame = t.cashGame;
        settings.withCards = t.withCards;
        settings.configured = true;
        setCurrentClock(settings);
        t.chipsPool = m_tableStandings->totalChips();
    });
}
