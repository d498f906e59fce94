#pragma once

#include <deque>
#include <functional>
#include <memory>

// Devices at one table for scripted hands: each device is a real link, dispatcher and table engine
// connected to the game-server double. For each device's engine a second passes before each frame's
// step, as it would between the server's messages, so the chip check logs each message's figures.

#include "engine/chips_table_state_backend.h"
#include "engine_doubles.h"
#include "game_server_double.h"
#include "hand_script.h"
#include "manual_clock.h"
#include "platform_doubles.h"
#include "startup/create_game_state.h"
#include "startup/web_socket_manager.h"
#include <gtest/gtest.h>

#include <QList>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace Hands {

// The host of an engine without a screen: state changes apply at once, steps after the next frame
// run at once, the screen is mounted.
class Host : public TestDoubles::FakeHost
{
public:
    Host(std::unique_ptr<ChipsTable> table, EnginePorts ports)
        : FakeHost(std::move(table), std::move(ports))
    {
        runPostFrameAtOnce = true;
    }
};

// An engine's time: it moves on only when a frame arrives; timers come from the table's manual clock,
// which these tests never move (moving it runs queued steps at the timers' deadlines).
class FrameClock final : public Clock
{
public:
    explicit FrameClock(ManualClock &timers)
        : m_timers(timers)
    {}
    qint64 monotonicMs() const override { return now; }
    qint64 epochMs() const override { return m_timers.epochMs() + now; }
    std::unique_ptr<Timer> createTimer() override { return m_timers.createTimer(); }
    qint64 now = 0;

private:
    ManualClock &m_timers;
};

// The game manager's dialogs at showdown, answered as the manager would: the picks of the script
// go to the server as "selected_winners", the ranking as "winners_splitpot".
class ScriptedDialogs : public EngineDialogs
{
public:
    void showDialogWithCheckButtons(const QString &gameCode, const QList<Seats *> &inHand, qint64 pot,
                                    std::function<void()> refreshSeats, const QList<SplitPot> &splitPots) override;
    void showPlayerRankingDialog(const QString &gameCode, const QList<Seats *> &inHand, int playerCount) override;
    // Questions over the table (the rebuy offer): kept unanswered in `confirms`.
    void showConfirmDialog(const EngineConfirm &dialog, std::function<void(bool)> onAnswer) override
    {
        confirms.append({dialog, std::move(onAnswer)});
    }
    struct Confirm
    {
        EngineConfirm dialog;
        std::function<void(bool)> onAnswer;
    };
    QList<Confirm> confirms;

    WebSocketManager *link = nullptr;
    QList<int> picks;
    QList<int> ranking;
    // What the dialogs were opened with: "Select winner(s)" or "Rank hands", the seats in the hand and
    // the pot of the winner selection.
    QStringList opened;
    QList<int> inHandSeats;
    qint64 pot = -1;
};

struct Device
{
    int seat = 0;
    int connection = 0;
    std::unique_ptr<FrameClock> clock;
    TestDoubles::MemoryStore store;
    std::unique_ptr<WebSocketManager> link;
    std::unique_ptr<Host> engine;
    std::unique_ptr<CreateGameState> panel;
    std::shared_ptr<ScriptedDialogs> dialogs;
    std::shared_ptr<TestDoubles::FakeNotices> notices;
    QStringList log;
    int framesHandled = 0;
    // Frames read from the link and not yet handed to the dispatcher, and what hands them over.
    std::deque<QString> inbox;
    bool feeding = false;
    bool dispatched = false;
    std::shared_ptr<std::function<void()>> feed;
};

class HandTable
{
public:
    explicit HandTable(ManualClock &clock);
    ~HandTable();

    bool listen() { return m_server.listen(); }
    GameServerDouble &server() { return m_server; }

    // A device for the script's seat, seated with every player of the script; the first device made
    // is the game manager's.
    Device &join(const HandScript::Script &script, int seat);

    // Plays the hand: each device acts on its own turns with the figures its action panel shows, and
    // a turn that is to run out runs out once the device shows it. Returns when the player finished
    // and every device has applied every frame the server sent it.
    ::testing::AssertionResult play(HandScript::HandPlayer &player);

    std::vector<std::unique_ptr<Device>> &devices() { return m_devices; }
    Device *deviceFor(int seat);
    // Whether every device has applied every frame the server sent it.
    bool allFramesApplied() const;

private:
    ::testing::AssertionResult act(Device &device, const HandScript::Step &step);

    ManualClock &m_clock;
    GameServerDouble m_server;
    std::vector<std::unique_ptr<Device>> m_devices;
};

// The device's chip check: every check it logged found the chips whole, but for the echo of another
// seat's bet, whose own check runs before the seat maps of the same message lower that seat's stack;
// the next check must find them whole again, and so must the last check of the hand.
::testing::AssertionResult chipCheckClean(const Device &device);

// The stacks the device's table shows against the script's, and its chip check.
::testing::AssertionResult stacksAsScripted(const Device &device, const HandScript::Script &script);

} // namespace Hands
