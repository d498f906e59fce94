// The lobby's table list with 1,000 tables.
// - BM_PublicTablesFrameToPaintedList: one "public_tables" frame of 1,000 tables, from its text
//   through decoding, the rows and their order, the list view updated, to the painted part that
//   shows in a 440 x 860 window (about ten tiles). Target: at most 5 ms.
// - BM_DecodeAndSortOnly: the same frame without the view.
#include "public/public_lobby_tables.h"
#include "public/public_table_list_view.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>

namespace {

// Builds a frame with count tables. For example, i = 1 gives humans 1, code PUB100001, (1 × 7919)
// % 40 = 39, so small blind 5 × 40 = 200 and big blind 400, 10 seats with 9 open, live but not
// running; i = 0 gives 6 seats, faces, 2 bots and no humans.
QString frameOfTables(int count)
{
    Wire::Json frame{{"type", "public_tables"}, {"tables", Wire::Json::array()}};
    for (int i = 0; i < count; ++i) {
        const int humans = i % 5;
        frame["tables"].push_back({{"humanCount", humans},
                                   {"gameCode", "PUB" + std::to_string(100000 + i)},
                                   {"smallBlind", 5 * (1 + (i * 7919) % 40)},
                                   {"bigBlind", 10 * (1 + (i * 7919) % 40)},
                                   {"maxSeats", i % 3 == 0 ? 6 : 10},
                                   {"withFaces", i % 3 == 0},
                                   {"seatsTaken", humans},
                                   {"seatsOpen", (i % 3 == 0 ? 6 : 10) - humans},
                                   {"botCount", i % 7 == 0 ? 2 : 0},
                                   {"live", humans > 0},
                                   {"running", humans > 1}});
    }
    return QString::fromStdString(frame.dump());
}

void BM_PublicTablesFrameToPaintedList(benchmark::State &state)
{
    // Built once; only decoding and painting are timed.
    const QString frame = frameOfTables(1000);
    PublicTableListView view;
    // Tall enough for all 1,000 tiles, so no row is cut off by the widget's size; only the top 860
    // pixels are ever rendered.
    view.resize(422, 1000 * (PublicTableListView::kTileHeight + PublicTableListView::kGap));
    view.setNarrow(true);
    QImage target(422, 860, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Decoding runs every iteration, so its cost is part of each frame's figure.
        PublicLobbyTables::LobbyFrame read = PublicLobbyTables::readLobbyFrame(frame);
        view.setTables(std::move(read.tables));
        target.fill(Qt::transparent);
        QPainter painter(&target);
        // The region limits painting to the visible window, about ten tiles.
        view.render(&painter, QPoint(), QRegion(0, 0, 422, 860), QWidget::DrawChildren);
        painter.end();
        // Reading the bits keeps the painting from being optimised away.
        benchmark::DoNotOptimize(target.constBits());
    }
    // Checked after the loop: a list that lost rows marks the run as an error instead of a result.
    if (view.rowCount() != 1000)
        state.SkipWithError("the list lost tables");
}
BENCHMARK(BM_PublicTablesFrameToPaintedList)->Unit(benchmark::kMillisecond);

void BM_DecodeAndSortOnly(benchmark::State &state)
{
    // The same frame with no view, so the difference from the benchmark above is the view's cost.
    const QString frame = frameOfTables(1000);
    for (auto _ : state) {
        PublicLobbyTables::LobbyFrame read = PublicLobbyTables::readLobbyFrame(frame);
        benchmark::DoNotOptimize(read.tables.size());
    }
}
BENCHMARK(BM_DecodeAndSortOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Offscreen is forced here even when the variable is already set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
