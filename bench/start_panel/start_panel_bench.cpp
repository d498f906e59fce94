// Time of the first paint of the private home table with the start panel over it, at the window
// size of a laptop (1280 x 720) and in a narrow window: the screen the user sees first after the
// session gate has decided. One frame is 16 ms; the first paint must fit into it.
#include "engine/chips_table_state.h"
#include "platform/clock.h"
#include "platform_doubles.h"
#include "startup/create_game_state.h"
#include "startup/start_panel_placement.h"
#include "startup/start_panel_screen.h"
#include "startup/table_screen_builder.h"
#include "startup/web_socket_manager.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QVariant>

#include <memory>

namespace {

constexpr double kFrameMs = 16.0;

// The preference store in memory: nothing is restored or kept.
using TestDoubles::MemoryStore;

struct Home
{
    // A link that is never opened: the first paint does not wait for the server.
    WebSocketManager link{QUrl(QStringLiteral("wss://127.0.0.1:9/ws"))};
    MemoryStore store;
    std::unique_ptr<ChipsTableState> screen;

    explicit Home(QSize size)
    {
        TableScreenPorts ports;
        ports.link = &link;
        ports.store = &store;
        ports.clock = &Clock::instance();
        ports.debugLog = [](const QString &) {};
        screen.reset(buildHomeTableScreen(std::move(ports)));
        screen->resize(size);
        // The panel comes into view as it does 250 ms after the table's start.
        screen->setState([this] { screen->setCreatePanelShown(true); });
        screen->show();
        QCoreApplication::sendPostedEvents();
    }
};

void firstPaint(benchmark::State &state, QSize size, bool withPanel = true)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto home = std::make_unique<Home>(size);
        if (!withPanel)
            startPanelScreenOf(home->screen.get())->hide();
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        state.ResumeTiming();
        home->screen->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
        state.PauseTiming();
        home.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["frame_budget_ms"] = kFrameMs;
}

// The panel's screen alone, repainted: what a page change costs.
void panelRepaint(benchmark::State &state)
{
    Home home(QSize(1280, 720));
    StartPanelScreen *panel = startPanelScreenOf(home.screen.get());
    QImage image(panel->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        panel->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_FirstPaintHomeWithStartPanel_1280x720(benchmark::State &state)
{
    firstPaint(state, QSize(1280, 720));
}
BENCHMARK(BM_FirstPaintHomeWithStartPanel_1280x720)->Unit(benchmark::kMillisecond);

void BM_FirstPaintHomeWithStartPanel_400x860(benchmark::State &state)
{
    firstPaint(state, QSize(400, 860));
}
BENCHMARK(BM_FirstPaintHomeWithStartPanel_400x860)->Unit(benchmark::kMillisecond);

// The same table without the panel: what the panel adds to the first paint.
void BM_FirstPaintHomeAlone_1280x720(benchmark::State &state)
{
    firstPaint(state, QSize(1280, 720), false);
}
BENCHMARK(BM_FirstPaintHomeAlone_1280x720)->Unit(benchmark::kMillisecond);

void BM_StartPanelRepaint(benchmark::State &state)
{
    panelRepaint(state);
}
BENCHMARK(BM_StartPanelRepaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The stored session is not read: the home table opens empty.
    CreateGameState::setInitialPrefsLoaded(true);
    StartPanelPlacement::setAnimationsEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
