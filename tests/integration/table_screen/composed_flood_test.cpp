// A game server that floods or contradicts the table, against the table screens as the running
// program builds them, on real links to the game-server double: a join answered ten thousand times
// over is taken once and the game plays on; a burst of seat frames that the table holds already
// changes nothing; a turn or a notice told again does what it says again; and a server that no
// longer knows the game during play ends it on the device, after which frames of that game are not
// taken.

#include "composed_table.h"
#include "flooder.h"
#include "management/stopwatch_state.h"
#include "platform/throttled_log.h"
#include "platform_doubles.h"
#include "screen_ports.h"
#include "startup/create_game_state.h"
#include "startup/sliced_steps.h"
#include "table/seat_state.h"
#include "test_support.h"
#include "ui/clock_overlay_dialog.h"
#include "ui/globals.h"
#include "ui/top_notice.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>

#include <utility>

using Composed::Device;
using HandScript::Move;
using Json = GameServerDouble::Json;
using TestingSupport::waitUntil;

namespace {

constexpr int kBurst = 10'000;
// A burst takes its time under the sanitizers; nothing here waits for a clock.
constexpr int kBurstWaitMs = 120'000;

// Seats 1 and 3 are played on the two devices' screens, seat 5 by the server itself.
HandScript::Script floodedThreeHanded()
{
    HandScript::Script s;
    s.seats = {{1, "Ava", 500}, {3, "Bo", 500}, {5, "Cy", 500}};
    s.smallBlind = 10;
    s.dealer = 5;
    s.smallBlindSeat = 1;
    s.bigBlindSeat = 3;
    s.holeCards = {{1, {"Ah", "Kh"}}, {3, {"9c", "9d"}}, {5, {"2s", "7d"}}};
    s.board = {"Kd", "7h", "2c", "Th", "3s"};
    s.streets = {
        {"preflop", {{5, Move::Call}, {1, Move::Call}, {3, Move::Check}}},
        {"flop", {{1, Move::BetTo, 40}, {3, Move::Call}, {5, Move::Fold}}},
        {"turn", {{1, Move::Check}, {3, Move::Check}}},
        {"river", {{1, Move::Check}, {3, Move::Check}}},
    };
    s.ranking = {{3}, {1}};
    s.expected = {{1, 440}, {3, 580}, {5, 480}};
    return s;
}

// A frame after a burst whose effect shows once every frame before it has been handled: Cy, the
// server's own player, sits down in seat 5.
const Json kCySits = {{"type", "player_taken_seat"}, {"seat_nr", 5}, {"playerName", "Cy"}, {"buyinchips", 500}};

// Counts the calls queued to an object (each arrives as a meta-call event).
class QueuedCalls : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MetaCall)
            ++count;
        return false;
    }
};

class ComposedFloodTest : public Composed::ComposedTable
{
protected:
    void TearDown() override
    {
        Globals::_hideTopNotice();
        ComposedTable::TearDown();
    }

    static int noticesOver(const Device &d) { return int(d.screen->window()->findChildren<TopNotice *>().size()); }
    static int dialogsOver(const Device &d)
    {
        int open = 0;
        for (auto *dialog : d.screen->window()->findChildren<ClockOverlayDialog *>())
            open += dialog->isVisible() ? 1 : 0;
        return open;
    }
};

TEST_F(ComposedFloodTest, AJoinAnsweredTenThousandTimesIsTakenOnceAndTheGamePlaysOn)
{
    Device &ava = join(QStringLiteral("Ava"));
    // The server answers Bo's join ten thousand times over, then seats its own player.
    server.onType("join_game", [](const Json &m) {
        std::vector<Json> frames(kBurst, {{"type", "joined_game"},
                                          {"playerName", m["playerName"]},
                                          {"gameCode", m["gameCode"]},
                                          {"reconnect", m["reconnect"]}});
        frames.push_back(kCySits);
        return frames;
    });
    Device &bo = joinFromStartPanel(QStringLiteral("Bo"));
    ASSERT_TRUE(waitUntil([&] { return bo.screen->seat(5)->occupied; }, kBurstWaitMs));

    // The join was taken once: one welcome, the session stored once, a handful of redraws.
    EXPECT_EQ(Globals::currentNotice() ? Globals::currentNotice()->message() : QString(),
              QStringLiteral("Welcome to the game, good luck!"));
    EXPECT_LE(noticesOver(bo), 1);
    EXPECT_EQ(dialogsOver(bo), 0);
    EXPECT_LT(bo.store.writes, 100);
    EXPECT_LT(bo.screen->redrawCount(), 200);
    EXPECT_EQ(bo.store.values.value(QStringLiteral("game_code")).toString(), gameCode);

    // The game goes on as if the burst had not been.
    ASSERT_TRUE(seatAndStart(ava, bo));
    const HandScript::Script script = floodedThreeHanded();
    HandScript::HandPlayer player(server, script);
    ASSERT_TRUE(play(player));
    ASSERT_TRUE(stacks(script.expected));
    EXPECT_TRUE(bo.log.filter("[chip-check][ERROR]").isEmpty()) << bo.log.join('\n').toStdString();
}

TEST_F(ComposedFloodTest, SeatFramesThatRepeatWhatTheTableHoldsChangeNothing)
{
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(takeSeat(ava, 1));
    ASSERT_TRUE(seatElsewhere(5, QStringLiteral("Cy")));
    const int redraws = bo.screen->redrawCount();
    const int writes = bo.store.writes;
    QueuedCalls queued;
    bo.screen->installEventFilter(&queued);

    for (int i = 0; i < kBurst; ++i)
        server.sendTo(bo.connection,
                      {{"type", "player_taken_seat"}, {"seat_nr", 5}, {"playerName", "Cy"}, {"buyinchips", 500}});
    // Then the blinds rise: once they show, the burst has been handled.
    server.sendTo(bo.connection, {{"type", "new_small_blind"}, {"smallBlind", 9}});
    ASSERT_TRUE(waitUntil([&] { return bo.screen->widget().smallBlind == 9; }, kBurstWaitMs));
    EXPECT_LT(bo.screen->redrawCount() - redraws, 20);
    EXPECT_LT(bo.store.writes - writes, 20);
    EXPECT_LT(queued.count, 20);
    bo.screen->removeEventFilter(&queued);
    EXPECT_TRUE(bo.screen->seat(5)->occupied);
    EXPECT_EQ(bo.screen->seat(5)->playerName, QStringLiteral("Cy"));

    // A frame that does change the seat is taken.
    server.sendTo(bo.connection,
                  {{"type", "player_taken_seat"}, {"seat_nr", 5}, {"playerName", "Cy"}, {"buyinchips", 650}});
    ASSERT_TRUE(waitUntil([&] { return bo.screen->seat(5)->buyInChips == 650.0; }));
}

// A turn told again starts the seat's countdown afresh, and a notice told again shows again, whether
// or not this device sent anything in between.
TEST_F(ComposedFloodTest, ATurnOrANoticeToldAgainDoesWhatItSaysAgain)
{
    join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(seatElsewhere(5, QStringLiteral("Cy")));
    SeatState *cy = bo.screen->seatWidget(5);
    ASSERT_NE(cy, nullptr);
    const Json turn = {
        {"type", "players_turn"}, {"seatNr", 5}, {"canOnlyCall", false}, {"currentBet", 20}, {"potsize", 30}};
    const Json rebuy = {{"type", "waiting_for_rebuy"}};
    const QString waiting =
        QStringLiteral("Waiting for rebuy \u2014 the next hand starts when both players have chips.");
    const auto showsWaiting = [&] {
        return Globals::currentNotice() && Globals::currentNotice()->message() == waiting;
    };
    const auto barFull = [&] { return cy->countdownRunning() && cy->turnBarFraction() == 1.0; };

    for (const bool pingBetween : {false, true}) {
        SCOPED_TRACE(pingBetween ? "a ping in between" : "nothing sent in between");
        time.clock.advance(3'000);
        server.sendTo(bo.connection, turn);
        ASSERT_TRUE(waitUntil(barFull));
        const quint64 sent = bo.link->framesSent();
        time.clock.advance(12'000);
        ASSERT_LT(cy->turnBarFraction(), 0.7);
        if (pingBetween) {
            ASSERT_TRUE(bo.link->sendData(QStringLiteral(R"({"type":"ping"})")));
        } else {
            ASSERT_EQ(bo.link->framesSent(), sent);
        }
        // The same turn again: the bar fills up again.
        server.sendTo(bo.connection, turn);
        EXPECT_TRUE(waitUntil(barFull));

        server.sendTo(bo.connection, rebuy);
        ASSERT_TRUE(waitUntil(showsWaiting));
        // The player closes the notice; the server tells it again, and it shows again.
        Globals::_hideTopNotice();
        if (pingBetween) {
            ASSERT_TRUE(bo.link->sendData(QStringLiteral(R"({"type":"ping"})")));
        }
        server.sendTo(bo.connection, rebuy);
        EXPECT_TRUE(waitUntil(showsWaiting));
        Globals::_hideTopNotice();
    }
}

// Counts the events of one type an object receives: style changes (each a style sheet parsed and
// the widget polished anew), children added (each an object built under it).
class EventCount : public QObject
{
public:
    explicit EventCount(QEvent::Type type)
        : m_type(type)
    {}
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++count;
        return false;
    }

private:
    QEvent::Type m_type;
};

// A burst of turns or of new streets does what each frame says (the turn seat's countdown starts
// again), but the seats and the game clock are redrawn once per slice of frames, not once per frame
// and model write, and the clock's look is not set again while it stays the same.
TEST_F(ComposedFloodTest, ABurstOfTurnsOrStreetsRedrawsTheViewsOncePerSlice)
{
    join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(seatElsewhere(5, QStringLiteral("Cy")));
    SeatState *cy = bo.screen->seatWidget(5);
    ASSERT_NE(cy, nullptr);
    auto *clockView = bo.screen->findChild<StopwatchState *>();
    ASSERT_NE(clockView, nullptr);
    QLabel *clockStatus = clockView->findChild<QLabel *>(QStringLiteral("statusLabel"));
    ASSERT_NE(clockStatus, nullptr);
    const SlicedSteps *steps = &bo.link->steps();
    ASSERT_NE(steps, nullptr);

    constexpr int kFrames = 300;
    const std::vector<std::pair<const char *, Json>> bursts = {
        {"players_turn",
         {{"type", "players_turn"}, {"seatNr", 5}, {"canOnlyCall", false}, {"currentBet", 20}, {"potsize", 30}}},
        {"new_round",
         {{"type", "new_round"},
          {"subtype", "flop"},
          {"currentDealerSeatNr", 5},
          {"smallBlindSeatNr", 1},
          {"smallBlind", 10},
          {"bigBlindSeatNr", 3},
          {"bigBlind", 20},
          {"currentTurnseatNr", 5},
          {"currentBetSize", 0},
          {"potsize", 60},
          {"playersTotal", 3}}},
    };
    int smallBlind = 10;
    for (const auto &[kind, frame] : bursts) {
        SCOPED_TRACE(kind);
        // The turn seat's countdown has run down a little before the burst.
        time.clock.advance(3'000);
        int drawings = 0;
        QObject counter;
        QObject::connect(cy, &SeatState::drawingChanged, &counter, [&] { ++drawings; });
        EventCount styleChanges(QEvent::StyleChange);
        clockStatus->installEventFilter(&styleChanges);
        const quint64 slicesBefore = steps->slicesRun();

        for (int i = 0; i < kFrames; ++i)
            server.sendTo(bo.connection, frame);
        // Then the blinds rise: once they show, the burst has been handled.
        ++smallBlind;
        server.sendTo(bo.connection, {{"type", "new_small_blind"}, {"smallBlind", smallBlind}});
        ASSERT_TRUE(waitUntil([&] { return bo.screen->widget().smallBlind == smallBlind; }, kBurstWaitMs));
        clockStatus->removeEventFilter(&styleChanges);

        const int slices = int(steps->slicesRun() - slicesBefore);
        EXPECT_LE(drawings, 3 * slices + 10) << drawings << " drawings in " << slices << " slices";
        EXPECT_LE(styleChanges.count, 2);
        // Every frame still did what it says: seat 5 holds the turn, its countdown full again.
        EXPECT_EQ(bo.screen->widget().currentTurnseatNr, 5);
        EXPECT_TRUE(waitUntil([&] { return cy->countdownRunning() && cy->turnBarFraction() == 1.0; }));
        EXPECT_TRUE(bo.screen->seat(5)->isTurn);
    }
}

// A table reset again and again ends as one reset leaves it; the resets after the first find the
// table reset already and neither write the clock's stand to disk again nor build the clock's parts
// anew.
TEST_F(ComposedFloodTest, ABurstOfResetsLeavesTheTableAsOneResetDoes)
{
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(takeSeat(ava, 1));
    ASSERT_TRUE(seatElsewhere(5, QStringLiteral("Cy")));
    const Json reset = {{"type", "game_reset_client"}};
    struct Shown
    {
        double startingChips;
        bool configured;
        bool cashGame;
        int smallBlind;
        bool running;
        double cyStack;
        bool cyOccupied;
        bool operator==(const Shown &) const = default;
    };
    const auto shown = [&] {
        ChipsTableState &t = *bo.screen;
        return Shown{
            t.widget().startingChips,     t.widget().configured, t.widget().cashGame, t.currentClock().smallBlind(),
            t.currentClock().isRunning(), t.seat(5)->buyInChips, t.seat(5)->occupied};
    };
    // A player sits down after the resets: once seated, every reset before has been taken.
    const auto sitsDown = [&](int seat, const QString &name) {
        server.sendTo(bo.connection, {{"type", "player_taken_seat"},
                                      {"seat_nr", seat},
                                      {"playerName", name.toStdString()},
                                      {"buyinchips", 500}});
        return waitUntil([&] { return bo.screen->seat(seat)->occupied; }, kBurstWaitMs);
    };

    server.sendTo(bo.connection, reset);
    ASSERT_TRUE(sitsDown(7, QStringLiteral("Di")));
    const Shown afterOne = shown();
    const int flushes = bo.store.flushes;
    EventCount built(QEvent::ChildAdded);
    bo.screen->currentClock().installEventFilter(&built);

    constexpr int kResets = 500;
    for (int i = 0; i < kResets; ++i)
        server.sendTo(bo.connection, reset);
    ASSERT_TRUE(sitsDown(8, QStringLiteral("Ed")));
    bo.screen->currentClock().removeEventFilter(&built);
    EXPECT_EQ(built.count, 0) << "the clock's parts were built anew for resets that changed nothing";
    EXPECT_EQ(bo.store.flushes - flushes, 0) << "the clock's idle stand was written to disk again";
    EXPECT_TRUE(shown() == afterOne);
    EXPECT_TRUE(bo.screen->seat(5)->occupied);

    // Every reset still does what it says: one after a change undoes the change.
    server.sendTo(bo.connection, {{"type", "configuration"},
                                  {"blindIncrease", 2.0},
                                  {"blindIncreaseInterval", 20},
                                  {"startingChips", 800},
                                  {"smallBlind", 10},
                                  {"duration", 5},
                                  {"cashGame", false},
                                  {"automatically", false},
                                  {"individualConfig", true},
                                  {"withCards", true}});
    ASSERT_TRUE(waitUntil([&] { return bo.screen->widget().startingChips == 800.0; }));
    server.sendTo(bo.connection, reset);
    EXPECT_TRUE(waitUntil([&] { return bo.screen->widget().startingChips == afterOne.startingChips; }));
}

// The program's own clock, its home table screen as the program builds it, and its link to the
// double.
class ComposedBurstTest : public ::testing::Test
{
protected:
    void TearDown() override { close(); }

    ::testing::AssertionResult open()
    {
        if (!server.listen())
            return ::testing::AssertionFailure() << "the double does not listen";
        link = std::make_unique<WebSocketManager>(server.url(), clock);
        link->establishConnection();
        if (!waitUntil([&] { return link->isConnected() && server.openConnections() == 1; }))
            return ::testing::AssertionFailure() << "the link did not come up";
        screen.reset(buildHomeTableScreen(TestDoubles::screenPorts(link.get(), &store, &lifecycle, clock)));
        screen->show();
        return ::testing::AssertionSuccess();
    }

    // The program ends: the table goes, and the steps still queued go with it; then the link.
    void close()
    {
        screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Globals::_hideTopNotice();
        link.reset();
    }

    SystemClock clock;
    GameServerDouble server;
    std::unique_ptr<WebSocketManager> link;
    TestDoubles::MemoryStore store;
    TestDoubles::FakeLifecycle lifecycle;
    std::unique_ptr<ChipsTableState> screen;
};

// The program's own clock, its own table screen and link: a close that comes while a burst's steps
// are still queued is answered between two slices of them, before the burst's last step.
TEST_F(ComposedBurstTest, AWindowClosedDuringABurstClosesBeforeTheBurstIsWorkedOff)
{
    ASSERT_TRUE(open());
    const auto round = [](int pot) {
        return Json{{"type", "new_round"},   {"subtype", "preflop"},   {"currentDealerSeatNr", 5},
                    {"smallBlindSeatNr", 1}, {"smallBlind", 10},       {"bigBlindSeatNr", 3},
                    {"bigBlind", 20},        {"currentTurnseatNr", 5}, {"currentBetSize", 20},
                    {"potsize", pot},        {"playersTotal", 3}};
    };
    for (const Json &frame : std::vector<Json>{
             {{"type", "joined_game"}, {"playerName", "Bo"}, {"gameCode", "BURST1"}, {"reconnect", false}},
             {{"type", "player_taken_seat"}, {"seat_nr", 1}, {"playerName", "Ava"}, {"buyinchips", 500}},
             {{"type", "player_taken_seat"}, {"seat_nr", 3}, {"playerName", "Bo"}, {"buyinchips", 500}},
             {{"type", "player_taken_seat"}, {"seat_nr", 5}, {"playerName", "Cy"}, {"buyinchips", 500}},
             {{"type", "client_game_start"}},
             round(30)})
        server.send(frame);
    ASSERT_TRUE(waitUntil([&] { return screen->widget().potSize == 30.0; }));
    const SlicedSteps *steps = &link->steps();
    ASSERT_NE(steps, nullptr);

    // Ten thousand rounds, each with a pot of its own; the window is closed once the last has come in.
    constexpr int kFirstPot = 1000;
    const double lastPot = kFirstPot + kBurst - 1;
    int received = 0;
    qsizetype pendingAtClose = -1;
    double potAtClose = -1.0;
    QObject probe;
    QObject::connect(link->channel(), &LinkSocket::textMessageReceived, &probe, [&](const QString &) {
        if (++received < kBurst)
            return;
        pendingAtClose = steps->pending();
        QMetaObject::invokeMethod(
            screen.get(),
            [&] {
                potAtClose = screen->widget().potSize;
                screen->close();
            },
            Qt::QueuedConnection);
    });
    for (int i = 0; i < kBurst; ++i)
        server.send(round(kFirstPot + i));
    ASSERT_TRUE(waitUntil([&] { return potAtClose >= 0.0; }, kBurstWaitMs));
    ASSERT_GT(pendingAtClose, 1) << "the burst was worked off as it came in";
    EXPECT_LT(potAtClose, lastPot);
    EXPECT_FALSE(screen->isVisible());
    // The program ends: the table goes, and the steps still queued go with it.
    close();
}

// The program's own clock and link: a burst read from the channel in one go is handed on to the
// table a slice at a time, with the event loop between the slices, and every frame is taken in the
// order it came.
TEST_F(ComposedBurstTest, TheLinkHandsABurstOnWithTheEventLoopBetweenItsSlices)
{
    ASSERT_TRUE(open());
    for (const Json &frame : std::vector<Json>{
             {{"type", "joined_game"}, {"playerName", "Bo"}, {"gameCode", "BURST2"}, {"reconnect", false}},
             {{"type", "player_taken_seat"}, {"seat_nr", 3}, {"playerName", "Bo"}, {"buyinchips", 500}}})
        server.send(frame);
    ASSERT_TRUE(waitUntil([&] { return screen->seat(3)->occupied; }));

    // Cy sits down and gets up again, over and over; the last frame seats Cy for good.
    const Json sits = {{"type", "player_taken_seat"}, {"seat_nr", 5}, {"playerName", "Cy"}, {"buyinchips", 500}};
    const Json leaves = {{"type", "player_left_seat"}, {"playerName", "Cy"}, {"seat_nr", 5},  {"newGameManager", false},
                         {"newGameManagerInt", 0},     {"alone", false},     {"leave", false}};
    const quint64 handedBefore = link->framesHandedOn();
    quint64 received = 0;
    bool turnQueued = false;
    int turns = 0;
    int turnsWithFramesWaiting = 0;
    QObject probe;
    // Heard after the link has taken the frame. A call queued behind it runs at the event loop's
    // next turn: it sees whether the loop had its turn while frames already read were waiting.
    QObject::connect(link->channel(), &LinkSocket::textMessageReceived, &probe, [&](const QString &) {
        ++received;
        if (std::exchange(turnQueued, true))
            return;
        QMetaObject::invokeMethod(
            &probe,
            [&] {
                turnQueued = false;
                ++turns;
                if (link->framesHandedOn() - handedBefore < received)
                    ++turnsWithFramesWaiting;
            },
            Qt::QueuedConnection);
    });
    for (int i = 0; i < kBurst; ++i)
        server.send(i % 2 == 0 ? leaves : sits);
    server.send(sits);
    ASSERT_TRUE(waitUntil([&] { return link->framesHandedOn() - handedBefore == quint64(kBurst + 1); }, kBurstWaitMs));
    EXPECT_EQ(received, quint64(kBurst + 1));
    ASSERT_GT(turns, 0);
    EXPECT_GT(turnsWithFramesWaiting, 0) << "every frame read was handed on before the event loop had a turn";
    EXPECT_EQ(link->framesWaiting(), 0);
    ASSERT_TRUE(waitUntil([&] { return screen->seat(5)->occupied; }, kBurstWaitMs));
    EXPECT_EQ(screen->seat(5)->playerName, QStringLiteral("Cy"));
}

// The program's log, as its entry installs it, on the program's own clock: a flood of frames just
// under the 1 MiB limit, and a flood of small ones, through the link and the dispatcher into the table
// screen, write no more to the log than its bound (the burst, then its bytes a second), every line
// cut, and each frame once at most; the log says how many lines it left out.
TEST_F(ComposedBurstTest, AFloodOfFramesKeepsTheLogWithinItsBound)
{
    QByteArray written;
    ThrottledLog log(clock, [&](const QByteArray &text) { written += text; });
    ThrottledLog::install(&log);
    QElapsedTimer elapsed;
    elapsed.start();
    ASSERT_TRUE(open());
    constexpr int kLarge = 64;
    constexpr int kSmall = 5000;
    const quint64 handedBefore = link->framesHandedOn();
    for (int i = 0; i < kLarge; ++i)
        server.send(Flooder::largeFrame(quint64(i)));
    for (int i = 0; i < kSmall; ++i)
        server.send(Flooder::smallFrame(quint64(i)));
    const bool workedOff =
        waitUntil([&] { return link->framesHandedOn() - handedBefore == quint64(kLarge + kSmall); }, kBurstWaitMs);
    close();
    log.flush();
    ThrottledLog::install(nullptr);
    ASSERT_TRUE(workedOff);
    const double seconds = double(elapsed.elapsed()) / 1000.0 + 1.0;
    EXPECT_LE(double(written.size()),
              2.0 * double(ThrottledLog::kBurstBytes) + 2.0 * double(ThrottledLog::kBytesPerSecond) * seconds)
        << written.size() << " bytes in " << seconds << " s";
    qsizetype longest = 0;
    int frameLines = 0;
    for (const QByteArray &line : written.split('\n')) {
        longest = std::max(longest, QString::fromUtf8(line).size());
        frameLines += line.contains("message from server") ? 1 : 0;
    }
    EXPECT_LE(longest, ThrottledLog::kMaxLineChars + 100);
    EXPECT_LE(frameLines, kLarge + kSmall);
    EXPECT_GT(frameLines, 0);
    EXPECT_TRUE(written.contains("[log] lines left out: ")) << written.right(2000).toStdString();
}

} // namespace
