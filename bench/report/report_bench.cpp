// The game report and the results chart for ten players after a 300-hand game: the ten seats and
// the players who left, with the rebuys, add-ons and borrowings such a game leaves.
// - BM_GenerateGameReportPdf: the whole report, from the figures to the file on disk and the notice
//   (the worker thread included). Target: at most 50 ms.
// - BM_RenderAndWriteReport: the same work on the calling thread, without the hand-over.
// - BM_ChartBuiltAndFirstPainted: the chip-stack chart built from the chart rows and painted once
//   into an image. Target: one frame, 16 ms.
#include "management/bar_default.h"
#include "management/game_report_document.h"
#include "management/game_report_pdf.h"
#include "management/report_file.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <memory>

namespace {

// Ten seated players and six who left during 300 hands; most rebought, several borrowed.
GameReportFigures afterThreeHundredHands(ChartDataHolder *chart)
{
    GameReportFigures f;
    f.cashGame = true;
    f.gameCode = QStringLiteral("LONG300");
    f.standardBuyInMoney = 20.0;
    f.standardBuyInChips = 500.0;
    f.smallBlind = 25;
    QList<StandingsSeat> standing;
    const auto make = [](int nr, const QString &name, int k, bool departed) {
        StandingsSeat s;
        s.seatNrInt = nr;
        s.seatLabel = QStringLiteral("Player %1").arg(nr);
        s.playerName = name;
        s.nameFieldText = name;
        s.stack = 137.5 + 211.25 * k;
        s.initialBuyIn = k % 3 == 0 ? 1000 : 500;
        s.buyInMoney = k % 4 == 0 ? 40.0 : 20.0;
        for (int r = 0; r < k % 5; ++r)
            s.rebuyChips.append(250.0 + 50 * r);
        for (int b = 0; b < k % 3; ++b)
            s.borrowList.insert(QStringLiteral("Player%1").arg((k + b + 1) % 10), 10.0 + 2.5 * b);
        s.occupied = !departed;
        s.departed = departed;
        return s;
    };
    for (int nr = 1; nr <= 10; ++nr) {
        const StandingsSeat s = make(nr, QStringLiteral("Player%1").arg(nr - 1), nr, false);
        f.seatList.append(s);
        standing.append(s);
    }
    for (int k = 0; k < 6; ++k) {
        const StandingsSeat s = make(1 + (k * 3) % 10, QStringLiteral("Left%1").arg(k), 11 + k, true);
        f.seatList.append(s);
        standing.append(s);
    }
    std::stable_sort(standing.begin(), standing.end(),
                     [](const StandingsSeat &a, const StandingsSeat &b) { return a.stack > b.stack; });
    for (int i = 0; i < standing.size(); ++i) {
        f.ranking.insert(i + 1, standing[i]);
        f.chipsPool += standing[i].occupied ? standing[i].stack : 0.0;
        if (chart) {
            double buyIns = double(standing[i].initialBuyIn);
            for (const double r : standing[i].rebuyChips)
                buyIns += r;
            chart->addChartData(standing[i].playerName, int(standing[i].stack), int(buyIns));
        }
    }
    return f;
}

void BM_GenerateGameReportPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    ReportFile::setFolders({[folder] { return folder; }, [] { return QString(); }});
    const GameReportFigures figures = afterThreeHundredHands(nullptr);
    QWidget context;
    context.resize(800, 600);
    GameReportDocument::loadFonts();
    for (auto _ : state) {
        bool done = false;
        [](QWidget *ctx, GameReportFigures f, bool *flag) -> QCoro::Task<> {
            co_await generateGameReportPdf(ctx, std::move(f));
            *flag = true;
        }(&context, figures, &done);
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            QThread::yieldCurrentThread();
        }
    }
    if (!GameReportPdf::lastOutcome().ok())
        state.SkipWithError(GameReportPdf::lastOutcome().error.toStdString().c_str());
    ReportFile::setFolders({});
}
BENCHMARK(BM_GenerateGameReportPdf)->Unit(benchmark::kMillisecond);

void BM_RenderAndWriteReport(benchmark::State &state)
{
    QTemporaryDir dir;
    const GameReportFigures figures = afterThreeHundredHands(nullptr);
    GameReportDocument::loadFonts();
    GameReportStamp stamp;
    stamp.epochMs = 1772701620123;
    stamp.localTime = QDateTime::fromMSecsSinceEpoch(stamp.epochMs);
    stamp.siteName = QStringLiteral("felthaven.app");
    stamp.versionText = QStringLiteral("Version 1.3.13");
    for (auto _ : state) {
        const QByteArray bytes = GameReportDocument::render(figures, stamp);
        const QString path =
            ReportFile::write(dir.path(), ReportFile::fileName(stamp.reportId(figures.gameCode)), bytes);
        state.PauseTiming();
        QFile::remove(path); // the next report takes the same name, not a numbered one
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RenderAndWriteReport)->Unit(benchmark::kMillisecond);

void BM_ChartBuiltAndFirstPainted(benchmark::State &state)
{
    ChartDataHolder rows;
    afterThreeHundredHands(&rows);
    QImage image(900, 300, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        BarDefault chart(rows);
        chart.resize(900, 300);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        chart.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ChartBuiltAndFirstPainted)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
