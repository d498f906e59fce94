// The game manager's controls as players meet them, on the table screens as the running program
// builds them, on real links to the game-server double: a player who is not the manager takes the
// role from the game clock and the control acts at once, also with the link down; and the game
// settings page keeps what was entered while the server cannot hear it.

#include "composed_table.h"
#include "management/configure_game_state.h"
#include "management/detailed_status.h"
#include "management/my_stopwatch.h"
#include "management/settings_button.h"
#include "management/settings_number_field.h"
#include "management/stopwatch_state.h"
#include "test_support.h"
#include "ui/clock_overlay_dialog.h"
#include "ui/globals.h"
#include "ui/top_notice.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using Json = GameServerDouble::Json;
using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

class ComposedManagerControlsTest : public Composed::ComposedTable
{
protected:
    void TearDown() override
    {
        Globals::_hideTopNotice();
        ComposedTable::TearDown();
    }

    static QString notice()
    {
        TopNotice *n = Globals::currentNotice();
        return n ? n->message() : QString();
    }

    // The link of a device goes down and stays down.
    static void dropLink(Composed::Device &d)
    {
        d.link->setManualReconnect(true);
        d.link->closeConnection();
        ASSERT_TRUE(waitUntil([&] { return !d.link->isConnected(); }));
    }
};

// Stop and Reset pressed by a player who is not the manager: "Become manager" is the answer, the
// control acts at once, with no second question; with the link down neither the role is taken nor
// the control acts, and the player is told why.
TEST_F(ComposedManagerControlsTest, BecomeManagerRunsTheControlAtOnce)
{
    Composed::Device &ava = join(QStringLiteral("Ava"));
    Composed::Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(seatAndStart(ava, bo));
    ASSERT_FALSE(TestDoubles::state(*bo.screen).ownSeat.gameManager);

    bo.screen->clockView()->stopButton()->click();
    EXPECT_EQ(notice(),
              QStringLiteral("Only the game manager can stop the game.\n\nDo you want to become game manager?"));
    ASSERT_NE(Globals::currentNotice()->actionButton(), nullptr);
    Globals::currentNotice()->actionButton()->click();
    EXPECT_EQ(ClockOverlayDialog::openOver(bo.screen.get()), nullptr);
    EXPECT_TRUE(TestDoubles::state(*bo.screen).ownSeat.gameManager);
    ASSERT_TRUE(waitUntil([&] { return bo.screen->findChild<DetailedStatus *>() != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return server.receivedOfType("game_action", "become_gamemanager").size() == 1; }));
    EXPECT_EQ(server.receivedOfType("game_reset").size(), 1);
    for (DetailedStatus *page : bo.screen->findChildren<DetailedStatus *>())
        delete page;

    // Ava, no longer the manager after the server says so, resets with her link down.
    server.sendTo(ava.connection, {{"type", "new_gamemanager"}, {"seatNr", 3}});
    ASSERT_TRUE(waitUntil([&] { return !TestDoubles::state(*ava.screen).ownSeat.gameManager; }));
    dropLink(ava);
    Globals::_hideTopNotice();
    ava.screen->clockView()->resetButton()->click();
    EXPECT_EQ(notice(),
              QStringLiteral("Only the game manager can reset the game.\n\nDo you want to become game manager?"));
    const int resetsBefore = int(server.receivedOfType("game_reset").size());
    Globals::currentNotice()->actionButton()->click();
    EXPECT_EQ(ClockOverlayDialog::openOver(ava.screen.get()), nullptr);
    EXPECT_FALSE(TestDoubles::state(*ava.screen).ownSeat.gameManager);
    EXPECT_FALSE(ava.screen->clockView()->clock()->gameManager());
    EXPECT_TRUE(ava.screen->clockView()->clock()->tickerActive());
    // The player learns that the others did not hear of it.
    EXPECT_EQ(notice(), QStringLiteral("Not connected to the game server. Please wait a moment and try again."));
    grab(ava.screen.get(), QStringLiteral("become_manager_link_down.png"));
    ava.link->setManualReconnect(false);
    ava.link->establishConnection();
    ASSERT_TRUE(waitUntil([&] { return ava.link->isConnected(); }));
    // Whatever Ava's device sends once its link is back has reached the server.
    ASSERT_TRUE(markerArrived(server, server.connectionCount() - 1, *ava.link));
    EXPECT_EQ(int(server.receivedOfType("game_reset").size()), resetsBefore);
    EXPECT_EQ(server.receivedOfType("game_action", "become_gamemanager").size(), 1u);
}

// "Save Configuration" while the game server cannot be reached: the page stays with its values and
// says why; once the link is back the same page saves.
TEST_F(ComposedManagerControlsTest, GameSettingsStayWhileTheServerCannotHearThem)
{
    onPageStack = true;
    Composed::Device &ava = join(QStringLiteral("Ava"));
    TestDoubles::internals(*ava.screen).configureGameOnpressed2();
    ConfigureGameState *page = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (page = qobject_cast<ConfigureGameState *>(ava.window->top())) != nullptr; }));
    type(page->startingChipsField()->edit(), QStringLiteral("1200"));
    type(page->smallBlindField()->edit(), QStringLiteral("25"));

    dropLink(ava);
    page->saveButton()->click();
    settle();
    EXPECT_EQ(ava.window->top(), page);
    EXPECT_EQ(notice(), QStringLiteral("Not connected to the game server. Please wait a moment and try again."));
    EXPECT_EQ(page->startingChipsField()->text(), QStringLiteral("1200"));
    EXPECT_EQ(page->smallBlindField()->text(), QStringLiteral("25"));
    EXPECT_TRUE(server.receivedOfType("configuration").empty());
    EXPECT_FALSE(ava.screen->widget().configured);
    grab(ava.window.get(), QStringLiteral("game_settings_link_down.png"));

    ava.link->setManualReconnect(false);
    ava.link->establishConnection();
    ASSERT_TRUE(waitUntil([&] { return ava.link->isConnected(); }));
    page->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return server.receivedOfType("configuration").size() == 1; }));
    EXPECT_EQ(server.receivedOfType("configuration")[0]["startingChips"], 1200.0);
    EXPECT_EQ(server.receivedOfType("configuration")[0]["smallBlind"], 25);
    EXPECT_EQ(ava.window->depth(), 1);
}

// With the link down the manager's Pause, Stop, Reset and Start do not pretend: each says that the
// server cannot be reached, asks nothing, and leaves the clock as it was; when the link is back the
// others have heard of nothing.
TEST_F(ComposedManagerControlsTest, WithTheLinkDownTheClockControlsLeaveTheClockAsItWas)
{
    Composed::Device &ava = join(QStringLiteral("Ava"));
    Composed::Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(seatAndStart(ava, bo));
    StopwatchState *view = ava.screen->clockView();
    MyStopwatch *clock = view->clock();
    time.clock.advance(5'000);
    ASSERT_TRUE(clock->tickerActive());
    const qint64 elapsed = clock->currentTotalElapsedSeconds();
    ASSERT_GE(elapsed, 5);
    const QString linkDown = QStringLiteral("Not connected to the game server. Please wait a moment and try again.");

    dropLink(ava);
    for (QToolButton *control : {view->startPauseButton(), view->stopButton(), view->resetButton()}) {
        Globals::_hideTopNotice();
        control->click();
        EXPECT_EQ(notice(), linkDown) << control->accessibleName().toStdString();
        EXPECT_EQ(ClockOverlayDialog::openOver(ava.screen.get()), nullptr) << control->accessibleName().toStdString();
        EXPECT_TRUE(clock->tickerActive()) << control->accessibleName().toStdString();
        EXPECT_TRUE(view->shownRunning());
        EXPECT_EQ(clock->currentTotalElapsedSeconds(), elapsed);
        EXPECT_EQ(ava.screen->findChild<DetailedStatus *>(), nullptr);
    }
    grab(ava.screen.get(), QStringLiteral("clock_controls_link_down.png"));

    // Paused with the link up, the game does not start again while the link is down.
    ava.link->setManualReconnect(false);
    ava.link->establishConnection();
    ASSERT_TRUE(waitUntil([&] { return ava.link->isConnected(); }));
    view->startPauseButton()->click();
    ASSERT_TRUE(waitUntil([&] { return server.receivedOfType("game_pause").size() == 1; }));
    ASSERT_FALSE(clock->tickerActive());
    dropLink(ava);
    Globals::_hideTopNotice();
    view->startPauseButton()->click();
    EXPECT_EQ(notice(), linkDown);
    EXPECT_FALSE(clock->tickerActive());
    EXPECT_FALSE(view->shownRunning());

    ava.link->setManualReconnect(false);
    ava.link->establishConnection();
    ASSERT_TRUE(waitUntil([&] { return ava.link->isConnected(); }));
    ASSERT_TRUE(markerArrived(server, server.connectionCount() - 1, *ava.link));
    EXPECT_EQ(server.receivedOfType("game_start").size(), 1);
    EXPECT_EQ(server.receivedOfType("game_pause").size(), 1);
    EXPECT_TRUE(server.receivedOfType("game_reset").empty());
    EXPECT_TRUE(TestDoubles::state(*bo.screen).gameRun.hasStarted);
}

} // namespace
