// The table screen's own state: the bot duel's day and night theme on the clock, the resume after
// the background, the clock bar's controls, the mute toggle and the "Menu" that needs a menu card.

#include "engine/chips_table_state.h"
#include "management/stopwatch_state.h"
#include "manual_clock.h"
#include "platform_doubles.h"
#include "table/seat_shared_values.h"
#include "table/seat_state.h"
#include "table/sit_out_bar.h"
#include "table/table_screen_controls.h"
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>

namespace {

// A test double for TableStartUpPort: the connection follows `connected`, the start panel is
// always ready, each joinGame call records its rejoin flag and each resumeLink call is counted, so
// a test can see how many rejoins a resume caused.
class RecordingStartUp : public TableStartUpPort
{
public:
    QCoro::Task<bool> connect() override { co_return connected; }
    bool isConnected() const override { return connected; }
    bool startPanelReady() const override { return true; }
    void listenToServer() override {}
    void fillStartPanel(const QString &, const QString &) override {}
    void clearGameCodeField(const QString &) override {}
    // It always reports a successful join, so the screen goes on as though it were seated again.
    bool joinGame(bool rejoin) override
    {
        joins.append(rejoin);
        return true;
    }
    void resumeLink() override { ++resumes; }

    // Both connect and isConnected report this value; the tests shown leave it true.
    bool connected = true;
    // There is one entry per joinGame call, in call order, and true marks a rejoin.
    QList<bool> joins;
    int resumes = 0;
};

// A QDateTime built from a date and a time is in local time, so the hour passed here is the hour
// that a local-time reading of the clock sees.
qint64 localMs(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 3, 10), QTime(hour, minute, second)).toMSecsSinceEpoch();
}

class TableScreenStateTest : public ::testing::Test
{
protected:
    // Seat animations are turned off so that seat widgets do not move between states while the
    // checks read them.
    void SetUp() override { SeatState::setAnimationsEnabled(false); }

    // Every engine port is wired to the fixture's doubles, and clock and quietClock share the one
    // manual clock, so a single advance drives both.
    std::unique_ptr<ChipsTableState> make(std::unique_ptr<ChipsTable> table)
    {
        EnginePorts ports;
        ports.link = &link;
        ports.store = &store;
        ports.clock = &clock.clock;
        ports.quietClock = &clock.clock;
        ports.lifecycle = &lifecycle;
        auto screen = std::make_unique<ChipsTableState>(std::move(table), std::move(ports));
        screen->resize(520, 760);
        // The screen must be shown before isVisible can be true for any of its children; 520x760
        // is the window every test starts from.
        screen->show();
        return screen;
    }

    // A home table with a game code and a player name, so that the clock bar has a code for its
    // badge.
    std::unique_ptr<ChipsTableState> privateGame()
    {
        auto table = ChipsTable::homeTable();
        table->gameCode = "QX7K2P";
        table->playerName = "Ava";
        return make(std::move(table));
    }

    // A bot duel resumed after a restart (no start-up runs without a start panel's answer).
    std::unique_ptr<ChipsTableState> botDuel()
    {
        // Two seats with the player in seat 1; while this table is open, the shared public seat
        // limit follows maxSeats, and the first test reads 2.
        PublicResumeSettings r;
        r.gameCode = "PUBDUEL";
        r.playerName = "Ava";
        r.seatNr = 1;
        r.maxSeats = 2;
        return make(ChipsTable::resumedPublicTable(r));
    }

    // Only visible labels whose text matches exactly count; a hidden label with the same text is
    // ignored.
    bool noticeShown(QWidget *root, const QString &text)
    {
        for (QLabel *l : root->findChildren<QLabel *>())
            if (l->isVisible() && l->text() == text)
                return true;
        return false;
    }

    // Time moves only when a test calls advance() or sets a new epoch base, so timers fire at
    // exact, repeatable moments.
    ScopedManualClock clock;
    TestDoubles::FakeGameLink link;
    TestDoubles::MemoryStore store;
    TestDoubles::FakeLifecycle lifecycle;
};

TEST_F(TableScreenStateTest, TheBotDuelFollowsTheDayUntilAThemeIsPicked)
{
    // The epoch base is the wanted wall time minus the current monotonic reading, so the wall
    // clock reads 05:59:00 now and then moves forward with each advance().
    clock.clock.setEpochBase(localMs(5, 59) - clock.clock.monotonicMs());
    auto duel = botDuel();
    EXPECT_EQ(duel->tableThemeMode(), TableThemeMode::sunset) << "05:59 is night";
    EXPECT_EQ(SeatValues::publicTableSeatLimit().value(), 2);
    clock.clock.advance(60'000); // 06:00:00
    // At exactly 06:00:00 the duel is still on the night theme, so the switch only shows after the
    // boundary, one second later.
    EXPECT_EQ(duel->tableThemeMode(), TableThemeMode::sunset);
    clock.clock.advance(1'000); // 06:00:01
    EXPECT_EQ(duel->tableThemeMode(), TableThemeMode::responsive);
    // The shared green-seat value follows the responsive day theme while this duel is open.
    EXPECT_TRUE(SeatValues::seatIsGreenTheme().value());
    // Closing the duel before the next case lets the shared seat values go back to their
    // closed-table state, as the limit check further down shows.
    duel.reset();

    // A player who picked "Noir" keeps it through the morning.
    clock.clock.setEpochBase(localMs(5, 59) - clock.clock.monotonicMs());
    auto picked = botDuel();
    // Picking a mode pins it, and the shared green-seat value turns off for the classic dark
    // theme.
    picked->_setTableThemeMode(TableThemeMode::classicDark);
    EXPECT_TRUE(picked->tableThemePinned());
    EXPECT_FALSE(SeatValues::seatIsGreenTheme().value());
    // 62 s takes the clock to 06:00:02, past the point where the unpinned duel above switched, yet
    // the pinned theme stays.
    clock.clock.advance(62'000);
    EXPECT_EQ(picked->tableThemeMode(), TableThemeMode::classicDark);
    picked.reset();
    EXPECT_EQ(SeatValues::publicTableSeatLimit().value(), 10) << "a closed public table resets the limit";

    // Across a suspend the wall clock jumps while the one-shot timer stood still: the resume looks
    // at the time again.
    clock.clock.setEpochBase(localMs(19, 30) - clock.clock.monotonicMs());
    auto evening = botDuel();
    EXPECT_EQ(evening->tableThemeMode(), TableThemeMode::responsive);
    clock.clock.setEpochBase(localMs(21, 0) - clock.clock.monotonicMs());
    // Hidden followed by resumed is the background round trip that makes the screen look at the
    // wall clock again.
    lifecycle.notify(AppLifecycleState::hidden);
    lifecycle.notify(AppLifecycleState::resumed);
    EXPECT_EQ(evening->tableThemeMode(), TableThemeMode::sunset);
}

// A hidden or paused state followed by a resume counts as a trip to the background, and the resume
// rejoins; a plain inactive state does not.
TEST_F(TableScreenStateTest, AResumeRejoinsAtMostOnceInTwoSecondsAndFocusLossIsNoBackground)
{
    auto screen = privateGame();
    auto port = std::make_unique<RecordingStartUp>();
    RecordingStartUp *startUp = port.get();
    screen->setStartUpPort(std::move(port));

    lifecycle.notify(AppLifecycleState::inactive); // the window lost the focus
    lifecycle.notify(AppLifecycleState::resumed);
    // Processing events before the check makes sure that any rejoin the resume queued has already
    // run.
    QCoreApplication::processEvents();
    EXPECT_TRUE(startUp->joins.isEmpty());

    // This is a real background trip: one join with the rejoin flag set and one resumeLink call.
    lifecycle.notify(AppLifecycleState::hidden);
    lifecycle.notify(AppLifecycleState::resumed);
    QCoreApplication::processEvents();
    ASSERT_EQ(startUp->joins, (QList<bool>{true}));
    EXPECT_EQ(startUp->resumes, 1);

    // 1.5 s after the first rejoin, a paused-and-resumed round trip is turned away by the
    // two-second limit.
    clock.clock.advance(1'500);
    lifecycle.notify(AppLifecycleState::paused);
    lifecycle.notify(AppLifecycleState::resumed);
    QCoreApplication::processEvents();
    EXPECT_EQ(startUp->joins.size(), 1) << "1.5 s after the last one";

    // 1500 + 500 = 2000 ms after the last rejoin, a resume is accepted again, so the limit ends at
    // exactly two seconds.
    clock.clock.advance(500);
    lifecycle.notify(AppLifecycleState::paused);
    lifecycle.notify(AppLifecycleState::resumed);
    QCoreApplication::processEvents();
    EXPECT_EQ(startUp->joins.size(), 2);
}

TEST_F(TableScreenStateTest, TheClockBarsControls)
{
    auto screen = privateGame();
    ASSERT_TRUE(screen->clockBar()->isVisible());
    // The badge shows the table's game code with a leading '#'.
    EXPECT_EQ(screen->gameCodeBadge()->text(), QStringLiteral("#QX7K2P"));
    EXPECT_EQ(screen->stopwatchMoveUpButton()->toolTip(), QStringLiteral("Move stopwatch up"));
    EXPECT_TRUE(screen->tableThemeToggle()->isVisible()) << "narrow: the table-theme toggle";
    EXPECT_EQ(screen->tableThemeToggle()->toolTip(), QStringLiteral("Theme: Daylight -> Dark -> Light"));
    EXPECT_FALSE(screen->showStopwatchButton()->isVisible());

    // Moving the stopwatch up collapses the clock bar, and the show-stopwatch button takes its
    // place.
    screen->stopwatchMoveUpButton()->click();
    EXPECT_FALSE(TestDoubles::state(*screen).panelLayout.clockBarExpanded);
    EXPECT_FALSE(screen->clockBar()->isVisible());
    ASSERT_TRUE(screen->showStopwatchButton()->isVisible());
    EXPECT_EQ(screen->showStopwatchButton()->toolTip(), QStringLiteral("Show stopwatch"));
    // The show button restores the expanded clock bar and clears itself away.
    screen->showStopwatchButton()->click();
    EXPECT_TRUE(TestDoubles::state(*screen).panelLayout.clockBarExpanded);
    EXPECT_TRUE(screen->clockBar()->isVisible());

    // The mute toggle: twice leaves the sounds as they were.
    EXPECT_EQ(screen->muteToggle()->toolTip(), QStringLiteral("Mute"));
    screen->muteToggle()->click();
    EXPECT_TRUE(TestDoubles::state(*screen).soundState.soundsMuted);
    EXPECT_EQ(screen->muteToggle()->toolTip(), QStringLiteral("Unmute"));
    screen->muteToggle()->click();
    EXPECT_FALSE(TestDoubles::state(*screen).soundState.soundsMuted);
    EXPECT_EQ(screen->muteToggle()->toolTip(), QStringLiteral("Mute"));

    // Without a game code there is no badge.
    screen->setState([&] { screen->widget().gameCode.clear(); });
    EXPECT_FALSE(screen->gameCodeBadge()->isVisible());
}

TEST_F(TableScreenStateTest, TheClockBarsControlsCoverNoneOfTheClock)
{
    // Narrow windows push the clock's rows below the small controls and above the game-code
    // badge; where there is room (a wide window's 520-wide bar) the rows stay where they are.
    auto screen = privateGame();
    // A tournament: its clock shows the next blind's countdown in the top row too.
    screen->currentClock().setCashGame(false);
    // The widths lie on both sides of the 850 threshold used below; 849 is the widest narrow case.
    for (const int width : {380, 420, 520, 849, 1280}) {
        screen->resize(width, 760);
        QCoreApplication::processEvents();
        ASSERT_TRUE(screen->clockBar()->isVisible()) << width;
        // The controls are the bar's visible direct children other than the clock view itself.
        QList<QWidget *> controls;
        for (QWidget *c : screen->clockBar()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (c != screen->clockView() && c->isVisible())
                controls << c;
        // In every tested width the bar holds at least four visible controls, the game-code badge
        // among them.
        ASSERT_GE(controls.size(), 4) << width; // with the game-code badge
        StopwatchState *clockView = screen->clockView();
        // Only leaf widgets are checked, because a container's rect can rightly span room that
        // sits next to the controls.
        for (QWidget *shown : clockView->findChildren<QWidget *>()) {
            if (!shown->isVisible() || !shown->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty())
                continue;
            // A label covers only the room its text takes; the rest of a stretched label is empty.
            QSize size = shown->size();
            if (qobject_cast<QLabel *>(shown))
                size = size.boundedTo(shown->sizeHint());
            // The leaf's rect is mapped into clock-bar coordinates, the same space as the
            // controls' geometry, since those controls are the bar's direct children.
            const QRect placed(shown->mapTo(screen->clockBar(), QPoint()), size);
            for (QWidget *c : controls)
                EXPECT_FALSE(placed.intersects(c->geometry()))
                    << width << ": " << shown->objectName().toStdString() << " under " << c->objectName().toStdString();
        }
        // The private table's rows start below the bar.
        if (width < 850) {
            // For seats 1 to 10 that are visible and draw something, the top of the card must not
            // sit above the bottom of the clock bar.
            for (int n = 1; n <= 10; ++n) {
                SeatState *seat = screen->seatWidget(n);
                if (seat && seat->isVisible() && seat->drawsSomething()) {
                    EXPECT_GE(seat->geometry().top() + seat->cardRect().top(), screen->clockBar()->geometry().bottom())
                        << width << " seat " << n;
                }
            }
        }
        // At 850 and wider the clock rows are not pushed at all, so both insets stay zero.
        if (width >= 850) {
            EXPECT_EQ(clockView->topInset(), 0) << width;
            EXPECT_EQ(clockView->bottomInset(), 0) << width;
        }
    }
}

TEST_F(TableScreenStateTest, MenuRidesInTheBottomBarAndOpensTheMenuCard)
{
    // With menu animations off, the menu card opens and closes at once, and the visibility checks
    // see the final state.
    ChipsTableState::setMenuAnimationsEnabled(false);
    auto screen = privateGame();
    // The player is marked as holding seat 1; an empty setState only refreshes the screen, so the
    // sit-out bar with its Menu button appears.
    TestDoubles::state(*screen).ownSeat.holdsSeat = true;
    screen->widget().seatNr = 1;
    screen->setState([] {});
    ASSERT_TRUE(screen->sitOutBar()->isVisible());
    ASSERT_TRUE(screen->menuButton()->isVisible());
    // The Menu button lives inside the sit-out bar, so hiding that bar hides the button too.
    EXPECT_TRUE(screen->sitOutBar()->isAncestorOf(screen->menuButton()));
    screen->menuButton()->click();
    EXPECT_TRUE(TestDoubles::state(*screen).panelLayout.menuCardOpen);
    // Opening the menu card leaves the create panel's closed flag alone.
    EXPECT_FALSE(TestDoubles::state(*screen).panelLayout.createPanelClosed);
    ASSERT_TRUE(screen->menuCard());
    EXPECT_TRUE(screen->menuCard()->isVisible());
    EXPECT_FALSE(screen->sitOutBar()->isVisible()) << "the menu card pushes the bottom bar away";

    // The menu card's rotate-turn tells a player who does not manage the game why nothing happens.
    TestDoubles::state(*screen).ownSeat.gameManager = false;
    screen->rotateTurnFromMenuCard();
    EXPECT_TRUE(noticeShown(screen.get(), QStringLiteral("You need to be game manager to use this button.")));
    EXPECT_TRUE(link.frames.isEmpty());
}

TEST_F(TableScreenStateTest, TheLoadingLayerCoversTheScreen)
{
    auto screen = privateGame();
    EXPECT_FALSE(screen->loadingLayer()->isVisible());
    TestDoubles::internals(*screen).setLoadingTrue();
    EXPECT_TRUE(screen->loadingLayer()->isVisible());
    // While it is shown, the loading layer spans the whole screen rect, so it covers every control
    // below it.
    EXPECT_EQ(screen->loadingLayer()->geometry(), screen->rect());
    TestDoubles::internals(*screen).setLoadingFalse();
    EXPECT_FALSE(screen->loadingLayer()->isVisible());
}

} // namespace
