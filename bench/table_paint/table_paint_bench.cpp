// Time to paint the table's ten seats, their dealer markers and the board into an image, at the
// window sizes of a laptop (1280 x 720) and a full-HD screen (1920 x 1080). One frame is 16 ms; a
// full repaint of the seats must stay far below it.
#include "table/board_view.h"
#include "table/dealer_and_chips_state.h"
#include "table/seat_state.h"
#include "table/table_art.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The table's area: it paints nothing itself (the felt picture is the table layout's), so the
// figures are those of the seats, the markers and the board.
class Felt : public QWidget
{};

// A table in the middle of a hand: nine players, one open seat, a turn, a fold, an all-in, showdown
// cards, a winner of the last hand, the dealer button and the blinds, and the flop and turn dealt.
struct Table
{
    Felt felt;
    std::vector<std::unique_ptr<Seats>> seats;
    std::vector<std::shared_ptr<DealerAndChips>> markers;
    std::shared_ptr<Flop> flop = Flop::create(false);
    std::shared_ptr<TinyCard> turn = TinyCard::create(false);
    std::shared_ptr<TinyCard> river = TinyCard::create(false);
    std::vector<SeatState *> views;

    explicit Table(QSize size)
    {
        felt.resize(size);
        const QStringList names = {QStringLiteral("Ava"),    QStringLiteral("Bo"),     QString(),
                                   QStringLiteral("Dmitri"), QStringLiteral("Eliška"), QStringLiteral("Farah"),
                                   QStringLiteral("Gus"),    QStringLiteral("Hana"),   QStringLiteral("Ines"),
                                   QStringLiteral("Jun")};
        const double scale = size.width() / 1280.0;
        const QPointF centre(size.width() / 2.0, size.height() / 2.0);
        const double rx = size.width() * 0.40;
        const double ry = size.height() * 0.36;
        for (int n = 1; n <= 10; ++n) {
            Seats::Init init;
            init.seatNr = QStringLiteral("Player %1").arg(n);
            init.seatNrInt = n;
            init.gameCode = QStringLiteral("AB12");
            init.playerName = names.at(n - 1);
            init.stack = 300 + 45 * n;
            init.thisDeviceSeated = true;
            auto seat = std::make_unique<Seats>(std::move(init));
            seat->occupied = n != 3;
            seat->thisDeviceSeated = n != 3 ? true : false;
            if (n == 1) {
                seat->isMine = true;
                seat->action = QStringLiteral("Call 40");
            } else if (n == 2) {
                seat->isTurn = true;
                seat->action = QStringLiteral("BB 20");
            } else if (n == 4) {
                seat->folded = true;
                seat->action = QStringLiteral("fold");
            } else if (n == 5) {
                seat->winner = true;
                seat->action = QStringLiteral("Wins 640");
                seat->showdownCards = {QStringLiteral("Qs"), QStringLiteral("Qd")};
            } else if (n == 6) {
                seat->buyInChips = 0;
                seat->action = QStringLiteral("Raise all-in 580");
                seat->showdownCards = {QStringLiteral("Ts"), QStringLiteral("9s")};
            } else if (n == 7) {
                seat->sittingOut = true;
            } else if (n == 8) {
                seat->eliminated = true;
            } else {
                seat->action = QStringLiteral("Raise to 80");
            }
            auto *view = new SeatState(*seat, &felt);
            view->refreshState();
            const double angle = M_PI / 2 + (n - 1) * 2 * M_PI / 10;
            const QPointF at(centre.x() + rx * std::cos(angle), centre.y() + ry * std::sin(angle));
            const QSize seatSize = (QSizeF(view->sizeHint()) * scale).toSize();
            view->setGeometry(
                QRect(QPoint(int(at.x() - seatSize.width() / 2.0), int(at.y() - seatSize.height() / 2.0)), seatSize));
            views.push_back(view);

            auto marker = DealerAndChips::create(n);
            marker->dealerButton = n == 10;
            marker->chips = n == 1 || n == 2;
            auto *markerView = new DealerAndChipsState(marker, &felt);
            const QPointF towards = centre + (at - centre) * 0.68;
            markerView->setGeometry(
                QRect(QPoint(int(towards.x()), int(towards.y())), QSize(int(25 * scale), int(50 * scale))));
            markers.push_back(marker);
            seats.push_back(std::move(seat));
        }
        flop->codes = QStringList{QStringLiteral("Ah"), QStringLiteral("Kd"), QStringLiteral("7c")};
        flop->shown = true;
        turn->code = QStringLiteral("Ts");
        turn->shown = true;
        auto *board = new BoardView(flop, turn, river, &felt);
        const QSize boardSize = (QSizeF(board->sizeHint()) * scale * 1.2).toSize();
        board->setGeometry(QRect(
            QPoint(int(centre.x() - boardSize.width() / 2.0), int(centre.y() - boardSize.height() / 2.0)), boardSize));
        felt.show();
    }
};

// `cold`: every picture the views keep is drawn afresh, as after a change of theme or size.
void paintTable(benchmark::State &state, QSize size, bool cold = false)
{
    SeatState::setAnimationsEnabled(false);
    Table table(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        if (cold)
            TableArt::clearPictureCache();
        image.fill(QColor(0x12, 0x4A, 0x2F));
        table.felt.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_PaintTable_1280x720(benchmark::State &state)
{
    paintTable(state, QSize(1280, 720));
}
BENCHMARK(BM_PaintTable_1280x720)->Unit(benchmark::kMillisecond);

void BM_PaintTable_1920x1080(benchmark::State &state)
{
    paintTable(state, QSize(1920, 1080));
}
BENCHMARK(BM_PaintTable_1920x1080)->Unit(benchmark::kMillisecond);

void BM_PaintTableCold_1280x720(benchmark::State &state)
{
    paintTable(state, QSize(1280, 720), true);
}
BENCHMARK(BM_PaintTableCold_1280x720)->Unit(benchmark::kMillisecond);

void BM_PaintTableCold_1920x1080(benchmark::State &state)
{
    paintTable(state, QSize(1920, 1080), true);
}
BENCHMARK(BM_PaintTableCold_1920x1080)->Unit(benchmark::kMillisecond);

// The seats alone, without the felt and the board: what a redraw of all ten seats costs.
void BM_PaintTenSeats(benchmark::State &state)
{
    SeatState::setAnimationsEnabled(false);
    const QSize size(1280, 720);
    Table table(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        for (SeatState *view : table.views)
            view->render(&p, view->pos(), QRegion(), QWidget::DrawChildren);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintTenSeats)->Unit(benchmark::kMillisecond);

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
