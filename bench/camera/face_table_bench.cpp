// The main thread's work at a six-seat face table with every camera live, as the running program
// builds it (the WebRTC layer in memory hands each face tile its decoded frames):
// - per round of video frames (one new frame on each of the six tiles), with the action panel up
//   and after Fold took it down: the main thread's processor time and the paint events it made,
//   those of the tiles and those of everything else;
// - a peer's flood of 100,000 ICE candidates, relayed by the game-server double (in this process)
//   through the dispatcher, the link working in slices of real time: how late a 10 ms probe came at
//   the worst (how long a screen reader's question would have waited), the main thread's processor
//   time, and how many candidates reached the connection.
#include "live_face_table.h"
#include "public/seat_face_tile.h"
#include "test_support.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <time.h>

namespace {

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

class PaintCount : public QObject
{
public:
    PaintCount() { qApp->installEventFilter(this); }
    ~PaintCount() override { qApp->removeEventFilter(this); }
    long tiles = 0;
    long others = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            ++(qobject_cast<SeatFaceTile *>(watched) ? tiles : others);
        return false;
    }
};

void videoFrames(benchmark::State &state, bool panelUp)
{
    LiveFaceTable table;
    if (!table.open(QSize(1280, 720)) || !table.dealToOwnTurn() || (!panelUp && !table.foldFromPanel())) {
        const std::string why = table.error.isEmpty() ? "the table did not open" : table.error.toStdString();
        state.SkipWithError(why.c_str());
        return;
    }
    PaintCount paints;
    long rounds = 0;
    qint64 longestNs = 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const double start = threadSeconds();
        table.showFrameEverywhere(int(++rounds));
        TestingSupport::settle();
        state.SetIterationTime(threadSeconds() - start);
        longestNs = std::max(longestNs, wall.nsecsElapsed());
    }
    state.counters["tiles"] = double(table.liveTiles().size());
    // The longest a round held the window (its frames arrive together: the worst case).
    state.counters["longest_round_ms"] = double(longestNs) / 1e6;
    state.counters["tile_paints/round"] = double(paints.tiles) / double(rounds);
    state.counters["other_paints/round"] = double(paints.others) / double(rounds);
}

void BM_VideoFramesWithThePanelUp(benchmark::State &state)
{
    videoFrames(state, true);
}
BENCHMARK(BM_VideoFramesWithThePanelUp)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_VideoFramesAfterFold(benchmark::State &state)
{
    videoFrames(state, false);
}
BENCHMARK(BM_VideoFramesAfterFold)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CandidateFlood(benchmark::State &state)
{
    constexpr int kFlood = 100'000;
    constexpr int kProbeMs = 10;
    for (auto _ : state) {
        LiveFaceTable table;
        if (!table.open(QSize(1280, 720), LiveFaceTable::LinkTime::system) || !table.dealToOwnTurn()) {
            state.SkipWithError("the table did not open");
            return;
        }
        const auto bob = std::static_pointer_cast<FakeWebRtc::Peer>(table.camera->peerFor(QStringLiteral("Bob")));
        const quint64 target = table.floodCandidates(QStringLiteral("Bob"), kFlood);
        // A probe every 10 ms: how late it comes is how long the window was held.
        QElapsedTimer sinceTurn;
        qint64 longestHoldNs = 0;
        QTimer turns;
        QObject::connect(&turns, &QTimer::timeout, [&] {
            longestHoldNs = std::max(longestHoldNs, sinceTurn.nsecsElapsed() - kProbeMs * 1'000'000);
            sinceTurn.restart();
        });
        QElapsedTimer wall;
        wall.start();
        const double start = threadSeconds();
        sinceTurn.start();
        turns.setTimerType(Qt::PreciseTimer);
        turns.start(kProbeMs);
        TestingSupport::waitUntil([&] { return table.link->framesHandedOn() >= target; }, 600'000);
        TestingSupport::settle();
        turns.stop();
        state.SetIterationTime(threadSeconds() - start);
        state.counters["wall_s"] = double(wall.nsecsElapsed()) / 1e9;
        state.counters["longest_hold_ms"] = double(longestHoldNs) / 1e6;
        state.counters["candidates_taken"] = double(bob ? bob->candidates.size() : -1);
    }
}
BENCHMARK(BM_CandidateFlood)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("FELTHAVEN_EXTRA_CA_CERTS", QByteArray(FELTHAVEN_TEST_CERT_DIR) + "/ca.pem");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
