/*
 * Builds the table engine's parts (standings, chip check, persistence, public flow, hand) around
 * one Roles adapter that forwards each part's calls back to the engine, and keeps the engine's
 * models (ten seats, the game action, the clocks) made lazily on first use. Engine steps are
 * redraw batches: the outermost begin holds every built model, seat-view refreshes and table-state
 * saves queue while the step is open, and the outermost end releases the models, refreshes each
 * queued seat view once, saves, writes the chip ledger, lets the dialogs follow the table and
 * flushes at most one redraw. Construction order matters: the roles exist before any part, the
 * ports are filled before any part receives them, and each part is built after the parts it is
 * handed.
 */
#include "engine/chips_table_state_backend.h"

#include "contract/create_game.h"
#include "engine/engine_default_ports.h"
#include "management/my_stopwatch.h"
#include "platform/clock.h"
#include "table/game_action_state.h"
#include "table/seat_shared_values.h"

#include <QDebug>
#include <QPointer>

#include <utility>

// The roles the engine's parts are handed. Each forwards to the engine, which keeps its members
// private: a part reaches what its roles name and nothing else. The services outside the table are
// the engine's ports, handed to the parts as they are.
class ChipsTableStateBackend::Roles final : public StandingsModels,
                                            public StandingsOutlet,
                                            public ChipCheckModels,
                                            public ChipCheckOutlet,
                                            public PersistenceModels,
                                            public PersistenceOutlet,
                                            public PublicTableModels,
                                            public PublicTableOutlet,
                                            public HandModels,
                                            public HandOutlet,
                                            public TableRedraw
{
public:
    // Holds only a reference to the engine; the engine owns this object through m_roles, so it
    // must not be used once the engine is gone.
    explicit Roles(ChipsTableStateBackend &engine)
        : m_e(engine)
    {}

    // ---- the models, to read ----
    const ChipsTable &widget() const override { return m_e.widget(); }
    const Seats *seat(int seatNr) const override { return m_e.seat(seatNr); }
    // Builds the ten seat models on first call even through this const accessor, so the list
    // always has ten entries, seat 1 first.
    QList<const Seats *> seats() const override
    {
        m_e.ensureSeats();
        QList<const Seats *> out;
        out.reserve(10);
        for (const std::unique_ptr<Seats> &s : m_e.m_seats)
            out.append(s.get());
        return out;
    }
    const GameAction &gameAction() const override { return m_e.gameAction(); }
    const MyStopwatch &currentClock() const override { return m_e.currentClock(); }
    const OwnSeat &ownSeat() const override { return m_e.m_ownSeat; }
    const GameRun &gameRun() const override { return m_e.m_gameRun; }
    // Reads the hand flow's turn state, so it is only meaningful once the engine's constructor has
    // made m_hand.
    bool handUnderWay() const override { return m_e.m_hand->turn().handUnderWay; }
    bool potPaidOut() const override { return m_e.chipCheck().potPaidOut; }

    // ---- the hand's models ----
    ChipsTable &widget() override { return m_e.widget(); }
    Seats *seat(int seatNr) override { return m_e.seat(seatNr); }
    QList<Seats *> getNotifierSeatList() override { return m_e.getNotifierSeatList(); }
    GameAction &gameAction() override { return m_e.gameAction(); }
    GameActionState *gameActionView() override { return m_e.gameActionView(); }
    void refreshActionPanel() override { m_e.refreshActionPanel(); }
    MyStopwatch &stopwatch() override { return m_e.stopwatch(); }
    MyStopwatch &currentClock() override { return m_e.currentClock(); }

    // ---- the models' named operations ----
    void applyStoredGame(const StoredGame &game) override { m_e.applyStoredGame(game); }
    // A seat number outside 1..10 makes seat() return null, so the stored book is then dropped
    // without effect.
    void takeStoredBook(int seatNr, qint64 initialBuyIn, const QList<double> &rebuyChips,
                        const QMap<QString, double> &borrowList) override
    {
        if (Seats *s = m_e.seat(seatNr)) {
            s->initialBuyIn = initialBuyIn;
            s->rebuyChips = rebuyChips;
            s->borrowList = borrowList;
        }
    }
    void forgetOwnSeatShown(int seatNr) override { m_e.forgetOwnSeatShown(seatNr); }
    // Same path as showThisDeviceSeated(false, …), with a seat refresh as the redraw.
    void showNoDeviceSeated() override { m_e.showThisDeviceSeated(false, SeatsRedraw::Refresh); }
    void restoreTableState(const StoredTable &stored) override { m_e.restoreTableState(stored); }
    void showRestoredOwnSeat() override { m_e.showRestoredOwnSeat(); }
    void setPublicSeatNr(int seatNr) override { m_e.widget().publicSeatNr = seatNr; }
    void lockSeatButtons(bool locked) override { m_e.widget().seatButtonsLocked = locked; }
    void showThisDeviceSeated(bool seated, SeatsRedraw redraw) override { m_e.showThisDeviceSeated(seated, redraw); }
    void showOtherPlayerAt(int seatNr, const QString &playerName, double stack,
                           const std::optional<QString> &username) override
    {
        m_e.showOtherPlayerAt(seatNr, playerName, stack, username);
    }
    void emptyPublicSeat(int seatNr, bool mine) override { m_e.emptyPublicSeat(seatNr, mine); }

    // ---- what the parts ask of the engine ----
    void setLoadingTrue() override { m_e.setLoadingTrue(); }
    void setLoadingFalse() override { m_e.setLoadingFalse(); }
    void unfocus() override { m_e.unfocus(); }
    // A part's "inside a step" is the engine's open redraw batch.
    bool inStep() const override { return m_e.inRedrawBatch(); }

    // ---- the screen's side of a step ----
    QObject *lifetime() const override { return m_e.lifetime(); }
    bool isMounted() const override { return m_e.isMounted(); }
    void setState(const std::function<void()> &change) override { m_e.setState(change); }
    void refreshSeatsFun() override { m_e.refreshSeatsFun(); }
    void tellLinkDown() override { m_e.tellLinkDown(); }

    // ---- what a hand does outside itself ----
    void playActionSound(const QString &path) override { m_e.playActionSound(path); }
    // True only while the seat's view key resolves to a live view; an out-of-range seat number has
    // no model and so gives false.
    bool seatOnScreen(int seatNr) override { return m_e.seatView(seatNr) != nullptr; }
    void restartCountdown(int seatNr) override
    {
        if (SeatPort *view = m_e.seatView(seatNr))
            view->resetTimer();
    }
    void pauseCountdown(int seatNr) override
    {
        // Pauses only a countdown that is running; a stopped or absent one is left as it is.
        if (SeatPort *view = m_e.seatView(seatNr); view && view->countdownRunning())
            view->pauseTimer();
    }
    void endCountdown(int seatNr) override
    {
        if (SeatPort *view = m_e.seatView(seatNr))
            view->removeTimer();
    }
    void showShowdownCards(int seatNr, const QStringList &cards) override
    {
        if (SeatPort *view = m_e.seatView(seatNr))
            view->setShowdownCards(cards);
    }
    void refreshSeatViewOf(Seats &model) override { m_e.refreshSeatViewOf(model); }
    // Goes through refreshChildStatesAll, so inside an open step each seat view is queued and
    // refreshed once at its end.
    void refreshAllSeatViews() override { m_e.refreshChildStatesAll(m_e.getChildKeys()); }
    void afterNextFrame(std::function<void()> step) override { m_e.addPostFrameCallback(std::move(step)); }
    void setMyTurnActive(bool active) override { m_e.m_ownSeat.myTurnActive = active; }
    void resetTimeoutStrikeForSeat(int seatNr) override { m_e._resetTimeoutStrikeForSeat(seatNr); }
    // Sets the layout flag directly, without a setState, so the screen sees it on its next redraw.
    void keepStartPanelClosed() override { m_e.m_panelLayout.createPanelClosed = true; }
    void markGameStarted() override { m_e.m_gameRun.hasStarted = true; }
    void storeGameStarted() override { m_e.m_tablePersistence->_storeGameStarted(); }
    void notePublicStack(double stack) override { m_e.m_publicFlow->notePublicStack(stack); }
    void openOwnPlayerSettings() override { m_e.showPlayerSettings(); }

    // ---- the seat operations ----
    void listenSeatTaken(int seatNr, const QString &name, int buyInChips, const std::optional<QString> &username,
                         bool bot) override
    {
        m_e.listenSeatTaken(seatNr, name, buyInChips, username, bot);
    }
    bool seatTakenFunc(int seatNr, bool serverConfirmed) override { return m_e.seatTakenFunc(seatNr, serverConfirmed); }
    void updateActivated() override { m_e.updateActivated(); }
    void updatePublicSeatedCount() override { m_e.updatePublicSeatedCount(); }
    void seatsChanged(SeatsChange change) override { m_e.m_hand->seatsChanged(change); }
    void endSittingOut() override { m_e.m_ownSeat.sittingOut = false; }
    void releaseOwnSeat(bool spectating) override { m_e.releaseOwnSeat(spectating); }
    QCoro::Task<> leaveGameServer() override { return m_e.leaveGameServer(); }
    // Copies the three stored run fields straight into the own seat and the game run, with no
    // redraw of its own.
    void keepStoredRun(const StoredRun &stored) override
    {
        m_e.m_ownSeat.myBuyInChips = stored.myBuyInChips;
        m_e.m_gameRun.hasStarted = stored.hasStarted;
        m_e.m_ownSeat.sittingOut = stored.sittingOut;
    }
    void restoreGameManager(bool manager) override { m_e.restoreGameManager(manager); }
    // Does not save now: it marks the table state due, and the save happens when the outermost
    // step closes.
    void storeTableState() override { m_e.storeTableStateAtStepEnd(); }

protected:
    // The RedrawBatch guard reaches these through the TableRedraw role, which is how a guard opens
    // and closes the engine's step.
    void beginRedrawBatch() override { m_e.beginRedrawBatch(); }
    void endRedrawBatch() override { m_e.endRedrawBatch(); }

private:
    ChipsTableStateBackend &m_e;
};

// Needs m_roles, so a batch may only be opened after the roles are made in the constructor.
ChipsTableStateBackend::RedrawBatch::RedrawBatch(ChipsTableStateBackend &engine)
    : TableRedraw::RedrawBatch(*engine.m_roles)
{}

// A null table falls back to ChipsTable::homeTable(); m_roles is initialised here before the body
// builds any part that takes it.
ChipsTableStateBackend::ChipsTableStateBackend(std::unique_ptr<ChipsTable> table, EnginePorts ports)
    : m_lifetime(std::make_unique<QObject>())
    , m_table(table ? std::move(table) : ChipsTable::homeTable())
    , m_ports(std::move(ports))
    , m_roles(std::make_unique<Roles>(*this))
{
    // Defaults are filled before any part is built, so every part is handed ports with the empty
    // ones already replaced.
    EngineDefaults::fillDefaults(m_ports);
    Roles &roles = *m_roles;
    // Each part is handed the roles it uses, the parts below it and the ports it uses.
    m_tableStandings = std::make_unique<TableStandings>(static_cast<const StandingsModels &>(roles),
                                                        static_cast<StandingsOutlet &>(roles), pages());
    m_tableChipCheck = std::make_unique<TableChipCheck>(
        static_cast<ChipCheckModels &>(roles), static_cast<ChipCheckOutlet &>(roles), static_cast<TableStep &>(roles),
        *m_tableStandings, store(), clock(), m_ports.checkLog);
    // Persistence reads m_ports.publicPlay.presence here, before the public flow's construction
    // moves m_ports.publicPlay away; swapping these two builds would hand persistence a moved-from
    // member.
    m_tablePersistence = std::make_unique<TablePersistence>(static_cast<PersistenceModels &>(roles),
                                                            static_cast<PersistenceOutlet &>(roles), *m_tableChipCheck,
                                                            m_ports.publicPlay.presence, store(), m_ports.debugLog);
    m_publicFlow = std::make_unique<PublicTableFlow>(
        static_cast<PublicTableModels &>(roles), static_cast<PublicTableOutlet &>(roles),
        static_cast<TableRedraw &>(roles), *m_tablePersistence, std::move(m_ports.publicPlay), link(), notices(),
        m_ports.dialogs, clock(), m_ports.debugLog);
    m_hand = std::make_unique<HandFlow>(static_cast<HandModels &>(roles), static_cast<HandOutlet &>(roles),
                                        static_cast<TableRedraw &>(roles), *m_tableChipCheck, *m_tableStandings, link(),
                                        notices(), dialogs(), quietClock(), m_ports.debugLog);
    // The view keys are made once here; ensureSeats later hands seatKeys[i] to seat i+1, and the
    // game action takes gameActionKey.
    m_ownSeat.mySeatKey = ViewKey<SeatPort>::create();
    m_tableKeys.gameActionKey = ViewKey<GameActionState>::create();
    m_tableKeys.createGameKey = ViewKey<CreateGameState>::create();
    m_tableKeys.stopwatchKey = ViewKey<StopwatchState>::create();
    m_tableKeys.SeatX = std::make_shared<TextController>();
    for (int i = 0; i < 10; ++i) {
        m_tableKeys.seatKeys[i] = ViewKey<SeatPort>::create();
        m_tableKeys.timerKeys[i] = ViewKey<TimerBarPort>::create();
    }
    // The dialogs are handed the manager's table once all parts exist.
    dialogs().setManagerTable(managerTable());
}

ChipsTableStateBackend::~ChipsTableStateBackend()
{
    // The slots of the start panel and any pending step stop here, before the models go.
    m_lifetime.reset();
    // Every clock this engine made was added as a lifecycle observer (makeClock), so the first
    // stopwatch and each later clock are removed here.
    if (LifecycleSource *source = m_ports.lifecycle) {
        if (m_stopwatch)
            source->removeObserver(m_stopwatch.get());
        for (const auto &later : m_laterClocks)
            source->removeObserver(later.get());
    }
    if (m_ports.sounds) {
        // Any exception from the sound port's release is swallowed, so the destructor does not
        // throw.
        try {
            m_ports.sounds->release();
        } catch (...) {
        }
    }
}

void ChipsTableStateBackend::debugLog(const QString &line) const
{
    // Forwards to the debug log port that fillDefaults made sure exists.
    m_ports.debugLog(line);
}

// ---- models ----

void ChipsTableStateBackend::ensureSeats()
{
    // Seats are all built together in one loop, so a first seat present means all ten are.
    if (m_seats[0])
        return;
    // Asking the notifier may create the first stopwatch; new seats start with the current clock's
    // running flag.
    const bool running = notifier().value()->isRunning();
    for (int i = 0; i < 10; ++i) {
        const int n = i + 1;
        // Index i holds seat n = i + 1: index 0 is seat 1, index 9 is seat 10.
        Seats::Init init = Seats::tableSeatInit(n, *m_table, running);
        init.key = m_tableKeys.seatKeys[i];
        m_tableKeys.seatControllers[i] = std::make_shared<TextController>();
        init.nameController = m_tableKeys.seatControllers[i];
        // These callbacks capture the engine raw, so they rely on the seat models not outliving
        // it.
        init.updateActivated = [this] { updateActivated(); };
        init.addChartData = [this](const QString &name, qint64 chips, int unused, qint64 buyIns) {
            m_tableStandings->addChartData(name, chips, unused, buyIns);
        };
        // The seat view's presses are engine steps.
        init.seatTakenFunc = batched([this](int seat) { return seatTakenFunc(seat); });
        init.takeSeat = batched([this](int seat) { return takeSeat(seat); });
        init.leaveSeat = batched([this](bool leave) { leaveSeat(leave); });
        init.seatLeftFunc = batched([this](int seat) { seatLeftFunc(seat); });
        init.linkUp = [this] { return link().isConnected(); };
        // The player settings page may outlive the table screen; a page left over sends nothing.
        init.sendData = [this, alive = QPointer<QObject>(m_lifetime.get())](const QString &frame) {
            return alive && sendFrame(frame);
        };
        m_seats[i] = std::make_unique<Seats>(std::move(init));
    }
}

Seats *ChipsTableStateBackend::seat(int seatNr)
{
    // Seat numbers are 1..10: seat(0) and seat(11) give null, seat(10) reads index 9.
    if (seatNr < 1 || seatNr > 10)
        return nullptr;
    ensureSeats();
    return m_seats[seatNr - 1].get();
}

const Seats *ChipsTableStateBackend::seat(int seatNr) const
{
    // The const overload shares the non-const one because a first read may have to build the
    // seats.
    return const_cast<ChipsTableStateBackend *>(this)->seat(seatNr);
}

SeatPort *ChipsTableStateBackend::seatView(int seatNr)
{
    Seats *model = seat(seatNr);
    // Null when the number is out of range, the seat has no key, or no view is attached to the
    // key.
    return model && model->key ? model->key->get() : nullptr;
}

GameAction &ChipsTableStateBackend::gameAction()
{
    // Made once; the timer key is the own seat's, and a seat number below 1 or above 10 gives a
    // null key.
    if (!m_gameAction) {
        GameAction::Init init = GameAction::tableInit(*m_table);
        init.key = m_tableKeys.gameActionKey;
        init.timerKey = getTimerKey(m_table->seatNr);
        // The board the hand shows, and its buttons and stack.
        m_hand->bindActionPanel(init);
        m_gameAction = std::make_unique<GameAction>(std::move(init));
    }
    return *m_gameAction;
}

GameActionState *ChipsTableStateBackend::gameActionView()
{
    // Lets the screen make its action view first (a virtual hook); a view that exists but is not
    // mounted still yields null.
    makeGameActionView();
    GameActionState *view = m_tableKeys.gameActionKey->get();
    return view && view->isMounted() ? view : nullptr;
}

std::unique_ptr<MyStopwatch> ChipsTableStateBackend::makeFirstClock()
{
    // The first clock starts with these fixed settings; only the table's flags, the game code and
    // the manager role come from the engine's state.
    MyStopwatch::Settings settings;
    settings.blindIncreaseInterval = 20;
    settings.blindIncrease = 2.0;
    settings.duration = 5;
    settings.automatically = false;
    settings.smallBlind = 2;
    settings.cashGame = m_table->cashGame;
    settings.withCards = m_table->withCards;
    settings.configured = m_table->configured;
    settings.gameManager = m_ownSeat.gameManager;
    settings.gameCode = m_table->gameCode;

    return makeClock(std::move(settings));
}

std::unique_ptr<MyStopwatch> ChipsTableStateBackend::makeClock(MyStopwatch::Settings settings)
{
    auto made = std::make_unique<MyStopwatch>(std::move(settings), clockCallbacks(), store(), clock());
    // Each clock made here follows the app's life cycle when a lifecycle port is present; the
    // destructor and setCurrentClock undo this.
    if (LifecycleSource *source = m_ports.lifecycle)
        source->addObserver(made.get());
    return made;
}

MyStopwatch &ChipsTableStateBackend::stopwatch()
{
    if (!m_stopwatch)
        m_stopwatch = makeFirstClock();
    return *m_stopwatch;
}

Observable<MyStopwatch *> &ChipsTableStateBackend::notifier()
{
    // The notifier starts out pointing at the first stopwatch, creating it if needed.
    if (!m_notifier)
        m_notifier = std::make_unique<Observable<MyStopwatch *>>(&stopwatch());
    return *m_notifier;
}

MyStopwatch &ChipsTableStateBackend::setCurrentClock(MyStopwatch::Settings settings)
{
    // The new clock is kept in m_laterClocks until the engine is destroyed, so a pointer to it
    // read from the notifier stays valid.
    std::unique_ptr<MyStopwatch> clock = makeClock(std::move(settings));
    // The clock it replaces stops: only the current clock counts the game's time and writes it.
    MyStopwatch *previous = notifier().value();
    MyStopwatch *raw = clock.get();
    m_laterClocks.push_back(std::move(clock));
    notifier().set(raw);
    // Installing the clock already current retires nothing; otherwise the old one is retired and
    // leaves the life cycle, while the first stopwatch stays owned by m_stopwatch.
    if (previous && previous != raw) {
        previous->retire();
        if (LifecycleSource *source = m_ports.lifecycle)
            source->removeObserver(previous);
    }
    return *raw;
}

std::shared_ptr<CreateGame> ChipsTableStateBackend::cg()
{
    // Made once per engine, parented to the lifetime object, with its slots bound a single time.
    if (!m_cg) {
        m_cg = std::make_shared<CreateGame>(m_lifetime.get(), m_table->publicMode);
        bindCreateGameSlots(*m_cg);
    }
    return m_cg;
}

// ---- start ----

void ChipsTableStateBackend::initState()
{
    ChipsTable &t = widget();
    // A public table with a seat remembers it as the last public seat for the public flow.
    if (t.publicMode && t.publicSeatNr > 0)
        m_publicFlow->setLastPublicSeatNr(t.publicSeatNr);
    // Forces the first stopwatch and the notifier into existence before anything reads the current
    // clock.
    notifier();
    // With a game code the table shows, the start panel stays closed and the clock bar opens;
    // without one all three flags start false.
    const bool inGame = !t.gameCode.isEmpty();
    m_panelLayout.tableVisible = inGame;
    m_panelLayout.createPanelClosed = inGame;
    m_panelLayout.clockBarExpanded = inGame;
    followOwnSeat(t.seatNr);
    // After the delay the start panel is shown only if the screen is still mounted and no game
    // code arrived in the meantime.
    clock().singleShot(kStartPanelDelayMs, m_lifetime.get(), [this] {
        RedrawBatch batch(*this);
        if (!isMounted() || !widget().gameCode.isEmpty())
            return;
        setState([this] { m_panelLayout.createPanelShown = true; });
    });
}

// ---- seat lists and refreshes ----

QList<SeatKey> ChipsTableStateBackend::getChildKeys()
{
    // Always the ten keys in seat order, whether or not views are attached to them.
    return QList<SeatKey>(m_tableKeys.seatKeys.begin(), m_tableKeys.seatKeys.end());
}

QList<Seats *> ChipsTableStateBackend::getNotifierSeatList()
{
    ensureSeats();
    QList<Seats *> list;
    list.reserve(10);
    for (auto &s : m_seats)
        list.append(s.get());
    return list;
}

QList<Seats *> ChipsTableStateBackend::getSeatList()
{
    // The same ten models, built on demand, as getNotifierSeatList.
    return getNotifierSeatList();
}

TimerKey ChipsTableStateBackend::getTimerKey(int seatNr) const
{
    // Out-of-range seat numbers (0 for no seat) give a null key.
    if (seatNr < 1 || seatNr > 10)
        return nullptr;
    return m_tableKeys.timerKeys[seatNr - 1];
}

void ChipsTableStateBackend::refreshChildStates(const SeatKey &key)
{
    // A key with no view attached is skipped entirely.
    if (!key || !key->get())
        return;
    // Inside a step the key is queued once, however often it is asked for, and refreshed at the
    // step's end.
    if (inRedrawBatch()) {
        if (!m_seatsToRefresh.contains(key))
            m_seatsToRefresh.append(key);
        return;
    }
    key->get()->refreshState();
}

void ChipsTableStateBackend::refreshChildStatesAll(const QList<SeatKey> &keys)
{
    for (const SeatKey &key : keys)
        refreshChildStates(key);
}

void ChipsTableStateBackend::refreshSeatViewOf(Seats &model)
{
    // Without a view the model notifies its own listeners instead, so the change is not lost.
    if (model.key && model.key->get())
        refreshChildStates(model.key);
    else
        model.notifyChanged();
}

void ChipsTableStateBackend::refreshSeatsFun()
{
    refreshChildStatesAll(getChildKeys());
    // A public table also recounts its seated players after the refresh.
    updatePublicSeatedCount();
}

void ChipsTableStateBackend::refreshSeats()
{
    // The clock calls this when it starts, when it is stopped and when it is reset. The seats show
    // the clock's own running flag. Folds and eliminations are cleared when a game starts afresh
    // and when the clock stops or is reset, never when a paused game resumes mid-hand.
    const bool running = currentClock().isRunning();
    // clearHand example: clock stopped gives true; clock running with hasStarted false (a fresh
    // start) gives true; running with hasStarted true (a resumed game) gives false.
    const bool clearHand = !running || !m_gameRun.hasStarted;
    setState([&] {
        for (Seats *s : getNotifierSeatList()) {
            // A seat that shows all this already is not told again (its view is refreshed below).
            const bool changes = s->isRunning != running || (clearHand && (s->eliminated || s->folded));
            s->isRunning = running;
            if (clearHand) {
                s->eliminated = false;
                s->folded = false;
            }
            if (changes)
                s->notifyChanged();
        }
    });
    // The views are refreshed after the models changed; within a step this only queues them.
    refreshChildStatesAll(getChildKeys());
    if (clearHand)
        clearEliminated();
}

void ChipsTableStateBackend::updatePublicSeatedCount()
{
    if (!widget().publicMode)
        return;
    // The count is program-wide, so it is set on every call, and the setState below fires only
    // when this table's own count changed.
    const int seated = occupiedSeatCount();
    SeatValues::publicSeatedCount().set(seated);
    // The view shows and hides its seats when the count changes; the count is one for the whole
    // program, so a change of this table's own seats lays its view out again in any case.
    if (std::exchange(m_publicSeatedLaidOut, seated) != seated)
        setState({});
}

void ChipsTableStateBackend::updateActivated()
{
    // Names of occupied seats with a non-empty name, in seat order; every seat, empty or not, gets
    // the same list.
    QStringList names;
    for (Seats *s : getNotifierSeatList()) {
        if (s->occupied && !s->playerName.isEmpty())
            names.append(s->playerName);
    }
    for (Seats *s : getNotifierSeatList())
        s->activePlayerNames = names;
}

void ChipsTableStateBackend::isGameManager(bool manager)
{
    // Inside setState, so the role change is redrawn; restoreGameManager makes the same writes
    // without asking for a redraw.
    setState([&] {
        m_ownSeat.gameManager = manager;
        stopwatch().setGameManager(manager);
        // The clock the table shows follows the role too, or it would go on acting for the manager.
        currentClock().setGameManager(manager);
    });
}

void ChipsTableStateBackend::restoreGameManager(bool manager)
{
    m_ownSeat.gameManager = manager;
    stopwatch().setGameManager(manager);
    currentClock().setGameManager(manager);
}

void ChipsTableStateBackend::_resetTimeoutStrikeForSeat(int seatNr)
{
    // Only the own seat's strikes are reset; any other seat number is ignored.
    if (seatNr == widget().seatNr)
        m_ownSeat.timeoutStrikes = 0;
}

// ---- the own seat and the running state ----

void ChipsTableStateBackend::followOwnSeat(int seatNr)
{
    // A seat number below 1 means no own seat: the action panel gets a null timer key and the hand
    // hears the seat was left.
    _syncGameActionTimerKey(seatNr);
    m_hand->seatsChanged(seatNr >= 1 ? SeatsChange::OwnSeatTaken : SeatsChange::OwnSeatLeft);
}

void ChipsTableStateBackend::_syncGameActionTimerKey(int seatNr)
{
    TimerKey key = seatNr < 1 ? nullptr : getTimerKey(seatNr);
    gameAction().timerKey = key;
    if (GameActionState *panel = gameActionView())
        panel->updateTimerKey(key);
}

void ChipsTableStateBackend::_setAllSeatsIsRunning(bool running)
{
    stopwatch().setIsRunning(running);
    currentClock().setIsRunning(running);
    for (Seats *s : getNotifierSeatList())
        s->isRunning = running;
}

int ChipsTableStateBackend::occupiedSeatCount()
{
    int count = 0;
    for (Seats *s : getNotifierSeatList())
        count += s->occupied ? 1 : 0;
    return count;
}

bool ChipsTableStateBackend::rotateTurn()
{
    // The hand decides and reports whether the turn moved.
    return m_hand->rotate_turn();
}

// ---- one redraw per engine step ----

void ChipsTableStateBackend::beginRedrawBatch()
{
    // Only the outermost begin holds the models: depth 0→1 holds them, 1→2 only counts.
    if (m_batchDepth++ == 0)
        holdViewModels();
}

void ChipsTableStateBackend::holdViewModels()
{
    // Only models already built are held; an unbuilt seat or game action is skipped, and the
    // action view only if its key resolves.
    for (const std::unique_ptr<Seats> &s : m_seats) {
        if (s) {
            s->hold();
            m_heldModels.append(s.get());
        }
    }
    if (m_gameAction) {
        m_gameAction->hold();
        m_heldModels.append(m_gameAction.get());
    }
    if (GameActionState *view = m_tableKeys.gameActionKey->get()) {
        view->hold();
        m_heldModels.append(view);
    }
}

void ChipsTableStateBackend::releaseViewModels()
{
    // Each view hears once what the step wrote; a model gone meanwhile is skipped.
    for (const QPointer<ChangeNotifier> &model : std::exchange(m_heldModels, {})) {
        if (model)
            model->release();
    }
}

void ChipsTableStateBackend::endRedrawBatch()
{
    // An inner end only counts down; the whole flush below belongs to the outermost end.
    if (m_batchDepth > 1) {
        --m_batchDepth;
        return;
    }
    // The depth stays at 1 through the releases, the seat refreshes and the save, so redraws asked
    // for meanwhile are only marked pending.
    try {
        releaseViewModels();
    } catch (...) {
        // On a failure the batch state is reset and the pending redraw dropped before rethrowing,
        // so the next step starts from depth 0.
        m_batchDepth = 0;
        m_seatsToRefresh.clear();
        m_redrawPending = false;
        throw;
    }
    // The seat views first, each once; the step stays open meanwhile, so that what they ask to
    // redraw joins the screen's one redraw.
    try {
        // Repeats until no key is queued, since a refresh may queue further seats; each pass takes
        // the whole queue at once.
        while (!m_seatsToRefresh.isEmpty()) {
            const QList<SeatKey> keys = std::exchange(m_seatsToRefresh, {});
            for (const SeatKey &key : keys) {
                if (key && key->get())
                    key->get()->refreshState();
            }
        }
    } catch (...) {
        m_batchDepth = 0;
        m_seatsToRefresh.clear();
        m_redrawPending = false;
        throw;
    }
    // The table state a part asked for is stored once, as the step ends; it asks for the book's write,
    // which follows.
    try {
        // The due flag is cleared as it is read, so the state is saved at most once per step.
        if (std::exchange(m_tableStateDue, false))
            m_tablePersistence->saveData();
    } catch (...) {
        m_batchDepth = 0;
        m_redrawPending = false;
        throw;
    }
    // The step counts as closed from here: the ledger write and the dialogs' follow-up come after
    // the depth is back to zero.
    m_batchDepth = 0;
    // The step's one write of the game's book, after its changes.
    if (m_tableChipCheck)
        m_tableChipCheck->_writeDueChipLedger();
    // An open manager's dialog follows what the step did to the seats and the role.
    dialogs().followTable();
    // At most one redraw per step, and only when something inside it asked for one.
    if (std::exchange(m_redrawPending, false))
        flushRedraw();
}

void ChipsTableStateBackend::storeTableStateAtStepEnd()
{
    // Opens its own step so that, with no step open, the save still happens when this guard
    // closes; inside an open step it waits for the outermost end.
    RedrawBatch batch(*this);
    m_tableStateDue = true;
}

bool ChipsTableStateBackend::deferRedraw()
{
    // Outside a step it returns false and the caller redraws at once; inside, the redraw is marked
    // for the step's end.
    if (!inRedrawBatch())
        return false;
    m_redrawPending = true;
    return true;
}

// ---- sending ----

bool ChipsTableStateBackend::sendFrame(const QString &frame)
{
    // Returns whatever the link reports for the send.
    return link().sendData(frame);
}

bool ChipsTableStateBackend::linkConnected()
{
    return link().isConnected();
}

void ChipsTableStateBackend::tellLinkDown()
{
    // The notice is shown only while the screen is mounted.
    if (isMounted())
        notices().showSnackBar(3, kLinkDownNotice);
}

void ChipsTableStateBackend::refreshActionPanel()
{
    // Only a panel that is there redraws: one made later reads the model as it is then, so a
    // redraw does not make the panel before it is first needed.
    GameActionState *panel = m_tableKeys.gameActionKey->get();
    if (panel && panel->isMounted())
        panel->refreshState();
}
