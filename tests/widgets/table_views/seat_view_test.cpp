/*
 * Checks `SeatState`, the widget that shows one seat, against a `Seats` model whose engine
 * callbacks are replaced by recorders. `SeatViewTest` turns animations off and records notices
 * instead of showing them. It runs on a manual clock so that countdowns move only when a test
 * moves time, and it puts the shared seat values back after every test. Most tests change the
 * model and call `refreshState` or `notifyChanged`. They then check the accessible name, the
 * rendered pixels, the recorded engine calls and the frames sent. The later tests drive the player
 * settings page through the seat services, and check how `SeatPlacement`'s memo keeps a placement
 * found for a window.
 */
#include "management/configure_player_state.h"
#include "management/settings_button.h"
#include "manual_clock.h"
#include "stepped_animations.h"
#include "table/public_table_layout.h"
#include "table/seat_placement.h"
#include "table/seat_services.h"
#include "table/seat_shared_values.h"
#include "table/seat_state.h"
#include "table_views_support.h"
#include "test_support.h"
#include "ui/globals.h"
#include "ui/navigation_stack.h"
#include "ui/top_notice.h"
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCoroTask>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

using namespace TableViewsSupport;
using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

// One notice as handed to `showNotice`: how many seconds it stays up, and its text.
struct Notice
{
    int seconds;
    QString text;
};

class SeatViewTest : public ::testing::Test
{
protected:
    // With animations off, a change is drawn at once, so a render right after `refreshState` shows
    // the end state and can be compared.
    void SetUp() override
    {
        SeatState::setAnimationsEnabled(false);
        // The services are reset before `showNotice` is replaced, so every test starts from the
        // same services with only the notice function swapped.
        resetSeatServices();
        seatServices().showNotice = [this](QWidget *, int seconds, const QString &text) {
            notices.append({seconds, text});
        };
    }

    // These seat values are shared by all views and outlive each test, so the ones the tests
    // change are set back here.
    void TearDown() override
    {
        resetSeatServices();
        PublicTableLayout::resetPublicTableLayout();
        SeatValues::setSeatRequestInFlight(false);
        SeatValues::seatIsGreenTheme().set(true);
        SeatValues::publicTableSeatLimit().set(10);
    }

    // A seat of a private game with the engine's callbacks recorded.
    std::unique_ptr<Seats> makeSeat(int n, const QString &gameCode = QStringLiteral("AB12"))
    {
        Seats::Init init;
        init.seatNr = QStringLiteral("Player %1").arg(n);
        init.seatNrInt = n;
        init.gameCode = gameCode;
        init.playerName = QStringLiteral("ava");
        init.stack = 480.0;
        // Every callback appends a line to `calls`, which lets tests check both which engine calls
        // ran and in what order.
        init.updateActivated = [this] { calls << QStringLiteral("updateActivated"); };
        init.seatTakenFunc = [this](int seat) {
            calls << QStringLiteral("seatTakenFunc %1").arg(seat);
            // Returning `seatConfirmedLater` as true makes the view leave the seat untaken,
            // waiting for the server (see `SeatTheServerConfirmsLaterIsNotTakenHere`).
            return seatConfirmedLater;
        };
        init.seatLeftFunc = [this](int seat) { calls << QStringLiteral("seatLeftFunc %1").arg(seat); };
        init.leaveSeat = [this](bool leave) { calls << QStringLiteral("leaveSeat %1").arg(leave); };
        // The link is down until a test brings it up.
        init.linkUp = [this] { return linkUp; };
        init.takeSeat = [this](int seat) {
            calls << QStringLiteral("takeSeat %1").arg(seat);
            // Reports whether the take request was sent; `seatTakenSent` is true unless a test
            // changes it.
            return seatTakenSent;
        };
        // Each frame is recorded, and the send counts as done only while the link is up.
        init.sendData = [this](const QString &frame) {
            sent << frame;
            return linkUp;
        };
        return std::make_unique<Seats>(std::move(init));
    }

    // The least a seat needs to count as occupied here: the flag and a name. The lowercase "ava"
    // is spoken as "Ava".
    static void occupy(Seats &seat)
    {
        seat.occupied = true;
        seat.playerName = QStringLiteral("ava");
    }

    // `count` occupied seats on `table`, their models kept in `models`, each placed in a box like
    // `first`, `step` further right than the one before.
    QList<SeatPlacement::Slot> seatsInARow(QWidget &table, std::vector<std::unique_ptr<Seats>> &models, int count,
                                           const QRectF &first, double step)
    {
        // With `first` at (40,200) and `step` 210, seat 1's card box starts at x 40, seat 2's at
        // 250 and seat 3's at 460. The views are children of `table`, but they read models owned
        // by the caller. Callers declare `models` before `table`, so the views are deleted before
        // the models they point to.
        QList<SeatPlacement::Slot> out;
        for (int n = 1; n <= count; ++n) {
            models.push_back(makeSeat(n));
            occupy(*models.back());
            auto *view = new SeatState(*models.back(), &table);
            view->show();
            SeatPlacement::Slot slot;
            slot.seat = view;
            slot.card = SeatPlacement::cardCentredIn(view, first.translated((n - 1) * step, 0));
            out.append(slot);
        }
        return out;
    }

    // Sized to its own hint, the seat is drawn at its plain size.
    static void show(SeatState &view)
    {
        view.resize(view.sizeHint());
        view.show();
    }

    void connectLink() { linkUp = true; }

    // Timers run on this clock, so the countdown moves only when a test calls
    // `time.clock.advance`.
    ScopedManualClock time;
    bool linkUp = false;
    QList<Notice> notices;
    QStringList calls;
    QStringList sent;
    bool seatConfirmedLater = false;
    bool seatTakenSent = true;
};

// ---------------------------------------------------------------------------------------------
// What a seat shows.

struct StateCase
{
    const char *name;
    // Gets both the model and the view, so that a case can also act on the view, as `turn` does
    // with `resetTimer`.
    std::function<void(Seats &, SeatState &)> setup;
    QString spoken;
    QColor mark;  // a colour that this state draws
    int minMarks; // how many pixels of it at least; 0: none at all
};

// Each case starts from a fresh seat 3, applies its setup, refreshes and renders. It then checks
// the spoken name, at least 500 opaque pixels, and how much of its mark colour is drawn. A
// `minMarks` of 0 means the colour must be absent: an occupied seat that is not to act draws no
// cyan, an own seat in the dark theme no own-seat green, and an all-in seat no cyan.
TEST_F(SeatViewTest, EachStateIsDrawnAndSpoken)
{
    const QColor cyan(0x00, 0xE5, 0xFF);
    const QColor winnerGold(0xFF, 0xD5, 0x4F); // the hand winner's frame and glow
    const QColor gold(0xD4, 0xAF, 0x37);       // the take-seat control's ring and "+"
    const QColor ownGreen(0x24, 0x4B, 0x32);
    const QColor eliminatedRed(0x2A, 0x0A, 0x10);
    const QColor dimmed(0x0E, 0x14, 0x21);
    const std::vector<StateCase> cases = {
        {"empty", [](Seats &s, SeatState &) { s.occupied = false; },
         QStringLiteral("Seat 3, empty, press to take this seat"), gold, 20},
        {"occupied", [](Seats &s, SeatState &) { occupy(s); }, QStringLiteral("Seat 3, Ava, 480 chips"), cyan, 0},
        {"own_seat",
         [](Seats &s, SeatState &) {
             occupy(s);
             s.isMine = true;
         },
         QStringLiteral("Seat 3, Ava, 480 chips, your seat"), ownGreen, 20},
        {"own_seat_dark_theme",
         [](Seats &s, SeatState &) {
             occupy(s);
             s.isMine = true;
             SeatValues::seatIsGreenTheme().set(false);
         },
         QStringLiteral("Seat 3, Ava, 480 chips, your seat"), ownGreen, 0},
        {"turn",
         [](Seats &s, SeatState &v) {
             occupy(s);
             s.isTurn = true;
             s.action = QStringLiteral("BB 4");
             v.resetTimer();
         },
         QStringLiteral("Seat 3, Ava, 480 chips, to act, BB 4"), cyan, 60},
        {"folded",
         [](Seats &s, SeatState &) {
             occupy(s);
             s.folded = true;
             s.isTurn = true; // a folded seat whose turn it still is: no turn bar
             s.action = QStringLiteral("fold");
         },
         QStringLiteral("Seat 3, Ava, 480 chips, folded, fold"), dimmed, 200},
        {"all_in",
         [](Seats &s, SeatState &) {
             occupy(s);
             // All in: with nothing left and 480 put in, the seat is spoken as 0 chips and
             // "all-in".
             s.buyInChips = 0;
             s.chipsPutIn = 480;
             s.action = QStringLiteral("Raise all-in 480");
         },
         QStringLiteral("Seat 3, Ava, 0 chips, all-in, Raise all-in 480"), cyan, 0},
        {"winner",
         [](Seats &s, SeatState &) {
             occupy(s);
             s.winner = true;
             // The stack spoken is `buyInChips`, 960 here, not the amount won.
             s.buyInChips = 960;
             s.action = QStringLiteral("Wins 480");
             s.showdownCards = {QStringLiteral("Ah"), QStringLiteral("Kh")};
         },
         QStringLiteral("Seat 3, Ava, 960 chips, winner, Wins 480"), winnerGold, 100},
        {"sitting_out",
         [](Seats &s, SeatState &) {
             occupy(s);
             s.sittingOut = true;
         },
         QStringLiteral("Seat 3, Ava, 480 chips, sitting out"), dimmed, 200},
        {"eliminated",
         [](Seats &s, SeatState &) {
             occupy(s);
             s.eliminated = true;
             s.winner = true; // an eliminated winner gets no highlight
             s.buyInChips = 0;
         },
         QStringLiteral("Seat 3, Ava, 0 chips, eliminated"), eliminatedRed, 200},
    };
    for (const StateCase &c : cases) {
        // `own_seat_dark_theme` turns the green theme off, so it is set again for every case;
        // otherwise every case after it would draw dark.
        SeatValues::seatIsGreenTheme().set(true);
        auto seat = makeSeat(3);
        SeatState view(*seat);
        // The setup runs before `refreshState`, so the view reads the changed model.
        c.setup(*seat, view);
        view.refreshState();
        show(view);
        const QImage image = render(view);
        savePicture(image, QStringLiteral("seat_%1.png").arg(QString::fromUtf8(c.name)));
        EXPECT_EQ(accessibleName(view), c.spoken) << c.name;
        EXPECT_GT(countOpaque(image), 500) << c.name;
        // A pixel counts as a mark when it is near the colour, as countNear measures with a
        // tolerance of 14.
        const int marks = countNear(image, c.mark, 14);
        if (c.minMarks == 0)
            EXPECT_EQ(marks, 0) << c.name;
        else
            EXPECT_GE(marks, c.minMarks) << c.name;
    }
}

TEST_F(SeatViewTest, ASeatThatChangesDrawsWhatANewSeatDraws)
{
    // One view through a run of changes; after each, it must look exactly like a view made fresh
    // for the same seat (a reused old drawing shows at once).
    // Both in one window wide enough for seats of their plain size.
    QWidget window;
    // The window is 900 wide, so both views get their plain size rather than a narrower one.
    window.resize(900, 400);
    window.show();
    auto seat = makeSeat(4);
    auto *view = new SeatState(*seat, &window);
    view->resize(view->sizeHint());
    view->show();
    // This first render leaves the view with an earlier drawing, so a change that reuses a stale
    // one fails the comparison below.
    render(*view);
    const std::vector<std::pair<const char *, std::function<void()>>> changes = {
        {"taken", [&] { occupy(*seat); }},
        {"stack", [&] { seat->buyInChips = 733; }},
        {"name", [&] { seat->playerName = QStringLiteral("bo"); }},
        {"turn",
         [&] {
             seat->isTurn = true;
             seat->action = QStringLiteral("BB 4");
         }},
        {"folded",
         [&] {
             seat->isTurn = false;
             seat->folded = true;
         }},
        {"theme", [&] { SeatValues::seatIsGreenTheme().set(false); }},
        {"winner",
         [&] {
             seat->folded = false;
             seat->winner = true;
             seat->showdownCards = {QStringLiteral("Ah"), QStringLiteral("Kh")};
         }},
        {"left", [&] { seat->occupied = false; }},
    };
    for (const auto &[name, change] : changes) {
        change();
        view->refreshState();
        view->resize(view->sizeHint()); // (a seat grows with its showdown cards)
        const QImage again = render(*view);
        // The fresh view is made after the change, in the same window, so it differs from `view`
        // only in what it went through; it is destroyed at the end of each pass.
        SeatState fresh(*seat, &window);
        fresh.resize(fresh.sizeHint());
        fresh.show();
        EXPECT_EQ(again, render(fresh)) << name;
    }
}

// While the seat can be taken, the view is a button. Once this device holds a seat, the view
// becomes static text, drops "press to take this seat" and draws nothing.
TEST_F(SeatViewTest, EmptySeatIsAButtonOnlyWhileThisDeviceMayTakeIt)
{
    auto seat = makeSeat(5);
    SeatState view(*seat);
    show(view);
    EXPECT_EQ(accessibleRole(view), int(QAccessible::Button));
    seat->thisDeviceSeated = true;
    view.refreshState();
    EXPECT_EQ(accessibleName(view), QStringLiteral("Seat 5, empty"));
    EXPECT_EQ(accessibleRole(view), int(QAccessible::StaticText));
    EXPECT_EQ(countOpaque(render(view)), 0);
}

TEST_F(SeatViewTest, SeatOutsideTheCurrentLayoutDrawsAndSaysNothing)
{
    // "PUB1" is a public game code, and seat 2 is left out of the 6-seat layout applied below.
    auto seat = makeSeat(2, QStringLiteral("PUB1"));
    occupy(*seat);
    SeatState view(*seat);
    show(view);
    EXPECT_GT(countOpaque(render(view)), 0);
    PublicTableLayout::applyPublicTableLayout(6, true, false);
    EXPECT_EQ(countOpaque(render(view)), 0);
    EXPECT_TRUE(accessibleName(view).isEmpty());
}

TEST_F(SeatViewTest, NamesAreCutAndCapitalised)
{
    auto seat = makeSeat(10);
    occupy(*seat);
    seat->playerName = QStringLiteral("bartholomewjones");
    SeatState view(*seat);
    // "bartholomewjones" is cut to its first 12 letters and capitalised. The name is read without
    // showing the view.
    EXPECT_TRUE(accessibleName(view).startsWith(QStringLiteral("Seat 10, Bartholomewj, ")));
    seat->playerName = QStringLiteral("    ");
    // `notifyChanged` alone is enough for the view to pick up the new name; no `refreshState` is
    // called.
    seat->notifyChanged();
    // A name of only spaces is spoken as "unnamed player".
    EXPECT_TRUE(accessibleName(view).startsWith(QStringLiteral("Seat 10, unnamed player, ")));
}

// ---------------------------------------------------------------------------------------------
// The turn countdown.

TEST_F(SeatViewTest, CountdownTicksOnceASecondAndOnlyDownToZero)
{
    auto seat = makeSeat(1);
    occupy(*seat);
    seat->isTurn = true;
    SeatState view(*seat);
    // Before any reset the countdown already reads its full 30 seconds.
    EXPECT_EQ(view.secondsLeft(), 30);
    view.resetTimer();
    EXPECT_TRUE(view.countdownRunning());
    time.clock.advance(1000);
    EXPECT_EQ(view.secondsLeft(), 29);
    // After one second, 29 are left and the bar is at 29/30 of its length.
    EXPECT_NEAR(view.turnBarFraction(), 29.0 / 30.0, 1e-9);
    // 30 seconds in all: the count reads 0 but is still running.
    time.clock.advance(29'000);
    EXPECT_EQ(view.secondsLeft(), 0);
    EXPECT_TRUE(view.countdownRunning());
    time.clock.advance(1000); // the tick that finds 0 ends it
    EXPECT_FALSE(view.countdownRunning());
    EXPECT_EQ(time.clock.activeTimers(), 0);
    // Once stopped, more time changes neither the seconds nor the bar, which stays at 0.
    time.clock.advance(5000);
    EXPECT_EQ(view.secondsLeft(), 0);
    EXPECT_DOUBLE_EQ(view.turnBarFraction(), 0.0);
}

TEST_F(SeatViewTest, PauseKeepsTheSecondsAndResetRestartsAtThirty)
{
    auto seat = makeSeat(1);
    occupy(*seat);
    seat->isTurn = true;
    SeatState view(*seat);
    view.resetTimer();
    time.clock.advance(7000);
    // Paused after 7 seconds with 23 left; the 5 seconds that follow are not counted.
    view.pauseTimer();
    EXPECT_TRUE(view.countdownPaused());
    EXPECT_FALSE(view.countdownRunning());
    time.clock.advance(5000);
    EXPECT_EQ(view.secondsLeft(), 23);

    view.resetTimer();
    EXPECT_FALSE(view.countdownPaused());
    EXPECT_EQ(view.secondsLeft(), 30);
    // Resetting while running replaces the timer instead of adding another one.
    view.resetTimer(); // a second reset keeps one timer
    EXPECT_EQ(time.clock.activeTimers(), 1);
}

TEST_F(SeatViewTest, RemoveTimerHidesTheBarWhileTheCountdownTicksOn)
{
    auto seat = makeSeat(1);
    occupy(*seat);
    seat->isTurn = true;
    SeatState view(*seat);
    view.resetTimer();
    EXPECT_TRUE(view.turnBarShown());
    // The turn is taken off the model and the bar hidden, but the seconds keep counting: 3 seconds
    // later 27 are left.
    view.removeTimer();
    EXPECT_FALSE(seat->isTurn);
    EXPECT_FALSE(view.turnBarShown());
    EXPECT_TRUE(view.countdownRunning());
    time.clock.advance(3000);
    EXPECT_EQ(view.secondsLeft(), 27);
}

// ---------------------------------------------------------------------------------------------
// Taking and leaving a seat.

TEST_F(SeatViewTest, PressWhileTheLinkIsDownShowsTheServerNoticeAndTakesNothing)
{
    // `linkUp` is false until `connectLink`, so the link is down here. The press must only show a
    // 3-second notice: no engine call, no change to the seat, and no request left in flight or
    // pending.
    auto seat = makeSeat(4);
    SeatState view(*seat);
    view.pressTakeSeat();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].text, QStringLiteral("Not connected to the game server. Please wait a moment and try again."));
    EXPECT_EQ(notices[0].seconds, 3);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(seat->occupied);
    EXPECT_FALSE(seat->isMine);
    EXPECT_FALSE(SeatValues::seatRequestInFlight());
    EXPECT_FALSE(view.takeSeatPending());
}

TEST_F(SeatViewTest, ServerDownNoticeAppearsAtTheTopOfTheWindow)
{
    // Resetting again removes the recording `showNotice`, so the press goes through the
    // application's own notice. `_hideTopNotice` at the end clears it, so no later test finds it.
    resetSeatServices(); // the application's notices; the link counts as down
    QWidget window;
    window.resize(900, 600);
    auto seat = makeSeat(4);
    auto *view = new SeatState(*seat, &window);
    window.show();
    view->pressTakeSeat();
    ASSERT_NE(Globals::currentNotice(), nullptr);
    EXPECT_EQ(Globals::currentNotice()->message(),
              QStringLiteral("Not connected to the game server. Please wait a moment and try again."));
    Globals::_hideTopNotice();
}

TEST_F(SeatViewTest, PressWithoutAGameAsksToCreateOneFirst)
{
    connectLink();
    // An empty game code gives a 2-second notice and no engine call, even with the link up.
    auto seat = makeSeat(4, QString());
    SeatState view(*seat);
    view.pressTakeSeat();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].text, QStringLiteral("Please create a game first."));
    EXPECT_EQ(notices[0].seconds, 2);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(SeatViewTest, TwoPressesInOneFrameTakeTheSeatOnce)
{
    connectLink();
    auto seat = makeSeat(4);
    seat->initialBuyIn = 1500;
    seat->buyInChips = 487.9;
    auto other = makeSeat(6);
    SeatState view(*seat);
    SeatState otherView(*other);
    show(view);

    // A click on the seat's tile, then Space before the next frame, then a press on another seat.
    const QPointF centre(view.width() / 2.0, view.height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, centre, view.mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, view.mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&view, &press);
    QApplication::sendEvent(&view, &release);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(&view, &space);
    otherView.pressTakeSeat();

    // `settle` runs the pending frame, which is where the take is carried out and the pending flag
    // cleared.
    settle();
    EXPECT_TRUE(seat->occupied);
    EXPECT_TRUE(seat->isMine);
    EXPECT_FALSE(other->occupied);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("seatTakenFunc 4"), QStringLiteral("updateActivated"),
                                  QStringLiteral("takeSeat 4")}));
    EXPECT_TRUE(SeatValues::seatRequestInFlight());
    EXPECT_FALSE(view.takeSeatPending()); // settled after the frame

    // Once the device has no seat again the request is over.
    view.thisDeviceSitAlready(false);
    EXPECT_FALSE(SeatValues::seatRequestInFlight());
}

TEST_F(SeatViewTest, SeatTheServerConfirmsLaterIsNotTakenHere)
{
    connectLink();
    seatConfirmedLater = true;
    auto seat = makeSeat(8);
    SeatState view(*seat);
    view.pressTakeSeat();
    settle();
    // With the server to confirm, only `seatTakenFunc` runs and the seat stays empty, yet the
    // request counts as in flight.
    EXPECT_EQ(calls, QStringList{QStringLiteral("seatTakenFunc 8")});
    EXPECT_FALSE(seat->occupied);
    EXPECT_TRUE(SeatValues::seatRequestInFlight());
}

TEST_F(SeatViewTest, LeavingTheOwnSeatRunsTheEngineInOrder)
{
    auto seat = makeSeat(2);
    occupy(*seat);
    seat->isMine = true;
    SeatState view(*seat);
    show(view);
    view.pressLeaveSeat();
    // Leaving calls `updateActivated`, then `leaveSeat` with false (recorded as 0), then
    // `seatLeftFunc` for the seat, and empties the seat.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("updateActivated"), QStringLiteral("leaveSeat 0"),
                                  QStringLiteral("seatLeftFunc 2")}));
    EXPECT_FALSE(seat->occupied);
    EXPECT_FALSE(seat->isMine);

    // Never at a public table, never while the game runs.
    for (const auto &[code, running] :
         {std::pair{QStringLiteral("PUB7"), false}, std::pair{QStringLiteral("AB12"), true}}) {
        calls.clear();
        auto other = makeSeat(3, code);
        occupy(*other);
        other->isMine = true;
        other->isRunning = running;
        SeatState otherView(*other);
        otherView.pressLeaveSeat();
        EXPECT_TRUE(calls.isEmpty()) << code.toStdString();
        EXPECT_TRUE(other->occupied);
    }
}

TEST_F(SeatViewTest, PublicSeatOpensThePlayersProfileUnlessABot)
{
    auto seat = makeSeat(5, QStringLiteral("PUB5"));
    occupy(*seat);
    seat->username = QStringLiteral("ava_77");
    QStringList taps;
    seat->onProfileTap = [&](const QString &name, const std::optional<QString> &username) {
        // Records name and username, with "-" standing for no username, so the test can check what
        // the tap passed.
        taps << name + QLatin1Char('/') + username.value_or(QStringLiteral("-"));
    };
    SeatState view(*seat);
    show(view);
    // A point below the middle of the seat, where the tap opens the profile; the expected tap
    // carries the model's raw name "ava".
    const QPointF centre(view.width() / 2.0, view.height() * 0.6);
    QMouseEvent press(QEvent::MouseButtonPress, centre, view.mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, view.mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&view, &press);
    QApplication::sendEvent(&view, &release);
    EXPECT_EQ(taps, QStringList{QStringLiteral("ava/ava_77")});

    // A bot's profile does not open, and an own seat is not a profile button, so neither adds a
    // tap and exactly one remains.
    seat->bot = true;
    view.pressProfile();
    seat->bot = false;
    seat->isMine = true; // the own card is not a profile button
    QApplication::sendEvent(&view, &press);
    QApplication::sendEvent(&view, &release);
    EXPECT_EQ(taps.size(), 1);
}

// ---------------------------------------------------------------------------------------------
// Player settings.

TEST_F(SeatViewTest, PlayerSettingsRefusedWithoutIndividualSettings)
{
    // With individual settings off, the page is never opened and a 3-second notice is shown
    // instead.
    bool opened = false;
    seatServices().openPlayerSettings = [&](QWidget *,
                                            PlayerSettingsRequest) -> QCoro::Task<std::optional<BoxedReturns>> {
        opened = true;
        co_return std::nullopt;
    };
    auto seat = makeSeat(1);
    seat->individualConfig = false;
    SeatState view(*seat);
    view.navigateAndDisplaySelection();
    EXPECT_FALSE(opened);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].text, QStringLiteral("Individual player settings not allowed in this game"));
    EXPECT_EQ(notices[0].seconds, 3);
}

TEST_F(SeatViewTest, PlayerSettingsSavedWhileRunningOnlyChangeTheBorrowings)
{
    PlayerSettingsRequest seen;
    seatServices().openPlayerSettings = [&](QWidget *,
                                            PlayerSettingsRequest request) -> QCoro::Task<std::optional<BoxedReturns>> {
        seen = request;
        BoxedReturns result;
        result.saved = true;
        // The page hands back 900 chips; the seat is still expected to keep 480, since while the
        // game runs only the borrow list is taken from the result.
        result.buyinChips = 900;
        result.buyinMoney = 40;
        result.borrowList = {{QStringLiteral("Bo"), 10.0}};
        co_return result;
    };
    auto seat = makeSeat(6);
    occupy(*seat);
    seat->isRunning = true;
    seat->action = QStringLiteral("Call 20");
    SeatState view(*seat);
    bool done = false;
    // The coroutine lambda captures nothing and takes its pointers as parameters, so they live in
    // the coroutine's frame after the temporary lambda is gone. `done` lets `waitUntil` see when
    // the call has finished.
    [](SeatState *v, bool *d) -> QCoro::Task<> {
        co_await v->navigateAndDisplaySelection();
        *d = true;
    }(&view, &done);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // Of the engine calls, only `updateActivated` runs; the request carries the seat's number, its
    // label and that the game runs.
    EXPECT_EQ(calls, QStringList{QStringLiteral("updateActivated")});
    EXPECT_EQ(seen.seatNr, 6);
    EXPECT_EQ(seen.seatLabel, QStringLiteral("Player 6"));
    EXPECT_TRUE(seen.isRunning);
    EXPECT_DOUBLE_EQ(seat->buyInChips, 480.0);
    EXPECT_EQ(seat->borrowList.value(QStringLiteral("Bo")), 10.0);
    EXPECT_EQ(view.action(), QStringLiteral("Call 20")); // refreshed after applying
}

TEST_F(SeatViewTest, PlayerSettingsPageOpensOverTheTableAndCancelChangesNothing)
{
    // The real page builder is used, so the page is pushed onto the navigation stack over the
    // table.
    seatServices().openPlayerSettings = &openConfigurePlayer; // as the table screen's builder wires it
    NavigationStack pages;
    auto *table = new QWidget;
    pages.push(table);
    auto seat = makeSeat(3);
    occupy(*seat);
    seat->borrowList = {{QStringLiteral("Bo"), 50.0}};
    auto *view = new SeatState(*seat, table);
    pages.resize(400, 600);
    pages.show();
    bool done = false;
    [](SeatState *v, bool *d) -> QCoro::Task<> {
        co_await v->navigateAndDisplaySelection();
        *d = true;
    }(view, &done);
    // The page is pushed before the call first waits, so it is already on top and `done` is still
    // false.
    ASSERT_EQ(pages.depth(), 2);
    auto *page = qobject_cast<ConfigurePlayerState *>(pages.top());
    ASSERT_NE(page, nullptr);
    // The page is made from the seat's figures and reaches the link through the seat.
    EXPECT_EQ(page->element().seatNrInt, 3);
    EXPECT_DOUBLE_EQ(page->element().seatBuyInChips, 480.0);
    // Each borrowing is listed as "From <name>: <amount>" with one decimal.
    EXPECT_EQ(page->recordedBorrowLines(), QStringList{QStringLiteral("From Bo: 50.0")});
    ASSERT_TRUE(page->element().sendData);
    EXPECT_FALSE(done);
    // Cancelling pops the page and finishes the call; nothing is sent and the seat keeps its stack
    // and borrowings.
    page->cancelButton()->click();
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(pages.depth(), 1);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_DOUBLE_EQ(seat->buyInChips, 480.0);
    EXPECT_EQ(seat->borrowList.size(), 1);
}

// ---------------------------------------------------------------------------------------------
// A row of seats, as a reviewer sees them.

TEST_F(SeatViewTest, SeatRowPicture)
{
    // Declared before the felt, so the views (children of the felt) are deleted before the models
    // they read.
    std::vector<std::unique_ptr<Seats>> models;
    const char *names[] = {"Ava", "Bo", "", "Dmitri", "Eliška", "Farah", "Gus", "Hana", "Ines", "Jun"};
    TableViewsSupport::Felt felt;
    auto *grid = new QGridLayout(&felt);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setSpacing(4);
    std::vector<SeatState *> views;
    for (int n = 1; n <= 10; ++n) {
        auto seat = makeSeat(n);
        // Every seat but 3 is marked as held by this device, so seat 3 alone is offered to take.
        seat->thisDeviceSeated = n != 3; // seat 3 stays open to take
        if (n != 3) {
            occupy(*seat);
            seat->playerName = QString::fromUtf8(names[n - 1]);
            // Stacks of 300 + 45n: seat 1 has 345, seat 2 390, seat 5 525 and seat 9 705, as the
            // spoken names expect.
            seat->buyInChips = 300 + 45 * n;
        }
        switch (n) {
        case 1:
            seat->isMine = true;
            seat->action = QStringLiteral("Call 40");
            break;
        case 2:
            seat->isTurn = true;
            seat->action = QStringLiteral("BB 20");
            break;
        case 4:
            seat->folded = true;
            seat->action = QStringLiteral("fold");
            break;
        case 5:
            seat->winner = true;
            seat->action = QStringLiteral("Wins 640");
            seat->showdownCards = {QStringLiteral("Qs"), QStringLiteral("Qd")};
            break;
        case 6:
            seat->buyInChips = 0;
            seat->chipsPutIn = 580;
            seat->action = QStringLiteral("Raise all-in 580");
            seat->showdownCards = {QStringLiteral("Ts"), QStringLiteral("9s")};
            break;
        case 7:
            seat->sittingOut = true;
            break;
        case 8:
            seat->eliminated = true;
            seat->buyInChips = 0;
            seat->action = QStringLiteral("Lost 660");
            break;
        case 9:
            seat->isSmallBlind = true;
            seat->action = QStringLiteral("SB 10");
            break;
        case 10:
            seat->action = QStringLiteral("Raise to 80");
            break;
        }
        auto *view = new SeatState(*seat, &felt);
        view->refreshState();
        // Only the seat whose turn it is starts its countdown.
        if (seat->isTurn)
            view->resetTimer();
        // Two rows of five: seat n goes to row (n-1)/5 and column (n-1)%5, so seat 7 is at row 1,
        // column 1.
        grid->addWidget(view, (n - 1) / 5, (n - 1) % 5);
        views.push_back(view);
        models.push_back(std::move(seat));
    }
    // 9 of the 30 seconds are used, so seat 2 shows 21 left.
    time.clock.advance(9000); // seat 2 has used 9 s of its turn
    felt.resize(felt.sizeHint());
    felt.show();
    const QImage row = felt.grab().toImage();
    const QString path = savePicture(row, QStringLiteral("seat_row.png"));
    EXPECT_FALSE(row.isNull()) << path.toStdString();

    EXPECT_EQ(accessibleName(*views[0]), QStringLiteral("Seat 1, Ava, 345 chips, your seat, Call 40"));
    EXPECT_EQ(accessibleName(*views[1]), QStringLiteral("Seat 2, Bo, 390 chips, to act, BB 20"));
    EXPECT_EQ(accessibleName(*views[2]), QStringLiteral("Seat 3, empty, press to take this seat"));
    EXPECT_EQ(accessibleName(*views[4]), QStringLiteral("Seat 5, Eliška, 525 chips, winner, Wins 640"));
    EXPECT_EQ(accessibleName(*views[5]), QStringLiteral("Seat 6, Farah, 0 chips, all-in, Raise all-in 580"));
    EXPECT_EQ(accessibleName(*views[7]), QStringLiteral("Seat 8, Hana, 0 chips, eliminated, Lost 660"));
    EXPECT_EQ(accessibleName(*views[8]), QStringLiteral("Seat 9, Ines, 705 chips, small blind, SB 10"));
    EXPECT_EQ(views[1]->secondsLeft(), 21);
}

TEST_F(SeatViewTest, FaceTableSeatsCarryTheCameraTile)
{
    std::vector<std::unique_ptr<Seats>> models;
    TableViewsSupport::Felt felt;
    auto *row = new QHBoxLayout(&felt);
    row->setContentsMargins(12, 12, 12, 12);
    std::vector<SeatState *> views;
    const int seatsAtTable[] = {1, 3, 5, 6};
    for (int n : seatsAtTable) {
        auto seat = makeSeat(n, QStringLiteral("PUB6X"));
        occupy(*seat);
        // The name is picked by how many views exist so far, so seats 1, 3, 5 and 6 get mia, noor,
        // oscar and pia in turn.
        seat->playerName = QStringList{QStringLiteral("mia"), QStringLiteral("noor"), QStringLiteral("oscar"),
                                       QStringLiteral("pia")}[int(views.size())];
        // A profile callback is set so the seats behave as public seats that can open a profile.
        seat->onProfileTap = [](const QString &, const std::optional<QString> &) {};
        if (n == 3) {
            seat->winner = true;
            seat->action = QStringLiteral("Wins 120");
            seat->showdownCards = {QStringLiteral("Ac"), QStringLiteral("Ad")};
        } else if (n == 5) {
            seat->winner = true;
            seat->eliminated = true; // a winner who is out: the trophy on the tile, no highlight
            seat->buyInChips = 0;
        } else if (n == 6) {
            seat->isMine = true;
            seat->isTurn = true;
        }
        auto *view = new SeatState(*seat, &felt);
        view->refreshState();
        row->addWidget(view);
        views.push_back(view);
        models.push_back(std::move(seat));
    }
    // The plain height is taken before the layout with faces is applied, so the growth can be
    // measured.
    const int plainHeight = views[0]->sizeHint().height();
    PublicTableLayout::applyPublicTableLayout(6, true, true);
    EXPECT_GT(views[0]->sizeHint().height(), plainHeight); // the tile sits above the HUD
    felt.resize(felt.sizeHint());
    felt.show();
    savePicture(felt.grab().toImage(), QStringLiteral("seat_row_faces.png"));
    EXPECT_EQ(accessibleName(*views[1]), QStringLiteral("Seat 3, Noor, 480 chips, winner, Wins 120"));
    EXPECT_EQ(accessibleName(*views[2]), QStringLiteral("Seat 5, Oscar, 0 chips, eliminated"));
    EXPECT_EQ(accessibleName(*views[3]), QStringLiteral("Seat 6, Pia, 480 chips, your seat, to act"));
}

// Where held seats go is found once for a window and its seats and kept in the table's memo, one
// placement at a time: every layout of that window takes it from there and puts each seat where a
// fresh search would. A layout for another window does not take it; asked about a new window, the
// memo lets the old placement go, and keeps none where the window does not hold the seats.
TEST_F(SeatViewTest, AHeldPlacementLastsAsLongAsItsWindow)
{
    std::vector<std::unique_ptr<Seats>> models;
    QWidget table;
    table.resize(900, 600);
    // Four seats whose 160x200 card boxes start at x 40 and step 210 to the right.
    const QList<SeatPlacement::Slot> seatSlots = seatsInARow(table, models, 4, QRectF(40, 200, 160, 200), 210);
    const auto places = [&] {
        QList<QRect> out;
        for (const SeatPlacement::Slot &slot : std::as_const(seatSlots))
            out.append(slot.seat->geometry());
        return out;
    };
    constexpr auto around = SeatPlacement::Arrangement::aroundTable;
    const QRectF wide(0, 0, 900, 600);
    const QRectF narrow(0, 0, 780, 600);

    SeatPlacement::HeldMemo memo;
    ASSERT_TRUE(SeatPlacement::holdsAtLargest(seatSlots, nullptr, {}, wide, around, &memo));
    ASSERT_TRUE(memo.placement);
    // A weak pointer shows when the memo lets this placement go without keeping it alive.
    const std::weak_ptr<const SeatPlacement::HeldPlacement> kept = memo.placement;
    // `place` without a memo searches afresh; its result is what the memo must reproduce.
    SeatPlacement::place(seatSlots, nullptr, {}, wide, around);
    const QList<QRect> sought = places();
    // Moving to the narrow window first makes sure that a match below comes from the memo, not
    // from the seats being left where they were.
    SeatPlacement::place(seatSlots, nullptr, {}, narrow, around);
    ASSERT_NE(places(), sought) << "the narrow window moves the seats";
    SeatPlacement::place(seatSlots, nullptr, {}, wide, around, nullptr, &memo);
    EXPECT_EQ(places(), sought);
    EXPECT_TRUE(SeatPlacement::holdsAtLargest(seatSlots, nullptr, {}, wide, around, &memo));
    EXPECT_EQ(memo.placement, kept.lock()) << "asked again for the same window, the memo keeps its placement";

    // Handed the memo of the wide window, a layout of the narrow one seeks where the seats go.
    SeatPlacement::place(seatSlots, nullptr, {}, narrow, around);
    const QList<QRect> narrowSought = places();
    // The seats are placed for the wide window first, so the narrow result below can only come
    // from a new search, since the memo is for another window.
    SeatPlacement::place(seatSlots, nullptr, {}, wide, around);
    SeatPlacement::place(seatSlots, nullptr, {}, narrow, around, nullptr, &memo);
    EXPECT_EQ(places(), narrowSought);

    // Asked about the narrow window, the memo keeps its placement alone.
    ASSERT_TRUE(SeatPlacement::holdsAtLargest(seatSlots, nullptr, {}, narrow, around, &memo));
    // Asked about the narrow window, the memo dropped the wide placement: nothing else held it, so
    // it is gone.
    EXPECT_TRUE(kept.expired());
    ASSERT_TRUE(memo.placement);
    SeatPlacement::place(seatSlots, nullptr, {}, wide, around);
    SeatPlacement::place(seatSlots, nullptr, {}, narrow, around, nullptr, &memo);
    EXPECT_EQ(places(), narrowSought);

    // A control's room given twice (where it stands and where it comes) is the same window.
    const QRectF bar(0, 560, 780, 40);
    ASSERT_TRUE(SeatPlacement::holdsAtLargest(seatSlots, nullptr, {bar}, narrow, around, &memo));
    const std::weak_ptr<const SeatPlacement::HeldPlacement> withBar = memo.placement;
    // The same bar given twice must give back the very same placement object.
    EXPECT_TRUE(SeatPlacement::holdsAtLargest(seatSlots, nullptr, {bar, bar}, narrow, around, &memo));
    EXPECT_EQ(memo.placement, withBar.lock());

    // A window too small for four seats holds none, and the memo keeps no placement.
    EXPECT_FALSE(SeatPlacement::holdsAtLargest(seatSlots, nullptr, {}, QRectF(0, 0, 120, 120), around, &memo));
    // A failed hold also clears the memo.
    EXPECT_FALSE(memo.placement);
}

// A seat grows or shrinks over a few frames as the window crosses into narrow or wide. Placed at
// its largest, it is placed for the size it comes to, from the first frame to the last, so that a
// table does not seek room for its seats again at every frame.
TEST_F(SeatViewTest, ASeatGrowingWithTheWindowIsPlacedForTheSizeItComesTo)
{
    SteppedAnimations frames;
    // `SetUp` turned animations off; this test needs the scale change to run over frames, driven
    // by `frames`.
    SeatState::setAnimationsEnabled(true);
    std::vector<std::unique_ptr<Seats>> models;
    QWidget table;
    table.resize(900, 600);
    table.show();
    const QList<SeatPlacement::Slot> seatSlots = seatsInARow(table, models, 3, QRectF(20, 200, 200, 240), 230);
    SeatState *seat = seatSlots.first().seat;
    const double wideScale = seat->paintInputAt(1.0).scale;
    // The narrow scale is the wide one times the factor for a 700-wide window; the assert checks
    // that this really grows the seat.
    const double narrowScale = wideScale * SeatState::occupiedSeatScale(700, false);
    ASSERT_GT(narrowScale, wideScale + 0.05);

    table.resize(700, 600);
    ASSERT_TRUE(seat->isChangingScale());
    // Frame by frame until the seat has begun to grow.
    do
        frames.step(16);
    while (seat->isChangingScale() && seat->paintInputAt(1.0).scale <= wideScale + 1e-9);
    ASSERT_TRUE(seat->isChangingScale());
    const double now = seat->paintInputAt(1.0).scale;
    EXPECT_GT(now, wideScale);
    EXPECT_LT(now, narrowScale);
    // Mid-change, `largestInputAt` already reports the scale the seat is heading for.
    EXPECT_DOUBLE_EQ(seat->largestInputAt(1.0).scale, narrowScale);

    const QRectF room(0, 0, 700, 600);
    SeatPlacement::HeldMemo memo;
    ASSERT_TRUE(
        SeatPlacement::holdsAtLargest(seatSlots, nullptr, {}, room, SeatPlacement::Arrangement::aroundTable, &memo));
    const std::weak_ptr<const SeatPlacement::HeldPlacement> midway = memo.placement;
    ASSERT_FALSE(midway.expired());
    // Runs the animation to its end, so that the check below is made on the seat at rest.
    while (seat->isChangingScale())
        frames.step(16);
    // At rest the seat is drawn at the size it was placed for, and the table's answer still holds.
    EXPECT_DOUBLE_EQ(seat->paintInputAt(1.0).scale, narrowScale);
    EXPECT_DOUBLE_EQ(seat->largestInputAt(1.0).scale, narrowScale);
    ASSERT_TRUE(
        SeatPlacement::holdsAtLargest(seatSlots, nullptr, {}, room, SeatPlacement::Arrangement::aroundTable, &memo));
    EXPECT_EQ(memo.placement, midway.lock()) << "the seats were sought room for again as they grew";
}

} // namespace
