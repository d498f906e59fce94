/*
 * Tests the betting panel at a table. makeModel builds a GameAction whose engine callbacks record
 * each call, raise and fold into engine, and makePanel mounts an ActionPanel on a painted felt
 * with services that record sent frames and notices. Each test then starts turns through the
 * panel's state, taps or keys the widgets, and checks texts, accessible names, slider steps, the
 * countdown on the manual clock and the pixels the window shows. linkUp is shared by the
 * callbacks, whose return it becomes, and by sendData, which records nothing while it is false.
 * The link fixture swaps the recording link for a WebSocketManager on a game-server double, so a
 * fold also travels as a real frame.
 */
#include "game_server_double.h"
#include "manual_clock.h"
#include "startup/web_socket_manager.h"
#include "table/game_action.h"
#include "table/game_action_state.h"
#include "table/panel/action_panel.h"
#include "table/panel/action_panel_parts.h"
#include "table/panel/sheet_backdrop.h"
#include "table/seat_services.h"
#include "table/seat_shared_values.h"
#include "test_support.h"
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

using TestingSupport::waitUntil;

namespace {

// One recorded engine callback. what is "call", "raise" or "fold"; a fold records only its seat
// and leaves the figures at zero.
struct EngineCall
{
    std::string what;
    int seat = 0;
    qint64 amount = 0;
    qint64 remaining = 0;
    bool allIn = false;
};

// The table behind the panel for its pictures.
class Felt : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The radius is the longer side, so the gradient runs from the light centre to a darker colour
    // towards the corners, giving the pictures a backdrop that is not flat.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QRadialGradient g(rect().center(), std::max(width(), height()));
        g.setColorAt(0, QColor(0x1D, 0x6B, 0x4A));
        g.setColorAt(1, QColor(0x0B, 0x2E, 0x22));
        p.fillRect(rect(), g);
    }
};

// An opaque patch of one colour.
class Patch : public QWidget
{
public:
    explicit Patch(QWidget *parent)
        : QWidget(parent)
    {
        // Qt is told the patch paints every pixel itself, so nothing behind it is drawn first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // Public so a test can change it and call update() to alter what lies beneath the sheet.
    QColor colour = QColor(0x30, 0xC0, 0x60);

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), colour); }
};

// A negative x means the widget's centre. Press and release go straight to the widget through
// sendEvent, so the click has taken effect when this returns.
void tap(QWidget *widget, QPoint at = QPoint(-1, -1))
{
    const QPointF pos = at.x() < 0 ? QPointF(widget->rect().center()) : QPointF(at);
    const QPointF global = widget->mapToGlobal(pos);
    QMouseEvent press(QEvent::MouseButtonPress, pos, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Only a press is sent; the slider acts on the press alone.
void key(QWidget *widget, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// Empty when the widget has no accessible interface, so a missing interface fails the comparison
// instead of crashing.
QString a11yName(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

QString outputPath(const QString &name)
{
    // mkpath succeeds when the directory already exists, so each save can call this.
    QDir().mkpath(QStringLiteral(ACTION_PANEL_OUTPUT_DIR));
    return QStringLiteral(ACTION_PANEL_OUTPUT_DIR "/") + name + QStringLiteral(".png");
}

class ActionPanelTest : public ::testing::Test
{
protected:
    // The hole-card visibility setting outlives a test, so each test starts and ends with cards
    // shown and a test that hides them leaks nothing.
    void SetUp() override { HoleCardsVisibility::holeCardsHidden().set(false); }
    void TearDown() override
    {
        // The panel is a child of host, so this destroys it before the model and the recorded
        // lists it was built on.
        host.reset();
        HoleCardsVisibility::holeCardsHidden().set(false);
    }

    // The engine's model, with recording callbacks.
    void makeModel(bool withCards = true)
    {
        GameAction::Init init;
        init.seatNr = 5;
        init.smallBlind = 10;
        init.gameCode = QStringLiteral("H4RT");
        // The padding is kept on purpose: the label shows the name trimmed, while the link test
        // checks that the wire frame carries it unchanged.
        init.playerName = QStringLiteral("  Ava  ");
        init.withCards = withCards;
        // Read at each use, so startTurn changes the stack the engine reports without rebuilding
        // the model.
        init.stackSource = [this] { return engineStack; };
        // The callback's result is the engine's success; with linkUp false the call is recorded
        // but reported as failed. The last flag is ignored.
        init.call = [this](int seat, qint64 amount, qint64 remaining, bool allIn, bool) {
            engine.push_back({"call", seat, amount, remaining, allIn});
            return linkUp;
        };
        init.raise = [this](int seat, qint64 amount, qint64 remaining, bool allIn, bool) {
            engine.push_back({"raise", seat, amount, remaining, allIn});
            return linkUp;
        };
        init.fold = [this](int seat) { engine.push_back({"fold", seat}); };
        model = std::make_unique<GameAction>(std::move(init));
    }

    // The panel with a recording link, on a felt, 420 wide.
    void makePanel(bool withCards = true)
    {
        makeModel(withCards);
        ActionPanelServices services;
        services.sendData = [this](const QString &frame) {
            // A refused frame is not recorded, so sent holds only frames the link took.
            if (!linkUp)
                return false;
            sent.append(frame);
            return true;
        };
        services.isConnected = [this] { return linkUp; };
        // Recorded as "seconds|text", e.g. "3|" followed by the down notice for a failed fold.
        services.showNotice = [this](QWidget *, int seconds, const QString &text) {
            notices.append(QStringLiteral("%1|%2").arg(seconds).arg(text));
        };
        mountPanel(std::move(services));
    }

    void mountPanel(ActionPanelServices services)
    {
        host = std::make_unique<Felt>();
        auto *layout = new QVBoxLayout(host.get());
        // The 40-pixel top margin leaves felt above the panel in every picture; the host's height
        // is always 40 plus the panel's size hint.
        layout->setContentsMargins(0, 40, 0, 0);
        panel = new ActionPanel(*model, std::move(services), clock, host.get());
        layout->addWidget(panel);
        host->resize(420, 40 + panel->sizeHint().height());
        host->show();
        QApplication::processEvents();
    }

    // A turn as the engine starts it.
    void startTurn(qint64 stack, qint64 currentBet, qint64 pot, qint64 putIn = 0, bool canOnlyCall = false)
    {
        // The order matters: the figures are written first, the bet floor is recomputed from them,
        // and only then are the timer and the shown state refreshed. startTurn(480, 40, 120) thus
        // shows Call 40 and Raise to 80.
        engineStack = stack;
        model->currentBet = currentBet;
        model->pot = pot;
        model->chipsPutIn = putIn;
        model->canOnlyCall = canOnlyCall;
        panel->state().recomputeBetFloor();
        panel->state().startTurnTimer();
        panel->state().refreshState();
        relayout();
    }

    void relayout()
    {
        // Events run before the resize so the size hint reflects the refresh, and after it so the
        // new layout is painted.
        QApplication::processEvents();
        host->resize(420, 40 + panel->sizeHint().height());
        QApplication::processEvents();
    }

    void save(const QString &name, int width = 420)
    {
        QApplication::processEvents();
        host->resize(width, 40 + panel->sizeHint().height());
        QApplication::processEvents();
        const QString path = outputPath(name);
        // An ASSERT inside a helper only leaves the helper; the test goes on with its checks.
        ASSERT_TRUE(host->grab().save(path)) << path.toStdString();
    }

    // Hole cards, the flop and the turn, written as the engine writes them: into the model (which
    // every refresh copies from) and into the panel's state.
    void dealCards()
    {
        const QStringList flop{QStringLiteral("Qs"), QStringLiteral("Jh"), QStringLiteral("2c")};
        // The model gets the flop and turn as well, since each refresh copies from it; only the
        // flop and turn are set visible, the river not.
        model->flopCards = flop;
        model->turnCard = QStringLiteral("Td");
        panel->state().setHoleCards({QStringLiteral("Ah"), QStringLiteral("Kd")});
        panel->state().setBoard(flop, QStringLiteral("Td"), std::nullopt);
        panel->state().setBoardVisibility(true, false, true);
    }

    ManualClock clock;
    qint64 engineStack = 500;
    std::vector<EngineCall> engine;
    QStringList sent;
    QStringList notices;
    bool linkUp = true;
    std::unique_ptr<GameAction> model;
    std::unique_ptr<Felt> host;
    ActionPanel *panel = nullptr;
};

TEST_F(ActionPanelTest, CallFacingABet)
{
    makePanel();
    dealCards();
    // Stack 480 facing a bet of 40 into a pot of 120: the smallest raise is to 80 and calling
    // leaves 480 − 40 = 440.
    startTurn(480, 40, 120);
    save(QStringLiteral("call_facing_a_bet"));

    EXPECT_EQ(panel->playerNameLabel()->text(), QStringLiteral("Ava"));
    EXPECT_EQ(panel->timerChip()->value(), QStringLiteral("30s"));
    EXPECT_EQ(panel->potChip()->value(), QStringLiteral("120"));
    EXPECT_EQ(panel->stackChip()->value(), QStringLiteral("480"));
    EXPECT_FALSE(panel->toCallChip()->isHidden());
    EXPECT_EQ(panel->toCallChip()->value(), QStringLiteral("40"));
    EXPECT_EQ(panel->sizerTitle()->text(), QStringLiteral("Raise to"));
    EXPECT_EQ(panel->amountLabel()->text(), QStringLiteral("80"));
    EXPECT_EQ(panel->betButton()->text(), QStringLiteral("Raise to 80"));
    EXPECT_EQ(panel->checkOrCallButton()->text(), QStringLiteral("Call 40"));
    EXPECT_EQ(panel->foldButton()->text(), QStringLiteral("Fold"));
    EXPECT_TRUE(panel->noticeSection()->isHidden());

    // A double click: one call goes to the engine, then every action button is off.
    tap(panel->checkOrCallButton());
    // The second tap on call and the fold tap after it reach the engine not at all, as the size of
    // one below shows.
    tap(panel->checkOrCallButton());
    tap(panel->foldButton());
    ASSERT_EQ(engine.size(), 1u);
    EXPECT_EQ(engine[0].what, "call");
    EXPECT_EQ(engine[0].seat, 5);
    EXPECT_EQ(engine[0].amount, 40);
    EXPECT_EQ(engine[0].remaining, 440);
    EXPECT_FALSE(engine[0].allIn);
    // A call goes to the engine callback only; nothing passes through sendData.
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(panel->checkOrCallButton()->isEnabled());
    EXPECT_FALSE(panel->betButton()->isEnabled());
    EXPECT_FALSE(panel->foldButton()->isEnabled());
    save(QStringLiteral("after_acting"));

    // The next turn turns them on again.
    startTurn(440, 0, 200);
    EXPECT_TRUE(panel->checkOrCallButton()->isEnabled());
    EXPECT_EQ(panel->checkOrCallButton()->text(), QStringLiteral("Check"));
}

TEST_F(ActionPanelTest, CheckThenAllInFromTheKeyboard)
{
    makePanel();
    dealCards();
    // Stack 500 and no bet: the floor is 20, twice the small blind of 10, and the sizer is titled
    // Bet.
    startTurn(500, 0, 30);
    save(QStringLiteral("check"));
    EXPECT_EQ(panel->checkOrCallButton()->text(), QStringLiteral("Check"));
    EXPECT_TRUE(panel->toCallChip()->isHidden());
    EXPECT_EQ(panel->sizerTitle()->text(), QStringLiteral("Bet"));
    EXPECT_EQ(panel->amountLabel()->text(), QStringLiteral("20"));

    key(panel->betSlider(), Qt::Key_Right); // one step of (500 - 20) / 40 = 12 chips
    EXPECT_EQ(panel->amountLabel()->text(), QStringLiteral("32"));
    // End moves to the full stack, which the label shows as all-in while the button keeps the
    // plain amount.
    key(panel->betSlider(), Qt::Key_End);
    EXPECT_EQ(panel->amountLabel()->text(), QStringLiteral("All-in 500"));
    EXPECT_EQ(panel->betButton()->text(), QStringLiteral("Bet 500"));
    EXPECT_EQ(panel->betButton()->accessibleDescription(), QStringLiteral("All-in"));

    // Drag the thumb to the right end to show its label.
    BetSlider *slider = panel->betSlider();
    // Two pixels in from the right edge, at half height, so the press lands at the top of the
    // range.
    const QPointF end(slider->width() - 2, slider->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, end, slider->mapToGlobal(end), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(slider, &press);
    EXPECT_TRUE(slider->isSliderDown());
    // The thumb's label appears only while the slider is held down, so it is checked and pictured
    // before the release.
    EXPECT_EQ(slider->figures().sliderLabel(), QStringLiteral("All in"));
    save(QStringLiteral("all_in"));
    QMouseEvent release(QEvent::MouseButtonRelease, end, slider->mapToGlobal(end), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(slider, &release);

    tap(panel->betButton());
    // The second tap is ignored; the single raise sends the whole stack and leaves 0.
    tap(panel->betButton());
    ASSERT_EQ(engine.size(), 1u);
    EXPECT_EQ(engine[0].what, "raise");
    EXPECT_EQ(engine[0].amount, 500);
    EXPECT_EQ(engine[0].remaining, 0);
    EXPECT_TRUE(engine[0].allIn);
}

TEST_F(ActionPanelTest, DraggingSnapsToWholeChipsThatTheButtonSends)
{
    makePanel(false);
    startTurn(100, 0, 10); // floor 20, 40 steps of 2
    // The small blind changes between two turns; the second startTurn recomputes the floor from
    // it.
    model->smallBlind = 2;
    startTurn(100, 0, 10); // floor 4, 40 steps of 2.4
    BetSlider *slider = panel->betSlider();
    // The screen reader's value is the step: step 2 is 4 + 4.8 chips, held as 9.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(slider);
    ASSERT_NE(iface, nullptr);
    ASSERT_NE(iface->valueInterface(), nullptr);
    // The accessible value counts steps from the floor, starting at step 0, not chips.
    EXPECT_EQ(iface->valueInterface()->currentValue().toInt(), 0);
    iface->valueInterface()->setCurrentValue(2);
    EXPECT_EQ(iface->valueInterface()->currentValue().toInt(), 2);
    EXPECT_EQ(slider->value(), 9);
    EXPECT_EQ(panel->amountLabel()->text(), QStringLiteral("9"));
    EXPECT_EQ(panel->betButton()->text(), QStringLiteral("Bet 9"));

    // A drag to somewhere between steps.
    const double share = (10.0 - 4.0) / 96.0;
    const QPointF at(12 + share * (slider->width() - 24), slider->height() - 14);
    tap(slider, at.toPoint());
    const QString shown = panel->amountLabel()->text();
    // Whatever the drag snaps to, the label, the button and the amount sent must agree.
    EXPECT_EQ(panel->betButton()->text(), QStringLiteral("Bet ") + shown);
    tap(panel->betButton());
    ASSERT_EQ(engine.size(), 1u);
    EXPECT_EQ(QString::number(engine[0].amount), shown);
    // The model holds the same whole number of chips that was sent.
    EXPECT_EQ(model->value(), double(engine[0].amount));
}

TEST_F(ActionPanelTest, CanOnlyCallShowsTheNoticeInsteadOfTheSizer)
{
    makePanel();
    dealCards();
    // canOnlyCall set: the sizer gives way to the notice and only Call 20 or Fold remain.
    startTurn(100, 20, 60, 0, true);
    save(QStringLiteral("can_only_call"));
    EXPECT_TRUE(panel->sizerSection()->isHidden());
    EXPECT_FALSE(panel->noticeSection()->isHidden());
    EXPECT_EQ(panel->noticeLabel()->text(), QStringLiteral("Only call or fold this round."));
    EXPECT_EQ(panel->checkOrCallButton()->text(), QStringLiteral("Call 20"));

    // canOnlyCall is off here, yet the notice stays: a stack of 10 below the bet of 20 leaves
    // nothing to raise with, so the call is all-in for 10.
    startTurn(10, 20, 60);
    EXPECT_EQ(panel->noticeLabel()->text(), QStringLiteral("All chips are already committed."));
    EXPECT_EQ(panel->checkOrCallButton()->text(), QStringLiteral("Call all-in 10"));
    tap(panel->checkOrCallButton());
    ASSERT_EQ(engine.size(), 1u);
    EXPECT_EQ(engine[0].amount, 10);
    EXPECT_EQ(engine[0].remaining, 0);
    EXPECT_TRUE(engine[0].allIn);
}

TEST_F(ActionPanelTest, ANarrowPanelCutsALongNameButSaysItWhole)
{
    makePanel();
    model->playerName = QStringLiteral("Maximiliana Oberhauser-Lindqvist of Haparanda");
    dealCards();
    // Facing 2,400 with 300 already in, the call is 2,400 − 300 = 2,100.
    startTurn(12'500, 2'400, 9'870, 300);
    // At 300 wide the name no longer fits and is cut.
    save(QStringLiteral("narrow_long_name"), 300);
    const QString shown = panel->playerNameLabel()->text();
    // The cut is marked by an ellipsis, while the accessible name below still carries the whole
    // name.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_EQ(a11yName(panel->playerNameLabel()), QStringLiteral("Maximiliana Oberhauser-Lindqvist of Haparanda"));
    EXPECT_EQ(panel->checkOrCallButton()->text(), QStringLiteral("Call 2100"));

    // A name of only spaces trims to nothing and is shown as Player; refresh reads the model
    // again.
    model->playerName = QStringLiteral("   ");
    panel->refresh();
    EXPECT_EQ(panel->playerNameLabel()->text(), QStringLiteral("Player"));
}

TEST_F(ActionPanelTest, CountdownRunsOnTheInjectedClock)
{
    makePanel(false);
    // Before any turn the timer shows dashes.
    EXPECT_EQ(panel->timerChip()->value(), QStringLiteral("--"));
    startTurn(100, 0, 0);
    EXPECT_EQ(a11yName(panel->timerChip()), QStringLiteral("Timer: 30s"));
    // The clock is advanced by hand in milliseconds: 1,000 ms into a 30 s turn shows 29s.
    clock.advance(1000);
    EXPECT_EQ(panel->timerChip()->value(), QStringLiteral("29s"));
    clock.advance(29'000);
    EXPECT_EQ(panel->timerChip()->value(), QStringLiteral("0s"));
    // 30,000 ms in shows 0s; one second past that the timer falls back to dashes.
    clock.advance(1000);
    EXPECT_EQ(panel->timerChip()->value(), QStringLiteral("--"));
    startTurn(100, 0, 0);
    clock.advance(3000);
    // Stopping the timer mid-turn goes straight to dashes.
    panel->state().stopTurnTimer();
    EXPECT_EQ(panel->timerChip()->value(), QStringLiteral("--"));
}

// The window knows the sheet hides what lies beneath it, so only what the panel itself marks changed
// is drawn again: what the window shows must follow every change of the sheet (the countdown's line,
// a new backdrop) as a fresh drawing of the whole would.
TEST_F(ActionPanelTest, TheWindowShowsTheSheetAsItIsNow)
{
    makePanel(false);
    // A patch of the table under the sheet.
    auto *beneath = new Patch(host.get());
    // The patch sits 40 pixels inside the panel on each side and below it, so only the sheet
    // covers it.
    beneath->setGeometry(panel->geometry().adjusted(40, 40, -40, -40));
    beneath->stackUnder(panel);
    beneath->show();
    // A new backdrop is requested and awaited, so the first picture already shows it.
    panel->backdropChanged();
    ASSERT_TRUE(waitUntil([&] { return !panel->backdrop().pending(); }));
    const auto onScreen = [&] {
        QApplication::processEvents();
        // onScreen takes the window's pixels as drawn so far, while fresh renders the whole host
        // anew; each step compares the two.
        return host->screen()->grabWindow(host->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto fresh = [&] { return host->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const auto lineRow = [&](const QImage &image) {
        // A two-pixel strip across the top of the panel, starting one pixel down, where the
        // countdown line runs.
        return image.copy(QRect(panel->mapTo(host.get(), QPoint(0, 1)), QSize(panel->width(), 2)));
    };
    startTurn(100, 0, 0);
    const QImage full = onScreen();
    ASSERT_FALSE(full.isNull());
    EXPECT_EQ(full, fresh());
    // Half the time is gone: the line is half as long on the screen.
    clock.advance(15'000);
    const QImage half = onScreen();
    EXPECT_NE(lineRow(half), lineRow(full));
    EXPECT_EQ(half, fresh());
    // The countdown stops: the line goes.
    panel->state().stopTurnTimer();
    const QImage stopped = onScreen();
    EXPECT_EQ(stopped, fresh());
    // Something beneath the sheet changes: the screen shows none of it until the backdrop is drawn
    // again on it.
    beneath->colour = QColor(0xE0, 0x30, 0x30);
    beneath->update();
    // The changed patch has been updated, yet the window still shows the last picture, because the
    // sheet covers it.
    EXPECT_EQ(onScreen(), stopped);
    // The count of drawings is taken first so the wait below ends only on a new drawing, not an
    // old one.
    const int drawn = panel->backdrop().drawings();
    panel->backdropChanged();
    ASSERT_TRUE(waitUntil([&] { return panel->backdrop().drawings() > drawn; }));
    EXPECT_EQ(onScreen(), fresh());
}

TEST_F(ActionPanelTest, HoleCardsAndBoard)
{
    makePanel();
    startTurn(100, 0, 0);
    EXPECT_FALSE(panel->cardsSection()->isHidden());
    // No hole cards yet: the view says none and there is no toggle to show or hide them.
    EXPECT_EQ(a11yName(panel->holeCardsView()), QStringLiteral("Your cards: none"));
    EXPECT_TRUE(panel->holeCardsToggle()->isHidden());

    // Hidden is set before the cards arrive, so they are dealt face down and the toggle offers
    // Show.
    HoleCardsVisibility::holeCardsHidden().set(true);
    panel->state().setHoleCards({QStringLiteral("Ah"), QStringLiteral("Kd")});
    EXPECT_EQ(a11yName(panel->holeCardsView()), QStringLiteral("Your cards: face down"));
    save(QStringLiteral("hole_cards_hidden"));
    EXPECT_EQ(panel->holeCardsToggle()->text(), QStringLiteral("Show"));
    EXPECT_EQ(panel->holeCardsToggle()->toolTip(), QStringLiteral("Show cards"));
    tap(panel->holeCardsToggle());
    EXPECT_FALSE(HoleCardsVisibility::holeCardsHidden().value()); // the table's hole cards follow
    EXPECT_EQ(panel->holeCardsToggle()->text(), QStringLiteral("Hide"));
    EXPECT_EQ(a11yName(panel->holeCardsView()), QStringLiteral("Your cards: Ace of hearts, King of diamonds"));

    // Flop and river shown, the turn not: the flop, a gap, the river.
    panel->state().setBoard({QStringLiteral("Ah"), QStringLiteral("Kd"), QStringLiteral("2c")}, QStringLiteral("Ts"),
                            QStringLiteral("9c"));
    panel->state().setBoardVisibility(true, true, false);
    // The empty string holds the turn's place between the flop and the river.
    const QStringList expected{QStringLiteral("Ah"), QStringLiteral("Kd"), QStringLiteral("2c"), QString(),
                               QStringLiteral("9c")};
    EXPECT_EQ(panel->boardStrip()->cardSlots(), expected);
    EXPECT_EQ(a11yName(panel->boardStrip()),
              QStringLiteral("Board: Ace of hearts, King of diamonds, 2 of clubs, 9 of clubs"));
    // The expected width is 3 × 36 + 2 × 3 + 6 + 36 + 4 = 160.
    EXPECT_EQ(panel->boardStrip()->sizeHint().width(), 3 * 36 + 2 * 3 + 6 + 36 + 4);

    // Without cards dealt in the application there is no cards section.
    host.reset();
    makePanel(false);
    EXPECT_TRUE(panel->cardsSection()->isHidden());
}

TEST_F(ActionPanelTest, ButtonsAndFiguresSpeakTheirVisibleTexts)
{
    makePanel();
    // Facing 50 with 10 already in: calling costs 40 and the smallest raise is to 100.
    startTurn(300, 50, 90, 10);
    EXPECT_EQ(a11yName(panel->checkOrCallButton()), QStringLiteral("Call 40"));
    EXPECT_EQ(a11yName(panel->betButton()), QStringLiteral("Raise to 100"));
    EXPECT_EQ(a11yName(panel->foldButton()), QStringLiteral("Fold"));
    EXPECT_EQ(a11yName(panel->amountLabel()), QStringLiteral("100"));
    EXPECT_EQ(a11yName(panel->potChip()), QStringLiteral("Pot: 90"));
    EXPECT_EQ(a11yName(panel->stackChip()), QStringLiteral("Stack: 300"));
    EXPECT_EQ(a11yName(panel->toCallChip()), QStringLiteral("To call: 40"));
    EXPECT_EQ(a11yName(panel->playerNameLabel()), QStringLiteral("Ava"));
    // The slider is named by the sizer's title.
    EXPECT_EQ(a11yName(panel->betSlider()), QStringLiteral("Raise to"));
    QAccessibleInterface *chip = QAccessible::queryAccessibleInterface(panel->potChip());
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->role(), QAccessible::StaticText);

    // A screen reader presses the call button.
    QAccessibleInterface *call = QAccessible::queryAccessibleInterface(panel->checkOrCallButton());
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->role(), QAccessible::Button);
    ASSERT_NE(call->actionInterface(), nullptr);
    // The press comes through the accessible action, not a mouse event.
    call->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press is animated on a toolkit timer before it clicks.
    ASSERT_TRUE(waitUntil([&] { return engine.size() == 1u; }));
    EXPECT_EQ(engine[0].what, "call");
    EXPECT_EQ(engine[0].amount, 40);
}

TEST_F(ActionPanelTest, FoldWithADroppedLinkTellsThePlayerAndCanBeSentAgain)
{
    makePanel(false);
    startTurn(100, 20, 40);
    // With the link down the fold frame is refused: nothing is sent, the engine hears no fold, and
    // one notice shows for 3 seconds.
    linkUp = false;
    tap(panel->foldButton());
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(engine.empty());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0], QStringLiteral("3|") + kServerDownNotice);
    // The button stays on so the player can fold again once the link is back.
    EXPECT_TRUE(panel->foldButton()->isEnabled());

    linkUp = true;
    tap(panel->foldButton());
    // The second tap finds the button off; one frame and one engine fold result.
    tap(panel->foldButton());
    ASSERT_EQ(sent.size(), 1);
    ASSERT_EQ(engine.size(), 1u);
    EXPECT_EQ(engine[0].what, "fold");
    EXPECT_EQ(engine[0].seat, 5);
    EXPECT_FALSE(panel->foldButton()->isEnabled());
}

// The fold over a real link to the game-server double.
class ActionPanelLinkTest : public ActionPanelTest
{
protected:
    void SetUp() override
    {
        ActionPanelTest::SetUp();
        ASSERT_TRUE(server.listen());
        // The link runs on the fixture's manual clock, and the test itself reconnects it after a
        // drop by calling establishConnection.
        link = std::make_unique<WebSocketManager>(server.url(), clock);
        link->setManualReconnect(true);
        link->establishConnection();
        ASSERT_TRUE(waitUntil([&] { return link->isConnected(); }));
        // Built after the link is up, so the panel's services find it connected.
        makeModel(false);
        ActionPanelServices services;
        services.sendData = [this](const QString &frame) { return link->sendData(frame); };
        services.isConnected = [this] { return link->isConnected(); };
        // Only the notice text is kept here, without its seconds.
        services.showNotice = [this](QWidget *, int, const QString &text) { notices.append(text); };
        mountPanel(std::move(services));
    }
    void TearDown() override
    {
        // The panel's services use link, so the panel goes first.
        host.reset();
        link.reset();
        ActionPanelTest::TearDown();
    }

    GameServerDouble server;
    std::unique_ptr<WebSocketManager> link;
};

TEST_F(ActionPanelLinkTest, FoldGoesOutOncePerTurnAndAgainAfterADrop)
{
    startTurn(100, 20, 40);
    tap(panel->foldButton());
    tap(panel->foldButton());
    // The frame reaches the server asynchronously, so the test waits for it.
    ASSERT_TRUE(waitUntil([&] { return server.receivedOfType("game_action", "fold").size() == 1; }));
    const GameServerDouble::Json fold = server.receivedOfType("game_action", "fold").front();
    EXPECT_EQ(fold.dump(),
              R"({"seatNr":5,"type":"game_action","subtype":"fold","gameCode":"H4RT","playerName":"  Ava  "})");
    EXPECT_EQ(engine.size(), 1u);

    // The next turn; the link drops before the player folds.
    startTurn(100, 20, 40);
    server.dropAll();
    ASSERT_TRUE(waitUntil([&] { return !link->isConnected(); }));
    // The fold is tried while the link is down and leaves the engine untouched.
    tap(panel->foldButton());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0], kServerDownNotice);
    EXPECT_EQ(engine.size(), 1u);
    EXPECT_TRUE(panel->foldButton()->isEnabled());

    link->establishConnection();
    ASSERT_TRUE(waitUntil([&] { return link->isConnected(); }));
    tap(panel->foldButton());
    ASSERT_TRUE(waitUntil([&] { return server.receivedOfType("game_action", "fold").size() == 2; }));
    EXPECT_EQ(engine.size(), 2u);
    // Once markerArrived succeeds on the newest connection, the fold count is read again, so an
    // extra fold sent before the marker would show up here.
    ASSERT_TRUE(markerArrived(server, server.connectionCount() - 1, *link));
    EXPECT_EQ(server.receivedOfType("game_action", "fold").size(), 2);
}

} // namespace
