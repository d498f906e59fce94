#pragma once

// Small fakes of the roles an engine part is handed, for building one part alone: models that are
// plain objects, services that record, a screen that counts its redraws, and seat operations that
// note what was asked of them.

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
    const GameRun &gameRun() const override { return run; }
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
    // The seats' turn-timer keys, which the table's start gives the action panel.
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

// The outside services of the parts built alone: a memory store, a manual clock, the developer log
// and the results page, recorded with the loading overlay around it.
class FakeServices final : public StandingsOutlet
{
public:
    explicit FakeServices(Clock &clock)
        : m_clock(clock)
    {}

    EnginePages &pages() { return *recordingPages; }
    void setLoadingTrue() override { events.append(QStringLiteral("loading on")); }
    void setLoadingFalse() override { events.append(QStringLiteral("loading off")); }
    PreferenceStore &store() { return memory; }
    Clock &clock() { return m_clock; }
    DebugLog logger()
    {
        return [this](const QString &line) { log.append(line); };
    }

    TestDoubles::MemoryStore memory;
    QStringList events;
    std::shared_ptr<RecordingPages> recordingPages = std::make_shared<RecordingPages>(events);
    QStringList log;

private:
    Clock &m_clock;
};

// The screen: always on screen, changes applied at once; redraws and refreshes of every seat are
// counted, and the link-down notice shows on `notices` when one is given.
class FakeRedraw final : public TableRedraw
{
public:
    QObject *lifetime() const override { return m_lifetime.get(); }
    bool isMounted() const override { return mounted; }
    void setState(const std::function<void()> &change) override
    {
        change();
        ++redraws;
    }
    void refreshSeatsFun() override
    {
        ++seatRefreshes;
        if (onRefreshSeats)
            onRefreshSeats();
    }
    void tellLinkDown() override
    {
        if (notices && mounted)
            notices->showSnackBar(3, EngineNotices::kLinkDownNotice);
    }

    int redraws = 0;
    int seatRefreshes = 0;
    // What a refresh of every seat does besides being counted (the seat views refreshed, say).
    std::function<void()> onRefreshSeats;
    EngineNotices *notices = nullptr;
    bool mounted = true;

protected:
    void beginRedrawBatch() override {}
    void endRedrawBatch() override {}

private:
    std::unique_ptr<QObject> m_lifetime = std::make_unique<QObject>();
};

// The chip check's outlet: the operations on this device's seat it asks for, noted by name in the
// order they were asked for. The engine writes a step's deferred work when the step ends; the fake
// screen has no such end, so the parts under test do their writes at once.
class FakeChipCheckOutlet final : public ChipCheckOutlet
{
public:
    bool inStep() const override { return false; }
    void releaseOwnSeat(bool spectating) override
    {
        asked.append(QStringLiteral("releaseOwnSeat %1").arg(spectating ? "spectating" : "playing"));
    }
    void updateActivated() override { asked.append(QStringLiteral("updateActivated")); }
    void storeTableState() override { asked.append(QStringLiteral("storeTableState")); }

    QStringList asked;
};

} // namespace PartRoles
