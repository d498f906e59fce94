// Leaving a game on an engine without a screen: what goes to the server and in which order, the
// stored keys, the restart of the screen tree, the public table's way back, the question first,
// and that every leave ends with automatic reconnection on and the link open, whatever failed.

#include "engine/table_state_keys.h"
#include "engine_fixture.h"
#include "manager_ports.h"
#include "public_play_double.h"

#include <stdexcept>

namespace EngineTest {
namespace {

namespace Keys = TableStateKeys;

// Records what the engine asks of the application around its screen, into a log shared with the
// public-play recorder so that their order shows.
class RecordingShell : public EngineAppShell
{
public:
    // The shell and the public-play recorder share one log, so their relative order can be
    // checked.
    explicit RecordingShell(std::shared_ptr<QStringList> log)
        : calls(std::move(log))
    {}
    bool startPanelMounted() const override { return panelMounted; }
    // The call is logged before the failure or the hook, so the log still shows it in tests where
    // the reset throws or the hook destroys the engine. The throw happens inside the coroutine and
    // reaches whoever awaits it.
    QCoro::Task<> resetStartPanelSession() override
    {
        calls->append("resetStartPanelSession");
        if (failSessionReset)
            throw std::runtime_error("the store is read-only");
        if (duringSessionReset)
            duringSessionReset();
        co_return;
    }
    void resetStartPanelAfterLeave() override { calls->append("resetStartPanelAfterLeave"); }
    void listenToServer() override { calls->append("listenToServer"); }
    // The hook runs before the answer. With hasRoot false the engine has no tree to restart, and
    // the tests then expect it to reopen the link and call listenToServer itself.
    bool restartScreenTree() override
    {
        calls->append("restartScreenTree");
        if (onRestart)
            onRestart();
        return hasRoot;
    }

    std::shared_ptr<QStringList> calls;
    bool panelMounted = true;
    bool hasRoot = true;
    bool failSessionReset = false;
    // Runs inside the session reset, after it has been logged, for tests that destroy the engine
    // partway through the leave.
    std::function<void()> duringSessionReset;
    std::function<void()> onRestart;
};

class LoggingPublicPlay : public TestDoubles::PublicPlayDouble
{
public:
    explicit LoggingPublicPlay(std::shared_ptr<QStringList> log)
        : calls(std::move(log))
    {}
    bool canGoBack() const override { return back; }
    void goBack() override { calls->append("goBack"); }
    void openPrivateHome() override { calls->append("openPrivateHome"); }

    std::shared_ptr<QStringList> calls;
    // Answered by canGoBack; when it is false, a public table falls back to the private home.
    bool back = true;
};

class LeaveTest : public EngineTest
{
protected:
    void SetUp() override { makeLeavingEngine({}); }

    // Each call starts over with fresh doubles and a fresh log, so the public-table cases can't
    // see one another's frames or calls.
    void makeLeavingEngine(const PublicTableOptions &options)
    {
        engine.reset();
        doubles = std::make_unique<TestDoubles::TestPorts>();
        link = &doubles->link;
        store = &doubles->store;
        calls = std::make_shared<QStringList>();
        shell = std::make_shared<RecordingShell>(calls);
        publicPlay = std::make_shared<LoggingPublicPlay>(calls);
        dialogs = std::make_shared<TestDialogs>();
        EnginePorts ports = doubles->make(clock.clock);
        ports.appShell = shell;
        ports.publicPlay = PublicPlayPorts::of(publicPlay);
        ports.dialogs = dialogs;
        auto table = std::make_unique<ChipsTable>(2, 20, 6, 2, 20.0, 500.0, options);
        table->gameCode = QStringLiteral("QX7K2P");
        table->playerName = QStringLiteral("Bo");
        engine = std::make_unique<FakeHost>(std::move(table), std::move(ports));
        engine->initState();
        // The player is seated at seat 3 with 620 chips and the game marked started. Saving then
        // puts these into the store, and clearing the frames afterwards leaves only what the leave
        // sends.
        engine->seatTakenFunc(3);
        seat(3).buyInChips = 620;
        TestDoubles::state(*engine).gameRun.hasStarted = true;
        engine->tablePersistence().saveData();
        link->frames.clear();
    }

    // The engine and the flag are passed as parameters, because parameters are copied into the
    // coroutine frame, while a capture would live in the temporary lambda. The assert holds only
    // if leaveGame finishes without suspending.
    void leave()
    {
        bool done = false;
        [](FakeHost *e, bool *d) -> QCoro::Task<> {
            co_await TestDoubles::internals(*e).leaveGame();
            *d = true;
        }(engine.get(), &done);
        ASSERT_TRUE(done);
    }

    QStringList sentTypes() const
    {
        QStringList types;
        for (const QString &frame : link->frames)
            types.append(QString::fromStdString(Wire::parseObject(frame)->value("type", std::string())));
        return types;
    }

    std::shared_ptr<QStringList> calls;
    std::shared_ptr<RecordingShell> shell;
    std::shared_ptr<LoggingPublicPlay> publicPlay;
    std::shared_ptr<TestDialogs> dialogs;
};

TEST_F(LeaveTest, LeavingAPrivateTableTellsTheServerClearsTheTableAndRestartsTheScreens)
{
    leave();

    ASSERT_EQ(sentTypes(), QStringList({"seat_left", "leave_game"}));
    const auto seatLeft = link->sentOfType("seat_left");
    EXPECT_EQ(seatLeft[0]["seat_nr"], 3);
    EXPECT_EQ(seatLeft[0]["leave"], true);
    // The leave frame carries the seat, the name and the code taken before the table is cleared.
    EXPECT_EQ(link->last().dump(), R"({"type":"leave_game","seatNr":3,"playerName":"Bo","gameCode":"QX7K2P"})");

    EXPECT_EQ(*calls, QStringList({"resetStartPanelSession", "resetStartPanelAfterLeave", "restartScreenTree"}));
    // The link is set to manual so that closing it doesn't start a reconnect. Manual is switched
    // off again and the link reopened once the restart has been asked for.
    EXPECT_EQ(link->controls, QStringList({"manual on", "close", "manual off", "open"}));
    EXPECT_TRUE(link->up);
    EXPECT_FALSE(link->manualOnly);

    // The table state is zeroed but for the last stack.
    EXPECT_EQ(store->values.value(Keys::seatTaken).toInt(), 0);
    EXPECT_EQ(store->values.value(Keys::hasStarted).toBool(), false);
    EXPECT_EQ(store->values.value(Keys::buyinchips).toInt(), 620);
    // Until the restart runs, the table is an empty home table with the start panel coming back.
    EXPECT_TRUE(table().gameCode.isEmpty());
    EXPECT_EQ(table().seatNr, 0);
    EXPECT_FALSE(seat(3).occupied);
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.createPanelClosed);
}

TEST_F(LeaveTest, NothingOfTheScreenIsTouchedOnceTheRestartIsAskedFor)
{
    // A restart that took the screen at once: the rest of the leave must not reach it.
    shell->onRestart = [this] { engine.reset(); };
    leave();
    EXPECT_EQ(engine, nullptr);
    EXPECT_EQ(link->controls, QStringList({"manual on", "close", "manual off", "open"}));
}

TEST_F(LeaveTest, WithoutARestartableRootTheLinkReopensAndThePanelListensAgain)
{
    shell->hasRoot = false;
    leave();
    EXPECT_EQ(calls->mid(calls->size() - 2), QStringList({"restartScreenTree", "listenToServer"}));
    // Without a root, the reopen comes before manual is switched off, which is the reverse of the
    // restart path.
    EXPECT_EQ(link->controls, QStringList({"manual on", "close", "open", "manual off"}));
    EXPECT_TRUE(link->up);
}

TEST_F(LeaveTest, WithTheLinkDownTheLeaveIsLocalAndEndsWithTheLinkReopening)
{
    link->setUp(false);
    // Sends are dropped and opens fail. The leave then still clears the table locally and ends on
    // manual off and open.
    link->opensOnRequest = false; // the server stays out of reach
    leave();
    EXPECT_TRUE(link->frames.isEmpty());
    EXPECT_EQ(link->dropped.size(), 2) << "seat_left and leave_game are lost";
    EXPECT_TRUE(table().gameCode.isEmpty());
    ASSERT_GE(link->controls.size(), 2);
    EXPECT_EQ(link->controls.mid(link->controls.size() - 2), QStringList({"manual off", "open"}));
    EXPECT_FALSE(link->manualOnly);
}

TEST_F(LeaveTest, AFailedStepIsLoggedAndTheClosingStepStillRuns)
{
    shell->failSessionReset = true;
    leave();
    EXPECT_FALSE(calls->contains("restartScreenTree")) << "the steps after the failure are skipped";
    EXPECT_EQ(doubles->log.filter("[leaveGame] failed: the store is read-only").size(), 1);
    // After the failure, no close or open follows. Only the manual off at the end still runs, so
    // reconnecting comes back on.
    EXPECT_EQ(link->controls, QStringList({"manual on", "manual off"}));
    EXPECT_FALSE(link->manualOnly);
}

TEST_F(LeaveTest, AScreenThatGoesAwayMidLeaveIsNotTouchedAgain)
{
    // The engine disappears during the first step. No later shell call is made, and only the
    // link's manual on and off remain.
    shell->duringSessionReset = [this] { engine.reset(); };
    leave();
    EXPECT_EQ(*calls, QStringList({"resetStartPanelSession"}));
    EXPECT_EQ(link->controls, QStringList({"manual on", "manual off"}));
}

TEST_F(LeaveTest, APublicTableGoesBackToTheLobbyOrToThePrivateHome)
{
    struct Case
    {
        const char *what;
        bool resume;
        bool canGoBack;
        const char *to;
    };
    // The resume flag decides before canGoBack does: a table reopened from the resume record goes
    // to the private home even when the lobby could be reached.
    const Case cases[] = {
        {"opened from the lobby", false, true, "goBack"},
        {"reopened from the resume record", true, true, "openPrivateHome"},
        {"nothing to go back to", false, false, "openPrivateHome"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PublicTableOptions options;
        options.publicMode = true;
        options.publicResume = c.resume;
        options.publicGameCode = QStringLiteral("QX7K2P");
        makeLeavingEngine(options);
        publicPlay->back = c.canGoBack;
        leave();
        EXPECT_EQ(sentTypes(), QStringList({"seat_left", "leave_game"}));
        EXPECT_EQ(*calls, QStringList({"resetStartPanelSession", QString::fromLatin1(c.to)}));
        // The table screen goes with its route; the link only switches back to reconnecting.
        EXPECT_EQ(link->controls, QStringList({"manual on", "manual off"}));
    }
}

TEST_F(LeaveTest, TheQuestionComesFirstAndCancelChangesNothing)
{
    // Only the question is posted here; nothing is sent and nothing is cleared until an answer
    // arrives.
    TestDoubles::internals(*engine).leaveGame3();
    ASSERT_EQ(dialogs->confirms.size(), 1);
    const EngineConfirm &q = dialogs->confirms[0].dialog;
    EXPECT_EQ(q.title, "Leaving Game");
    EXPECT_EQ(q.text, "Are you sure you want to leave the game?");
    EXPECT_EQ(q.cancelLabel, "Cancel");
    EXPECT_EQ(q.confirmLabel, "Leave Game");
    EXPECT_TRUE(q.confirmDestructive);
    EXPECT_FALSE(q.dismissible);
    EXPECT_TRUE(q.escapeCancels);

    // Cancel leaves the link, the frames and the game code exactly as they were.
    dialogs->answer(false);
    EXPECT_TRUE(link->frames.isEmpty());
    EXPECT_TRUE(link->controls.isEmpty());
    EXPECT_EQ(table().gameCode, "QX7K2P");

    // A second question is asked. answer() replies to the newest one, and confirming runs the
    // whole leave before it returns.
    TestDoubles::internals(*engine).leaveGame3();
    dialogs->answer(true);
    EXPECT_EQ(sentTypes(), QStringList({"seat_left", "leave_game"}));
    EXPECT_TRUE(table().gameCode.isEmpty());
}

} // namespace
} // namespace EngineTest
