// The game's configuration: the manager's save and its "configuration", the configuration every
// device applies from the server, and one player's settings from "configure_player".

#include "manager_ports.h"

#include <cmath>

namespace EngineTest {
namespace {

using ConfigurationTest = ManagerEngineTest;

// Exact text of the frame the manager's save sends for the tournament() page result. The tests
// compare whole strings, so the key order and the number formats (1000.0 against 25) matter as
// well as the values.
constexpr const char *kTournamentFrame =
    R"({"type":"configuration","gameCode":"QX7K2P","playerName":"Ava","blindIncrease":1.5,"blindIncreaseInterval":15,)"
    R"("startingChips":1000.0,"smallBlind":25,"duration":3,"cashGame":false,"automatically":true,)"
    R"("individualConfig":false,"withCards":false})";

// The save sends one configuration frame and prepares the table locally. The small blind, the
// seats and the table's buy-in money wait for the server's reply.
TEST_F(ConfigurationTest, TheManagersSaveSendsTheConfigurationAndPreparesTheTable)
{
    sit(3, "Ava", 500);
    // A pot of 40 on top of seat 3's 500 gives the chips pool of 540 checked below. Seat 5 is
    // empty, so its default 500 does not count.
    table().potSize = 40;
    // A saved total time of 77 that a successful save must reset to 0.
    store->saveIntToStorage(MyStopwatch::kTotalTime, 77);
    // The first clock is kept by reference so the test can tell that the save puts a fresh clock
    // on show instead of reconfiguring this one.
    MyStopwatch &first = engine->stopwatch();
    pages->result = tournament();

    EXPECT_EQ(configure(), std::optional<bool>(true));
    ASSERT_EQ(pages->requests.size(), 1);
    // The request records what the settings page was opened with. The frame and the table follow
    // the page's result instead, so withCards and automatically differ between them.
    const GameSettingsRequest &request = pages->requests[0];
    EXPECT_EQ(request.gameCode, "QX7K2P");
    EXPECT_TRUE(request.withCards);
    EXPECT_EQ(request.blindIncreaseChoice, "1.5x");
    EXPECT_EQ(request.intervalChoice, "15 min");
    EXPECT_FALSE(request.automatically);
    EXPECT_EQ(link->frames, QStringList{kTournamentFrame});

    // The table takes the settings at once; the small blind and the seats wait for the server. The
    // standard buy-in is chips: the table's buy-in money stays as it was.
    EXPECT_EQ(table().buyIn, 20.0);
    EXPECT_EQ(table().startingChips, 1000.0);
    EXPECT_EQ(table().blindIncreaseInterval, 15);
    EXPECT_FALSE(table().individualConfig);
    EXPECT_FALSE(table().cashGame);
    EXPECT_FALSE(table().withCards);
    EXPECT_TRUE(table().configured);
    // The table keeps its small blind of 2 although the frame carries 25; only the new clock holds
    // 25 until the server answers.
    EXPECT_EQ(table().smallBlind, 2);
    EXPECT_EQ(seat(3).buyInChips, 500.0);
    EXPECT_EQ(seat(5).buyInChips, 500.0);
    EXPECT_DOUBLE_EQ(table().chipsPool, 540.0);
    EXPECT_EQ(store->getIntFromStorage(MyStopwatch::kTotalTime), 0);

    // A new clock with the saved settings is on show; the first clock stays as it was.
    MyStopwatch &now = engine->currentClock();
    EXPECT_NE(&now, &first);
    EXPECT_EQ(&engine->stopwatch(), &first);
    EXPECT_FALSE(first.configured());
    EXPECT_TRUE(now.configured());
    EXPECT_TRUE(now.automatically());
    EXPECT_EQ(now.blindIncreaseInterval(), 15);
    EXPECT_DOUBLE_EQ(now.blindIncrease(), 1.5);
    EXPECT_EQ(now.duration(), 3);
    EXPECT_EQ(now.smallBlind(), 25);
    EXPECT_FALSE(now.cashGame());
    EXPECT_FALSE(now.withCards());
    EXPECT_TRUE(now.gameManager());
    EXPECT_EQ(now.gameCode(), "QX7K2P");
    // The new clock carries the configureGame callback, so starting that clock can lead back into
    // this configuration flow.
    EXPECT_TRUE(static_cast<bool>(now.callbacks().configureGame));
}

// Each way the configuration can fail to go out returns false and leaves the clock, the table, the
// stored total time and the link untouched.
TEST_F(ConfigurationTest, NothingIsSentOrChangedWhenTheConfigurationCannotGoOut)
{
    // One failure path: whether a game runs, whether the page returns a saved result and whether
    // the link is up, with the dialogs, page openings and notices expected.
    struct Case
    {
        const char *name;
        bool started;
        bool saved;
        bool linkUp;
        QStringList dialogs;
        int pagesOpened;
        QStringList notices;
    };
    const Case cases[] = {
        {"the page closed without saving", false, false, true, {}, 1, {}},
        {"a game is running", true, true, true, {"A game is running"}, 0, {}},
        {"the link dropped the message",
         false,
         true,
         false,
         {},
         1,
         {"Not connected to the game server. Please wait a moment and try again."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine for each case, so no state of an earlier case carries into the next.
        makeManagerEngine(false);
        TestDoubles::state(*engine).gameRun.hasStarted = c.started;
        link->up = c.linkUp;
        // Without a result the fake page closes as if the user left without saving.
        if (c.saved)
            pages->result = tournament();
        // Taken before configure() so the check below can show that no new clock was put on show.
        MyStopwatch *before = &engine->currentClock();
        store->saveIntToStorage(MyStopwatch::kTotalTime, 77);

        EXPECT_EQ(configure(), std::optional<bool>(false));
        // A running game is refused before the page opens, so that case expects no page request.
        // The link-down case gets as far as a saved page and fails only at sending, with a notice.
        EXPECT_EQ(dialogs->titles(), c.dialogs);
        EXPECT_EQ(pages->requests.size(), c.pagesOpened);
        EXPECT_EQ(notices->texts(), c.notices);
        EXPECT_TRUE(link->frames.isEmpty());
        EXPECT_EQ(&engine->currentClock(), before);
        EXPECT_FALSE(engine->currentClock().configured());
        EXPECT_FALSE(table().configured);
        EXPECT_EQ(table().startingChips, 500.0);
        EXPECT_EQ(table().buyIn, 20.0);
        EXPECT_EQ(store->getIntFromStorage(MyStopwatch::kTotalTime), 77);
    }
}

// The running-game dialog offers only a cancel button: its confirm label is empty and it can be
// dismissed.
TEST_F(ConfigurationTest, ARunningGameIsExplainedInADialog)
{
    TestDoubles::state(*engine).gameRun.hasStarted = true;
    (void)configure();
    ASSERT_EQ(dialogs->confirms.size(), 1);
    const EngineConfirm &running = dialogs->confirms[0].dialog;
    EXPECT_EQ(running.text, "You cannot change the game configuration while a game is running.\n\n"
                            "Reset or stop the current game to change it.");
    EXPECT_EQ(running.cancelLabel, "Cancel");
    EXPECT_TRUE(running.confirmLabel.isEmpty());
    EXPECT_TRUE(running.dismissible);
}

// A device without the manager role is asked to take it first; no page opens and nothing goes out
// until it answers.
TEST_F(ConfigurationTest, AnyoneElseIsOfferedTheRoleBeforeConfiguring)
{
    TestDoubles::internals(*engine).isGameManager(false);
    pages->result = tournament();
    EXPECT_EQ(configure(), std::optional<bool>(false));
    EXPECT_TRUE(pages->requests.isEmpty());
    EXPECT_TRUE(link->frames.isEmpty());
    ASSERT_EQ(dialogs->confirms.size(), 1);
    EXPECT_EQ(dialogs->confirms[0].dialog.title, "Game Manager");
    EXPECT_EQ(dialogs->confirms[0].dialog.text,
              "Only the game manager can change the game settings.\n\nWould you like to become the game manager?");
    EXPECT_EQ(dialogs->confirms[0].dialog.confirmLabel, "Become Game Manager");

    // Taking the role goes on to the settings page and its configuration.
    dialogs->answer(true);
    EXPECT_TRUE(TestDoubles::state(*engine).ownSeat.gameManager);
    EXPECT_EQ(pages->requests.size(), 1);
    ASSERT_EQ(link->frames.size(), 2);
    EXPECT_TRUE(link->frames[0].contains(R"("subtype":"become_gamemanager")"));
    EXPECT_EQ(link->frames[1], kTournamentFrame);
    EXPECT_TRUE(engine->currentClock().gameManager());
}

TEST_F(ConfigurationTest, ThePageClosingAfterTheRoleWentElsewhereSendsNothing)
{
    pages->result = tournament();
    // The hook runs while the page is still open and hands the role to seat 4. By the time the
    // page returns, this device is no longer the manager and the save is dropped.
    pages->beforeAnswer = [this] { TestDoubles::internals(*engine).newGamemanager(4); };
    EXPECT_EQ(configure(), std::optional<bool>(false));
    EXPECT_TRUE(link->frames.isEmpty());
    EXPECT_FALSE(table().configured);
    EXPECT_EQ(dialogs->titles(), QStringList{"Game Manager"});
}

// The clock's configureGame callback answers true only once a configuration frame went out.
TEST_F(ConfigurationTest, TheClockStartsOnlyAfterAConfigurationWentOut)
{
    // The callbacks are copied from the first clock, so the same callback runs on both sides of
    // the link change.
    MyStopwatch::Callbacks callbacks = engine->stopwatch().callbacks();
    ASSERT_TRUE(static_cast<bool>(callbacks.configureGame));
    std::optional<bool> answer;
    auto run = [&]() -> QCoro::Task<> { answer = co_await callbacks.configureGame(); };

    link->up = false;
    pages->result = tournament();
    (void)run();
    EXPECT_EQ(answer, std::optional<bool>(false));

    link->up = true;
    (void)run();
    EXPECT_EQ(answer, std::optional<bool>(true));
    EXPECT_EQ(link->frames, QStringList{kTournamentFrame});
}

TEST_F(ConfigurationTest, TheStartPanelSlotsReachTheConfiguration)
{
    pages->result = tournament();
    // Each start-panel entry point opens the page and sends a frame, so the frame count rises by
    // one per call.
    engine->cg()->configureGameOnCreate("QX7K2P");
    EXPECT_EQ(link->frames.size(), 1);
    engine->cg()->ConfigureGameOnpressed("QX7K2P");
    EXPECT_EQ(link->frames.size(), 2);
    TestDoubles::internals(*engine).configureGameOnpressed2();
    EXPECT_EQ(link->frames.size(), 3);
    const QStringList missing = engine->cg()->missingSlots();
    for (const char *slot : {"closeCreateGameWithSlide", "configureGameOnCreate", "configPlayer", "newGamemanager",
                             "configureGameFromServer", "gameCodeNotFound", "ConfigureGameOnpressed"})
        EXPECT_FALSE(missing.contains(QLatin1String(slot))) << slot;
}

// ---- a configuration from the server ----

TEST_F(ConfigurationTest, AReceivedConfigurationSetsEverySeatAndANewClock)
{
    sit(2, "Bo", 350);
    seat(2).initialBuyIn = 350;
    table().buyIn = 20.0;
    MyStopwatch &first = engine->stopwatch();
    // Starting chips 1000, blind increase 1.5, interval 15, small blind 25 and duration 3, then
    // four flags matching the frame above: not a cash game, automatic, no individual config, no
    // cards.
    engine->cg()->configureGameFromServer(1000.0, 1.5, 15, 25, 3, false, true, false, false);

    // Every seat from 1 to 10, occupied or not, takes the new starting chips as stack and as
    // initial buy-in.
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(seat(n).buyInChips, 1000.0);
        EXPECT_EQ(seat(n).initialBuyIn, 1000);
        EXPECT_FALSE(seat(n).individualConfig);
    }
    EXPECT_EQ(table().startingChips, 1000.0);
    // The buy-in money of 20 is not part of the server's configuration and stays.
    EXPECT_EQ(table().buyIn, 20.0);
    EXPECT_EQ(table().smallBlind, 25);
    EXPECT_EQ(table().blindIncreaseInterval, 15);
    EXPECT_FALSE(table().cashGame);
    EXPECT_FALSE(table().withCards);
    EXPECT_TRUE(table().configured);
    // Seat 2 now holds 1000 and no other seat is occupied, so the pool is 1000.
    EXPECT_DOUBLE_EQ(table().chipsPool, 1000.0);
    EXPECT_NE(&engine->currentClock(), &first);
    EXPECT_EQ(engine->currentClock().smallBlind(), 25);
    EXPECT_TRUE(engine->currentClock().configured());
    EXPECT_TRUE(engine->currentClock().automatically());
    EXPECT_FALSE(first.configured());
    EXPECT_EQ(notices->shown, (QList<std::pair<int, QString>>{
                                  {4, "Settings applied, take a seat and start your game when you're ready."}}));
}

// The notice depends on the role: the manager and the players get different texts, and a public
// table shows none.
TEST_F(ConfigurationTest, TheNoticeOfAReceivedConfigurationFollowsTheRole)
{
    struct Case
    {
        const char *name;
        bool publicTable;
        bool manager;
        QList<std::pair<int, QString>> notices;
    };
    const Case cases[] = {
        {"manager", false, true, {{4, "Settings applied, take a seat and start your game when you're ready."}}},
        {"player", false, false, {{3, "The game manager updated game settings"}}},
        {"public manager", true, true, {}},
        {"public player", true, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeManagerEngine(c.publicTable);
        TestDoubles::internals(*engine).isGameManager(c.manager);
        engine->cg()->configureGameFromServer(800.0, 2.0, 20, 10, 5, true, false, true, true);
        EXPECT_EQ(notices->shown, c.notices);
    }
}

// While a game runs, the server's configuration changes the table figures but not the stacks, the
// initial buy-ins or the running clock.
TEST_F(ConfigurationTest, AConfigurationDuringAGameKeepsTheChipsAndTheRunningClock)
{
    sit(2, "Bo", 350);
    seat(2).initialBuyIn = 500;
    sit(4, "Cy", 650);
    TestDoubles::state(*engine).gameRun.hasStarted = true;
    MyStopwatch &clockOnShow = engine->currentClock();
    clockOnShow.setTickIntervalMs(1000);
    clockOnShow.start();
    // Five minutes on the manual clock; the check below allows one second less than the 300
    // advanced.
    clock.clock.advance(5 * 60 * 1000);
    const qint64 elapsed = clockOnShow.currentTotalElapsedSeconds();
    ASSERT_GE(elapsed, 299);

    engine->cg()->configureGameFromServer(1000.0, 1.5, 15, 25, 3, false, true, false, true);

    EXPECT_EQ(seat(2).buyInChips, 350.0);
    EXPECT_EQ(seat(2).initialBuyIn, 500);
    EXPECT_EQ(seat(4).buyInChips, 650.0);
    EXPECT_FALSE(seat(2).individualConfig);
    EXPECT_EQ(table().startingChips, 1000.0);
    EXPECT_EQ(table().smallBlind, 25);
    // The pool is the kept stacks of 350 and 650 on seats 2 and 4.
    EXPECT_DOUBLE_EQ(table().chipsPool, 1000.0);
    // The clock on show takes the settings and goes on counting.
    EXPECT_EQ(&engine->currentClock(), &clockOnShow);
    EXPECT_TRUE(clockOnShow.isRunning());
    EXPECT_GE(clockOnShow.currentTotalElapsedSeconds(), elapsed);
    EXPECT_EQ(clockOnShow.smallBlind(), 25);
    EXPECT_EQ(clockOnShow.blindIncreaseInterval(), 15);
    EXPECT_TRUE(clockOnShow.configured());
}

TEST_F(ConfigurationTest, AReceivedConfigurationRedrawsTheAttachedSeatViews)
{
    // The view is attached to seat 3 and counts its refreshes.
    FakeSeatView view(seat(3).key, &seat(3));
    engine->cg()->configureGameFromServer(1000.0, 1.5, 15, 25, 3, false, true, true, true);
    EXPECT_GE(view.refreshes, 1);
    // Seats without a view are written all the same.
    EXPECT_EQ(seat(8).buyInChips, 1000.0);
}

// ---- one player's settings ----

TEST_F(ConfigurationTest, APlayersSettingsApplyToTheirSeat)
{
    // One configPlayer call for seat 3: the stack, rebuy, buy-in and eliminated flag going in, and
    // the stack, initial buy-in, rebuy list, pending rebuy and elimination expected after.
    struct Case
    {
        const char *name;
        bool started;
        double stack;
        double rebuy;
        double buyIn;
        bool eliminatedFlag;
        double stackAfter;
        qint64 initialAfter;
        QList<double> rebuys;
        bool pending;
        bool eliminated;
    };
    // Before the start, the buy-in replaces the stack and the rebuy adds to it: 800 + 200 = 1000,
    // with 800 as the initial buy-in. After the start, a stack above zero stays at 350 and the
    // rebuy waits as pending, while a stack at or below zero takes the buy-in of 800. A negative
    // rebuy and buy-in change nothing.
    const Case cases[] = {
        {"before the start", false, 500, 200, 800, false, 1000, 800, {200}, false, false},
        {"after the start", true, 350, 200, 800, false, 350, 500, {200}, true, false},
        {"after the start, out of chips", true, 0, 0, 800, false, 800, 800, {}, false, false},
        {"after the start, below zero", true, -20, 0, 800, false, 800, 800, {}, false, false},
        // A busted seat's settings carry its empty stack: the first buy-in stays.
        {"eliminated without a rebuy", true, 0, 0, 0, true, 0, 500, {}, false, true},
        {"eliminated with a rebuy", true, 0, 100, 0, true, 0, 500, {100}, true, false},
        {"a fraction of a chip", false, 500, 0, 812.75, false, 812.75, 812, {}, false, false},
        {"no rebuy and no buy-in", true, 350, -5, -1, false, 350, 500, {}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeManagerEngine(false);
        TestDoubles::state(*engine).gameRun.hasStarted = c.started;
        sit(3, "Bo", c.stack);
        seat(3).initialBuyIn = 500;
        const QMap<QString, double> borrow{{"Ava", 50.0}};
        // The fourth argument is the truncated buy-in, which becomes the whole-chip initial
        // buy-in: 812.75 gives 812.
        engine->cg()->configPlayer(3, c.rebuy, c.buyIn, std::trunc(c.buyIn), borrow, c.eliminatedFlag);
        EXPECT_EQ(seat(3).buyInChips, c.stackAfter);
        EXPECT_EQ(seat(3).initialBuyIn, c.initialAfter);
        EXPECT_EQ(seat(3).rebuyChips, c.rebuys);
        EXPECT_EQ(seat(3).rebuyPending, c.pending);
        EXPECT_EQ(seat(3).eliminated, c.eliminated);
        // The borrow list is stored in every case, whatever happens to the chips.
        EXPECT_EQ(seat(3).borrowList, borrow);
    }
}

TEST_F(ConfigurationTest, APlayersSettingsReachTheModelWithOrWithoutAView)
{
    // No view on screen: the model is written all the same.
    engine->cg()->configPlayer(6, 0, 900, 900, {}, false);
    // An empty seat 6 before the start takes the buy-in of 900 as both stack and initial buy-in.
    EXPECT_EQ(seat(6).buyInChips, 900.0);
    EXPECT_EQ(seat(6).initialBuyIn, 900);

    FakeSeatView view(seat(6).key, &seat(6));
    // A buy-in of 0 keeps the stack of 900 and adds the rebuy of 100, giving 1000; the attached
    // view is redrawn once.
    engine->cg()->configPlayer(6, 100, 0, 0, {}, false);
    EXPECT_EQ(seat(6).buyInChips, 1000.0);
    EXPECT_EQ(view.refreshes, 1);

    // A seat outside the table changes nothing.
    for (int outside : {0, 11, -3}) {
        // Seats 0, 11 and -3 lie outside 1 to 10 and are ignored, even with a rebuy, a buy-in and
        // the eliminated flag.
        TestDoubles::internals(*engine).configPlayer(outside, 100, 700, 700, {{"Ava", 5.0}}, true);
    }
    // Only seat 6, given a rebuy above, may hold rebuy chips afterwards.
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(seat(n).rebuyChips.isEmpty() || n == 6);
}

} // namespace
} // namespace EngineTest
