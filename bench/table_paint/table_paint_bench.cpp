// Time to paint the table's ten seats, their dealer markers and the board into an image, at the
// window sizes of a laptop (1280 x 720) and a full-HD screen (1920 x 1080). One frame is 16 ms; a
// full repaint of the seats must stay far below it. The seats are drawn by the seat painter from
// plain descriptions, so the figures are the drawing's alone.
#include "table/board_view.h"
#include "table/dealer_and_chips_state.h"
#include "table/public_table_canvas.h"
#include "table/seat_painter.h"
#include "table/table_art.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The table's area: it paints nothing itself (the felt picture is the table layout's); it carries
// the dealer markers and the board, while the seats are drawn straight by the seat painter.
class Felt : public QWidget
{};

// One seat of the hand: what it shows and where.
struct Seat
{
    SeatPainter::Input input;
    QRectF rect;
};

// A table in the middle of a hand: nine players, one open seat, a turn, a fold, an all-in, showdown
// cards, a winner of the last hand, the dealer button and the blinds, and the flop and turn dealt.
struct Table
{
    Felt felt;
    std::vector<Seat> seats;
    std::vector<std::shared_ptr<DealerAndChips>> markers;
    std::shared_ptr<Flop> flop = Flop::create(false);
    std::shared_ptr<TinyCard> turn = TinyCard::create(false);
    std::shared_ptr<TinyCard> river = TinyCard::create(false);

    static SeatPainter::Input seatInput(int n, const QString &name)
    {
        static const QStringList suits = {QStringLiteral("♠"), QStringLiteral("♥"), QStringLiteral("♦"),
                                          QStringLiteral("♣")};
        SeatPainter::Input in;
        in.hasGameCode = true;
        in.occupied = n != 3;
        in.canTakeSeat = n == 3;
        in.name = name;
        in.suit = suits.at((n - 1) % 4);
        in.redSuit = (n - 1) % 4 == 1 || (n - 1) % 4 == 2;
        in.tag = QStringLiteral("P%1").arg(n, 2, 10, QLatin1Char('0'));
        in.stack = 300 + 45 * n;
        in.turnFraction = 21.0 / 30.0;
        if (n == 1) {
            in.isMine = true;
            in.leaveSeatX = true;
            in.action = QStringLiteral("Call 40");
        } else if (n == 2) {
            in.isTurn = true;
            in.action = QStringLiteral("BB 20");
        } else if (n == 4) {
            in.folded = true;
            in.action = QStringLiteral("fold");
        } else if (n == 5) {
            in.winner = true;
            in.action = QStringLiteral("Wins 640");
            in.showdownCards = {QStringLiteral("Qs"), QStringLiteral("Qd")};
        } else if (n == 6) {
            in.stack = 0;
            in.action = QStringLiteral("Raise all-in 580");
            in.showdownCards = {QStringLiteral("Ts"), QStringLiteral("9s")};
        } else if (n == 7) {
            in.sittingOut = true;
        } else if (n == 8) {
            in.eliminated = true;
        } else {
            in.action = QStringLiteral("Raise to 80");
        }
        return in;
    }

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
            const SeatPainter::Input in = seatInput(n, names.at(n - 1));
            const double angle = M_PI / 2 + (n - 1) * 2 * M_PI / 10;
            const QPointF at(centre.x() + rx * std::cos(angle), centre.y() + ry * std::sin(angle));
            const QSize seatSize = (QSizeF(SeatPainter::preferredSize(in)) * scale).toSize();
            seats.push_back(
                {in, QRectF(QPointF(int(at.x() - seatSize.width() / 2.0), int(at.y() - seatSize.height() / 2.0)),
                            seatSize)});

            auto marker = DealerAndChips::create(n);
            marker->dealerButton = n == 10;
            marker->chips = n == 1 || n == 2;
            auto *markerView = new DealerAndChipsState(marker, &felt);
            const QPointF towards = centre + (at - centre) * 0.68;
            markerView->setGeometry(
                QRect(QPoint(int(towards.x()), int(towards.y())), QSize(int(25 * scale), int(50 * scale))));
            markers.push_back(marker);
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

    // Draws the ten seats into `image`.
    void paintSeats(QImage &image) const
    {
        QPainter p(&image);
        for (const Seat &seat : seats) {
            p.save();
            p.translate(seat.rect.topLeft());
            SeatPainter::paint(p, seat.input, seat.rect.size());
            p.restore();
        }
    }
};

// `cold`: every picture the views keep is drawn afresh, as after a change of theme or size.
void paintTable(benchmark::State &state, QSize size, bool cold = false)
{
    Table table(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        if (cold)
            TableArt::clearPictureCache();
        image.fill(QColor(0x12, 0x4A, 0x2F));
        table.felt.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        table.paintSeats(image);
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
    const QSize size(1280, 720);
    Table table(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        table.paintSeats(image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintTenSeats)->Unit(benchmark::kMillisecond);

// A seat on a public canvas: the seat painter into the place the canvas gives it.
class PaintedSeat : public QWidget
{
public:
    PaintedSeat(SeatPainter::Input input, QWidget *parent)
        : QWidget(parent)
        , m_input(std::move(input))
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        SeatPainter::paint(p, m_input, size());
    }

private:
    SeatPainter::Input m_input;
};

// A full public table at phone size: every seat of the table taken, each with its marker, the board
// dealt to the turn, the table picture behind. Each frame lays the canvas out again and paints it.
void paintPublicCanvas(benchmark::State &state, PublicTableCanvas::Kind kind, PublicTableGeometry::Theme theme)
{
    const QSize size(390, 700);
    PublicTableCanvas canvas;
    canvas.resize(size);
    canvas.setKind(kind);
    canvas.setTheme(theme);
    canvas.setDrawsBackground(true);
    std::vector<PaintedSeat *> seatViews(11, nullptr);
    std::vector<std::shared_ptr<DealerAndChips>> markers;
    std::vector<DealerAndChipsState *> markerViews(11, nullptr);
    for (int n = 1; n <= 10; ++n) {
        SeatPainter::Input in = Table::seatInput(n, QStringLiteral("Player %1").arg(n));
        in.occupied = true;
        in.isPublic = true;
        seatViews[n] = new PaintedSeat(in, &canvas);
        auto marker = DealerAndChips::create(n);
        marker->dealerButton = n == 10;
        marker->chips = n == 1 || n == 2;
        markers.push_back(marker);
        markerViews[n] = new DealerAndChipsState(marker, &canvas);
    }
    auto flop = Flop::create(false);
    flop->codes = QStringList{QStringLiteral("Ah"), QStringLiteral("Kd"), QStringLiteral("7c")};
    flop->shown = true;
    auto turn = TinyCard::create(false);
    turn->code = QStringLiteral("Ts");
    turn->shown = true;
    auto river = TinyCard::create(false);
    PublicTableCanvas::Slots seatSlots;
    seatSlots.seatAt = [&](int visual) -> QWidget * { return seatViews.at(visual); };
    seatSlots.chipsAt = [&](int visual) -> QWidget * { return markerViews.at(visual); };
    seatSlots.board = new BoardView(flop, turn, river, &canvas);
    canvas.setSlots(seatSlots);
    canvas.show();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        canvas.relayout();
        canvas.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_PublicTenSeatCanvas_390x700(benchmark::State &state)
{
    paintPublicCanvas(state, PublicTableCanvas::Kind::TenSeat, PublicTableGeometry::Theme::Sunset);
}
BENCHMARK(BM_PublicTenSeatCanvas_390x700)->Unit(benchmark::kMillisecond);

void BM_PublicTenSeatClassicCanvas_390x700(benchmark::State &state)
{
    paintPublicCanvas(state, PublicTableCanvas::Kind::TenSeat, PublicTableGeometry::Theme::ClassicGreen);
}
BENCHMARK(BM_PublicTenSeatClassicCanvas_390x700)->Unit(benchmark::kMillisecond);

void BM_PublicSixSeatCanvas_390x700(benchmark::State &state)
{
    paintPublicCanvas(state, PublicTableCanvas::Kind::SunsetSixSeat, PublicTableGeometry::Theme::Sunset);
}
BENCHMARK(BM_PublicSixSeatCanvas_390x700)->Unit(benchmark::kMillisecond);

void BM_PublicSixSeatRows_390x700(benchmark::State &state)
{
    paintPublicCanvas(state, PublicTableCanvas::Kind::SixSeatRows, PublicTableGeometry::Theme::Responsive);
}
BENCHMARK(BM_PublicSixSeatRows_390x700)->Unit(benchmark::kMillisecond);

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
