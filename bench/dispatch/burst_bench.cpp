// A burst of 10,000 frames of one kind from the game server, for every kind the server sends: the
// frames come from the game-server double over loopback with TLS, through the link and the start
// panel's dispatcher, into the table screen as the program builds it (offscreen), at a table in a
// game with three players and a hand running, its preferences in a file as the program keeps them.
// Each burst is one frame repeated, as a server stuck in a loop would send it. Reported for each kind:
//   time           from the burst's first frame sent until its last queued step has run (drained)
//   hold_ms        the longest time the event loop was held while the burst came in and was worked
//                  off: the widest gap between two turns of a timer that fires on every pass of the
//                  loop (goal: within 100 ms)
//   answer_ms      from the burst's last frame handed on by the link until the window takes its next
//                  event (goal: within 100 ms)
//   rss_growth_mb  resident memory once the burst is over, less what it was before (goal: within 50 MB)
//
// A flood: the server sends without end, as fast as the network takes it, far faster than the table
// can work, for kFloodSeconds: small distinct frames (a new round with a pot of its own each) or
// frames just under the 1 MiB limit. Reported for each kind:
//   peak_mb        the process's peak resident memory during the flood (VmHWM; goal: under 400 MB)
//   growth_mb_s    how fast resident memory grew from the flood's first half to its second: the
//                  highest of each, over the seconds between them (goal: under 1 MB/s)
//   hold_ms        the longest time the event loop was held while the server outpaced the program
//                  (goal: within 100 ms)
//   frames_sent    frames the server got out; at the bound of what waits the program reads no
//                  more, and the server's sending waits
//   frames_handed  frames the link handed on to the table
//   connections    connections the flood went over (1: the link kept its channel)
#include "engine/chips_table_state.h"
#include "flooder.h"
#include "game_server_double.h"
#include "platform/clock.h"
#include "platform_doubles.h"
#include "screen_ports.h"
#include "startup/create_game_state.h"
#include "startup/sliced_steps.h"
#include "startup/start_panel_placement.h"
#include "startup/storage_service.h"
#include "startup/table_screen_builder.h"
#include "startup/web_socket_manager.h"
#include "test_support.h"
#include "ui/globals.h"
#include "wire/wire_json.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int kBurst = 10'000;
constexpr double kAnswerGoalMs = 100.0;
constexpr double kMemoryGoalMb = 50.0;
constexpr int kFloodSeconds = 20;
constexpr double kFloodPeakGoalMb = 400.0;
constexpr double kFloodGrowthGoalMbPerSecond = 1.0;
// The flood stops early once the process holds this much: a program without a bound would not stop.
constexpr double kFloodGiveUpMb = 2500.0;

using Json = GameServerDouble::Json;

// One frame of each kind the server sends, as it would send it at this table.
const std::vector<std::pair<const char *, Json>> &kinds()
{
    static const Json stacks = {{"1", 480}, {"3", 490}, {"5", 500}};
    static const Json putIns = {{"1", 10}, {"3", 20}, {"5", 0}};
    static const std::vector<std::pair<const char *, Json>> all = {
        {"game_created", {{"type", "game_created"}, {"gameCode", "BENCH1"}}},
        {"player_taken_seat",
         {{"type", "player_taken_seat"}, {"seat_nr", 5}, {"playerName", "Cy"}, {"buyinchips", 500}}},
        {"player_left_seat",
         {{"type", "player_left_seat"},
          {"playerName", "Cy"},
          {"seat_nr", 5},
          {"newGameManager", false},
          {"newGameManagerInt", 0},
          {"alone", false},
          {"leave", false}}},
        {"client_game_start", {{"type", "client_game_start"}}},
        {"client_game_pause", {{"type", "client_game_pause"}}},
        {"game_code_not_found", {{"type", "game_code_not_found"}}},
        {"recreate_app", {{"type", "recreate_app"}}},
        {"username_taken", {{"type", "username_taken"}}},
        {"game_code_exists", {{"type", "game_code_exists"}}},
        {"late_reg_player", {{"type", "late_reg_player"}}},
        {"client_game_reset", {{"type", "client_game_reset"}, {"resetBy", "Ava"}}},
        {"max_connections_reached", {{"type", "max_connections_reached"}}},
        {"waiting_for_rebuy", {{"type", "waiting_for_rebuy"}}},
        {"rebuy_prompt", {{"type", "rebuy_prompt"}, {"seatNr", 5}}},
        {"game_reset_client", {{"type", "game_reset_client"}}},
        {"joined_game", {{"type", "joined_game"}, {"playerName", "Bo"}, {"gameCode", "BENCH1"}, {"reconnect", false}}},
        {"configuration",
         {{"type", "configuration"},
          {"blindIncrease", 2.0},
          {"blindIncreaseInterval", 20},
          {"startingChips", 500},
          {"smallBlind", 10},
          {"duration", 5},
          {"cashGame", false},
          {"automatically", false},
          {"individualConfig", true},
          {"withCards", true}}},
        {"board_cards",
         {{"type", "board_cards"}, {"flop", {"Ah", "Kd", "7c"}}, {"turn", "2s"}, {"river", ""}, {"street", "turn"}}},
        {"hole_cards", {{"type", "hole_cards"}, {"seatNr", 3}, {"cards", {"Qs", "Qh"}}}},
        {"showdown_cards",
         {{"type", "showdown_cards"},
          {"hands", {{{"seatNr", 1}, {"holeCards", {"Ac", "Jd"}}}, {{"seatNr", 3}, {"holeCards", {"Qs", "Qh"}}}}}}},
        {"with_cards", {{"type", "with_cards"}, {"withCards", true}}},
        {"configure_player",
         {{"type", "configure_player"},
          {"seatNr", 5},
          {"rebuyChips", 500},
          {"buyinchips", 500},
          {"borrowList", Json::object()},
          {"eliminated", false}}},
        {"players_turn",
         {{"type", "players_turn"},
          {"seatNr", 5},
          {"canOnlyCall", false},
          {"currentBet", 20},
          {"potsize", 30},
          {"seatStacks", stacks},
          {"chipsPutInBySeat", putIns}}},
        {"public_chips_added", {{"type", "public_chips_added"}, {"seatStacks", stacks}, {"chipsPutInBySeat", putIns}}},
        {"current_dealer", {{"type", "current_dealer"}, {"seatNr", 5}}},
        {"call",
         {{"type", "call"},
          {"me", false},
          {"seatNr", 5},
          {"amount", 20},
          {"chipStack", 480},
          {"allIn", false},
          {"sb", false},
          {"bb", false},
          {"potsize", 50.0},
          {"currentBet", 20},
          {"seatStacks", stacks},
          {"chipsPutInBySeat", putIns}}},
        {"fold", {{"type", "fold"}, {"seatNr", 5}, {"timedOut", false}}},
        {"raise",
         {{"type", "raise"},
          {"allIn", false},
          {"seatNr", 5},
          {"amount", 40},
          {"chipStack", 460},
          {"sb", false},
          {"bb", false},
          {"potsize", 70},
          {"currentBet", 40},
          {"seatStacks", stacks},
          {"chipsPutInBySeat", putIns}}},
        {"chipsPutInDifference", {{"type", "chipsPutInDifference"}, {"seatNr", 5}, {"amount", 1.0}}},
        {"new_round",
         {{"type", "new_round"},
          {"subtype", "flop"},
          {"currentDealerSeatNr", 5},
          {"smallBlindSeatNr", 1},
          {"smallBlind", 10},
          {"bigBlindSeatNr", 3},
          {"bigBlind", 20},
          {"currentTurnseatNr", 1},
          {"currentBetSize", 0},
          {"potsize", 60},
          {"playersTotal", 3},
          {"seatStacks", stacks},
          {"chipsPutInBySeat", putIns}}},
        {"winners",
         {{"type", "winners"},
          {"seatChipsMap", {{"1", 480}, {"3", 550}, {"5", 480}}},
          {"winnersNoSplitPot", {3}},
          {"winningsBySeat", {{"3", 60}}},
          {"potSize", 60},
          {"amount", 60},
          {"splitPot", false}}},
        {"showdown",
         {{"type", "showdown"},
          {"splitPots", {{{"players", {1, 3}}, {"potSize", 60}}}},
          {"playersInHand", {1, 3}},
          {"potSize", 60},
          {"splitPot", false}}},
        {"one_player_wins", {{"type", "one_player_wins"}, {"seatNr", 3}, {"potSize", 60}}},
        {"selected_winners_splitpot",
         {{"type", "selected_winners_splitpot"}, {"seatNrToPrize", {{"3", 60}}}, {"seatChipsMap", {{"3", 550}}}}},
        {"public_cam", {{"type", "public_cam"}, {"from", "Cy"}, {"to", "Bo"}, {"signal", Json::object()}}},
        {"public_seat_released",
         {{"type", "public_seat_released"},
          {"seatNr", 5},
          {"playerName", "Cy"},
          {"reason", "spectate"},
          {"stack", 500}}},
        {"public_seat_changed",
         {{"type", "public_seat_changed"}, {"oldSeat", 5}, {"seatNr", 6}, {"playerName", "Cy"}, {"stack", 500}}},
        {"public_seat_action_error", {{"type", "public_seat_action_error"}, {"message", "Could not change seat."}}},
        {"remove_players", {{"type", "remove_players"}, {"seatNrs", {5}}, {"alone", false}}},
        {"1_player_error", {{"type", "1_player_error"}}},
        {"sitout", {{"type", "sitout"}, {"seatNr", 5}, {"alone", false}}},
        {"rejoin", {{"type", "rejoin"}, {"seatNr", 5}}},
        {"new_gamemanager", {{"type", "new_gamemanager"}, {"seatNr", 3}}},
        {"new_small_blind", {{"type", "new_small_blind"}, {"smallBlind", 20}}},
        {"reconnect",
         {{"type", "reconnect"},
          {"gameCode", "BENCH1"},
          {"playerName", "Bo"},
          {"seatNr", 3},
          {"manager", false},
          {"buyinchips", 490},
          {"eliminated", false},
          {"isRunning", true},
          {"sittingOut", false}}},
        {"error", {{"type", "error"}, {"message", "gamecode"}}},
        {"public_tables", {{"type", "public_tables"}, {"tables", Json::array()}}},
        {"public_join_assigned", {{"type", "public_join_assigned"}, {"gameCode", "PUB6A1"}, {"seatNr", 3}}},
    };
    return all;
}

double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0.0;
}

// A field of /proc/self/status in MiB ("VmHWM", "VmRSS").
double statusMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).simplified().split(' ').value(0).toDouble() / 1024.0;
    return 0.0;
}

// Sets the peak resident memory back to what is resident now.
void resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The game-server double on a thread of its own, as a real server runs apart from the program: what
// it spends on sending and encrypting a burst is not counted as the program's.
class ServerThread
{
public:
    ServerThread()
        : m_double(new GameServerDouble)
    {
        m_double->moveToThread(&m_thread);
        m_thread.start();
    }
    ~ServerThread()
    {
        run([this](GameServerDouble &) { delete m_double; });
        m_thread.quit();
        m_thread.wait();
    }
    ServerThread(const ServerThread &) = delete;
    ServerThread &operator=(const ServerThread &) = delete;

    // Runs the work on the double's thread and waits until it is done.
    void run(const std::function<void(GameServerDouble &)> &work)
    {
        QMetaObject::invokeMethod(
            m_double, [&] { work(*m_double); }, Qt::BlockingQueuedConnection);
    }
    int openConnections()
    {
        int open = 0;
        run([&](GameServerDouble &server) { open = server.openConnections(); });
        return open;
    }

private:
    QThread m_thread;
    GameServerDouble *m_double;
};

// Bo's device at the game BENCH1 in the middle of a hand: Ava in seat 1, Bo (this device) in seat 3,
// Cy in seat 5, the flop to come; its link up to the double.
struct Table
{
    ServerThread server;
    WebSocketManager link{QUrl()};
    // The preference file, as the program keeps it (in a folder of the run's own).
    StorageService store;
    TestDoubles::FakeLifecycle lifecycle;
    std::unique_ptr<ChipsTableState> screen;

    Table()
        : link(listening(server))
    {
        link.establishConnection();
        TestingSupport::waitUntil([&] { return link.isConnected() && server.openConnections() == 1; }, 20000);
        screen.reset(buildHomeTableScreen(TestDoubles::screenPorts(&link, &store, &lifecycle, Clock::instance())));
        screen->resize(1280, 720);
        screen->show();
        QCoreApplication::processEvents();
        const std::vector<Json> start = {
            {{"type", "joined_game"}, {"playerName", "Bo"}, {"gameCode", "BENCH1"}, {"reconnect", false}},
            {{"type", "player_taken_seat"}, {"seat_nr", 1}, {"playerName", "Ava"}, {"buyinchips", 500}},
            {{"type", "player_taken_seat"}, {"seat_nr", 3}, {"playerName", "Bo"}, {"buyinchips", 500}},
            {{"type", "player_taken_seat"}, {"seat_nr", 5}, {"playerName", "Cy"}, {"buyinchips", 500}},
            {{"type", "client_game_start"}},
            {{"type", "current_dealer"}, {"seatNr", 5}},
            {{"type", "new_round"},
             {"subtype", "preflop"},
             {"currentDealerSeatNr", 5},
             {"smallBlindSeatNr", 1},
             {"smallBlind", 10},
             {"bigBlindSeatNr", 3},
             {"bigBlind", 20},
             {"currentTurnseatNr", 5},
             {"currentBetSize", 20},
             {"potsize", 30},
             {"playersTotal", 3}},
            {{"type", "hole_cards"}, {"seatNr", 3}, {"cards", {"Qs", "Qh"}}},
            {{"type", "players_turn"}, {"seatNr", 5}, {"canOnlyCall", false}, {"currentBet", 20}, {"potsize", 30}},
        };
        server.run([&](GameServerDouble &double_) {
            for (const Json &frame : start)
                double_.send(frame);
        });
        TestingSupport::waitUntil([&] { return screen->widget().currentTurnseatNr == 5; }, 20000);
        TestingSupport::settle();
    }

    ~Table()
    {
        Globals::_hideTopNotice();
        screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QUrl listening(ServerThread &server)
    {
        QUrl url;
        server.run([&](GameServerDouble &double_) {
            double_.listen();
            url = double_.url();
        });
        return url;
    }
};

void BM_Burst(benchmark::State &state, const Json *frame)
{
    const QString text = QString::fromStdString(frame->dump());
    for (auto _ : state) {
        auto table = std::make_unique<Table>();
        LinkSocket *channel = table->link.channel();
        const SlicedSteps *steps = &table->link.steps();
        const double before = residentMb();
        QElapsedTimer clock;
        qint64 lastFrameAt = -1;
        qint64 answeredAt = -1;
        qint64 drainedAt = -1;
        int received = 0;
        QObject probe;
        // Heard after the link's own handling of each frame; the probe queued behind the last frame
        // runs when the window takes its next event.
        QObject::connect(channel, &LinkSocket::textMessageReceived, &probe, [&](const QString &) {
            if (++received < kBurst)
                return;
            lastFrameAt = clock.nsecsElapsed();
            QMetaObject::invokeMethod(
                &probe, [&] { answeredAt = clock.nsecsElapsed(); }, Qt::QueuedConnection);
        });
        // Turns on every pass of the event loop: the gap between two turns is how long the loop was
        // held. It also sees the burst drained: every frame handed on and no step left queued.
        // The program's own event loop, which the bench runs until the burst is drained.
        QEventLoop loop;
        QTimer heartbeat;
        heartbeat.setInterval(0);
        qint64 lastBeat = 0;
        qint64 longestHold = 0;
        QObject::connect(&heartbeat, &QTimer::timeout, &probe, [&] {
            const qint64 now = clock.nsecsElapsed();
            longestHold = std::max(longestHold, now - lastBeat);
            lastBeat = now;
            if (received >= kBurst && answeredAt >= 0 && table->link.framesWaiting() == 0
                && (!steps || steps->pending() == 0)) {
                drainedAt = now;
                heartbeat.stop();
                loop.quit();
            }
        });
        clock.start();
        table->server.run([&](GameServerDouble &double_) {
            for (int i = 0; i < kBurst; ++i)
                double_.send(text);
        });
        // The sending is the server's; the client's holds are measured from here.
        lastBeat = clock.nsecsElapsed();
        heartbeat.start();
        QTimer::singleShot(600'000, &loop, &QEventLoop::quit);
        loop.exec();
        state.SetIterationTime(double(drainedAt) / 1e9);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const double growth = residentMb() - before;
        const double answerMs = double(answeredAt - lastFrameAt) / 1e6;
        const double holdMs = double(longestHold) / 1e6;
        state.counters["hold_ms"] = holdMs;
        state.counters["answer_ms"] = answerMs;
        state.counters["rss_growth_mb"] = growth;
        state.counters["within_goals"] =
            (holdMs <= kAnswerGoalMs && answerMs <= kAnswerGoalMs && growth <= kMemoryGoalMb) ? 1 : 0;
        state.counters["frames_received"] = received;
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
}

void BM_Flood(benchmark::State &state, bool large)
{
    const Flooder::Frame frame = large ? Flooder::largeFrame : Flooder::smallFrame;
    for (auto _ : state) {
        auto table = std::make_unique<Table>();
        const quint64 handedBefore = table->link.framesHandedOn();
        int connections = 0;
        table->server.run([&](GameServerDouble &server) { connections = server.connectionCount(); });
        resetPeakMemory();
        QElapsedTimer clock;
        QEventLoop loop;
        QObject probe;
        QTimer heartbeat;
        heartbeat.setInterval(0);
        qint64 lastBeat = 0;
        qint64 longestHold = 0;
        // Resident memory once a second: the growth over the second half is the rate it settles at.
        QList<double> resident;
        qint64 nextSample = 0;
        bool gaveUp = false;
        QObject::connect(&heartbeat, &QTimer::timeout, &probe, [&] {
            const qint64 now = clock.nsecsElapsed();
            longestHold = std::max(longestHold, now - lastBeat);
            lastBeat = now;
            if (now < nextSample)
                return;
            nextSample += 1'000'000'000;
            resident.append(statusMb("VmRSS"));
            gaveUp = resident.last() > kFloodGiveUpMb;
            if (gaveUp || resident.size() > kFloodSeconds)
                loop.quit();
        });
        Flooder *flooder = nullptr;
        clock.start();
        table->server.run([&](GameServerDouble &server) {
            flooder = new Flooder(server, frame);
            flooder->setParent(&server);
        });
        lastBeat = clock.nsecsElapsed();
        heartbeat.start();
        loop.exec();
        heartbeat.stop();
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        quint64 sent = 0;
        int connectionsAfter = 0;
        table->server.run([&](GameServerDouble &server) {
            sent = flooder->sent();
            delete flooder;
            connectionsAfter = server.connectionCount();
        });
        const double peak = statusMb("VmHWM");
        // The highest resident memory of the second half against that of the first, a second apart:
        // zero once what waits has reached its bound, however it rises and falls between reconnects.
        const qsizetype half = resident.size() / 2;
        const auto highest = [&](qsizetype from, qsizetype to) {
            return *std::max_element(resident.begin() + from, resident.begin() + to);
        };
        const double growth = resident.size() > 2 ? std::max(0.0, highest(half, resident.size()) - highest(0, half))
                                                        / double(resident.size() - half)
                                                  : 0.0;
        const double holdMs = double(longestHold) / 1e6;
        state.counters["peak_mb"] = peak;
        state.counters["growth_mb_s"] = growth;
        state.counters["hold_ms"] = holdMs;
        state.counters["frames_sent"] = double(sent);
        state.counters["frames_handed"] = double(table->link.framesHandedOn() - handedBefore);
        state.counters["connections"] = connectionsAfter - connections + 1;
        state.counters["gave_up"] = gaveUp ? 1 : 0;
        state.counters["within_goals"] =
            (!gaveUp && peak < kFloodPeakGoalMb && growth < kFloodGrowthGoalMbPerSecond && holdMs <= kAnswerGoalMs) ? 1
                                                                                                                    : 0;
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("FELTHAVEN_EXTRA_CA_CERTS", QByteArray(FELTHAVEN_TEST_CERT_DIR) + "/ca.pem");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    // The console itself is not what is measured.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    CreateGameState::setInitialPrefsLoaded(true);
    StartPanelPlacement::setAnimationsEnabled(false);
    for (const auto &[name, frame] : kinds())
        benchmark::RegisterBenchmark((std::string("BM_Burst/") + name).c_str(), BM_Burst, &frame)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    for (const bool large : {false, true})
        benchmark::RegisterBenchmark(large ? "BM_Flood/large" : "BM_Flood/small", BM_Flood, large)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
