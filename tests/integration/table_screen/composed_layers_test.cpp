// The composed table screen's layers on devices at one table of the game-server double: a whole hand
// played by keyboard alone and by mouse at 1280 x 720, the action panel's "See table" and "Your
// turn", the clock bar's controls, the themes, the bottom bar, and pictures of every look.

#include "composed_table.h"
#include "engine/table_layer_motion.h"
#include "management/stopwatch_state.h"
#include "startup/table_screen_builder.h"
#include "table/board_view.h"
#include "table/dealer_and_chips_state.h"
#include "table/panel/action_panel.h"
#include "table/seat_shared_values.h"
#include "table/seat_state.h"
#include "table/sit_out_bar.h"
#include "table/table_screen_controls.h"
#include "test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

using HandScript::Move;
using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace Composed {
namespace {

// Calls, checks and a fold only: every move is a button of the panel.
HandScript::Script checkedDown()
{
    HandScript::Script s;
    s.gameCode = QStringLiteral("HAND01");
    // Seats 1 and 3 are later bound to the two devices' connections; seat 5 is bound to none. The
    // other two seats play only calls, checks and folds, so the keyboard path needs no amount.
    s.seats = {{1, "Ava", 500}, {3, "Bo", 500}, {5, "Cy", 500}};
    s.smallBlind = 10;
    // With the dealer at 5 and the blinds at 1 and 3, preflop opens at seat 5, so the first device
    // turn is seat 1's call after the server's own.
    s.dealer = 5;
    s.smallBlindSeat = 1;
    s.bigBlindSeat = 3;
    s.holeCards = {{1, {"Ah", "Kh"}}, {3, {"9c", "9d"}}, {5, {"2s", "7d"}}};
    s.board = {"Kd", "7h", "2c", "Th", "3s"};
    // Bo folds on the river, so the hand ends without a showdown and no cards are compared.
    s.streets = {
        {"preflop", {{5, Move::Call}, {1, Move::Call}, {3, Move::Check}}},
        {"flop", {{1, Move::Check}, {3, Move::Check}, {5, Move::Fold}}},
        {"turn", {{1, Move::Check}, {3, Move::Check}}},
        {"river", {{1, Move::Check}, {3, Move::Fold}}},
    };
    // Only seat 1 is ranked, since it is the one hand left when the hand ends.
    s.ranking = {{1}};
    // Each pays 20 preflop; Ava takes the pot of 60.
    s.expected = {{1, 540}, {3, 480}, {5, 480}};
    // Worked: 500 - 20 + 60 = 540 for seat 1; 500 - 20 = 480 for seats 3 and 5.
    return s;
}

// Sends a press and then a release straight to the widget, without going through the window
// system. A Qt button clicks on the release of a Space it saw pressed, so both events are needed.
void sendKey(QWidget *to, int key)
{
    // Only Space carries text; any other key goes with an empty text.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QApplication::sendEvent(to, &press);
    QApplication::sendEvent(to, &release);
}

class ComposedLayersTest : public ComposedTable
{
protected:
    enum class Hands { keyboard, mouse };

    // Plays the hand on the devices' screens, each move by keys alone or by mouse clicks.
    ::testing::AssertionResult playBy(HandScript::HandPlayer &player, Hands hands)
    {
        // devices[0] and devices[1] are the first and second devices joined, so the tests must
        // join Ava before Bo.
        player.bindClient(1, devices[0]->connection);
        player.bindClient(3, devices[1]->connection);
        player.start();
        bool collapsedOnce = false;
        // The script has ten moves; 40 passes only bound a loop that stops making progress.
        for (int guard = 0; guard < 40 && !player.finished(); ++guard) {
            Device *turn = nullptr;
            // Holds once the hand is over, or once the seat waited on belongs to a device whose
            // panel is up. On a timeout it is false and the stall is reported with that seat.
            const bool up = waitUntil([&] {
                if (player.finished())
                    return true;
                turn = deviceFor(player.waitingForSeat());
                return turn && turn->screen->actionPanel()->isVisible();
            });
            if (!up)
                return ::testing::AssertionFailure() << "the hand stalls at seat " << player.waitingForSeat();
            // The wait also ends when the hand finishes, so there may be no move left to play.
            if (player.finished())
                break;
            ChipsTableState &screen = *turn->screen;
            ActionPanel *panel = screen.actionPanel();
            // The count before the move lets the later wait tell that this move, not an earlier
            // one, reached the server.
            const int played = player.stepsPlayed();
            const Move move = player.pendingStep()->move;
            if (hands == Hands::keyboard) {
                // The two devices' screens are separate windows, so this screen is made the active
                // one before its focus is read.
                QApplication::setActiveWindow(&screen);
                // On the own turn the keyboard is already in the panel.
                QWidget *focus = screen.focusWidget();
                // The turn itself must have put the focus on Check or Call. The failure message
                // gives the focused widget's name and class and the button's enabled, visible and
                // focus-policy state, to show why it did not.
                if (focus != panel->checkOrCallButton())
                    return ::testing::AssertionFailure()
                           << "the turn did not bring the focus to the panel: "
                           << (focus ? focus->objectName().toStdString() + " " + focus->metaObject()->className()
                                     : std::string("none"))
                           << " call enabled " << panel->checkOrCallButton()->isEnabled() << " visible "
                           << panel->checkOrCallButton()->isVisible() << " policy "
                           << int(panel->checkOrCallButton()->focusPolicy());
                if (move == Move::Fold) {
                    // Each Tab goes to whichever widget holds the focus now, walking the focus
                    // chain. The cap of 12 keeps the walk bounded if Fold is never reached.
                    for (int tab = 0; tab < 12 && screen.focusWidget() != panel->foldButton(); ++tab)
                        sendKey(screen.focusWidget(), Qt::Key_Tab);
                    if (screen.focusWidget() != panel->foldButton())
                        return ::testing::AssertionFailure() << "Fold is not reachable by Tab";
                }
                // Space presses the focused button: Check or Call for both moves of that kind, or
                // Fold after the Tab walk.
                sendKey(screen.focusWidget(), Qt::Key_Space);
            } else {
                // Only the first mouse turn goes through "See table" and "Your turn"; later turns
                // click straight away.
                if (!collapsedOnce) {
                    // The player looks at the table and comes back to the panel.
                    click(screen.seeTableButton());
                    // "See table" must both hide the panel and show "Your turn"; either alone is a
                    // failure.
                    if (panel->isVisible() || !screen.yourTurnButton()->isVisible())
                        return ::testing::AssertionFailure() << "\"See table\" did not collapse the panel";
                    click(screen.yourTurnButton());
                    if (!panel->isVisible())
                        return ::testing::AssertionFailure() << "\"Your turn\" did not bring the panel back";
                    collapsedOnce = true;
                }
                // The cast gives both arms of the conditional one pointer type.
                click(move == Move::Fold ? static_cast<QWidget *>(panel->foldButton()) : panel->checkOrCallButton());
            }
            // A recorded error also ends the wait, so a rejected move is reported by the error
            // check rather than as a timeout.
            if (!waitUntil([&] { return player.stepsPlayed() > played || !player.errors().isEmpty(); }))
                return ::testing::AssertionFailure() << "the move did not reach the server";
        }
        if (!player.finished())
            return ::testing::AssertionFailure() << "the hand did not finish";
        if (!player.errors().isEmpty())
            return ::testing::AssertionFailure() << player.errors().join("; ").toStdString();
        return ::testing::AssertionSuccess();
    }
};

TEST_F(ComposedLayersTest, AWholeHandByKeyboardAlone)
{
    Device &ava = join("Ava");
    Device &bo = join("Bo");
    // Both devices are seated and the game started before the hand, so the panel can come up on
    // each turn.
    ASSERT_TRUE(seatAndStart(ava, bo));
    HandScript::HandPlayer player(server, checkedDown());
    ASSERT_TRUE(playBy(player, Hands::keyboard));
    // The same stacks as the script's expected values, read from the screens after the hand.
    EXPECT_TRUE(stacks({{1, 540}, {3, 480}, {5, 480}}));
}

TEST_F(ComposedLayersTest, AWholeHandByMouse)
{
    Device &ava = join("Ava");
    Device &bo = join("Bo");
    ASSERT_TRUE(seatAndStart(ava, bo));
    HandScript::HandPlayer player(server, checkedDown());
    ASSERT_TRUE(playBy(player, Hands::mouse));
    EXPECT_TRUE(stacks({{1, 540}, {3, 480}, {5, 480}}));
}

TEST_F(ComposedLayersTest, PicturesBeforeJoining)
{
    // The home table with the start panel over the lobby picture; its link is not connected.
    WebSocketManager link(server.url(), time.clock);
    // The link is never told to connect, so the home screen is shown with no server traffic.
    TestDoubles::MemoryStore store;
    {
        // The ports hold plain pointers to the link, store and clock, which outlive the screen
        // because it is destroyed when the inner block ends.
        TableScreenPorts ports;
        ports.link = &link;
        ports.store = &store;
        ports.clock = &time.clock;
        ports.sounds = std::make_unique<TestDoubles::FakeSoundPlayer>();
        std::unique_ptr<ChipsTableState> home(buildHomeTableScreen(std::move(ports)));
        home->resize(1280, 720);
        home->show();
        // The test clock is moved on and posted events are run, so anything the screen times on
        // that clock has had its time.
        time.clock.advance(300);
        settle();
        // 1280 x 720 counts as wide.
        EXPECT_TRUE(home->largeWideThemeToggle()->isVisible()) << "wide, before a game, the large toggle shows";
        EXPECT_FALSE(home->clockBar()->isVisible());
        grab(home.get(), "home_1280_mountain.png");
        // The toggle flips between the two wide picture sets; a second click returns to the first.
        home->largeWideThemeToggle()->click();
        EXPECT_EQ(home->wideTableTheme(), WideTableTheme::Classic);
        grab(home.get(), "home_1280_tropical.png");
        home->resize(1920, 1080);
        settle();
        grab(home.get(), "home_1920_tropical.png");
        home->largeWideThemeToggle()->click();
        grab(home.get(), "home_1920_mountain.png");
        // At 420 x 860 the screen is narrow and the large toggle goes away.
        home->resize(420, 860);
        settle();
        EXPECT_FALSE(home->largeWideThemeToggle()->isVisible());
        grab(home.get(), "home_narrow.png");
    }
}

// Every look of the screen, saved for a person to look at: the home table before a game at both wide
// sizes with each picture set, the own turn with the panel up and collapsed, sitting out, and each
// table theme on a narrow screen.
TEST_F(ComposedLayersTest, PicturesOfEveryLook)
{
    Device &ava = join("Ava");
    Device &bo = join("Bo");
    ChipsTableState &screen = *ava.screen;
    ASSERT_TRUE(seatAndStart(ava, bo));
    // The hand is started but never played: the test only needs Ava's first turn on the screen.
    HandScript::HandPlayer player(server, checkedDown());
    player.bindClient(1, ava.connection);
    player.bindClient(3, bo.connection);
    player.start();
    // Seat 5 acts first preflop, so waiting for seat 1 also waits for the server's own call.
    ASSERT_TRUE(waitUntil([&] { return player.waitingForSeat() == 1 && screen.actionPanel()->isVisible(); }));
    // The clock bar with its controls and the game code.
    EXPECT_TRUE(screen.clockBar()->isVisible());
    EXPECT_TRUE(screen.gameCodeBadge()->isVisible());
    EXPECT_EQ(screen.gameCodeBadge()->text(), QStringLiteral("#HAND01"));
    EXPECT_TRUE(screen.compactWideThemeToggle()->isVisible());
    EXPECT_FALSE(screen.tableThemeToggle()->isVisible());
    // At 1280 wide the panel stays at 400 or less.
    EXPECT_LE(screen.actionPanel()->width(), 400) << "wide, the panel is at most 400 wide";
    EXPECT_TRUE(screen.seeTableButton()->isVisible());
    EXPECT_FALSE(screen.sitOutBar()->isVisible()) << "the bar gives way to the panel on the own turn";
    grab(&screen, "turn_1280_mountain.png");
    click(screen.seeTableButton());
    EXPECT_TRUE(screen.yourTurnButton()->isVisible());
    grab(&screen, "turn_collapsed_1280_mountain.png");
    // In a game it is the compact toggle, not the large one, that switches the wide theme.
    screen.compactWideThemeToggle()->click();
    EXPECT_EQ(screen.wideTableTheme(), WideTableTheme::Classic);
    grab(&screen, "turn_collapsed_1280_tropical.png");
    screen.resize(1920, 1080);
    settle();
    grab(&screen, "turn_collapsed_1920_tropical.png");
    click(screen.yourTurnButton());
    grab(&screen, "turn_1920_tropical.png");
    // The second click returns to the mountain set for the last own-turn picture.
    screen.compactWideThemeToggle()->click();
    grab(&screen, "turn_1920_mountain.png");

    // Bo, not on his turn: the bottom bar with his hole cards; sitting out with the banner.
    ChipsTableState &boScreen = *bo.screen;
    // Seat 1 is still to act, so Bo's screen shows the bottom bar instead of a panel.
    boScreen.resize(1920, 1080);
    settle();
    EXPECT_TRUE(boScreen.sitOutBar()->isVisible());
    EXPECT_TRUE(waitUntil([&] { return boScreen.holeCardsControl()->isVisible(); }));
    // The cards come from the script's hole cards for seat 3.
    EXPECT_EQ(boScreen.holeCardsControl()->cards(), (QStringList{"9c", "9d"}));
    grab(&boScreen, "bottom_bar_1920.png");
    boScreen.holeCardsControl()->toggle()->click();
    // The hidden state is a shared value, not a per-screen one.
    EXPECT_TRUE(HoleCardsVisibility::holeCardsHidden().value());
    EXPECT_EQ(boScreen.holeCardsControl()->toggle()->text(), QStringLiteral("Show"));
    grab(&boScreen, "bottom_bar_hidden_cards_1920.png");
    // The cards are shown again before sitting out, so the later pictures have them visible.
    boScreen.holeCardsControl()->toggle()->click();
    boScreen.sitOutBar()->pill()->click();
    // Sitting out is waited for, as it does not show in the state at once.
    EXPECT_TRUE(waitUntil([&] { return TestDoubles::state(boScreen).ownSeat.sittingOut; }));
    EXPECT_TRUE(boScreen.sitOutBar()->bannerRejoin()->isVisible()) << "wide, the banner carries its own Rejoin";
    grab(&boScreen, "sitting_out_1920.png");
    boScreen.resize(1280, 720);
    settle();
    grab(&boScreen, "sitting_out_1280.png");
    boScreen.sitOutBar()->bannerRejoin()->click();
    // Read without a wait: the Rejoin click clears the flag at once.
    EXPECT_FALSE(TestDoubles::state(boScreen).ownSeat.sittingOut);

    // Narrow: each of the four themes; the toggle cycles Tropical, Dark, Light.
    boScreen.resize(420, 860);
    // Narrow, the table theme toggle shows and the compact wide one hides.
    settle();
    EXPECT_TRUE(boScreen.tableThemeToggle()->isVisible());
    EXPECT_FALSE(boScreen.compactWideThemeToggle()->isVisible());
    const char *names[] = {"narrow_tropical.png", "narrow_dark.png", "narrow_light.png"};
    // The toggle steps through these three modes in this order and then back to responsive. The
    // green seat look is on for every mode but classicDark.
    const TableThemeMode modes[] = {TableThemeMode::responsive, TableThemeMode::classicGreen,
                                    TableThemeMode::classicDark};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(boScreen.tableThemeMode(), modes[i]);
        EXPECT_EQ(SeatValues::seatIsGreenTheme().value(), modes[i] != TableThemeMode::classicDark);
        grab(&boScreen, names[i]);
        boScreen.tableThemeToggle()->click();
    }
    EXPECT_EQ(boScreen.tableThemeMode(), TableThemeMode::responsive);
    // Sunset is not on the toggle's cycle, so it is set directly and then put back to responsive.
    boScreen._setTableThemeMode(TableThemeMode::sunset);
    grab(&boScreen, "narrow_sunset.png");
    boScreen._setTableThemeMode(TableThemeMode::responsive);
}

} // namespace
} // namespace Composed
