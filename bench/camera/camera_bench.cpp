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

#include <chrono>
#include <memory>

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

void BM_ConsentToFirstDecodedFrame(benchmark::State &state)
{
    if (!GstWebRtc::missingElements().isEmpty()) {
        state.SkipWithError("GStreamer elements missing");
        return;
    }
    GstWebRtc::Options options;
    options.videoSource = QStringLiteral("videotestsrc is-live=true pattern=smpte");
    options.audioSource = QStringLiteral("audiotestsrc is-live=true wave=sine");
    options.audioSink = QStringLiteral("fakesink sync=false");
    options.audioProcessing = false;
    const auto factory = GstWebRtc::createFactory(options);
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
