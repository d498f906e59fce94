#pragma once

// Small fakes of the roles an engine part is handed, for building one part alone: models that are
// plain objects, services that record, a screen that counts its steps, and seat operations that
// note what was asked of them. Each part's outlet is made of the services and the seat operations.

#include "engine/engine_default_ports.h"
#include "engine/engine_ports.h"
#include "engine/engine_state.h"
#include "engine/table_roles.h"
#include "management/game_status.h"
#include "manual_clock.h"
#include "platform_doubles.h"
#include "table/chips_table.h"
#include "table/game_action.h"
#include "table/game_action_state.h"
#include "table/seats.h"
#include "table/view_key.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace PartRoles {

// The ten seats with the table they belong to and the keys their views attach to, the action
// panel's model and its key, the clocks, and the engine's state a part reads. The named operations
// write these plain objects as the engine writes its own.
class FakeModels final : public StandingsModels, public ChipCheckModels, public HandModels
{
public:
    FakeModels(PreferenceStore &store, Clock &clock, std::unique_ptr<ChipsTable> made = ChipsTable::homeTable())
        : table(std::move(made))
        , action(actionInit(*table))
        , m_store(store)
        , m_clock(clock)
    {
        for (int i = 0; i < 10; ++i) {
            Seats::Init init = Seats::tableSeatInit(i + 1, *table, false);
            init.key = ViewKey<SeatPort>::create();
            seatModels[i] = std::make_unique<Seats>(std::move(init));
            timerKeys[i] = ViewKey<TimerBarPort>::create();
        }
        // The first clock as the engine makes it.
        MyStopwatch::Settings first;
        first.cashGame = table->cashGame;
        first.withCards = table->withCards;
        first.configured = table->configured;
        first.gameManager = own.gameManager;
        first.gameCode = table->gameCode;
        clocks.push_back(std::make_unique<MyStopwatch>(first, MyStopwatch::Callbacks{}, store, clock));
    }

    // ---- to read ----
    const ChipsTable &widget() const override { return *table; }
    const Seats *seat(int seatNr) const override
    {
        return seatNr >= 1 && seatNr <= 10 ? seatModels[seatNr - 1].get() : nullptr;
    }
    QList<const Seats *> seats() const override
    {
        QList<const Seats *> out;
        for (const auto &s : seatModels)
            out.append(s.get());
        return out;
    }
    const GameAction &gameAction() const override { return action; }
    const MyStopwatch &currentClock() const override { return *clocks.back(); }
    const OwnSeat &ownSeat() const override { return own; }
    bool potPaidOut() const override { return check.potPaidOut; }

    // ---- the named operations ----
    void applyStoredGame(const StoredGame &game) override { storedGames.append(game); }
    void takeStoredBook(int seatNr, qint64 initialBuyIn, const QList<double> &rebuyChips,
                        const QMap<QString, double> &borrowList) override
    {
        Seats &s = *seat(seatNr);
        s.initialBuyIn = initialBuyIn;
        s.rebuyChips = rebuyChips;
        s.borrowList = borrowList;
    }
    void forgetOwnSeatShown(int seatNr) override
    {
        Seats &s = *seat(seatNr);
        s.isMine = false;
        if (s.playerName == table->playerName) {
            s.occupied = false;
            s.playerName.clear();
        }
    }
    void showNoDeviceSeated() override
    {
        for (const auto &s : seatModels)
            s->thisDeviceSeated = false;
    }

    // ---- the hand's models ----
    ChipsTable &widget() override { return *table; }
    Seats *seat(int seatNr) override { return seatNr >= 1 && seatNr <= 10 ? seatModels[seatNr - 1].get() : nullptr; }
    QList<Seats *> getNotifierSeatList() override
    {
        QList<Seats *> out;
        for (const auto &s : seatModels)
            out.append(s.get());
        return out;
    }
    GameAction &gameAction() override { return action; }
    GameActionState *gameActionView() override
    {
        GameActionState *view = action.key->get();
        return view && view->isMounted() ? view : nullptr;
    }
    void refreshActionPanel() override
    {
        if (GameActionState *view = gameActionView())
            view->refreshState();
    }
    MyStopwatch &stopwatch() override { return *clocks.front(); }
    MyStopwatch &currentClock() override { return *clocks.back(); }
    std::shared_ptr<ViewKey<TimerBarPort>> getTimerKey(int seatNr) const override
    {
        return seatNr >= 1 && seatNr <= 10 ? timerKeys[seatNr - 1] : nullptr;
    }
    const GameRun &gameRun() const override { return run; }

    // Seats a player: occupied, named, with a stack.
    Seats &sit(int n, const QString &name, double stack)
    {
        Seats &s = *seat(n);
        s.occupied = true;
        s.playerName = name;
        s.buyInChips = stack;
        return s;
    }

    std::unique_ptr<ChipsTable> table;
    std::array<std::unique_ptr<Seats>, 10> seatModels;
    std::array<std::shared_ptr<ViewKey<TimerBarPort>>, 10> timerKeys;
    GameAction action;
    std::vector<std::unique_ptr<MyStopwatch>> clocks;
    OwnSeat own;
    GameRun run;
    // The stored games the book put back on the table.
    QList<StoredGame> storedGames;
    // Whether the pot was paid out (the chip check's figure the standings read).
    ChipCheck check;

private:
    static GameAction::Init actionInit(const ChipsTable &t)
    {
        GameAction::Init init = GameAction::tableInit(t);
        init.key = ViewKey<GameActionState>::create();
        return init;
    }

    PreferenceStore &m_store;
    Clock &m_clock;
};

// The results page, recorded with what the loading overlay did around it.
class RecordingPages final : public EnginePages
{
public:
    explicit RecordingPages(QStringList &events)
        : m_events(events)
    {}
    void openGameStatus(const GameStatus &status) override
    {
        m_events.append(QStringLiteral("page"));
        opened.append(status);
    }
    QList<GameStatus> opened;

private:
    QStringList &m_events;
};

// The outside services over a memory store and a manual clock; the log and the loading overlay are
// recorded. Frames and dialogs are not for the parts built alone here.
class FakeServices final : public StandingsOutlet
{
public:
    explicit FakeServices(Clock &clock)
        : m_clock(clock)
    {
        ports.link = &link;
        ports.store = &memory;
        ports.pages = recordingPages;
        EngineDefaults::fillDefaults(ports);
    }

    bool sendFrame(const QString &frame)
    {
        frames.append(frame);
        return true;
    }
    void tellLinkDown() { events.append(QStringLiteral("link down")); }
    EngineNotices &notices() { return *ports.notices; }
    EngineDialogs &dialogs() { return *ports.dialogs; }
    EnginePages &pages() override { return *ports.pages; }
    void setLoadingTrue() override { events.append(QStringLiteral("loading on")); }
    void setLoadingFalse() override { events.append(QStringLiteral("loading off")); }
    PreferenceStore &store() { return memory; }
    Clock &clock() { return m_clock; }
    void debugLog(const QString &line) const { log.append(line); }

    TestDoubles::FakeGameLink link;
    TestDoubles::MemoryStore memory;
    QStringList events;
    std::shared_ptr<RecordingPages> recordingPages = std::make_shared<RecordingPages>(events);
    EnginePorts ports;
    QStringList frames;
    mutable QStringList log;

private:
    Clock &m_clock;
};

// The screen: always on screen, changes applied at once; steps and redraw marks are counted.
class FakeRedraw final : public TableRedraw
{
public:
    QObject *lifetime() const override { return m_lifetime.get(); }
    bool isMounted() const override { return mounted; }
    // The engine writes a step's deferred work when the step ends; the fake has no such end, so the
    // parts under test do their writes at once.
    bool inStep() const { return false; }
    void setState(const std::function<void()> &change) override
    {
        change();
        ++redraws;
    }
    void refreshSeatViewOf(Seats &model) { refreshedSeats.append(model.seatNrInt); }
    void refreshSeatsFun() override
    {
        ++seatRefreshes;
        if (onRefreshSeats)
            onRefreshSeats();
    }

    int stepsBegun = 0;
    int stepsEnded = 0;
    int openSteps = 0;
    int redraws = 0;
    int seatRefreshes = 0;
    QList<int> refreshedSeats;
    // What a refresh of every seat does besides being counted (the seat views refreshed, say).
    std::function<void()> onRefreshSeats;
    bool mounted = true;

protected:
    void beginRedrawBatch() override
    {
        ++stepsBegun;
        ++openSteps;
    }
    void endRedrawBatch() override
    {
        ++stepsEnded;
        --openSteps;
    }

private:
    std::unique_ptr<QObject> m_lifetime = std::make_unique<QObject>();
};

// The seat operations, noted by name in the order they were asked for.
class FakeSeatOps final
{
public:
    explicit FakeSeatOps(const FakeRedraw *redraw = nullptr)
        : m_redraw(redraw)
    {}

    void listenSeatTaken(int seatNr, const QString &name, int, const std::optional<QString> &, bool)
    {
        note(QStringLiteral("listenSeatTaken %1 %2").arg(seatNr).arg(name));
    }
    bool seatTakenFunc(int seatNr, bool)
    {
        note(QStringLiteral("seatTakenFunc %1").arg(seatNr));
        return false;
    }
    void updateActivated() { note(QStringLiteral("updateActivated")); }
    void updatePublicSeatedCount() { note(QStringLiteral("updatePublicSeatedCount")); }
    void endWaitIfOpponentSeated() { note(QStringLiteral("endWaitIfOpponentSeated")); }
    void waitIfAlone() { note(QStringLiteral("waitIfAlone")); }
    void endSittingOut() { note(QStringLiteral("endSittingOut")); }
    void releaseOwnSeat(bool spectating)
    {
        note(QStringLiteral("releaseOwnSeat %1").arg(spectating ? "spectating" : "playing"));
    }
    QCoro::Task<> leaveGameServer()
    {
        note(QStringLiteral("leaveGameServer"));
        co_return;
    }
    void keepStoredRun(const StoredRun &) { note(QStringLiteral("keepStoredRun")); }
    void restoreGameManager(bool) { note(QStringLiteral("restoreGameManager")); }
    void storeTableState() { note(QStringLiteral("storeTableState")); }

    QStringList asked;
    // How many of the operations were asked for inside an open engine step.
    int askedInStep = 0;

private:
    void note(const QString &what)
    {
        asked.append(what);
        if (m_redraw && m_redraw->openSteps > 0)
            ++askedInStep;
    }

    const FakeRedraw *m_redraw;
};

// The chip check's outlet: the services and the seat operations above, and the open step of the
// screen.
class FakeChipCheckOutlet final : public ChipCheckOutlet
{
public:
    FakeChipCheckOutlet(FakeServices &services, FakeSeatOps &seatOps, const FakeRedraw &redraw)
        : m_services(services)
        , m_seatOps(seatOps)
        , m_redraw(redraw)
    {}

    PreferenceStore &store() override { return m_services.store(); }
    Clock &clock() override { return m_services.clock(); }
    void debugLog(const QString &line) const override { m_services.debugLog(line); }
    bool inStep() const override { return m_redraw.inStep(); }
    void releaseOwnSeat(bool spectating) override { m_seatOps.releaseOwnSeat(spectating); }
    void updateActivated() override { m_seatOps.updateActivated(); }
    void storeTableState() override { m_seatOps.storeTableState(); }

private:
    FakeServices &m_services;
    FakeSeatOps &m_seatOps;
    const FakeRedraw &m_redraw;
};

} // namespace PartRoles
