// The table screen opens the game manager's dialogs over itself when its engine asks, and the
// dialogs send on the engine's own link: the winner picker at a real-cards showdown (with the pot in
// whole chips), the ranking at a split pot among three, and the remove-players dialog.

#include "engine/chips_table_state.h"
#include "engine_doubles.h"
#include "management/dialog_with_check_buttons.h"
#include "management/player_ranking_dialog.h"
#include "management/select_remove_player.h"
#include "manual_clock.h"
#include "platform_doubles.h"
#include "qt_print.h"
#include "table/seat_state.h"
#include "test_support.h"
#include "ui/globals.h"
#include "ui/top_notice.h"
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <memory>

using TestingSupport::settle;

namespace {

// Like the table screen fixture, but the table has withCards off, the screen is 1000 wide, the
// engine is told Ava is the game manager, and settle runs after showing and again after teardown.
class ManagerDialogsPortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SeatState::setAnimationsEnabled(false);
        EnginePorts ports;
        ports.link = &link;
        ports.store = &store;
        ports.clock = &clock.clock;
        ports.quietClock = &clock.clock;
        ports.sounds = std::make_unique<TestDoubles::FakeSoundPlayer>();
        auto table = ChipsTable::homeTable();
        table->gameCode = "QX7K2P";
        table->playerName = "Ava";
        table->seatNr = 1;
        table->withCards = false;
        screen = std::make_unique<ChipsTableState>(std::move(table), std::move(ports));
        screen->resize(1000, 700);
        const char *names[] = {"Ava", "Bo", "Cyd", "Dee"};
        for (int n = 1; n <= 4; ++n) {
            Seats &s = *screen->seat(n);
            s.occupied = true;
            s.playerName = names[n - 1];
            s.isMine = n == 1;
            s.notifyChanged();
        }
        // Set before showing, so the manager dialogs below can open from the first frame.
        TestDoubles::internals(*screen).isGameManager(true);
        screen->show();
        settle();
    }

    void TearDown() override
    {
        // Hides any top notice a test left up (the link-down notice in the remove test), then
        // destroys the screen; settle lets the deferred deletions finish.
        Globals::_hideTopNotice();
        screen.reset();
        settle();
    }

    // Clicks then settles, so the dialog's reaction, including its closing, has happened before
    // the next assertion.
    static void click(QAbstractButton *button)
    {
        button->click();
        settle();
    }

    ScopedManualClock clock;
    TestDoubles::FakeGameLink link;
    TestDoubles::MemoryStore store;
    std::unique_ptr<ChipsTableState> screen;
};

TEST_F(ManagerDialogsPortTest, TheShowdownPotIsSentInWholeChips)
{
    // 300.0 is sent as 300 and 299.9 as 299, so the fraction is dropped rather than rounded to
    // 300.
    const struct
    {
        double potSize;
        int sent;
    } cases[] = {{300.0, 300}, {299.9, 299}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.potSize);
        // Cleared for each case, so the single expected frame belongs to this case.
        link.frames.clear();
        screen->handFlow().showdown(HandFrames::showdown(false, c.potSize, {SplitPot{{2, 3}, 300}}, {2, 3}));
        // A QPointer becomes null once the dialog is deleted, which the end of the loop checks.
        QPointer<DialogWithCheckButtons> dialog = ManagerDialogOverlay::openOver<DialogWithCheckButtons>(screen.get());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->parentWidget(), screen->window());
        EXPECT_TRUE(dialog->isVisible());
        // One box per seat in the hand, named by the player only.
        ASSERT_NE(dialog->checkBox(2), nullptr);
        // Seat 4 is not in the hand {2, 3}, so it gets no box.
        EXPECT_EQ(dialog->checkBox(3)->accessibleName(), "Cyd");
        EXPECT_EQ(dialog->checkBox(4), nullptr);
        // Only seat 3 is ticked, so it alone appears in winnersNoSplitPot.
        click(dialog->checkBox(3));
        click(dialog->assignButton());
        ASSERT_EQ(link.frames.size(), 1);
        const Wire::Json sent = link.last();
        EXPECT_EQ(sent["subtype"], "selected_winners");
        EXPECT_EQ(sent["winnersNoSplitPot"], Wire::Json::array({3}));
        EXPECT_TRUE(sent["potSize"].is_number_integer());
        EXPECT_EQ(sent["potSize"], c.sent);
        // The split pot's own 300 goes out unchanged even when potSize was sent as 299.
        EXPECT_EQ(sent["MapWinnersSeatNrs"], Wire::Json::parse(R"([{"players":[2,3],"potSize":300}])"));
        settle();
        EXPECT_TRUE(!dialog);
    }
}

TEST_F(ManagerDialogsPortTest, ASplitPotAmongThreeOpensTheRankingOverTheScreen)
{
    // The second argument to showdown differs from the winner-picker test; with three players
    // sharing a pot the check-box dialog must not open, and the ranking dialog opens instead.
    screen->handFlow().showdown(
        HandFrames::showdown(true, 450.0, {SplitPot{{2, 3, 4}, 300}, SplitPot{{3, 4}, 150}}, {2, 3, 4}));
    EXPECT_EQ(ManagerDialogOverlay::openOver<DialogWithCheckButtons>(screen.get()), nullptr);
    PlayerRankingDialog *dialog = ManagerDialogOverlay::openOver<PlayerRankingDialog>(screen.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->rowLabel(2)->text(), "Player 2: Bo");
    EXPECT_EQ(dialog->rowLabel(4)->text(), "Player 4: Dee");
    // Three players in the split give three rank choices.
    EXPECT_EQ(dialog->rankBox(3)->count(), 3);
    // Seats 3, 4 and 2 get ranks 1, 2 and 3, and the frame maps rank to seat: {"1":3,"2":4,"3":2}.
    dialog->chooseRank(3, 1);
    dialog->chooseRank(4, 2);
    dialog->chooseRank(2, 3);
    click(dialog->assignButton());
    ASSERT_EQ(link.frames.size(), 1);
    EXPECT_EQ(link.frames[0], R"({"type":"game_action","subtype":"winners_splitpot","gameCode":"QX7K2P",)"
                              R"("rankToSeatNrMap":{"1":3,"2":4,"3":2}})");
}

TEST_F(ManagerDialogsPortTest, RemovePlayersListsTheOtherPlayersAndSendsOnTheEnginesLink)
{
    // Asks the engine for the remove-players dialog, which openOver then finds over the screen.
    TestDoubles::internals(*screen).removePlayers();
    QPointer<SelectRemovePlayer> dialog = ManagerDialogOverlay::openOver<SelectRemovePlayer>(screen.get());
    ASSERT_NE(dialog, nullptr);
    // The manager's own seat is not listed.
    EXPECT_EQ(dialog->row(1), nullptr);
    for (int seat : {2, 3, 4})
        EXPECT_NE(dialog->row(seat), nullptr) << seat;
    // Clicked as 4 then 2 but sent as [2,4], in ascending seat order.
    click(dialog->row(4));
    click(dialog->row(2));

    // The link is down: nothing went out and the dialog keeps the selection.
    link.up = false;
    // With the link down the frame lands in dropped, nothing reaches frames, the dialog stays open
    // with its selection, and a notice tells the user to retry.
    click(dialog->removeButton());
    EXPECT_TRUE(link.frames.isEmpty());
    EXPECT_EQ(link.dropped.size(), 1);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->isClosed());
    ASSERT_NE(Globals::currentNotice(), nullptr);
    EXPECT_EQ(Globals::currentNotice()->message(),
              "Not connected to the game server. Please wait a moment and try again.");

    // The same dialog is retried with its kept selection once the link is back up.
    link.up = true;
    click(dialog->removeButton());
    ASSERT_EQ(link.frames.size(), 1);
    EXPECT_EQ(link.frames[0],
              R"({"type":"game_action","subtype":"remove_players","gameCode":"QX7K2P","seatNrs":[2,4]})");
    settle();
    EXPECT_TRUE(!dialog);
    // The seats stay until the server's answer frees them.
    EXPECT_TRUE(screen->seat(2)->occupied);
}

TEST_F(ManagerDialogsPortTest, ADialogCoversTheWindowAndGoesWithItsScreen)
{
    // The screen inside a larger window, as under the root screen.
    QWidget window;
    // The dialog must attach to the outer window rather than to the screen: it is parented to it
    // and fills its whole rect.
    window.resize(1200, 800);
    screen->setParent(&window);
    window.show();
    settle();
    TestDoubles::internals(*screen).removePlayers();
    QPointer<SelectRemovePlayer> dialog = ManagerDialogOverlay::openOver<SelectRemovePlayer>(screen.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(dialog->geometry(), window.rect());
    // Destroying the screen must take its dialog with it even though the dialog's parent is the
    // window.
    screen.reset();
    settle();
    EXPECT_TRUE(!dialog);
}

} // namespace
