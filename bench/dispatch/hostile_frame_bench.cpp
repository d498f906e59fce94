// Time for the start panel's dispatcher to deal with one hostile frame of up to 1 MiB (the largest
// frame the link accepts), from the screening to the queued step: a frame of this kind must never
// hold the UI thread for long. An ordinary frame is measured beside them for comparison.
#include "platform/clock.h"
#include "startup/create_game_state.h"
#include "startup/storage_service.h"
#include "wire/wire_json.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLoggingCategory>

#include <string>

namespace {

constexpr int kLimit = static_cast<int>(Wire::kMaxFrameBytes);

// Appends `piece(i)` for i = 0, 1, ... while the frame, closed with `tail`, stays within the limit.
template <typename Piece>
std::string fill(std::string head, const std::string &tail, Piece piece)
{
    for (int i = 0;; ++i) {
        const std::string next = piece(i);
        if (head.size() + next.size() + tail.size() > static_cast<size_t>(kLimit))
            break;
        head += next;
    }
    if (head.back() == ',')
        head.pop_back();
    return head + tail;
}

// One object with as many distinct keys as fit (about 95,000).
std::string wideObject()
{
    return fill(R"({"type":"players_turn","seatNr":2,"canOnlyCall":false,)", "}",
                [](int i) { return "\"k" + std::to_string(i) + "\":1,"; });
}

// A seat map with as many keys as fit, inside an otherwise well-formed turn.
std::string wideSeatMap()
{
    return fill(R"({"type":"players_turn","seatNr":2,"canOnlyCall":false,"chipsPutInBySeat":{},"seatStacks":{)", "}}",
                [](int i) {
                    // Appended piece by piece: g++ 12 at -O3 takes `"\"" + std::string` for an overlapping copy.
                    std::string key = "\"";
                    key += std::to_string(i % 10 + 1);
                    key += std::to_string(i);
                    key += "\":100,";
                    return key;
                });
}

// Many objects side by side, each with 200 keys.
std::string manyWideObjects()
{
    std::string object = "{";
    for (int k = 0; k < 200; ++k)
        object += "\"k" + std::to_string(k) + "\":1,";
    object.back() = '}';
    return fill(R"({"type":"remove_players","alone":false,"seatNrs":[)", "]}", [&](int) { return object + ","; });
}

// Arrays nested as deep as fit.
std::string deepNesting()
{
    const int depth = (kLimit - 64) / 2;
    return R"({"type":"remove_players","alone":false,"seatNrs":)" + std::string(depth, '[') + std::string(depth, ']')
           + "}";
}

// A list of seat numbers as long as fits (about 520,000 entries).
std::string longArray()
{
    return fill(R"({"type":"remove_players","alone":false,"seatNrs":[)", "]}", [](int) { return std::string("1,"); });
}

// One text field as long as fits.
std::string longString()
{
    const std::string head = R"({"type":"public_seat_action_error","message":")";
    return head + std::string(kLimit - head.size() - 2, 'x') + "\"}";
}

// Objects with as many keys as an object may have, every key a kilobyte long and alike but for its
// end: the most a repeated-key check can be made to compare.
std::string longAlikeKeys()
{
    const std::string prefix(1000, 'k');
    std::string object = "{";
    for (int k = 0; k < 64; ++k)
        object += "\"" + prefix + std::to_string(k + 10) + "\":1,";
    object.back() = '}';
    return fill(R"({"type":"remove_players","alone":false,"seatNrs":[)", "]}", [&](int) { return object + ","; });
}

// One text written entirely in escapes, half of them surrogate pairs.
std::string escapedString()
{
    return fill(R"({"type":"public_seat_action_error","message":")", "\"}",
                [](int i) { return std::string(i % 2 ? "\\u00e9" : "\\ud83c\\udca1"); });
}

// One text of three-byte characters.
std::string multibyteString()
{
    return fill(R"({"type":"public_seat_action_error","message":")", "\"}",
                [](int) { return std::string("\xe2\x82\xac"); });
}

const std::string kOrdinary =
    R"({"type":"call","me":false,"seatNr":4,"amount":10,"chipStack":490,"allIn":false,"sb":false,"bb":false,"potsize":25.0,"currentBet":10,"seatStacks":{"1":500,"2":495,"3":490,"4":490,"5":500,"6":500},"chipsPutInBySeat":{"1":0,"2":5,"3":10,"4":10,"5":0,"6":0}})";

class SinkEngine : public QObject
{
public:
    SinkEngine()
        : panel(std::make_shared<CreateGame>(this, false))
    {
        auto sink = [](const auto &...args) { (benchmark::DoNotOptimize(&args), ...); };
        CreateGame &cg = *panel;
        cg.playersTurnFunc = sink;
        cg.syncTurnStateFromServer = sink;
        cg.stacksSyncFromServer = sink;
        cg.resetSeats = sink;
        cg.call = sink;
        cg._onPublicSeatActionError = sink;
    }
    std::shared_ptr<CreateGame> panel;
};

void runFrame(benchmark::State &state, const std::string &utf8, int perIteration = 1)
{
    QLoggingCategory::setFilterRules(QStringLiteral("felthaven.server.debug=false"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // The link hands frames on as text, as QWebSocket delivers them.
    const QString frame = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    SinkEngine engine;
    WebSocketManager link(QUrl(QStringLiteral("wss://127.0.0.1:1/ws")));
    StorageService store;
    auto dispatcher = std::make_unique<CreateGameState>(engine.panel, link, store, Clock::instance());
    dispatcher->listenToServer(nullptr);
    QCoreApplication::sendPostedEvents();
    for (auto _ : state) {
        for (int i = 0; i < perIteration; ++i)
            dispatcher->handleFrame(frame);
        QCoreApplication::sendPostedEvents(dispatcher.get(), QEvent::MetaCall);
    }
    state.SetItemsProcessed(state.iterations() * perIteration);
    state.SetBytesProcessed(state.iterations() * perIteration * static_cast<int64_t>(utf8.size()));
    state.counters["frameBytes"] = static_cast<double>(utf8.size());
}

void BM_HostileFrame(benchmark::State &state, std::string (*make)())
{
    runFrame(state, make());
}
BENCHMARK_CAPTURE(BM_HostileFrame, wide_object, &wideObject)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostileFrame, wide_seat_map, &wideSeatMap)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostileFrame, many_wide_objects, &manyWideObjects)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostileFrame, deep_nesting, &deepNesting)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostileFrame, long_array, &longArray)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostileFrame, long_string, &longString)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostileFrame, long_alike_keys, &longAlikeKeys)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostileFrame, escaped_string, &escapedString)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostileFrame, multibyte_string, &multibyteString)->Unit(benchmark::kMillisecond);

// A hundred ordinary frames per iteration, as the link delivers a burst: items_per_second gives
// the cost of one.
void BM_OrdinaryFrame(benchmark::State &state)
{
    runFrame(state, kOrdinary, 100);
}
BENCHMARK(BM_OrdinaryFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
