/*
 * Tests StopwatchState, the widget view of a MyStopwatch: the time and countdown formats, the
 * labels and their accessible texts, and the start, pause, reset and stop flows that pass through
 * ClockOverlayDialog confirmations and TopNotice offers of the manager role. The fixture builds a
 * clock whose callbacks only record their names in `calls`, so each test checks the exact order of
 * engine calls that an action makes. configureGame awaits the Answer signal, which lets the test
 * decide when and how the settings page answers. The manual clock drives the tickers and the
 * notice timeouts.
 */
#include "management/stopwatch_state.h"

#include "management/my_stopwatch.h"
#include "manual_clock.h"
#include "platform_doubles.h"
#include "ui/clock_overlay_dialog.h"
#include "ui/globals.h"
#include "ui/top_notice.h"
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCoroSignal>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace {

// Milliseconds in one second, for advancing the manual clock.
constexpr qint64 kSecond = 1000;

// Fires when the test lets a pending settings page answer.
class Answer : public QObject
{
    Q_OBJECT
signals:
    // The flag says whether the settings page was saved, and it becomes configureGame's result.
    void given(bool saved);
};

// It returns an empty string when Qt gives no accessible interface for the widget, so a missing
// interface fails as a text mismatch instead of a crash.
QString accessibleName(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

class GameClockView : public ::testing::Test
{
protected:
    // Each test starts from a cleared store with the paused flag set, so a new clock opens in the
    // PAUSED state.
    void SetUp() override
    {
        MyStopwatch::clearPersistentState(store);
        store.saveBoolToStorage(MyStopwatch::kGamePaused, true);
    }
    // The top notice is global, so it is hidden after each test to keep one test's notice from
    // reaching the next.
    void TearDown() override { Globals::_hideTopNotice(); }

    void makeClock(bool manager, const QString &gameCode = QStringLiteral("AB12"))
    {
        MyStopwatch::Settings s;
        s.gameCode = gameCode;
        s.gameManager = manager;
        MyStopwatch::Callbacks cb;
        // Each recorder is a callback that appends its own name to `calls`, in the order the
        // engine calls them.
        auto record = [this](const char *name) { return [this, name] { calls << QString::fromLatin1(name); }; };
        cb.refreshSeats = record("refreshSeats");
        cb.removeAppBar = record("removeAppBar");
        cb.applyAppBar = record("applyAppBar");
        cb.pauseGame = record("pauseGame");
        cb.startGame = record("startGame");
        cb.resetGame = record("resetGame");
        cb.stopGame = record("stopGame");
        // takeOwnership grants the manager role only while roleTaken is true, so a test can refuse
        // the role.
        cb.takeOwnership = [this] {
            calls << QStringLiteral("takeOwnership");
            // The engine takes the role on this device (a test can stand for a clock without one).
            if (roleTaken)
                clock->setGameManager(true);
        };
        // The coroutine stays suspended until settingsPage emits given, and that flag is what it
        // returns.
        cb.configureGame = [this]() -> QCoro::Task<bool> {
            calls << QStringLiteral("configureGame");
            const bool saved = co_await qCoro(&settingsPage, &Answer::given);
            co_return saved;
        };
        // Sending data always succeeds.
        cb.sendData = [](const QString &) { return true; };
        // When makeClock is called again, this replaces the earlier clock, and the earlier host
        // with its view goes when host is reassigned below.
        clock = std::make_unique<MyStopwatch>(s, cb, store, sc.clock);
        // Events posted while the clock was built are delivered before any view is attached to it.
        QCoreApplication::sendPostedEvents();
        host = std::make_unique<QWidget>();
        host->resize(560, 360);
        QPalette felt = host->palette();
        felt.setColor(QPalette::Window, QColor(0x0E, 0x3B, 0x2E));
        host->setPalette(felt);
        host->setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(host.get());
        // The host owns the view as its parent, hence the raw pointer; it is top-aligned with a
        // stretch below, so it keeps its preferred height.
        view = new StopwatchState(clock.get(), host.get());
        layout->addWidget(view, 0, Qt::AlignHCenter | Qt::AlignTop);
        layout->addStretch(1);
        host->show();
    }

    template <typename T = QLabel>
    T *part(const char *name) const
    {
        // A view child is looked up by its object name, as a QLabel unless another type is given.
        return view->findChild<T *>(QLatin1String(name));
    }
    QString text(const char *name) const { return part(name)->text(); }

    void answerSettings(bool saved)
    {
        emit settingsPage.given(saved);
        // Flushing the posted events lets the suspended configureGame resume before the test
        // checks anything.
        QCoreApplication::sendPostedEvents(); // the awaiting start action resumes
    }

    // The top notice on screen: its text, or nothing.
    static std::optional<QString> noticeText()
    {
        TopNotice *n = Globals::currentNotice();
        // It is nullopt when there is no notice or the notice is hidden, so an expiry shows up as
        // has_value() turning false.
        return n && n->isVisible() ? std::optional<QString>(n->message()) : std::nullopt;
    }
    static bool noticeShows(const QString &text)
    {
        TopNotice *n = Globals::currentNotice();
        if (!n)
            return false;
        // Any label in the notice counts, which includes secondary lines that are not part of
        // message().
        for (QLabel *l : n->findChildren<QLabel *>())
            if (l->text() == text)
                return true;
        return false;
    }
    static void pressNoticeAction()
    {
        TopNotice *n = Globals::currentNotice();
        // A failed ASSERT returns only from this helper; the test itself goes on.
        ASSERT_NE(n, nullptr);
        ASSERT_NE(n->actionButton(), nullptr);
        n->actionButton()->click();
        // Deferred deletes are flushed so that a notice removed with deleteLater is really gone
        // before the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The dialog open over the view, or null when there is none.
    ClockOverlayDialog *dialog() const { return ClockOverlayDialog::openOver(view); }
    void choose(const QString &label)
    {
        ClockOverlayDialog *d = dialog();
        ASSERT_NE(d, nullptr);
        QPushButton *b = d->button(label);
        ASSERT_NE(b, nullptr) << label.toStdString();
        b->click();
        // After the click, the deferred deletes are flushed, so dialog() is null once a choice has
        // closed the dialog.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void grab(QWidget *w, const QString &name)
    {
        // Without this environment variable the grab does nothing, so no test depends on it.
        const QString dir = qEnvironmentVariable("FELTHAVEN_GRAB_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        QCoreApplication::sendPostedEvents(); // pending layout requests, as before a real paint
        EXPECT_TRUE(w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    TestDoubles::MemoryStore store;
    ScopedManualClock sc;
    Answer settingsPage;
    std::unique_ptr<MyStopwatch> clock;
    std::unique_ptr<QWidget> host;
    StopwatchState *view = nullptr;
    QStringList calls;
    bool roleTaken = true;
};

// formatTime pads the hours and lets them grow past 24, so 360000 s is 100 h and reads
// "100:00:00". formattedTime counts minutes without a cap, so 43200 s is 720 min and reads "720 :
// 00", and 1147 s is 19 min 7 s.
TEST(GameClockFormat, TotalTimeAndCountdown)
{
    struct Case
    {
        qint64 seconds;
        const char *total;
        const char *countdown;
    } cases[] = {
        {0, "00:00:00", "00 : 00"},    {65, "00:01:05", "01 : 05"},     {303, "00:05:03", "05 : 03"},
        {1147, "00:19:07", "19 : 07"}, {43200, "12:00:00", "720 : 00"}, {360000, "100:00:00", "6000 : 00"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(StopwatchState::formatTime(c.seconds), QLatin1String(c.total));
        EXPECT_EQ(StopwatchState::formattedTime(c.seconds), QLatin1String(c.countdown));
    }
}

TEST_F(GameClockView, ShowsTheFiguresAndExposesThemToAccessibility)
{
    makeClock(true);
    EXPECT_EQ(text("statusLabel"), QStringLiteral("PAUSED"));
    EXPECT_EQ(text("timeLabel"), QStringLiteral("00:00:00"));
    EXPECT_EQ(text("nextBlindCaption"), QStringLiteral("NEXT BLIND"));
    // A new clock counts down 20 minutes, and its blinds read small / big with the big blind twice
    // the small.
    EXPECT_EQ(text("countdownLabel"), QStringLiteral("20 : 00"));
    EXPECT_EQ(text("blindsLabel"), QStringLiteral("2 / 4"));
    EXPECT_EQ(text("modeLabel"), QStringLiteral("Tournament"));
    EXPECT_FALSE(part<QWidget>("potRow")->isVisibleTo(view));
    grab(host.get(), QStringLiteral("clock_idle"));

    // A small blind of 25 gives "25 / 50"; a pot of 37.5 is shown rounded to 38 and makes the pot
    // row appear.
    clock->setSmallBlind(25);
    clock->setPot(37.5);
    clock->markRunningUi();
    EXPECT_EQ(text("blindsLabel"), QStringLiteral("25 / 50"));
    EXPECT_TRUE(part<QWidget>("potRow")->isVisibleTo(view));
    EXPECT_EQ(text("potLabel"), QStringLiteral("38"));
    EXPECT_EQ(text("statusLabel"), QStringLiteral("LIVE"));

    // Buttons and figures carry their visible texts (or tooltips) as accessible names.
    EXPECT_EQ(accessibleName(view->resetButton()), QStringLiteral("Reset game"));
    EXPECT_EQ(accessibleName(view->stopButton()), QStringLiteral("Stop game"));
    EXPECT_EQ(accessibleName(view->startPauseButton()), QStringLiteral("Pause game"));
    EXPECT_EQ(view->resetButton()->toolTip(), QStringLiteral("Reset game"));
    EXPECT_EQ(view->stopButton()->toolTip(), QStringLiteral("Stop game"));
    // The start/pause button has no tooltip, yet its accessible name still reads "Pause game"
    // while the clock is live.
    EXPECT_TRUE(view->startPauseButton()->toolTip().isEmpty());
    EXPECT_EQ(accessibleName(part("blindsLabel")), QStringLiteral("25 / 50"));
    EXPECT_EQ(accessibleName(part("timeLabel")), QStringLiteral("00:00:00"));
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Game clock"));
    // The description joins status, total time, the next-blind caption with its countdown, blinds,
    // mode and pot, separated by ", ".
    EXPECT_EQ(face->text(QAccessible::Description),
              QStringLiteral("LIVE, 00:00:00, NEXT BLIND 20 : 00, BLINDS 25 / 50, GAME MODE Tournament, POT 38"));
    grab(host.get(), QStringLiteral("clock_live_pot"));

    clock->setPot(0);
    // A pot of zero hides the pot row again.
    EXPECT_FALSE(part<QWidget>("potRow")->isVisibleTo(view));
}

TEST_F(GameClockView, CashGameAndLateRegistrationShowNoCountdown)
{
    makeClock(false);
    // After a late join the blind box shows the interval caption for the 20-minute default in
    // place of a live countdown.
    clock->refresh(); // joined late
    EXPECT_TRUE(part<QWidget>("blindBox")->isVisibleTo(view));
    EXPECT_EQ(text("nextBlindCaption"), QStringLiteral("INTERVAL  20m"));
    EXPECT_FALSE(part("countdownLabel")->isVisibleTo(view));
    grab(host.get(), QStringLiteral("clock_late"));

    clock->setCashGame(true);
    // A cash game hides the whole blind box and names the mode.
    EXPECT_FALSE(part<QWidget>("blindBox")->isVisibleTo(view));
    EXPECT_EQ(text("modeLabel"), QStringLiteral("Cash game"));
    grab(host.get(), QStringLiteral("clock_cash"));
}

TEST_F(GameClockView, ManagerStartsWithDefaultsThenPausesAndStartsAgain)
{
    makeClock(true);
    // A manager's first press opens the start dialog, whose chips sum up the defaults; no callback
    // runs before a choice is made.
    view->startPauseButton()->click();
    ClockOverlayDialog *d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->card()->accessibleDescription(),
              QStringLiteral("Do you want to configure the game now, or start with the default settings?"));
    QStringList chips;
    for (QLabel *l : d->findChildren<QLabel *>())
        chips << l->accessibleName();
    EXPECT_TRUE(chips.contains(QStringLiteral("SB: 2")));
    EXPECT_TRUE(chips.contains(QStringLiteral("20 min")));
    EXPECT_TRUE(chips.contains(QString::fromUtf8("In\u2011app cards")));
    EXPECT_TRUE(calls.isEmpty());
    grab(host.get(), QStringLiteral("clock_start_dialog"));

    choose(QStringLiteral("Use defaults"));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(clock->tickerActive());
    EXPECT_TRUE(clock->totalTimeTimerActive());
    // Using the defaults refreshes the seats, removes the app bar and starts the game, in that
    // order, and stores the paused flag as false.
    EXPECT_EQ(calls, (QStringList{"refreshSeats", "removeAppBar", "startGame"}));
    EXPECT_FALSE(store.getBoolFromStorage(MyStopwatch::kGamePaused));
    EXPECT_EQ(text("statusLabel"), QStringLiteral("LIVE"));

    sc.clock.advance(65 * kSecond);
    EXPECT_EQ(text("timeLabel"), QStringLiteral("00:01:05"));
    // After 65 s the countdown reads 1200 - 65 = 1135 s, that is 18 min 55 s.
    EXPECT_EQ(text("countdownLabel"), QStringLiteral("18 : 55"));
    grab(host.get(), QStringLiteral("clock_running"));

    calls.clear();
    view->startPauseButton()->click();
    EXPECT_EQ(calls, QStringList{"pauseGame"});
    EXPECT_FALSE(clock->tickerActive());
    EXPECT_FALSE(clock->totalTimeTimerActive());
    EXPECT_EQ(text("statusLabel"), QStringLiteral("PAUSED"));
    EXPECT_EQ(accessibleName(view->startPauseButton()), QStringLiteral("Start game"));

    // The start dialog is shown once between resets.
    view->startPauseButton()->click();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(clock->tickerActive());

    // After a reset it is offered again.
    view->resetButton()->click();
    // A confirmed reset stops the ticker and offers the start dialog again.
    choose(QStringLiteral("Reset"));
    EXPECT_FALSE(clock->tickerActive());
    view->startPauseButton()->click();
    EXPECT_NE(dialog(), nullptr);
}

TEST_F(GameClockView, ConfigureFromTheStartDialog)
{
    makeClock(true);
    view->startPauseButton()->click();
    choose(QStringLiteral("Configure"));
    EXPECT_EQ(calls, QStringList{"configureGame"});
    // Closing the settings page without saving starts nothing and leaves the clock unconfigured.
    answerSettings(false); // the settings page was closed without saving
    EXPECT_FALSE(clock->tickerActive());
    EXPECT_FALSE(clock->configured());
    EXPECT_FALSE(calls.contains("startGame"));

    // The next press starts with the settings as they are.
    view->startPauseButton()->click();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(clock->tickerActive());
    EXPECT_TRUE(calls.contains("startGame"));

    // A saved configuration marks the clock configured and starts it.
    view->resetButton()->click();
    choose(QStringLiteral("Reset"));
    calls.clear();
    view->startPauseButton()->click();
    choose(QStringLiteral("Configure"));
    // A saved answer marks the clock configured, and startGame is the last call it makes.
    answerSettings(true);
    EXPECT_TRUE(clock->configured());
    EXPECT_TRUE(clock->tickerActive());
    EXPECT_EQ(calls.last(), QStringLiteral("startGame"));
}

TEST_F(GameClockView, StartDialogDismissedOrViewGoneStartsNothing)
{
    makeClock(true);
    view->startPauseButton()->click();
    ASSERT_NE(dialog(), nullptr);
    // A dismissed start dialog starts nothing.
    dialog()->answer(ClockOverlayDialog::kDismissed);
    EXPECT_FALSE(clock->tickerActive());

    // The view leaves the screen while the settings page is open.
    clock->setStartDialogShown(false);
    view->startPauseButton()->click();
    choose(QStringLiteral("Configure"));
    // The view is deleted while configureGame is still waiting, so the saved answer that follows
    // starts nothing.
    delete view;
    view = nullptr;
    answerSettings(true);
    EXPECT_FALSE(clock->tickerActive());
    EXPECT_FALSE(calls.contains("startGame"));
}

TEST_F(GameClockView, ManagerResetAndStopAskFirst)
{
    makeClock(true);
    // A configured clock starts on the first press with no start dialog, so the game is running
    // before the reset is tried.
    clock->setConfigured(true);
    view->startPauseButton()->click();
    sc.clock.advance(30 * kSecond);

    view->resetButton()->click();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->card()->accessibleName(), QStringLiteral("Reset game?"));
    // Cancelling the reset keeps the game running and never calls resetGame.
    choose(QStringLiteral("Cancel"));
    EXPECT_TRUE(clock->tickerActive());
    EXPECT_FALSE(calls.contains("resetGame"));

    view->stopButton()->click();
    EXPECT_EQ(dialog()->card()->accessibleDescription(), QStringLiteral("Are you sure you want to stop the game?"));
    grab(host.get(), QStringLiteral("clock_stop_dialog"));
    calls.clear();
    choose(QStringLiteral("Stop"));
    // Confirming the stop gives this order of calls, and the view returns to 00:00:00 and PAUSED.
    EXPECT_EQ(calls, (QStringList{"applyAppBar", "resetGame", "refreshSeats", "applyAppBar", "stopGame"}));
    EXPECT_EQ(text("timeLabel"), QStringLiteral("00:00:00"));
    EXPECT_EQ(text("statusLabel"), QStringLiteral("PAUSED"));
}

TEST_F(GameClockView, WithoutAGameCodeTheControlsOnlyAskToCreateOne)
{
    makeClock(true, QString());
    // With no game code, each control opens no dialog and only shows a notice, visible for exactly
    // 2 s: still there at 1999 ms and gone at 2000 ms.
    for (QToolButton *control : {view->startPauseButton(), view->resetButton(), view->stopButton()}) {
        control->click();
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(noticeText(), QStringLiteral("Please create a game first."));
        sc.clock.advance(2 * kSecond - 1);
        EXPECT_TRUE(noticeText().has_value());
        sc.clock.advance(1); // shown for 2 seconds
        EXPECT_FALSE(noticeText().has_value());
    }
    EXPECT_TRUE(calls.isEmpty());
}

// "Become manager" is the answer: the role is taken and the action runs at once, with no
// confirmation dialog and no look at the game code.
TEST_F(GameClockView, OthersAreOfferedTheRoleAndThenTheActionRunsAtOnce)
{
    // The role check comes before the game-code check, so the cases with and without a code run
    // the same calls, with takeOwnership first.
    const struct
    {
        const char *control;
        QString gameCode;
        QString reason;
        QStringList calls;
    } cases[] = {
        {"stop",
         QStringLiteral("AB12"),
         QStringLiteral("Only the game manager can stop the game."),
         {"takeOwnership", "applyAppBar", "resetGame", "refreshSeats", "applyAppBar", "stopGame"}},
        {"stop without a code",
         QString(),
         QStringLiteral("Only the game manager can stop the game."),
         {"takeOwnership", "applyAppBar", "resetGame", "refreshSeats", "applyAppBar", "stopGame"}},
        {"reset",
         QStringLiteral("AB12"),
         QStringLiteral("Only the game manager can reset the game."),
         {"takeOwnership", "resetGame", "refreshSeats", "applyAppBar"}},
        {"reset without a code",
         QString(),
         QStringLiteral("Only the game manager can reset the game."),
         {"takeOwnership", "resetGame", "refreshSeats", "applyAppBar"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.control);
        calls.clear();
        // Each case gets a fresh non-manager clock and view, which replace the ones from the case
        // before.
        makeClock(false, c.gameCode);
        QToolButton *control =
            QString::fromLatin1(c.control).startsWith("stop") ? view->stopButton() : view->resetButton();
        control->click();
        // The notice text is the reason, a blank line, and the question.
        EXPECT_EQ(noticeText(), c.reason + QStringLiteral("\n\nDo you want to become game manager?"));
        EXPECT_EQ(Globals::currentNotice()->actionButton()->text(), QStringLiteral("Become manager"));
        EXPECT_TRUE(noticeShows(QStringLiteral("You need manager access for this action.")));
        EXPECT_TRUE(calls.isEmpty());
        if (c.control == std::string("stop"))
            grab(host.get(), QStringLiteral("clock_role_offer"));
        pressNoticeAction();
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(calls, c.calls);
        // The notice is hidden so that the next case starts without one.
        Globals::_hideTopNotice();
    }
}

TEST_F(GameClockView, ARoleThatWasNotTakenGoesNoFurther)
{
    // When takeOwnership does not grant the role, the action stops there: no dialog and no ticker.
    makeClock(false);
    roleTaken = false;
    view->startPauseButton()->click();
    pressNoticeAction();
    EXPECT_EQ(calls, QStringList{"takeOwnership"});
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(clock->tickerActive());
}

TEST_F(GameClockView, TheRoleOfferClosesByItselfAfterFourSeconds)
{
    makeClock(false);
    view->resetButton()->click();
    // The role offer stays visible up to 3999 ms and closes at 4000 ms without running anything.
    sc.clock.advance(4 * kSecond - 1);
    EXPECT_TRUE(noticeText().has_value());
    sc.clock.advance(1);
    EXPECT_FALSE(noticeText().has_value());
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(GameClockView, OthersPauseARunningGameAfterTakingTheRole)
{
    makeClock(false);
    // A non-manager's clock learns that the game started and ticks along with it.
    clock->listenGameStart(); // the manager started the game
    sc.clock.advance(10 * kSecond);
    calls.clear();
    view->startPauseButton()->click();
    EXPECT_EQ(
        noticeText(),
        QStringLiteral("Only the game manager can start or pause the game.\n\nDo you want to become game manager?"));
    // The offer alone does not pause the running game.
    EXPECT_TRUE(clock->tickerActive());
    pressNoticeAction();
    // Once the role is taken, the pause runs at once, and the 10 s of total time already counted
    // stay on the label.
    EXPECT_EQ(calls, (QStringList{"takeOwnership", "pauseGame"}));
    EXPECT_FALSE(clock->tickerActive());
    EXPECT_EQ(text("timeLabel"), QStringLiteral("00:00:10"));
}

TEST_F(GameClockView, TheViewFollowsANewClockAndSurvivesItsEnd)
{
    makeClock(true);
    auto other = std::make_unique<MyStopwatch>(MyStopwatch::Settings{}, MyStopwatch::Callbacks{}, store, sc.clock);
    other->setSmallBlind(40);
    // After setClock the view shows the new clock's figures, and changes to the old clock no
    // longer reach it.
    view->setClock(other.get());
    EXPECT_EQ(text("blindsLabel"), QStringLiteral("40 / 80"));
    clock->setSmallBlind(7); // the old clock no longer reaches the view
    EXPECT_EQ(text("blindsLabel"), QStringLiteral("40 / 80"));
    other.reset();
    // Once the new clock is destroyed, a press does nothing, and none of the old clock's callbacks
    // run.
    view->startPauseButton()->click(); // no clock: nothing happens
    EXPECT_TRUE(calls.isEmpty());
}

} // namespace

#include "stopwatch_state_test.moc"
