// The game manager's role and administration: losing the role, the offer of the role for
// manager-only actions, removing players, spectating, the own player settings, the start panel and
// the unknown game code.

#include "manager_ports.h"

namespace EngineTest {
namespace {

using AdministrationTest = ManagerEngineTest;

TEST_F(AdministrationTest, LosingTheRoleClearsItOnBothClocks)
{
    // manager is the role before the change, stillManager the expected own flag after it, and
    // notice the single notice pair expected.
    struct Case
    {
        bool manager;
        bool stillManager;
        std::pair<int, QString> notice;
    };
    const Case cases[] = {
        {true,
         false,
         {4, "Someone else really wanted to be the game manager, don't worry you're probably a better player."}},
        {false, false, {2, "New game manager has been appointed."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.manager);
        // The engine is rebuilt for each case, so notices and frames start empty.
        makeManagerEngine(false);
        // The role is set on the engine and separately on a later clock, so the test sees whether
        // newGamemanager clears both.
        TestDoubles::internals(*engine).isGameManager(c.manager);
        // A configuration has put a later clock into the notifier: the table shows that one.
        MyStopwatch::Settings later;
        later.gameManager = c.manager;
        TestDoubles::internals(*engine).setCurrentClock(later);
        // Another seat (4) is named manager. The role is lost either way, and only the notice
        // differs between a player who held it and one who did not.
        engine->cg()->newGamemanager(4);
        EXPECT_EQ(TestDoubles::state(*engine).ownSeat.gameManager, c.stillManager);
        EXPECT_FALSE(engine->stopwatch().gameManager());
        EXPECT_FALSE(engine->currentClock().gameManager());
        EXPECT_EQ(notices->shown, (QList<std::pair<int, QString>>{c.notice}));
        // Losing the role sends nothing to the server.
        EXPECT_TRUE(link->frames.isEmpty());
    }
}

TEST_F(AdministrationTest, SettingTheRoleReachesTheClockOnShow)
{
    // A current clock exists before the switch, so setting the role must reach both the stopwatch
    // and that clock, and clearing it likewise.
    TestDoubles::internals(*engine).setCurrentClock(MyStopwatch::Settings{});
    engine->cg()->isGameManager(true);
    EXPECT_TRUE(engine->stopwatch().gameManager());
    EXPECT_TRUE(engine->currentClock().gameManager());
    engine->cg()->isGameManager(false);
    EXPECT_FALSE(engine->stopwatch().gameManager());
    EXPECT_FALSE(engine->currentClock().gameManager());
}

TEST_F(AdministrationTest, TheManagerChoosesAmongTheOtherPlayersInTheGame)
{
    // With no other seats taken, a notice comes instead of the dialog.
    TestDoubles::internals(*engine).removePlayers();
    EXPECT_EQ(notices->texts(), QStringList{"There are no other players in-game yet."});
    EXPECT_EQ(notices->shown.last().first, 2);
    EXPECT_TRUE(dialogs->removeDialogs.isEmpty());

    sit(2, "Ava", 500);
    // Seat 2 is the player's own and must be left out. The others are expected in seat order, 4
    // then 7, although 7 sat first.
    seat(2).isMine = true;
    sit(7, "Cy", 500);
    sit(4, "Bo", 500);
    TestDoubles::internals(*engine).removePlayers();
    ASSERT_EQ(dialogs->removeDialogs.size(), 1);
    EXPECT_EQ(dialogs->removeDialogs[0].first, (QList<Seats *>{&seat(4), &seat(7)}));
    // The fixture's game code is handed along with the seats.
    EXPECT_EQ(dialogs->removeDialogs[0].second, "QX7K2P");
    EXPECT_TRUE(dialogs->confirms.isEmpty());
    EXPECT_TRUE(link->frames.isEmpty());
}

TEST_F(AdministrationTest, AnyoneElseIsOfferedTheRoleBeforeRemovingPlayers)
{
    sit(4, "Bo", 500);
    // Without the role, the remove request turns into an offer to take it.
    TestDoubles::internals(*engine).isGameManager(false);
    TestDoubles::internals(*engine).removePlayers();
    ASSERT_EQ(dialogs->confirms.size(), 1);
    const EngineConfirm &offer = dialogs->confirms[0].dialog;
    EXPECT_EQ(offer.title, "Game Manager");
    EXPECT_EQ(offer.text, "Only the game manager can remove players.\n\nWould you like to become the game manager?");
    EXPECT_EQ(offer.cancelLabel, "Cancel");
    EXPECT_EQ(offer.confirmLabel, "Become Game Manager");
    EXPECT_TRUE(offer.dismissible);
    EXPECT_EQ(offer.icon, EngineConfirm::Icon::ManagerShield);
    EXPECT_TRUE(dialogs->removeDialogs.isEmpty());

    // Cancel: nothing happens.
    dialogs->answer(false);
    // A cancel leaves the role untouched and sends nothing.
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.gameManager);
    EXPECT_TRUE(link->frames.isEmpty());
    EXPECT_TRUE(dialogs->removeDialogs.isEmpty());

    // The link is down: the role is not taken and no dialog opens; the player is told why.
    TestDoubles::internals(*engine).removePlayers();
    // The link drops after the offer opens and before the answer, so the link is checked when the
    // answer comes.
    link->up = false;
    dialogs->answer(true);
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.gameManager);
    EXPECT_TRUE(dialogs->removeDialogs.isEmpty());
    EXPECT_EQ(notices->texts().last(), "Not connected to the game server. Please wait a moment and try again.");

    link->up = true;
    TestDoubles::internals(*engine).removePlayers();
    // Accepting with the link up sends become_gamemanager with seatNr 0 and takes the role. Then
    // the remove dialog that was asked for opens, listing seat 4.
    dialogs->answer(true);
    EXPECT_TRUE(TestDoubles::state(*engine).ownSeat.gameManager);
    EXPECT_EQ(
        link->frames,
        QStringList{
            R"({"seatNr":0,"type":"game_action","subtype":"become_gamemanager","gameCode":"QX7K2P","playerName":"Ava"})"});
    EXPECT_EQ(notices->texts().last(), "Congratulations, you are now the game mananger!");
    ASSERT_EQ(dialogs->removeDialogs.size(), 1);
    EXPECT_EQ(dialogs->removeDialogs[0].first, QList<Seats *>{&seat(4)});
}

TEST_F(AdministrationTest, AnOfferAnsweredAfterTheEngineWentDoesNothing)
{
    TestDoubles::internals(*engine).isGameManager(false);
    TestDoubles::internals(*engine).removePlayers();
    // The answer handler is copied before the engine is destroyed, as an open dialog would still
    // hold it.
    auto onAnswer = dialogs->confirms.last().onAnswer;
    engine.reset();
    // Answering after the engine is gone must not reach the link.
    onAnswer(true);
    EXPECT_TRUE(link->frames.isEmpty());
}

TEST_F(AdministrationTest, RemovingPlayersNamesTheSeatsAndTheTurn)
{
    // The return value reports whether the link carried the frame. currentTurn 3 comes from the
    // fixture.
    EXPECT_TRUE(TestDoubles::internals(*engine).remove_player_server({4, 7}));
    EXPECT_EQ(
        link->frames.last(),
        R"({"type":"game_action","subtype":"remove_players","gameCode":"QX7K2P","seatNrs":[4,7],"currentTurn":3})");
    link->up = false;
    EXPECT_FALSE(TestDoubles::internals(*engine).remove_player_server({4}));
}

TEST_F(AdministrationTest, SpectatingAsksFirstAndGivesUpTheSeatOnceTheServerIsTold)
{
    // Seat 5 is the player's own, and the remove frame later names it.
    makeOwnSeat(5);
    TestDoubles::internals(*engine).spectate();
    ASSERT_EQ(dialogs->confirms.size(), 1);
    const EngineConfirm &question = dialogs->confirms[0].dialog;
    EXPECT_EQ(question.title, "Spectate Game");
    EXPECT_EQ(question.text, "If you spectate, your seat will be removed.");
    EXPECT_EQ(question.cancelLabel, "Cancel");
    EXPECT_EQ(question.confirmLabel, "Spectate");
    // Unlike the manager offer, this question cannot be dismissed and needs an answer.
    EXPECT_FALSE(question.dismissible);

    dialogs->answer(false);
    EXPECT_TRUE(table().hasSeat);
    EXPECT_TRUE(link->frames.isEmpty());

    // The link drops the message: the seat stays, the player is told.
    TestDoubles::internals(*engine).spectate();
    EXPECT_EQ(dialogs->confirms.size(), 2);
    // The link drops between the question and the answer.
    link->up = false;
    dialogs->answer(true);
    EXPECT_TRUE(table().hasSeat);
    EXPECT_EQ(notices->texts().last(), "Not connected to the game server. Please wait a moment and try again.");

    link->up = true;
    TestDoubles::internals(*engine).spectate();
    // The seat is given up only once the frame went out. Spectating reuses the remove_players
    // frame with the player's own seat.
    dialogs->answer(true);
    EXPECT_FALSE(table().hasSeat);
    EXPECT_EQ(
        link->frames,
        QStringList{
            R"({"type":"game_action","subtype":"remove_players","gameCode":"QX7K2P","seatNrs":[5],"currentTurn":3})"});
}

TEST_F(AdministrationTest, SpectatingWithoutASeatOrAtAPublicTable)
{
    struct Case
    {
        const char *name;
        bool publicTable;
        bool hasSeat;
        int seatNr;
        QStringList notices;
    };
    // The first three cases all count as already spectating: no seat flag, seat number 0, or a
    // number without the flag. At a public table nothing happens at all: no notice and no
    // question.
    const Case cases[] = {
        {"no seat", false, false, 0, {"You are already spectating."}},
        {"seat number 0", false, true, 0, {"You are already spectating."}},
        {"seat flag cleared", false, false, 4, {"You are already spectating."}},
        {"public table", true, true, 4, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeManagerEngine(c.publicTable);
        table().hasSeat = c.hasSeat;
        table().seatNr = c.seatNr;
        TestDoubles::internals(*engine).spectate();
        EXPECT_EQ(notices->texts(), c.notices);
        if (!c.notices.isEmpty()) {
            // The notice's first element is checked only in the cases that show one.
            EXPECT_EQ(notices->shown.last().first, 3);
        }
        EXPECT_TRUE(dialogs->confirms.isEmpty());
        EXPECT_TRUE(link->frames.isEmpty());
    }
}

// A seat view that counts the player-settings pages it opens.
class SettingsSeatView : public FakeSeatView
{
public:
    using FakeSeatView::FakeSeatView;
    QCoro::Task<> navigateAndDisplaySelection() override
    {
        // Counts opens instead of navigating. co_return finishes the coroutine at once.
        ++opened;
        co_return;
    }
    int opened = 0;
};

TEST_F(AdministrationTest, PlayerSettingsOpenFromTheOwnSeatView)
{
    struct Case
    {
        const char *name;
        bool publicTable;
        bool individual;
        bool holdsSeat;
        bool viewOnOwnSeat;
        QList<std::pair<int, QString>> notices;
        int opened;
    };
    // Only "own seat" opens the page. A public table refuses silently, a game without individual
    // settings and a missing seat each give their notice, and a seat with no view on screen is
    // treated as no seat.
    const Case cases[] = {
        {"own seat", false, true, true, true, {}, 1},
        {"public table", true, true, true, true, {}, 0},
        {"no individual settings",
         false,
         false,
         true,
         true,
         {{3, "Individual rebuys and settings not allowed for this game"}},
         0},
        {"no seat", false, true, false, true, {{2, "Please take a seat first."}}, 0},
        {"own seat not on screen", false, true, true, false, {{2, "Please take a seat first."}}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeManagerEngine(c.publicTable);
        table().individualConfig = c.individual;
        makeOwnSeat(6);
        sit(6, "Ava", 500);
        seat(6).isMine = true;
        // holdsSeat is set on its own, apart from the seat being sat, so the two can disagree.
        TestDoubles::state(*engine).ownSeat.holdsSeat = c.holdsSeat;
        // loading starts true, so the test can see whether showPlayerSettings clears it.
        TestDoubles::state(*engine).gameRun.loading = true;
        // A view on another player's seat never opens the own settings.
        SettingsSeatView other(seat(2).key, &seat(2));
        std::optional<SettingsSeatView> own;
        if (c.viewOnOwnSeat)
            own.emplace(seat(6).key, &seat(6));
        TestDoubles::internals(*engine).showPlayerSettings();
        EXPECT_EQ(notices->shown, c.notices);
        EXPECT_EQ(own ? own->opened : 0, c.opened);
        EXPECT_EQ(other.opened, 0);
        // The loading overlay goes once the page is asked for or refused for want of a seat.
        const bool cleared = c.opened > 0 || (c.individual && !c.publicTable);
        EXPECT_EQ(TestDoubles::state(*engine).gameRun.loading, !cleared);
    }
}

TEST_F(AdministrationTest, TheLoadingOverlayFollowsItsTwoSwitches)
{
    // Each switch is expected to redraw once, so the two calls add two.
    const int redraws = engine->redraws;
    TestDoubles::internals(*engine).setLoadingTrue();
    EXPECT_TRUE(TestDoubles::state(*engine).gameRun.loading);
    TestDoubles::internals(*engine).setLoadingFalse();
    EXPECT_FALSE(TestDoubles::state(*engine).gameRun.loading);
    EXPECT_EQ(engine->redraws, redraws + 2);
}

TEST_F(AdministrationTest, AnUnknownGameCodeIsToldInADialogThatStaysUntilClosed)
{
    engine->cg()->gameCodeNotFound();
    ASSERT_EQ(dialogs->confirms.size(), 1);
    const EngineConfirm &message = dialogs->confirms[0].dialog;
    EXPECT_EQ(message.title, "Game Code Not Found");
    EXPECT_EQ(message.text, "The game code you provided doesn't exist.");
    EXPECT_EQ(message.cancelLabel, "Close");
    EXPECT_TRUE(message.confirmLabel.isEmpty());
    EXPECT_FALSE(message.dismissible);
    dialogs->answer(false);
    EXPECT_TRUE(link->frames.isEmpty());
}

// ---- the start panel and the menu card ----

class PanelTest : public ManagerEngineTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first; these layout flags then override its start.
        ManagerEngineTest::SetUp();
        // The start panel is up, the menu card open.
        TestDoubles::state(*engine).panelLayout.createPanelClosed = false;
        TestDoubles::state(*engine).panelLayout.createPanelShown = true;
        TestDoubles::state(*engine).panelLayout.tableVisible = false;
        TestDoubles::state(*engine).panelLayout.clockBarExpanded = false;
        TestDoubles::state(*engine).panelLayout.menuCardOpen = true;
    }
};

TEST_F(PanelTest, ASlideRevealsTheTableAndTheClockBarOfAGame)
{
    // The slide unfocuses once and closes the panel and menu card at once, but the table stays
    // hidden until the slide ends.
    engine->cg()->closeCreateGameWithSlide();
    EXPECT_EQ(engine->unfocused, 1);
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.createPanelClosed);
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.panelSliding);
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.menuCardOpen);
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.tableVisible);

    // The slide lasts 520 ms: at 519 it still runs. At 520 it ends, the table shows and the clock
    // bar opens with the instant flag set.
    clock.clock.advance(519);
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.panelSliding);
    clock.clock.advance(1);
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.panelSliding);
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.tableVisible);
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.clockBarExpanded);
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.clockBarInstant);
    // The post-frame step clears the instant flag and leaves the panel closed.
    engine->runPostFrame();
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.clockBarInstant);
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.createPanelClosed);
}

TEST_F(PanelTest, ASlideWithoutAGameBringsTheStartPanelBack)
{
    // Without a game code, the end of the slide returns to the start panel, which shows again 250
    // ms later.
    table().gameCode.clear();
    TestDoubles::internals(*engine).closeCreateGameWithSlide();
    clock.clock.advance(520);
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.createPanelClosed);
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.tableVisible);
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.createPanelShown);
    clock.clock.advance(250);
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.createPanelShown);
}

TEST_F(PanelTest, AReopenWithinTheSlideWins)
{
    // myTurnActive is set so the test can see the reopen clear it.
    TestDoubles::state(*engine).ownSeat.myTurnActive = true;
    TestDoubles::internals(*engine).closeCreateGameWithSlide();
    clock.clock.advance(300);
    // Reopened at 300 ms, inside the 520 ms slide.
    TestDoubles::internals(*engine)._reopenCreateGamePanel();
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.createPanelClosed);
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.myTurnActive);
    // Long after the slide would have ended, the table is still hidden: the reopen stays in
    // effect.
    clock.clock.advance(1000);
    engine->runPostFrame();
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.tableVisible);
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.createPanelClosed);
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.createPanelShown);
}

TEST_F(PanelTest, ClosingAtOnceNeitherRevealsNorReopens)
{
    table().gameCode.clear();
    // Closing without the slide schedules nothing: even 2000 ms later the table stays hidden.
    TestDoubles::internals(*engine).closeCreateGame();
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.createPanelClosed);
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.panelSliding);
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.menuCardOpen);
    clock.clock.advance(2000);
    engine->runPostFrame();
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.createPanelClosed);
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.tableVisible);
}

TEST_F(PanelTest, DelayedPanelStepsSkipAScreenThatIsGone)
{
    TestDoubles::internals(*engine).closeCreateGameWithSlide();
    // The screen is gone when the slide's step comes due, so the step is skipped and sliding stays
    // set.
    engine->mounted = false;
    clock.clock.advance(520);
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.panelSliding);
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.tableVisible);

    // An engine destroyed before its steps are due leaves nothing behind to run.
    engine->mounted = true;
    TestDoubles::internals(*engine)._reopenCreateGamePanel();
    // Destroyed with steps still due. Advancing the clock afterwards must not run any of them.
    engine.reset();
    clock.clock.advance(1000);
}

} // namespace
} // namespace EngineTest
