// Frames decoded and dispatched per second by the start panel's dispatcher: screening, decoding,
// reading every field by the catalogue's rules, queuing the step and running it into the engine's
// slots (bound here to callables that only consume their arguments).
#include "platform/clock.h"
#include "startup/create_game_state.h"
#include "startup/storage_service.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLoggingCategory>

#include <vector>

namespace {

// Measures how many frames per second the start panel's dispatcher gets through when the engine
// does no work of its own. SinkEngine owns a CreateGame panel whose listed slots are replaced by
// sinks, and that panel is handed to a CreateGameState dispatcher built over a link and a
// preference store. Each benchmark iteration passes a fixed list of JSON frames to handleFrame and
// then flushes the queued steps. The frames are either one six-seat hand in its usual mix of kinds
// or 100 copies of one kind. Items processed are counted per frame.
class SinkEngine : public QObject
{
public:
    SinkEngine()
        : panel(std::make_shared<CreateGame>(this, false))
    {
        // Takes any arguments and passes each one's address to DoNotOptimize, so the compiler
        // cannot drop the reading that produced them, while the slot itself costs only the call.
        auto sink = [](const auto &...args) { (benchmark::DoNotOptimize(&args), ...); };
        // configureGameFromServer must return a QCoro::Task<>, so it gets its own sink, a
        // coroutine that finishes at once at co_return.
        auto taskSink = [](const auto &...args) -> QCoro::Task<> {
            (benchmark::DoNotOptimize(&args), ...);
            co_return;
        };
        // Only the slots assigned below become sinks; a frame whose step calls any other slot runs
        // the panel's own code there.
        CreateGame &cg = *panel;
        cg.listenSeatTaken = sink;
        cg.listenSeatLeft = sink;
        cg.isGameManager = sink;
        cg.playersTurnFunc = sink;
        cg.syncTurnStateFromServer = sink;
        cg.stacksSyncFromServer = sink;
        cg.currentDealerAndBlinds = sink;
        cg.newRound = sink;
        cg.configPlayer = sink;
        cg.call = sink;
        cg.raiseFromServer = sink;
        cg.fold = sink;
        cg._resetTimeoutStrikeForSeat = sink;
        cg.onTimeoutFoldFromServer = sink;
        cg.showdown = sink;
        cg.onePlayerWins = sink;
        cg.splitPotWinners = sink;
        cg.playerWins = sink;
        cg.updateBoardCards = sink;
        cg.updateHoleCards = sink;
        cg.applyShowdownCards = sink;
        cg.configureGameFromServer = taskSink;
    }
    // Shared, because the dispatcher takes the panel as a shared_ptr; the panel was built with
    // this engine as its first argument.
    std::shared_ptr<CreateGame> panel;
};

const QString kNewRound = QStringLiteral(
    R"({"type":"new_round","subtype":"preflop","currentDealerSeatNr":1,"smallBlindSeatNr":2,"smallBlind":5,"bigBlindSeatNr":3,"bigBlind":10,"currentTurnseatNr":4,"currentBetSize":10,"potsize":15,"playersTotal":6,"seatStacks":{"1":500,"2":495,"3":490,"4":500,"5":500,"6":500},"chipsPutInBySeat":{"1":0,"2":5,"3":10,"4":0,"5":0,"6":0}})");
const QString kTurn = QStringLiteral(
    R"({"type":"players_turn","seatNr":4,"canOnlyCall":false,"currentBet":10,"potsize":15,"seatStacks":{"1":500,"2":495,"3":490,"4":500,"5":500,"6":500},"chipsPutInBySeat":{"1":0,"2":5,"3":10,"4":0,"5":0,"6":0}})");
const QString kCall = QStringLiteral(
    R"({"type":"call","me":false,"seatNr":4,"amount":10,"chipStack":490,"allIn":false,"sb":false,"bb":false,"potsize":25.0,"currentBet":10,"seatStacks":{"1":500,"2":495,"3":490,"4":490,"5":500,"6":500},"chipsPutInBySeat":{"1":0,"2":5,"3":10,"4":10,"5":0,"6":0}})");
const QString kRaise = QStringLiteral(
    R"({"type":"raise","allIn":false,"seatNr":5,"amount":40,"chipStack":460,"sb":false,"bb":false,"potsize":65,"currentBet":40,"seatStacks":{"1":500,"2":495,"3":490,"4":490,"5":460,"6":500},"chipsPutInBySeat":{"1":0,"2":5,"3":10,"4":10,"5":40,"6":0}})");
const QString kFold = QStringLiteral(R"({"type":"fold","seatNr":6,"timedOut":false})");
const QString kBoard =
    QStringLiteral(R"({"type":"board_cards","flop":["Ah","Kd","7c"],"turn":"2s","river":"","street":"turn"})");
const QString kHole = QStringLiteral(R"({"type":"hole_cards","seatNr":4,"cards":["Qs","Qh"]})");
const QString kShowdown = QStringLiteral(
    R"({"type":"showdown","splitPots":[{"players":[4,5],"potSize":180},{"players":[4],"potSize":60}],"playersInHand":[4,5],"potSize":240,"splitPot":true})");
const QString kShowdownCards = QStringLiteral(
    R"({"type":"showdown_cards","hands":[{"seatNr":4,"holeCards":["Qs","Qh"]},{"seatNr":5,"holeCards":["Ac","Jd"]}]})");
const QString kWinners = QStringLiteral(
    R"({"type":"winners","seatChipsMap":{"1":500,"2":495,"3":490,"4":640,"5":380,"6":500},"winnersNoSplitPot":[4],"MapWinnersSeatNrs":{"0":{"players":[4,5],"potSize":180},"1":{"players":[4],"potSize":60}},"winningsBySeat":{"4":150,"5":90},"potSize":240,"amount":240,"splitPot":true})");
const QString kDealer = QStringLiteral(R"({"type":"current_dealer","seatNr":2})");

// One hand at a six-seat table: the mix of kinds a client sees, in its proportions.
std::vector<QString> handMix()
{
    // A hand is 3 opening frames, then 4 streets of 4 turn-and-action pairs with a new_round and
    // board_cards before each street after the first, then 3 closing frames: 3 + 32 + 6 + 3 = 44
    // frames.
    std::vector<QString> hand = {kDealer, kNewRound, kHole};
    for (int street = 0; street < 4; ++street) {
        if (street > 0) {
            hand.push_back(kNewRound);
            hand.push_back(kBoard);
        }
        for (int i = 0; i < 4; ++i) {
            hand.push_back(kTurn);
            // With i from 0 to 3, i % 3 gives 0, 1, 2, 0, so each street is raise, call, fold,
            // raise.
            hand.push_back(i % 3 == 0 ? kRaise : (i % 3 == 1 ? kCall : kFold));
        }
    }
    hand.push_back(kShowdown);
    hand.push_back(kShowdownCards);
    hand.push_back(kWinners);
    return hand;
}

void quietLog(bool debugLines)
{
    // With debug lines on, the server category's debug messages are still built and passed to the
    // handler, which discards them, so the run measures building them but not writing them out.
    QLoggingCategory::setFilterRules(debugLines ? QStringLiteral("felthaven.server.debug=true")
                                                : QStringLiteral("felthaven.server.debug=false"));
    // The console itself is not what is measured.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

void runFrames(benchmark::State &state, const std::vector<QString> &frames, bool debugLines)
{
    quietLog(debugLines);
    SinkEngine engine;
    // establishConnection is never called on this link, so frames reach the dispatcher only
    // through handleFrame below.
    WebSocketManager link(QUrl(QStringLiteral("wss://127.0.0.1:1/ws")));
    StorageService store;
    auto dispatcher = std::make_unique<CreateGameState>(engine.panel, link, store, Clock::instance());
    dispatcher->listenToServer(nullptr);
    // Runs whatever setting up the dispatcher posted, so that work is not counted in the first
    // timed iteration.
    QCoreApplication::sendPostedEvents();
    for (auto _ : state) {
        for (const QString &frame : frames)
            dispatcher->handleFrame(frame);
        // The queued steps run as the event loop would run them, in arrival order.
        QCoreApplication::sendPostedEvents(dispatcher.get(), QEvent::MetaCall);
    }
    // One item per frame, so items_per_second reads as frames per second; the hand mix gives 44
    // items per iteration.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(frames.size()));
}

void BM_HandMix(benchmark::State &state)
{
    // The registered args 0 and 1 become the debugLines flag.
    runFrames(state, handMix(), state.range(0) != 0);
}
BENCHMARK(BM_HandMix)->ArgName("debugLog")->Arg(0)->Arg(1);

void BM_Kind(benchmark::State &state, const QString *frame)
{
    // 100 copies of one kind per iteration keep the per-frame rate of each kind comparable with
    // the others.
    runFrames(state, std::vector<QString>(100, *frame), false);
}
BENCHMARK_CAPTURE(BM_Kind, winners, &kWinners);
BENCHMARK_CAPTURE(BM_Kind, new_round, &kNewRound);
BENCHMARK_CAPTURE(BM_Kind, raise, &kRaise);
BENCHMARK_CAPTURE(BM_Kind, call, &kCall);
BENCHMARK_CAPTURE(BM_Kind, showdown, &kShowdown);
BENCHMARK_CAPTURE(BM_Kind, fold, &kFold);

} // namespace

int main(int argc, char **argv)
{
    // Built before any benchmark runs, because the QObjects and the posted events in runFrames
    // need an application instance.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
