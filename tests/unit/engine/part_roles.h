#pragma once

// Small fakes of the roles an engine part is handed, for building one part alone: models that are
// plain objects, services that record, a screen that counts its steps, and seat operations that
// note what was asked of them.

#include "engine/engine_default_ports.h"
#include "engine/engine_ports.h"
#include "engine/engine_state.h"
#include "engine/table_roles.h"
#include "management/game_status.h"
#include "manual_clock.h"
#include "platform_doubles.h"
#include "table/chips_table.h"
#include "table/game_action.h"
#include "table/seats.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace PartRoles {

// The ten seats with the table they belong to, the action panel's model and the clocks, and the
// engine's state a part reads.
class FakeModels final : public TableModels
{
public:
    FakeModels(PreferenceStore &store, Clock &clock)
        : m_store(store)
        , m_clock(clock)
    {
        for (int i = 0; i < 10; ++i)
            seats[i] = std::make_unique<Seats>(Seats::tableSeatInit(i + 1, *table, false));
        clocks.push_back(
            std::make_unique<MyStopwatch>(MyStopwatch::Settings{}, MyStopwatch::Callbacks{}, store, clock));
    }

    ChipsTable &widget() override { return *table; }
    Seats *seat(int seatNr) override { return seatNr >= 1 && seatNr <= 10 ? seats[seatNr - 1].get() : nullptr; }
    SeatPort *seatView(int) override { return nullptr; }
    QList<Seats *> getNotifierSeatList() override
    {
        QList<Seats *> out;
        for (const auto &s : seats)
            out.append(s.get());
        return out;
    }
    GameAction &gameAction() override { return action; }
    MyStopwatch &currentClock() override { return *clocks.back(); }
    MyStopwatch &setCurrentClock(MyStopwatch::Settings settings) override
    {
        clocks.push_back(
            std::make_unique<MyStopwatch>(std::move(settings), MyStopwatch::Callbacks{}, m_store, m_clock));
        return *clocks.back();
    }
    const OwnSeat &ownSeat() const override { return own; }
    const GameRun &gameRun() const override { return run; }
    const ChipCheck &chipCheck() const override { return check; }

    // Seats a player: occupied, named, with a stack.
    Seats &sit(int n, const QString &name, double stack)
    {
        Seats &s = *seat(n);
        s.occupied = true;
        s.playerName = name;
        s.buyInChips = stack;
        return s;
    }

    std::unique_ptr<ChipsTable> table = ChipsTable::homeTable();
    std::array<std::unique_ptr<Seats>, 10> seats;
    GameAction action{GameAction::tableInit(*table)};
    std::vector<std::unique_ptr<MyStopwatch>> clocks;
    OwnSeat own;
    GameRun run;
    ChipCheck check;

private:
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
class FakeServices final : public TableServices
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

    bool sendFrame(const QString &frame) override
    {
        frames.append(frame);
        return true;
    }
    bool linkConnected() override { return true; }
    void tellLinkDown() override { events.append(QStringLiteral("link down")); }
    EngineNotices &notices() override { return *ports.notices; }
    EngineDialogs &dialogs() override { return *ports.dialogs; }
    std::shared_ptr<EngineDialogs> dialogsShared() const override { return ports.dialogs; }
    EnginePages &pages() override { return *ports.pages; }
    void setLoadingTrue() override { events.append(QStringLiteral("loading on")); }
    void setLoadingFalse() override { events.append(QStringLiteral("loading off")); }
    PreferenceStore &store() override { return memory; }
    Clock &clock() override { return m_clock; }
    void debugLog(const QString &line) const override { log.append(line); }
    std::function<void(const QString &)> debugLogger() const override
    {
        return [this](const QString &line) { log.append(line); };
    }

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
    bool isMounted() const override { return true; }
    // The engine writes a step's deferred work when the step ends; the fake has no such end, so the
    // parts under test do their writes at once.
    bool inStep() const override { return false; }
    void unfocus() override {}
    void setState(const std::function<void()> &change) override
    {
        change();
        ++redraws;
    }
    void refreshSeatViewOf(Seats &model) override { refreshedSeats.append(model.seatNrInt); }
    void refreshSeatsFun() override { ++seatRefreshes; }

    int stepsBegun = 0;
    int stepsEnded = 0;
    int openSteps = 0;
    int redraws = 0;
    int seatRefreshes = 0;
    QList<int> refreshedSeats;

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
class FakeSeatOps final : public TableSeatOps
{
public:
    explicit FakeSeatOps(const FakeRedraw *redraw = nullptr)
        : m_redraw(redraw)
    {}

    void listenSeatTaken(int seatNr, const QString &name, int, const std::optional<QString> &, bool) override
    {
        note(QStringLiteral("listenSeatTaken %1 %2").arg(seatNr).arg(name));
    }
    bool seatTakenFunc(int seatNr, bool) override
    {
        note(QStringLiteral("seatTakenFunc %1").arg(seatNr));
        return false;
    }
    void updateActivated() override { note(QStringLiteral("updateActivated")); }
    void updatePublicSeatedCount() override { note(QStringLiteral("updatePublicSeatedCount")); }
    void endWaitIfOpponentSeated() override { note(QStringLiteral("endWaitIfOpponentSeated")); }
    void waitIfAlone() override { note(QStringLiteral("waitIfAlone")); }
    void endSittingOut() override { note(QStringLiteral("endSittingOut")); }
    void releaseOwnSeat(bool spectating) override
    {
        note(QStringLiteral("releaseOwnSeat %1").arg(spectating ? "spectating" : "playing"));
    }
    QCoro::Task<> leaveGameServer() override
    {
        note(QStringLiteral("leaveGameServer"));
        co_return;
    }
    void keepStoredRun(const StoredRun &) override { note(QStringLiteral("keepStoredRun")); }
    void restoreGameManager(bool) override { note(QStringLiteral("restoreGameManager")); }
    void storeTableState() override { note(QStringLiteral("storeTableState")); }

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

} // namespace PartRoles
