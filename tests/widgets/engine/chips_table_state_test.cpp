// The table screen carrying the engine, under the offscreen platform.

#include "engine/chips_table_state.h"

#include "engine_doubles.h"
#include "manual_clock.h"
#include "platform_doubles.h"
#include "table/board_view.h"
#include "table/dealer_and_chips_state.h"
#include "table/seat_state.h"
#include "table/sit_out_bar.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>

namespace {

// Test double whose methods all do nothing except play, which appends each requested name to
// played, so a test can check which sounds the screen's actions asked for and in what order.
class SilentPlayer : public ActionSoundPlayer
{
public:
    void setAssetPrefix(const QString &) override {}
    void setReleaseModeStop() override {}
    void setVolume(double) override {}
    void preload(const QStringList &) override {}
    void stop() override {}
    void play(const QString &name) override { played.append(name); }
    void release() override {}
    QStringList played;
};

// Each test builds a fresh ChipsTableState over a home table, with the manual clock serving as
// both clock ports and the fake link and memory store as the other ports, then fills seats 1 to 4
// before showing it.
class ChipsTableStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Animations are switched off before any seat widget exists, so seat changes take effect
        // at once rather than through a timed transition the manual clock would have to drive.
        SeatState::setAnimationsEnabled(false);
        EnginePorts ports;
        ports.link = &link;
        ports.store = &store;
        ports.clock = &clock.clock;
        ports.quietClock = &clock.clock;
        // The raw pointer is taken before the move, because after std::move(player) the unique_ptr
        // is empty; the tests later read sounds->played through it.
        auto player = std::make_unique<SilentPlayer>();
        sounds = player.get();
        ports.sounds = std::move(player);
        auto table = ChipsTable::homeTable();
        // Seat 1 is given to "Ava" here, which matches the one seat marked isMine below.
        table->gameCode = "QX7K2P";
        table->playerName = "Ava";
        table->seatNr = 1;
        screen = std::make_unique<ChipsTableState>(std::move(table), std::move(ports));
        // At 520 wide the screen counts as narrow, which the sit-out test relies on when it
        // expects the banner's rejoin button to stay hidden.
        screen->resize(520, 720);
        const char *names[] = {"Ava", "Bo", "Cyd", "Dee"};
        // Seats 1 to 4 are occupied by the four names in order (n - 1 indexes the array), only
        // seat 1 is the player's own, and each seat is notified only after all its fields are set.
        for (int n = 1; n <= 4; ++n) {
            Seats &s = *screen->seat(n);
            s.occupied = true;
            s.playerName = names[n - 1];
            s.isMine = n == 1;
            s.notifyChanged();
        }
        screen->show();
    }

    // Declared before screen, so these are destroyed after it and the ports the screen was given
    // never outlive the objects they point to.
    ScopedManualClock clock;
    TestDoubles::FakeGameLink link;
    TestDoubles::MemoryStore store;
    SilentPlayer *sounds = nullptr;
    std::unique_ptr<ChipsTableState> screen;
};

// All ten seats are checked, not just the four occupied ones; the hand flow's dealerAndChips is
// zero-based, so seat n's marker widget is compared with index n - 1.
TEST_F(ChipsTableStateTest, TheSeatViewsAttachToTheEnginesKeys)
{
    for (int n = 1; n <= 10; ++n) {
        ASSERT_NE(screen->seatWidget(n), nullptr);
        EXPECT_EQ(TestDoubles::internals(*screen).seatView(n), static_cast<SeatPort *>(screen->seatWidget(n)));
        EXPECT_EQ(TestDoubles::handInternals(screen->handFlow()).dealerAndChips(n - 1).key->get(),
                  static_cast<DealerAndChipsPort *>(screen->markerWidget(n)));
    }
    EXPECT_TRUE(screen->isMounted());
}

TEST_F(ChipsTableStateTest, EchoesShowOnTheSeats)
{
    // The hand runs: turn state synced, seat 2 to act, seat 2 bets 40 leaving 460, stacks synced,
    // seat 1 to act, seat 3 calls 40 bringing the pot to 80, seat 4 folds.
    screen->handFlow().syncTurnStateFromServer(0, 0.0);
    screen->handFlow().playersTurnFunc(2, false);
    // Handing seat 2 the turn has to start its countdown before any action arrives.
    EXPECT_TRUE(screen->seatWidget(2)->countdownRunning());
    screen->handFlow().raiseFromServer(HandFrames::raise(false, 2, 40, 460, false, false, 40.0, 40));
    screen->handFlow().stacksSyncFromServer({{2, 460.0}}, {{2, 40}});
    screen->handFlow().playersTurnFunc(1, false);
    screen->handFlow().callFromServer(HandFrames::call(3, 40, 460, false, false, false, false, 80.0, 40));
    screen->handFlow().fold(4);

    EXPECT_EQ(screen->seatWidget(2)->action(), "bet 40");
    EXPECT_EQ(screen->seatWidget(3)->action(), "Call 40");
    EXPECT_EQ(screen->seatWidget(4)->action(), "fold");
    // playersTurnFunc(1, ...) named seat 1, which is Ava's, so the own seat's turn flag is
    // expected to be set.
    EXPECT_TRUE(TestDoubles::state(*screen).ownSeat.myTurnActive);
    // Index 1 is seat 2 under the n - 1 mapping; its 40 bet is expected to leave chips on its
    // marker.
    EXPECT_TRUE(TestDoubles::handInternals(screen->handFlow()).dealerAndChips(1).chips);
    // One sound per action, in the order the bet, call and fold arrived.
    EXPECT_EQ(sounds->played, (QStringList{"soundFiles2/bet.mp3", "soundFiles2/call.mp3", "soundFiles2/fold.mp3"}));
    // The pot is the clock's and the board's to say; the table carries no label of its own.
    for (QLabel *l : screen->findChildren<QLabel *>())
        EXPECT_FALSE(l->isVisibleTo(screen.get()) && l->text().startsWith(QLatin1String("Pot ")))
            << l->text().toStdString();
    // 80 is seat 2's bet of 40 plus seat 3's call of 40.
    EXPECT_TRUE(screen->boardView()->accessibleText().endsWith(QLatin1String("pot 80")))
        << screen->boardView()->accessibleText().toStdString();
    EXPECT_TRUE(screen->seatWidget(2)->accessibleText().contains("Bo"));

    // The picture is written to the working directory so the rendered table can be inspected after
    // the run.
    const QString out = QDir::current().absoluteFilePath("engine_table.png");
    ASSERT_TRUE(screen->grab().save(out));
}

TEST_F(ChipsTableStateTest, AfterTheNextFrame)
{
    bool ran = false;
    // Registering the callback must not run it; it runs only once the event loop processes pending
    // events.
    screen->addPostFrameCallback([&] { ran = true; });
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

// The bottom bar's sit-out pill on a narrow screen: it sits the player out and back in, gives way
// to the action panel on the own turn, and asks a player without a seat to take one first.
TEST_F(ChipsTableStateTest, TheSitOutPill)
{
    SitOutBar *bar = screen->sitOutBar();
    // The flag is set directly and an empty setState is used only to make the screen act on it.
    TestDoubles::state(*screen).ownSeat.holdsSeat = true;
    screen->setState([] {});
    ASSERT_TRUE(bar->isVisible());
    ASSERT_EQ(bar->pill()->text(), "Sit out");

    // The first click must send exactly one sitout game_action and mark both the screen state and
    // seat 1 as sitting out.
    bar->pill()->click();
    ASSERT_EQ(link.sentOfType("game_action", "sitout").size(), 1);
    EXPECT_TRUE(TestDoubles::state(*screen).ownSeat.sittingOut);
    EXPECT_TRUE(screen->seat(1)->sittingOut);
    EXPECT_EQ(bar->pill()->text(), "Rejoin");
    EXPECT_TRUE(bar->bannerText()->isVisible());
    EXPECT_FALSE(bar->bannerRejoin()->isVisible()) << "narrow, the banner's text stands alone";
    ASSERT_TRUE(screen->grab().save(QDir::current().absoluteFilePath("engine_sitting_out_narrow.png")));

    // Sitting out, the bar stays up even on the own turn; playing, it gives way to the panel.
    screen->setState([&] { TestDoubles::state(*screen).ownSeat.myTurnActive = true; });
    // Sitting out overrides the own turn, so the bar is still visible.
    EXPECT_TRUE(bar->isVisible());
    // The second click sends rejoin; now playing on the own turn, the bar hides for the action
    // panel.
    bar->pill()->click();
    EXPECT_EQ(link.sentOfType("game_action", "rejoin").size(), 1);
    EXPECT_FALSE(TestDoubles::state(*screen).ownSeat.sittingOut);
    EXPECT_FALSE(bar->isVisible());
    // Ending the turn brings the bar back.
    screen->setState([&] { TestDoubles::state(*screen).ownSeat.myTurnActive = false; });
    EXPECT_TRUE(bar->isVisible());

    // Without a seat there is nothing to sit out of.
    TestDoubles::state(*screen).ownSeat.holdsSeat = false;
    // The seat number and hasSeat are cleared along with holdsSeat so that no part of the screen
    // still sees a seat.
    screen->widget().seatNr = 0;
    screen->widget().hasSeat = false;
    bar->pill()->click();
    EXPECT_FALSE(TestDoubles::state(*screen).ownSeat.sittingOut);
    // The count stays at 1 from the first click: no second sitout went out.
    EXPECT_EQ(link.sentOfType("game_action", "sitout").size(), 1);
    bool told = false;
    // The prompt is found by scanning every label child for a visible one with exactly this text.
    for (QLabel *l : screen->findChildren<QLabel *>())
        told = told || (l->isVisible() && l->text() == "Please take a seat first.");
    EXPECT_TRUE(told);

    // Before a game there is no bar.
    screen->setState([&] { screen->widget().gameCode.clear(); });
    // Clearing the game code hides the bar.
    EXPECT_FALSE(bar->isVisible());
}

} // namespace
