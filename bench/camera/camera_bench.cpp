// From consent to the first decoded frame: Ann binds with her camera on (what "Share camera &
// microphone" leads to) while Bob sits bound at the table; the time runs until Bob's renderer holds
// Ann's first frame. Both clients are in this process, each on its own link to the game-server
// double, which relays the signalling; media flows over loopback from test sources.
#include "game_server_double.h"
#include "public/public_table_camera.h"
#include "public_cam_relay.h"
#include "run_task.h"
#include "startup/web_socket_manager.h"
#include "test_support.h"
#include "webrtc/gst_webrtc_factory.h"
#include "wire/outgoing.h"
#include "wire/wire_json.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <memory>
#include <time.h>

namespace {

struct Client
{
    Client(const QString &name, GameServerDouble &server, WebRtc::Factory &factory)
        : name(name)
        , link(server.url())
    {
        PublicTableCamera::Ports ports;
        ports.link = &link;
        ports.webrtc = &factory;
        ports.configuration = PublicTableCamera::configurationFor(QStringLiteral("127.0.0.1"), "", "");
        camera = std::make_unique<PublicTableCamera>(std::move(ports));
        camera->setSeatSource([] { return QStringList{"Ann", "Bob"}; });
        link.gameTableHandler = WebSocketManager::makeHandler([this](const QString &frame) {
            if (auto message = Wire::parseObject(frame); message && Wire::typeOf(*message) == "public_cam")
                camera->handleMessage(*message);
        });
        TestingSupport::run(link.connect(), 10000);
        link.sendData(Wire::dumpQ(Outgoing::joinGame("PUB42", name, false)));
    }
    QString name;
    WebSocketManager link;
    std::unique_ptr<PublicTableCamera> camera;
};

// The GStreamer layer with test sources for camera and microphone and no sound out.
std::shared_ptr<WebRtc::Factory> testSourceFactory()
{
    GstWebRtc::Options options;
    options.videoSource = QStringLiteral("videotestsrc is-live=true pattern=smpte");
    options.audioSource = QStringLiteral("audiotestsrc is-live=true wave=sine");
    options.audioSink = QStringLiteral("fakesink sync=false");
    options.audioProcessing = false;
    return GstWebRtc::createFactory(options);
}

void BM_ConsentToFirstDecodedFrame(benchmark::State &state)
{
    if (!GstWebRtc::missingElements().isEmpty()) {
        state.SkipWithError("GStreamer elements missing");
        return;
    }
    const auto factory = testSourceFactory();
    GameServerDouble server;
    server.listen();
    PublicCamRelay relay(server);
    Client bob(QStringLiteral("Bob"), server, *factory);
    Client ann(QStringLiteral("Ann"), server, *factory);
    TestingSupport::waitUntil([&] { return relay.seatedCount() == 2; }, 5000);
    TestingSupport::run(bob.camera->bind(false, "PUB42", "Bob"), 10000);
    TestingSupport::settle();

    for (auto _ : state) {
        std::unique_ptr<WebRtc::VideoRenderer> renderer = factory->createVideoRenderer();
        TestingSupport::run(renderer->initialize());
        bool shown = false;
        QObject::connect(bob.camera.get(), &PublicTableCamera::changed, renderer.get(),
                         [&] { renderer->setSource(bob.camera->streamFor("Ann", false)); });
        QObject::connect(renderer.get(), &WebRtc::VideoRenderer::frameChanged, renderer.get(),
                         [&] { shown = shown || !renderer->frame().isNull(); });
        QElapsedTimer timer;
        timer.start();
        ann.camera->bind(true, "PUB42", "Ann");
        const bool ok = TestingSupport::waitUntil([&] { return shown; }, 15000);
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        if (!ok) {
            state.SkipWithError("no frame within 15 s");
            break;
        }
        renderer->release();
        // Ann leaves again; Bob lets her connection go.
        TestingSupport::run(ann.camera->unbind(), 10000);
        TestingSupport::waitUntil([&] { return bob.camera->peerNames().isEmpty(); }, 5000);
    }
}
BENCHMARK(BM_ConsentToFirstDecodedFrame)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

double cpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Bob's camera is live at Ann's; then the server relays 100,000 ICE candidates "from Bob" to Ann.
// Measured from the flood's first frame until 10 s after its last was handed on to Ann: the longest
// Ann's main thread held a 10 ms probe back (what a screen reader's question would have waited), the
// main thread's processor time (the time reported), the whole process's (the WebRTC layer's threads
// with it), and the video frames Ann's renderer took meanwhile. Both clients and the game-server
// double run in this process.
void BM_CandidateFloodOverLoopback(benchmark::State &state)
{
    if (!GstWebRtc::missingElements().isEmpty()) {
        state.SkipWithError("GStreamer elements missing");
        return;
    }
    constexpr int kFlood = 100'000;
    constexpr int kProbeMs = 10;
    const auto factory = testSourceFactory();
    GameServerDouble server;
    server.listen();
    PublicCamRelay relay(server);
    Client ann(QStringLiteral("Ann"), server, *factory);
    const int annConnection = server.connectionCount() - 1;
    Client bob(QStringLiteral("Bob"), server, *factory);
    TestingSupport::waitUntil([&] { return relay.seatedCount() == 2; }, 5000);
    TestingSupport::run(ann.camera->bind(false, "PUB42", "Ann"), 10000);
    TestingSupport::run(bob.camera->bind(true, "PUB42", "Bob"), 10000);
    std::unique_ptr<WebRtc::VideoRenderer> renderer = factory->createVideoRenderer();
    TestingSupport::run(renderer->initialize());
    long frames = 0;
    QObject::connect(renderer.get(), &WebRtc::VideoRenderer::frameChanged, renderer.get(), [&] { ++frames; });
    const auto attach = [&] { renderer->setSource(ann.camera->streamFor("Bob", false)); };
    QObject::connect(ann.camera.get(), &PublicTableCamera::changed, renderer.get(), attach);
    attach();
    if (!TestingSupport::waitUntil([&] { return frames > 10; }, 30000)) {
        state.SkipWithError("Bob's video did not reach Ann");
        return;
    }

    for (auto _ : state) {
        for (int i = 0; i < kFlood; ++i) {
            server.sendTo(annConnection,
                          {{"type", "public_cam"},
                           {"gameCode", "PUB42"},
                           {"playerName", "Bob"},
                           {"action", "signal"},
                           {"to", "Ann"},
                           {"signal",
                            {{"type", "ice"},
                             {"candidate",
                              {{"candidate", "candidate:" + std::to_string(i) + " 1 udp 2122260223 127.0.0.1 "
                                                 + std::to_string(1024 + i % 60000) + " typ host"},
                               {"sdpMid", "video0"},
                               {"sdpMLineIndex", 0}}}}},
                           {"from", "Bob"}});
        }
        const quint64 target = quint64(server.framesSentTo(annConnection));
        QElapsedTimer sinceTurn;
        qint64 longestHoldNs = 0;
        QTimer turns;
        QObject::connect(&turns, &QTimer::timeout, [&] {
            longestHoldNs = std::max(longestHoldNs, sinceTurn.nsecsElapsed() - kProbeMs * 1'000'000);
            sinceTurn.restart();
        });
        const long framesBefore = frames;
        QElapsedTimer wall;
        wall.start();
        const double start = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double processStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        sinceTurn.start();
        turns.setTimerType(Qt::PreciseTimer);
        turns.start(kProbeMs);
        TestingSupport::waitUntil([&] { return ann.link.framesHandedOn() >= target; }, 600'000);
        const double handled = double(wall.nsecsElapsed()) / 1e9;
        // What the connection does with what it took goes on after the frames are handled.
        QElapsedTimer after;
        after.start();
        TestingSupport::waitUntil([&] { return after.elapsed() >= 10'000; }, 60'000);
        turns.stop();
        state.SetIterationTime(cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start);
        // Every thread's: the WebRTC layer works on threads of its own.
        state.counters["process_cpu_s"] = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
        state.counters["handled_s"] = handled;
        state.counters["longest_hold_ms"] = double(longestHoldNs) / 1e6;
        state.counters["video_frames"] = double(frames - framesBefore);
    }
    renderer->release();
    TestingSupport::run(bob.camera->unbind(), 10000);
    TestingSupport::run(ann.camera->unbind(), 10000);
}
BENCHMARK(BM_CandidateFloodOverLoopback)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("FELTHAVEN_EXTRA_CA_CERTS", QByteArray(FELTHAVEN_TEST_CERT_DIR) + "/ca.pem");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
