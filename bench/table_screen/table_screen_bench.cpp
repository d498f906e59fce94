// Time of a full repaint of the composed table screen in the middle of a hand (warm caches), at a
// full-HD window (1920 x 1080, at most 2 ms) and a laptop window (1280 x 720), and of the first paint
// of a new table screen in a game (at most one 16 ms frame).
#include "engine/chips_table_state.h"
#include "platform/clock.h"
#include "platform_doubles.h"
#include "startup/create_game_state.h"
#include "startup/start_panel_placement.h"
#include "startup/table_screen_builder.h"
#include "startup/web_socket_manager.h"
#include "table/game_action.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QVariant>

#include <memory>

namespace {

constexpr double kFrameMs = 16.0;
constexpr double kRepaintBudgetMs = 2.0;

using TestDoubles::MemoryStore;

// A private table in a game: seven players, the flop dealt, blinds and a bet out, another player
// to act, the own hole cards in the bottom bar.
struct InHand
{
    // A link that is never opened.
    WebSocketManager link{QUrl(QStringLiteral("wss://127.0.0.1:9/ws"))};
    MemoryStore store;
    std::unique_ptr<ChipsTableState> screen;

    explicit InHand(QSize size)
    {
        TableScreenPorts ports;
        ports.link = &link;
        ports.store = &store;
        ports.clock = &Clock::instance();
        ports.debugLog = [](const QString &) {};
        auto table = ChipsTable::homeTable();
        table->gameCode = QStringLiteral("BENCH1");
        table->playerName = QStringLiteral("Ava");
        table->seatNr = 1;
        table->potInt = 140;
        screen.reset(buildTableScreen(std::move(table), std::move(ports)));
        const char *names[] = {"Ava", "Bo", "Cyd", "Dee", "Eli", "Fay", "Gus"};
        for (int n = 1; n <= 7; ++n) {
            Seats &s = *screen->seat(n);
            s.occupied = true;
            s.playerName = QString::fromLatin1(names[n - 1]);
            s.isMine = n == 1;
            s.buyInChips = 300 + 40 * n;
            s.notifyChanged();
        }
        screen->setHoldsSeat(true);
        // The action panel's model.
        screen->gameAction().holeCards = {QStringLiteral("Ah"), QStringLiteral("Kh")};
        Incoming::BoardCards flop;
        flop.flop = {QStringLiteral("Kd"), QStringLiteral("7h"), QStringLiteral("2c")};
        flop.street = QStringLiteral("flop");
        screen->cg()->updateBoardCards(flop);
        screen->resize(size);
        screen->show();
        screen->setState([] {});
        QCoreApplication::sendPostedEvents();
    }
};

void repaint(benchmark::State &state, QSize size)
{
    InHand table(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Warm the caches: pictures scaled, glyphs laid out.
    table.screen->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    for (auto _ : state) {
        table.screen->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["budget_ms"] = kRepaintBudgetMs;
}

void BM_TableScreenRepaint_1920x1080(benchmark::State &state)
{
    repaint(state, QSize(1920, 1080));
}
BENCHMARK(BM_TableScreenRepaint_1920x1080)->Unit(benchmark::kMillisecond);

void BM_TableScreenRepaint_1280x720(benchmark::State &state)
{
    repaint(state, QSize(1280, 720));
}
BENCHMARK(BM_TableScreenRepaint_1280x720)->Unit(benchmark::kMillisecond);

void BM_TableScreenFirstPaint_1920x1080(benchmark::State &state)
{
    // Warm the picture once: a new table screen of a running program finds it read.
    {
        InHand warm(QSize(1920, 1080));
    }
    for (auto _ : state) {
        state.PauseTiming();
        QImage image(QSize(1920, 1080), QImage::Format_ARGB32_Premultiplied);
        state.ResumeTiming();
        auto table = std::make_unique<InHand>(QSize(1920, 1080));
        table->screen->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
        state.PauseTiming();
        table.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["frame_budget_ms"] = kFrameMs;
}
BENCHMARK(BM_TableScreenFirstPaint_1920x1080)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CreateGameState::setInitialPrefsLoaded(true);
    StartPanelPlacement::setAnimationsEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
namespace {
void BM_TableScreenBackgroundOnly_1920x1080(benchmark::State &state)
{
    InHand table(QSize(1920, 1080));
    QImage image(QSize(1920, 1080), QImage::Format_ARGB32_Premultiplied);
    table.screen->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    for (auto _ : state) {
        table.screen->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_TableScreenBackgroundOnly_1920x1080)->Unit(benchmark::kMillisecond);
} // namespace
