// Frames per second from the game-server double through WebSocketManager to a handler, over
// loopback with TLS.
#include "game_server_double.h"
#include "startup/web_socket_manager.h"
#include "test_support.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

// One server and one connection serve the whole run; timing starts only after both sides see the
// connection, waiting up to 10 s.
void BM_FramesThroughTheLink(benchmark::State &state)
{
    GameServerDouble server;
    server.listen();
    WebSocketManager link(server.url());
    qint64 received = 0;
    link.gameTableHandler = WebSocketManager::makeHandler([&](const QString &) { ++received; });
    link.establishConnection();
    TestingSupport::waitUntil([&] { return link.isConnected() && server.openConnections() == 1; }, 10000);

    const QString frame = QStringLiteral(
        "{\"type\":\"raise\",\"seatNr\":3,\"amount\":40,\"potsize\":120.0,\"allIn\":false,"
        "\"seatStacks\":{\"1\":480,\"3\":960,\"5\":1200},\"chipsPutInBySeat\":{\"1\":20,\"3\":40,\"5\":0}}");
    // Frames per iteration; registered as 1000.
    const int batch = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The target is relative to the running count, so frames from earlier iterations cannot
        // end this one's wait.
        const qint64 target = received + batch;
        for (int i = 0; i < batch; ++i)
            server.send(frame);
        TestingSupport::waitUntil([&] { return received >= target; }, 30000);
    }
    state.SetItemsProcessed(state.iterations() * batch);
    // frame.size() counts QString characters; for this ASCII frame that equals its UTF-8 length.
    state.SetBytesProcessed(state.iterations() * batch * frame.size());
}
BENCHMARK(BM_FramesThroughTheLink)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Points the link at the test CA file, before the application starts.
    qputenv("FELTHAVEN_EXTRA_CA_CERTS", QByteArray(FELTHAVEN_TEST_CERT_DIR) + "/ca.pem");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
