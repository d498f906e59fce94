// A public table's start-up on the composed screen against the game-server double, with a
// public-play port that records what the table asks of it: the join, the resume record, the
// cash-outs, and the screen closing or staying.

#include "engine/chips_table_state.h"
#include "engine_doubles.h"
#include "game_server_double.h"
#include "manual_clock.h"
#include "public_play_double.h"
#include "startup/create_game_state.h"
#include "startup/game_shell.h"
#include "startup/storage_service.h"
#include "startup/table_screen_builder.h"
#include "startup/web_socket_manager.h"
#include "table/seat_services.h"
#include "table/seat_shared_values.h"
#include "table/seat_state.h"
#include "test_support.h"
#include "ui/navigation_stack.h"
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

// Records each call the table makes on the public-play port in public fields that the tests read
// afterwards; apart from `cashOut`, which can be made to throw, no call has any further effect.
class RecordingPublicPlay : public TestDoubles::PublicPlayDouble
{
public:
    // Appends rather than overwrites, so a test can read the most recent resume record with
    // `last()` and check that at least one was saved.
    void saveTableResume(const ResumeSeat &seat) override { saved.append(seat); }
    // Counts clears. A clear after a successful cash-out gives 1, while a failed cash-out must
    // leave it at 0.
    void clearTableResume() override { ++cleared; }
    // The amount is recorded before the possible throw, so a failed cash-out still counts as one
    // attempt; `AFailedCashOutKeepsTheResumeRecord` relies on that when it expects one entry.
    QCoro::Task<void> cashOut(qint64 amount, std::optional<QString> roomId) override
    {
        (void)roomId;
        cashOuts.append(amount);
        if (!cashOutSucceeds)
            throw PublicPlayError(QStringLiteral("The wallet is not reachable."));
        co_return;
    }
    QCoro::Task<void> bindCamera(bool cameraEnabled, QString gameCode, QString playerName) override
    {
        (void)cameraEnabled, (void)playerName;
        cameraBinds.append(gameCode);
        co_return;
    }

    QList<ResumeSeat> saved;
    int cleared = 0;
    QList<qint64> cashOuts;
    QStringList cameraBinds;
    // Set to false before `open` to make every cash-out throw `PublicPlayError`.
    bool cashOutSucceeds = true;
};

class PublicStartUpTest : public ::testing::Test
{
protected:
    // Process-wide switches are set first so no animation, stale seat request or pending
    // preference load changes the timing that the clock-driven tests measure.
    void SetUp() override
    {
        SeatState::setAnimationsEnabled(false);
        SeatValues::setSeatRequestInFlight(false);
        CreateGameState::setInitialPrefsLoaded(true);
        // The server must be listening before the link is built from its URL.
        ASSERT_TRUE(server.listen());
        link = std::make_unique<WebSocketManager>(server.url(), time.clock);
        // Counts every `join_game` and answers `joined_game` only for the join whose number equals
        // `confirmOnJoin`, or for every join when `confirmEveryJoin` is set. With the default 2,
        // the first join goes unanswered and the second is confirmed. Because the count starts at
        // 1, 0 means no join is ever confirmed. The reply echoes the request's `reconnect` flag,
        // or false if it is absent.
        server.addObserver([this](int connection, const GameServerDouble::Json &m) {
            if (m.value("type", "") != "join_game")
                return;
            ++joins;
            if (joins == confirmOnJoin || confirmEveryJoin)
                server.sendTo(connection, {{"type", "joined_game"},
                                           {"playerName", m["playerName"]},
                                           {"gameCode", m["gameCode"]},
                                           {"reconnect", m.value("reconnect", false)}});
        });
        // The lobby is pushed before any screen, so once the table screen closes, `stack.top()` is
        // this widget again.
        lobby = new QWidget;
        stack.push(lobby);
        stack.resize(1280, 720);
        stack.show();
    }

    void TearDown() override
    {
        // `screen` is a `QPointer`, which is null if a test already destroyed the screen; deleting
        // a null pointer does nothing.
        delete screen.data();
        resetSeatServices();
        SeatValues::setSeatRequestInFlight(false);
    }

    // Opens the table screen over the lobby page, as the lobby does after a seat was assigned (or
    // the session gate for a stored seat).
    void open(bool resume)
    {
        // The resumed table carries a buy-in of 480 and the assigned one 500. The cash-out test
        // expects 500, which shows which record the amount comes from.
        std::unique_ptr<ChipsTable> table;
        if (resume) {
            PublicResumeSettings r;
            r.gameCode = QStringLiteral("PUB123");
            r.playerName = QStringLiteral("Marguerite_Long_Name");
            r.seatNr = 3;
            r.smallBlind = 10;
            r.buyIn = 480;
            table = ChipsTable::resumedPublicTable(r);
        } else {
            PublicSeatAssignment a;
            a.gameCode = QStringLiteral("PUB123");
            a.seatNr = 3;
            a.smallBlind = 10;
            a.buyIn = 500;
            a.maxSeats = 10;
            a.seatName = QStringLiteral("Marguerite_Long_Name");
            table = ChipsTable::assignedPublicTable(a);
        }
        // Every port the screen needs is handed over here. The link, store, lifecycle and clock
        // stay owned by the fixture, while the table and the sound player move into the screen.
        TableScreenPorts ports;
        ports.link = link.get();
        ports.store = &store;
        ports.lifecycle = &lifecycle;
        ports.clock = &time.clock;
        ports.publicPlay = PublicPlayPorts::of(play);
        ports.sounds = std::make_unique<TestDoubles::FakeSoundPlayer>();
        screen = buildTableScreen(std::move(table), std::move(ports));
        stack.push(screen);
    }

    // Moves the clock on in steps of 100 ms until `done` holds, or `maxMs` have passed. Before each
    // step, what runs in real time has ended: the link's open, and the frames under way either way.
    bool advanceUntil(const std::function<bool()> &done, int maxMs)
    {
        // With a `maxMs` of 15000 this checks up to 151 times, advancing 100 ms between checks. It
        // stops early with false if the link or server cannot catch up. The final check after the
        // loop covers a condition that only becomes true on the last advance.
        for (int t = 0; t <= maxMs; t += 100) {
            if (!caughtUp())
                return false;
            if (done())
                return true;
            time.clock.advance(100);
        }
        return caughtUp() && done();
    }

    // True once the link's open has ended and, if it is connected, the newest server connection
    // (index `connectionCount() - 1`) and the link have exchanged everything in flight.
    bool caughtUp()
    {
        return openEnded(*link) && (!link->isConnected() || waitCaughtUp(server, server.connectionCount() - 1, *link));
    }

    // Counts the messages of this type that the server has received so far, across all
    // connections.
    int sent(const std::string &type) const { return int(server.receivedOfType(type).size()); }

    // Matches the exact text of any visible label in the stack's window, wherever the notice is
    // placed.
    bool noticeShown(const QString &text) const
    {
        for (QLabel *label : stack.window()->findChildren<QLabel *>())
            if (label->isVisible() && label->text() == text)
                return true;
        return false;
    }

    ScopedManualClock time;
    GameServerDouble server;
    std::unique_ptr<WebSocketManager> link;
    TestDoubles::MemoryStore store;
    TestDoubles::FakeLifecycle lifecycle;
    std::shared_ptr<RecordingPublicPlay> play = std::make_shared<RecordingPublicPlay>();
    NavigationStack stack;
    QWidget *lobby = nullptr;
    // A `QPointer` lets tests see `screen.isNull()` once the screen deletes itself after closing.
    QPointer<ChipsTableState> screen;
    int joins = 0;
    // The default makes the server confirm only the second join.
    int confirmOnJoin = 2;
    bool confirmEveryJoin = false;
};

TEST_F(PublicStartUpTest, ConfirmedOnTheSecondAttempt)
{
    // With the default `confirmOnJoin` of 2, the first join goes unanswered, so the table must
    // retry once before it is joined.
    open(false);
    ASSERT_TRUE(advanceUntil(
        [&] { return screen && screen->bootstrapOutcome() == ChipsTableState::BootstrapOutcome::joined; }, 15'000));
    EXPECT_EQ(sent("join_game"), 2);
    EXPECT_EQ(sent("public_change_seat"), 0) << "the lobby already obtained the seat";
    const QList<GameServerDouble::Json> join = server.receivedOfType("join_game");
    // The 20-character seat name `Marguerite_Long_Name` is sent as its first 12 characters, and
    // the saved resume record uses the same cut name.
    EXPECT_EQ(join.first().value("playerName", ""), "Marguerite_L") << "the name is cut to 12 characters";
    EXPECT_EQ(join.first().value("gameCode", ""), "PUB123");
    EXPECT_EQ(screen->widget().seatNr, 3);
    EXPECT_TRUE(TestDoubles::state(*screen).panelLayout.tableVisible);
    ASSERT_FALSE(play->saved.isEmpty());
    EXPECT_EQ(play->saved.last().gameCode, QStringLiteral("PUB123"));
    EXPECT_EQ(play->saved.last().seatNr, 3);
    EXPECT_EQ(play->saved.last().playerName, QStringLiteral("Marguerite_L"));
    EXPECT_TRUE(play->cashOuts.isEmpty());
    EXPECT_EQ(stack.top(), screen.data());
}

TEST_F(PublicStartUpTest, NeverConfirmedAFreshSeatIsGivenBackAndTheScreenCloses)
{
    // No join is ever confirmed, so the start-up keeps retrying until it gives up.
    confirmOnJoin = 0;
    open(false);
    const qint64 started = time.clock.monotonicMs();
    ASSERT_TRUE(advanceUntil([&] { return sent("leave_game") > 0; }, 30'000));
    const qint64 took = time.clock.monotonicMs() - started;
    // The give-up must fall between 19 and 22 seconds after `open`, after five join attempts in
    // all.
    EXPECT_GE(took, 19'000);
    EXPECT_LE(took, 22'000);
    EXPECT_EQ(sent("join_game"), 5);
    EXPECT_TRUE(noticeShown(QStringLiteral("Could not join the table. Try again.")));
    // The seat goes back before the buy-in does; then the screen returns to the lobby.
    ASSERT_TRUE(waitUntil([&] { return sent("leave_game") == 1 && !play->cashOuts.isEmpty(); }));
    // The leave request carries a `seatNr` of 0, not the assigned seat 3.
    EXPECT_EQ(server.receivedOfType("leave_game").first().value("seatNr", -1), 0);
    EXPECT_TRUE(waitUntil([&] { return stack.top() == lobby; }));
    EXPECT_TRUE(waitUntil([&] { return screen.isNull(); })) << "the closed screen goes";
    ASSERT_TRUE(caughtUp());
    // Closing the screen must not trigger a second cash-out beyond the one made when the start-up
    // gave up; the amount equals the buy-in of 500.
    EXPECT_EQ(play->cashOuts.size(), 1) << "one cash-out, none again from the disposal";
    EXPECT_EQ(play->cashOuts.first(), 500);
}

TEST_F(PublicStartUpTest, AResumedSeatKeepsTheScreen)
{
    // The same unconfirmed joins, but on a resumed seat: the start-up fails, yet gives nothing
    // back and keeps the screen open.
    confirmOnJoin = 0;
    open(true);
    ASSERT_TRUE(advanceUntil(
        [&] { return screen && screen->bootstrapOutcome() == ChipsTableState::BootstrapOutcome::failed; }, 30'000));
    EXPECT_TRUE(noticeShown(QStringLiteral("Could not join the table. Try again.")));
    EXPECT_TRUE(server.receivedOfType("join_game").first().value("reconnect", false)) << "a resume rejoins";
    ASSERT_TRUE(caughtUp());
    EXPECT_EQ(sent("leave_game"), 0);
    EXPECT_TRUE(play->cashOuts.isEmpty());
    EXPECT_EQ(stack.top(), screen.data());
}

TEST_F(PublicStartUpTest, TheScreenGoneDuringAWaitStopsQuietlyAndTheDisposalCashesOutOnce)
{
    confirmOnJoin = 0;
    open(false);
    ASSERT_TRUE(advanceUntil([&] { return sent("join_game") == 1; }, 5'000));
    // Destroys the screen after its first join, while the start-up is still waiting for a
    // confirmation.
    delete screen.data();
    // The start-up's waits run out with nobody there: no notice, no second cash-out.
    ASSERT_TRUE(advanceUntil([] { return false; }, 25'000) == false);
    EXPECT_FALSE(noticeShown(QStringLiteral("Could not join the table. Try again.")));
    EXPECT_EQ(sent("join_game"), 1);
    EXPECT_EQ(play->cashOuts.size(), 1);
    EXPECT_EQ(play->cleared, 1) << "the resume record goes once the chips are back";
}

TEST_F(PublicStartUpTest, AFailedCashOutKeepsTheResumeRecord)
{
    // Confirms the very first join so the table is joined quickly; the cash-out then happens only
    // when the screen is deleted.
    confirmOnJoin = 1;
    play->cashOutSucceeds = false;
    open(false);
    ASSERT_TRUE(advanceUntil(
        [&] { return screen && screen->bootstrapOutcome() == ChipsTableState::BootstrapOutcome::joined; }, 10'000));
    delete screen.data();
    ASSERT_TRUE(caughtUp());
    EXPECT_EQ(play->cashOuts.size(), 1);
    EXPECT_EQ(play->cleared, 0) << "the chips are still on the table: the seat stays resumable";
}

TEST_F(PublicStartUpTest, AResumedSeatJoinsOnceWhenTheNewChannelsRejoinIsConfirmed)
{
    // As at a start of the program with a stored public seat: every new channel of the link rejoins
    // the stored game, and the server confirms every join.
    struct StoredSeat
    {
        // Stores a game code and player name as a previous run would have, and resets the rejoin
        // guard on both set-up and tear-down so no other test sees this state.
        StoredSeat()
        {
            GameShell::resetRejoinGuard();
            store.saveToStorage(SessionKeys::gameCode, QStringLiteral("PUB123"));
            store.saveToStorage(SessionKeys::playerName, QStringLiteral("Marguerite_L"));
        }
        ~StoredSeat()
        {
            store.removeFromStorage(SessionKeys::gameCode);
            store.removeFromStorage(SessionKeys::playerName);
            GameShell::resetRejoinGuard();
        }
        StorageService store;
    } stored;
    // Installed before `open`, so every new channel of the link sends its own rejoin of the stored
    // game alongside the table's start-up.
    GameShell::installRejoinAfterReconnect(*link, time.clock);
    confirmEveryJoin = true;
    open(true);
    const qint64 started = time.clock.monotonicMs();
    ASSERT_TRUE(advanceUntil(
        [&] { return screen && screen->bootstrapOutcome() == ChipsTableState::BootstrapOutcome::joined; }, 15'000));
    // Being joined within 2 seconds shows the table accepted the confirmation of the channel's
    // rejoin rather than waiting for a join of its own.
    EXPECT_LT(time.clock.monotonicMs() - started, 2'000) << "the table waited for a second join";
    ASSERT_TRUE(caughtUp());
    // Leaves 10 seconds for any late retry to show up; the server must still have seen exactly one
    // join, and it must be a reconnect.
    time.clock.advance(10'000);
    ASSERT_TRUE(caughtUp());
    EXPECT_EQ(sent("join_game"), 1);
    EXPECT_TRUE(server.receivedOfType("join_game").first().value("reconnect", false));
}

} // namespace
