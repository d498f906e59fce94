// What the composed table screen shows at every size: the private ten-seat table and each public
// layout (ten seats, six seats, the face table and the duel) at 1920 x 1080, 1280 x 720 and 420 x 800,
// on the own turn with the action panel up and collapsed, at a showdown and while sitting out. No two
// seat cards meet; no chip marker, banner or button covers a seat card or the panel's board; every
// text a seat card draws is at least 11 pixels high; the panel's controls lie inside the window.
// Each state is saved as a picture for a person to look at.

#include "composed_table.h"
#include "engine/chips_table_state.h"
#include "engine/public_table_view.h"
#include "engine_doubles.h"
#include "game_server_double.h"
#include "manual_clock.h"
#include "picture_support.h"
#include "public_play_recorder.h"
#include "public_seats.h"
#include "screen_ports.h"
#include "startup/create_game_state.h"
#include "startup/table_screen_builder.h"
#include "startup/web_socket_manager.h"
#include "table/board_view.h"
#include "table/dealer_and_chips_state.h"
#include "table/panel/action_figures.h"
#include "table/panel/action_panel.h"
#include "table/panel/action_panel_parts.h"
#include "table/panel/sheet_backdrop.h"
#include "table/public_table_canvas.h"
#include "table/public_table_controls.h"
#include "table/seat_accessible.h"
#include "table/seat_painter.h"
#include "table/seat_shared_values.h"
#include "table/seat_state.h"
#include "table/sit_out_bar.h"
#include "table/table_screen_controls.h"
#include "test_support.h"
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAccessible>
#include <QAnimationDriver>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTextItem>
#include <QToolButton>

#include <cmath>
#include <memory>
#include <vector>

using TestingSupport::pump;
using TestingSupport::waitUntil;

namespace {

using Json = GameServerDouble::Json;

constexpr double kSmallestText = 11.0;

// Every text a painter draws on it, with the height it is drawn at in device pixels.
class TextRecorder : public QPaintDevice
{
public:
    struct Text
    {
        QString text;
        double pixels;
    };

    explicit TextRecorder(QSize size)
        : m_size(size)
    {}
    ~TextRecorder() override = default;

    QPaintEngine *paintEngine() const override { return &m_engine; }
    const QList<Text> &texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        default:
            return 0;
        }
    }

private:
    struct Engine : QPaintEngine
    {
        Engine()
            : QPaintEngine(QPaintEngine::AllFeatures)
        {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
        void drawRects(const QRectF *, int) override {}
        void drawRects(const QRect *, int) override {}
        void drawEllipse(const QRectF &) override {}
        void drawLines(const QLineF *, int) override {}
        void drawLines(const QLine *, int) override {}
        void drawTextItem(const QPointF &, const QTextItem &item) override
        {
            const QTransform t = painter()->combinedTransform();
            const QFont f = item.font();
            const double size = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96.0 / 72.0;
            texts.append({item.text(), size * std::hypot(t.m12(), t.m22())});
        }
        Type type() const override { return QPaintEngine::User; }

        QList<Text> texts;
    };

    QSize m_size;
    mutable Engine m_engine;
};

enum class Kind { privateTen, publicTen, publicSix, publicFaces, duel };

struct TableCase
{
    const char *name;
    Kind kind;
    int maxSeats;
    bool faces;
    int ownSeat;
    QList<int> seats; // every occupied seat, the own one among them
};

const TableCase kTables[] = {
    {"private_ten", Kind::privateTen, 10, false, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    {"public_ten", Kind::publicTen, 10, false, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    {"public_six", Kind::publicSix, 6, false, 5, {1, 3, 5, 6, 8, 10}},
    {"public_faces", Kind::publicFaces, 10, true, 5, {1, 3, 5, 6, 8, 10}},
    {"duel", Kind::duel, 2, false, 1, {1, 2}},
};

const QSize kSizes[] = {QSize(1920, 1080), QSize(1280, 720), QSize(420, 800)};

QString nameOf(int seat)
{
    static const char *names[] = {"Alexandrinas", "Bo",  "Cyprian",      "Dee", "Evangelinees",
                                  "Fay",          "Gus", "Hildegardine", "Ivo", "Jo"};
    return QString::fromLatin1(names[seat - 1]);
}

// The widget's rectangle in `root`'s coordinates.
QRect inRoot(const QWidget *w, const QWidget *root, QRect local)
{
    return local.translated(w->mapTo(root, QPoint(0, 0)));
}

QRect inRoot(const QWidget *w, const QWidget *root)
{
    return inRoot(w, root, w->rect());
}

// Whether `a` is drawn over `b`: the later of their two branches under the common ancestor.
bool drawnOver(const QWidget *a, const QWidget *b)
{
    QList<const QWidget *> chainA;
    for (const QWidget *w = a; w; w = w->parentWidget())
        chainA.prepend(w);
    QList<const QWidget *> chainB;
    for (const QWidget *w = b; w; w = w->parentWidget())
        chainB.prepend(w);
    int i = 0;
    while (i < chainA.size() && i < chainB.size() && chainA[i] == chainB[i])
        ++i;
    if (i == 0 || i >= chainA.size() || i >= chainB.size())
        return i >= chainB.size(); // one holds the other: the inner one is drawn over
    const QObjectList siblings = chainA[i - 1]->children();
    return siblings.indexOf(const_cast<QWidget *>(chainA[i])) > siblings.indexOf(const_cast<QWidget *>(chainB[i]));
}

QString text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool inside(const QWidget *w, const QWidget *ancestor)
{
    return ancestor && (w == ancestor || ancestor->isAncestorOf(w));
}

class TableGeometryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SeatState::setAnimationsEnabled(false);
        SeatValues::setSeatRequestInFlight(false);
        CreateGameState::setInitialPrefsLoaded(true);
        ASSERT_TRUE(server.listen());
        server.addObserver([this](int, const Json &m) {
            const std::string type = m.value("type", "");
            if (type == "seat_taken")
                server.broadcast({{"type", "player_taken_seat"},
                                  {"seat_nr", m["seat_nr"]},
                                  {"playerName", m["playerName"]},
                                  {"buyinchips", 12500}});
            else if (type == "game_start")
                server.broadcast({{"type", "client_game_start"}});
        });
    }

    void TearDown() override
    {
        screen.reset();
        link.reset();
        SeatValues::setSeatRequestInFlight(false);
        SeatValues::publicSeatedCount().set(0);
    }

    // The table of `c` as the running program builds it, on a link to the double, every seat of the
    // case taken.
    ::testing::AssertionResult open(const TableCase &c, QSize size, bool startGame = true)
    {
        m_case = c;
        link = std::make_unique<WebSocketManager>(server.url(), time.clock);
        TableScreenPorts ports = TestDoubles::screenPorts(link.get(), &store, &lifecycle, time.clock);
        play = std::make_shared<TestDoubles::RecordingPublicPlay>();
        play->username = nameOf(c.ownSeat).toLower();
        ports.publicPlay = PublicPlayPorts::of(play);
        std::unique_ptr<ChipsTable> table;
        const bool isPublic = c.kind != Kind::privateTen;
        gameCode = isPublic ? QStringLiteral("PUB-GEO") : QStringLiteral("GEO001");
        if (isPublic) {
            PublicTableOptions options;
            options.publicMode = true;
            options.publicGameCode = gameCode;
            options.publicPlayerName = nameOf(c.ownSeat);
            options.publicSeatNr = c.ownSeat;
            options.publicMaxSeats = c.maxSeats;
            options.publicWithFaces = c.faces;
            table = std::make_unique<ChipsTable>(2, 20, 6, 10, 12500.0, 12500.0, options);
            table->startPublicTable();
            table->applySeatLayout();
        } else {
            table = std::make_unique<ChipsTable>(2, 20, 6, 10, 20.0, 12500.0);
            table->gameCode = gameCode;
            table->playerName = nameOf(c.ownSeat);
            table->cashGame = false;
        }
        screen.reset(buildTableScreen(std::move(table), std::move(ports)));
        screen->resize(size);
        screen->show();
        const int before = server.connectionCount();
        link->establishConnection();
        if (!waitUntil([&] { return link->isConnected() && server.connectionCount() > before; }))
            return ::testing::AssertionFailure() << "no link";
        connection = server.connectionCount() - 1;
        if (isPublic) {
            for (int n : c.seats) {
                if (n == c.ownSeat)
                    continue;
                server.sendTo(connection, {{"type", "player_taken_seat"},
                                           {"seat_nr", n},
                                           {"playerName", nameOf(n).toStdString()},
                                           {"buyinchips", 12500},
                                           {"username", nameOf(n).toLower().toStdString()}});
            }
            seats.seat(c.ownSeat, nameOf(c.ownSeat), nameOf(c.ownSeat).toLower(), 12500, connection);
        } else {
            screen->seatWidget(c.ownSeat)->pressTakeSeat();
            for (int n : c.seats) {
                if (n != c.ownSeat)
                    server.broadcast({{"type", "player_taken_seat"},
                                      {"seat_nr", n},
                                      {"playerName", nameOf(n).toStdString()},
                                      {"buyinchips", 12500}});
            }
        }
        const bool seated = waitUntil([&] {
            for (int n : c.seats)
                if (!screen->seat(n)->occupied)
                    return false;
            return screen->seat(c.ownSeat)->isMine;
        });
        if (!seated)
            return ::testing::AssertionFailure() << "the seats were not taken";
        if (!isPublic && startGame)
            server.broadcast({{"type", "client_game_start"}});
        // The notices of the seating have gone by the time the hand is dealt.
        time.clock.advance(10000);
        pump(50);
        return ::testing::AssertionSuccess();
    }

    // A hand to the flop with the blinds out; the own seat is to act.
    ::testing::AssertionResult dealToOwnTurn(const TableCase &c)
    {
        const int dealer = c.seats.value(1);
        const int small = c.seats.value(2 % c.seats.size());
        const int big = c.seats.value(3 % c.seats.size());
        Json stacks = Json::object();
        Json putIns = Json::object();
        for (int n : c.seats) {
            const qint64 paid = n == small ? 10 : n == big ? 20 : 0;
            stacks[std::to_string(n)] = 12500 - paid;
            putIns[std::to_string(n)] = paid;
        }
        server.broadcast({{"type", "current_dealer"}, {"seatNr", dealer}});
        server.broadcast({{"type", "new_round"},
                          {"subtype", "preflop"},
                          {"currentDealerSeatNr", dealer},
                          {"smallBlindSeatNr", small},
                          {"smallBlind", 10},
                          {"bigBlindSeatNr", big},
                          {"bigBlind", 20},
                          {"currentTurnseatNr", c.ownSeat},
                          {"currentBetSize", 20},
                          {"potsize", 30},
                          {"playersTotal", c.seats.size()},
                          {"seatStacks", stacks},
                          {"chipsPutInBySeat", putIns}});
        server.sendTo(connection, {{"type", "hole_cards"}, {"seatNr", c.ownSeat}, {"cards", {"Ah", "Kd"}}});
        server.broadcast(
            {{"type", "board_cards"}, {"flop", {"Qs", "Jh", "Tc"}}, {"turn", "9d"}, {"river", ""}, {"street", "turn"}});
        server.broadcast({{"type", "players_turn"},
                          {"seatNr", c.ownSeat},
                          {"canOnlyCall", false},
                          {"currentBet", 20},
                          {"potsize", 30.0},
                          {"seatStacks", stacks},
                          {"chipsPutInBySeat", putIns}});
        if (!waitUntil(
                [&] { return TestDoubles::state(*screen).ownSeat.myTurnActive && screen->actionPanel()->isVisible(); }))
            return ::testing::AssertionFailure() << "the own turn did not bring the panel up";
        pump(50);
        return ::testing::AssertionSuccess();
    }

    // The seats' cards on the screen, by seat number.
    std::map<int, QRect> seatCards() const
    {
        std::map<int, QRect> out;
        for (int n = 1; n <= 10; ++n) {
            SeatState *s = screen->seatWidget(n);
            if (!s || !s->isVisibleTo(screen.get()) || !s->seat()->occupied)
                continue;
            const SeatPainter::Input in = s->paintInput();
            if (!in.visible)
                continue;
            const QRectF card = SeatPainter::transform(in, s->size()).mapRect(SeatPainter::layout(in).card);
            out[n] = inRoot(s, screen.get(), card.toAlignedRect().adjusted(1, 1, -1, -1));
        }
        return out;
    }

    // Everything that breaks the rules in the state of this moment.
    // What a look checks: everything, or (where the window is too small for the table's seats to
    // keep apart) the action panel and what each seat draws over and around its own card.
    enum class Looks { everything, panelAndSeats };

    QStringList violations(const QString &state, Looks looks)
    {
        QStringList out;
        const QWidget *root = screen.get();
        const std::map<int, QRect> cards = seatCards();
        ActionPanel *panel = screen->actionPanel();
        const bool panelUp = panel->isVisibleTo(root) && TestDoubles::state(*screen).ownSeat.myTurnActive
                             && !screen->actionBarCollapsed();
        const QRect panelRect = panelUp ? inRoot(panel, root) : QRect();
        const QRect panelBoard =
            panelUp && panel->boardStrip()->isVisibleTo(root)
                ? inRoot(panel->boardStrip(), root).intersected(inRoot(panel->cardsSection(), root))
                : QRect();
        // The part of a card the panel does not hide.
        auto shownPart = [&](const QRect &card) {
            QRegion shown(card);
            if (panelUp)
                shown -= panelRect;
            return shown;
        };

        // The table's board.
        QList<QRect> boards;
        for (QWidget *board :
             {static_cast<QWidget *>(screen->boardView()), static_cast<QWidget *>(screen->wideBoardView())})
            if (board->isVisibleTo(root))
                boards << inRoot(board, root).adjusted(1, 1, -1, -1);
        if (looks == Looks::panelAndSeats)
            return (panelUp ? panelFaults(state, panelRect) : QStringList()) + seatDrawingFaults(state, cards, boards);

        // Every seat of the table is shown, inside the window.
        for (int n : m_case.seats)
            if (!cards.count(n) || !root->rect().contains(cards.at(n)))
                out << QStringLiteral("%1: seat %2 is not shown").arg(state).arg(n);

        // Seat cards: none meets another, every text is readable.
        for (auto a = cards.begin(); a != cards.end(); ++a) {
            for (auto b = std::next(a); b != cards.end(); ++b)
                if (a->second.intersects(b->second))
                    out << QStringLiteral("%1: seat %2 meets seat %3").arg(state).arg(a->first).arg(b->first);
            SeatState *s = screen->seatWidget(a->first);
            TextRecorder recorder(s->size());
            {
                QPainter p(&recorder);
                SeatPainter::paint(p, s->paintInput(), s->size());
            }
            for (const TextRecorder::Text &t : recorder.texts())
                if (t.pixels < kSmallestText - 1e-6)
                    out << QStringLiteral("%1: seat %2 draws \"%3\" %4 px high")
                               .arg(state)
                               .arg(a->first)
                               .arg(t.text)
                               .arg(t.pixels, 0, 'f', 1);
        }

        // On a narrow ten-seat table the seats keep their order around the table, however they
        // make room: the top pair, a column down each side and the bottom pair, clockwise. A public
        // table turns so that the own seat takes the bottom place on the right (5).
        if (root->width() < 850 && (m_case.kind == Kind::privateTen || m_case.kind == Kind::publicTen)
            && cards.size() == 10) {
            const bool turned = m_case.kind == Kind::publicTen;
            std::map<int, QPointF> at; // by place around the table
            for (const auto &[seat, card] : cards)
                at[turned ? (seat - m_case.ownSeat + 14) % 10 + 1 : seat] = QRectF(card).center();
            const auto above = [&](int a, int b) {
                if (at[a].y() >= at[b].y())
                    out << QStringLiteral("%1: place %2 is not above place %3").arg(state).arg(a).arg(b);
            };
            const auto leftOf = [&](int a, int b) {
                if (at[a].x() >= at[b].x())
                    out << QStringLiteral("%1: place %2 is not left of place %3").arg(state).arg(a).arg(b);
            };
            for (const auto &[a, b] : {std::pair{10, 9}, {9, 8}, {8, 7}, {7, 6}, {1, 2}, {2, 3}, {3, 4}, {4, 5}})
                above(a, b);
            for (const auto &[a, b] : {std::pair{10, 1}, {6, 5}, {9, 2}, {8, 3}, {7, 4}})
                leftOf(a, b);
        }

        // The table's board: no card or marker over it.
        for (const QRect &board : std::as_const(boards))
            for (const auto &[seat, card] : cards)
                if (board.intersects(card))
                    out << QStringLiteral("%1: seat %2 covers the table's board").arg(state).arg(seat);

        // Chip markers: off every card.
        for (int n = 1; n <= 10; ++n) {
            DealerAndChipsState *m = screen->markerWidget(n);
            if (!m || !m->isVisibleTo(root) || !m->model().visible() || (!m->model().chips && !m->model().dealerButton))
                continue;
            const QRect box = inRoot(m, root).adjusted(1, 1, -1, -1);
            for (const auto &[seat, card] : cards)
                if (box.intersects(card))
                    out << QStringLiteral("%1: the marker of seat %2 covers seat %3").arg(state).arg(n).arg(seat);
            for (const QRect &board : std::as_const(boards))
                if (box.intersects(board))
                    out << QStringLiteral("%1: the marker of seat %2 covers the table's board").arg(state).arg(n);
            if (panelUp && box.intersects(panelBoard) && drawnOver(m, panel))
                out << QStringLiteral("%1: the marker of seat %2 covers the panel's board").arg(state).arg(n);
        }

        // Buttons and the sitting-out banner: off every card the panel leaves in view and off the
        // panel's board.
        QList<QWidget *> covers;
        for (QAbstractButton *b : root->findChildren<QAbstractButton *>())
            covers << b;
        if (QWidget *banner = screen->sitOutBar()->findChild<QWidget *>(QStringLiteral("sitOutBanner")))
            covers << banner;
        for (QWidget *w : covers) {
            if (!w->isVisibleTo(root) || w->width() <= 0)
                continue;
            bool inSeat = false;
            for (int n = 1; n <= 10; ++n)
                inSeat = inSeat || inside(w, screen->seatWidget(n));
            if (inSeat)
                continue;
            const QRect r = inRoot(w, root).adjusted(1, 1, -1, -1);
            const QString what =
                w->accessibleName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->accessibleName();
            if (!inside(w, panel)) {
                for (const auto &[seat, card] : cards)
                    if (shownPart(card).intersects(r))
                        out << QStringLiteral("%1: \"%2\" covers seat %3 (%4 over %5)")
                                   .arg(state, what)
                                   .arg(seat)
                                   .arg(text(r), text(card));
            }
            if (panelUp && r.intersects(panelBoard) && !inside(w, panel->cardsSection())
                && (inside(w, panel) || drawnOver(w, panel)))
                out << QStringLiteral("%1: \"%2\" covers the panel's board").arg(state, what);
        }

        // The bottom bar's controls are shown whole.
        for (QWidget *w : screen->sitOutBar()->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(root) || (!qobject_cast<QAbstractButton *>(w) && w != screen->holeCardsControl()))
                continue;
            if (w->width() + 1 < w->sizeHint().width() || !root->rect().contains(inRoot(w, root)))
                out << QStringLiteral("%1: \"%2\" in the bottom bar is cut (%3 of %4 wide)")
                           .arg(state, w->accessibleName().isEmpty() ? w->objectName() : w->accessibleName())
                           .arg(w->width())
                           .arg(w->sizeHint().width());
        }

        // The hole cards of the bottom bar lie inside their pill.
        if (HoleCardsControl *hole = screen->holeCardsControl(); hole->isVisibleTo(root)) {
            const QRectF pill = QRectF(hole->rect()).adjusted(2, 2, -2, -2);
            for (const QRectF &tile : hole->cardTiles())
                if (!pill.contains(tile))
                    out << QStringLiteral("%1: a hole card leaves its pill").arg(state);
        }

        if (panelUp)
            out << panelFaults(state, panelRect);
        out << seatDrawingFaults(state, cards, boards);
        return out;
    }

    // The action panel in its room: under the controls at the top of the screen and off them; its
    // cards and controls whole, inside the window or brought into view whole by its scrolling; its
    // rows giving way in their order.
    QStringList panelFaults(const QString &state, const QRect &panelRect)
    {
        QStringList out;
        QWidget *root = screen.get();
        ActionPanel *panel = screen->actionPanel();
        if (!root->rect().contains(panelRect))
            out << QStringLiteral("%1: the panel (%2) leaves the window").arg(state, text(panelRect));
        for (QWidget *top : {screen->clockBar(), screen->publicTopControlsHost(),
                             static_cast<QWidget *>(screen->showStopwatchButton())}) {
            if (!top->isVisibleTo(root))
                continue;
            if (inRoot(top, root).intersects(panelRect))
                out << QStringLiteral("%1: the panel (%2) meets %3 (%4)")
                           .arg(state, text(panelRect), top->objectName(), text(inRoot(top, root)));
            if (!drawnOver(top, panel))
                out << QStringLiteral("%1: the panel is drawn over %2").arg(state, top->objectName());
        }
        QScrollArea *middle = panel->middleScrollArea();
        QList<QWidget *> parts;
        parts << panel->holeCardsView() << panel->holeCardsToggle() << panel->boardStrip() << panel->betSlider()
              << panel->betButton() << panel->checkOrCallButton() << panel->foldButton() << screen->seeTableButton();
        for (QWidget *part : parts) {
            if (!part->isVisibleTo(panel))
                continue;
            const QString what = part->accessibleName().isEmpty() ? part->objectName() : part->accessibleName();
            const int least = part == panel->holeCardsView() || part == panel->boardStrip()
                                  ? part->sizeHint().height()
                                  : part->minimumSizeHint().height();
            if (part->height() < least)
                out << QStringLiteral("%1: the panel's \"%2\" is squeezed to %3 of %4 high")
                           .arg(state, what)
                           .arg(part->height())
                           .arg(least);
            if (part == panel->boardStrip())
                continue; // it scrolls sideways in a strip of its own
            QRect shown = panelRect;
            if (middle->isAncestorOf(part)) {
                middle->ensureWidgetVisible(part, 0, 0);
                shown = inRoot(middle->viewport(), root);
            }
            if (!shown.contains(inRoot(part, root)) || !root->rect().contains(inRoot(part, root)))
                out << QStringLiteral("%1: the panel's \"%2\" is not shown whole (%3 in %4)")
                           .arg(state, what, text(inRoot(part, root)), text(shown));
        }
        middle->verticalScrollBar()->setValue(0);
        // The figures give way before the board, both before the rows scroll.
        const bool figures = panel->figuresRow()->isVisibleTo(panel);
        const bool board = panel->boardColumn()->isVisibleTo(panel);
        if (!board && figures)
            out << QStringLiteral("%1: the board gave way before the figures").arg(state);
        if (panel->middleScrolls() && (figures || (board && panel->cardsSection()->isVisibleTo(panel))))
            out << QStringLiteral("%1: the panel scrolls while rows could give way").arg(state);
        return out;
    }

    // What a seat draws over its own card and beyond it: its state chips apart and inside the
    // card; a hand winner's badge off the other cards and the table's board.
    QStringList seatDrawingFaults(const QString &state, const std::map<int, QRect> &cards, const QList<QRect> &boards)
    {
        QStringList out;
        QWidget *root = screen.get();
        for (const auto &[n, card] : cards) {
            SeatState *s = screen->seatWidget(n);
            const SeatPainter::Input in = s->paintInput();
            const SeatPainter::Layout l = SeatPainter::layout(in);
            if (!l.actChip.isNull() && !l.sittingOutChip.isNull() && l.actChip.intersects(l.sittingOutChip))
                out << QStringLiteral("%1: seat %2 draws \"ACT\" over \"sitting out\"").arg(state).arg(n);
            for (const QRectF &chip : {l.actChip, l.sittingOutChip})
                if (!chip.isNull() && !l.card.adjusted(2, 2, -2, -2).contains(chip))
                    out << QStringLiteral("%1: a state chip of seat %2 leaves its card").arg(state).arg(n);
            const QRectF badgeIn = SeatPainter::winnerBadgeRect(in, s->size());
            if (badgeIn.isNull())
                continue;
            const QRect badge = inRoot(s, root, badgeIn.toAlignedRect()).adjusted(1, 1, -1, -1);
            // A card that meets the winner's own card is a want of room, not the badge's fault.
            for (const auto &[other, otherCard] : cards)
                if (other != n && badge.intersects(otherCard) && !otherCard.intersects(card))
                    out << QStringLiteral("%1: the winner's badge of seat %2 covers seat %3 (%4 over %5)")
                               .arg(state)
                               .arg(n)
                               .arg(other)
                               .arg(text(badge), text(otherCard));
            for (const QRect &board : boards)
                if (badge.intersects(board))
                    out << QStringLiteral("%1: the winner's badge of seat %2 covers the table's board")
                               .arg(state)
                               .arg(n);
        }
        return out;
    }

    // A classic table stands on the screen's own colour: its picture shows no box or edge of its
    // own. Checked at the picture's corners, where no control lies.
    QStringList classicPictureFaults(const QString &state)
    {
        if (!TableThemes::isClassic(screen->tableThemeMode()))
            return {};
        QRectF picture = screen->classicPictureRect();
        const QWidget *painter = screen.get();
        if (PublicTableView *view = screen->publicView(); view && view->canvas()->isVisibleTo(screen.get())) {
            painter = view->canvas();
            picture = view->canvas()->classicPictureRect().translated(view->canvas()->mapTo(screen.get(), QPoint()));
        }
        if (picture.isEmpty())
            return {state + QStringLiteral(": no classic table picture")};
        const QImage shot = screen->grab().toImage();
        const QColor ground = TablePictures::screenColour(TableThemes::geometryTheme(screen->tableThemeMode()));
        QStringList out;
        const QRect inner = picture.toAlignedRect().adjusted(3, 3, -4, -4);
        for (const QPoint &p : {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()}) {
            if (!screen->rect().contains(p))
                continue;
            QWidget *top = screen->childAt(p);
            if (top && top != painter && !top->isAncestorOf(painter))
                continue; // a control lies there
            const QColor seen = shot.pixelColor(p);
            if (std::abs(seen.red() - ground.red()) + std::abs(seen.green() - ground.green())
                    + std::abs(seen.blue() - ground.blue())
                > 6)
                out << QStringLiteral("%1: the table picture's corner at %2,%3 is %4, not the screen's %5")
                           .arg(state)
                           .arg(p.x())
                           .arg(p.y())
                           .arg(seen.name(), ground.name());
        }
        return out;
    }

    void picture(const QString &name)
    {
        // A run at another scale factor keeps its pictures apart.
        const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR");
        const QString folder = QDir(QCoreApplication::applicationDirPath())
                                   .filePath(QStringLiteral("test-output/table_screen/readable")
                                             + (scale.isEmpty() ? QString() : QStringLiteral("_scale_") + scale));
        TestingSupport::savePicture(screen.get(), folder, name);
    }

    // Checks the state of this moment and saves its picture.
    void look(const QString &state, QStringList &all, Looks looks = Looks::everything)
    {
        // Everything the last step set going (layout requests, queued layouts) has run.
        pump(20);
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        all << violations(state, looks);
        picture(state);
    }

    // Opens the table of `c` at `size`, plays a hand to its end and looks at every state on the
    // way: the own turn (panel up, then collapsed, and in every theme on a narrow screen), sitting
    // out while the own turn is still on, after the own call, the showdown, every seat a winner,
    // sitting out, the hole cards hidden. panelAndSeats leaves out the themes and the hidden cards.
    void lookThroughAHand(const TableCase &c, QSize size, QStringList &all, Looks looks = Looks::everything)
    {
        const QString at =
            QStringLiteral("%1_%2x%3").arg(QString::fromLatin1(c.name)).arg(size.width()).arg(size.height());
        ASSERT_TRUE(open(c, size));
        ASSERT_TRUE(dealToOwnTurn(c));
        look(at + QStringLiteral("_turn"), all, looks);

        screen->seeTableButton()->click();
        ASSERT_TRUE(waitUntil([&] { return screen->yourTurnButton()->isVisible(); }));
        look(at + QStringLiteral("_collapsed"), all, looks);

        // Every table theme on a narrow screen, with the panel collapsed.
        if (size.width() < 850 && looks == Looks::everything) {
            const TableThemeMode start = screen->tableThemeMode();
            for (TableThemeMode mode : {TableThemeMode::responsive, TableThemeMode::classicGreen,
                                        TableThemeMode::classicDark, TableThemeMode::sunset}) {
                screen->_setTableThemeMode(mode);
                const QString state = at + QStringLiteral("_collapsed_theme%1").arg(int(mode));
                look(state, all);
                all << classicPictureFaults(state);
            }
            screen->_setTableThemeMode(start);
        }

        // The player sits out while the own turn is still on: the seat shows "sitting out" and
        // "ACT" at once. Back in, the turn comes round again.
        screen->_handleSitOutTap();
        ASSERT_TRUE(waitUntil([&] { return screen->seat(c.ownSeat)->sittingOut && screen->seat(c.ownSeat)->isTurn; }));
        look(at + QStringLiteral("_sitting_out_on_turn"), all, looks);
        screen->_handleSitOutTap();
        ASSERT_TRUE(waitUntil([&] { return !screen->seat(c.ownSeat)->sittingOut; }));
        server.broadcast({{"type", "players_turn"},
                          {"seatNr", c.ownSeat},
                          {"canOnlyCall", false},
                          {"currentBet", 20},
                          {"potsize", 30.0}});
        ASSERT_TRUE(waitUntil([&] { return TestDoubles::state(*screen).ownSeat.myTurnActive; }));

        // The own call from the panel; the turn moves on.
        const int other = c.seats.value(c.seats.indexOf(c.ownSeat) == 0 ? 1 : 0);
        screen->yourTurnButton()->click();
        ASSERT_TRUE(waitUntil([&] { return screen->actionPanel()->isVisible(); }));
        screen->actionPanel()->checkOrCallButton()->click();
        server.broadcast({{"type", "players_turn"},
                          {"seatNr", other},
                          {"canOnlyCall", false},
                          {"currentBet", 20},
                          {"potsize", 50.0}});
        ASSERT_TRUE(waitUntil(
            [&] { return !TestDoubles::state(*screen).ownSeat.myTurnActive && screen->seat(other)->isTurn; }));
        look(at + QStringLiteral("_after_call"), all, looks);

        // The showdown: two hands shown, the own among them.
        server.broadcast({{"type", "showdown_cards"},
                          {"hands",
                           {{{"seatNr", c.ownSeat}, {"holeCards", {"Ah", "Kd"}}},
                            {{"seatNr", other}, {"holeCards", {"7c", "7s"}}}}}});
        ASSERT_TRUE(waitUntil([&] { return !screen->seat(other)->showdownCards.isEmpty(); }));
        look(at + QStringLiteral("_showdown"), all, looks);

        // Every seat shares the pot: a winner's badge over every card.
        Json chips = Json::object();
        Json won = Json::object();
        Json winners = Json::array();
        for (int n : c.seats) {
            chips[std::to_string(n)] = 12500;
            won[std::to_string(n)] = 5;
            winners.push_back(n);
        }
        server.broadcast({{"type", "winners"},
                          {"seatChipsMap", chips},
                          {"winnersNoSplitPot", winners},
                          {"MapWinnersSeatNrs", Json::object()},
                          {"winningsBySeat", won},
                          {"potSize", 50},
                          {"amount", 5},
                          {"splitPot", false}});
        ASSERT_TRUE(waitUntil([&] {
            for (int n : c.seats)
                if (!screen->seat(n)->winner)
                    return false;
            return true;
        }));
        look(at + QStringLiteral("_winners"), all, looks);

        // Sitting out: the banner over the bottom bar.
        screen->_handleSitOutTap();
        ASSERT_TRUE(waitUntil(
            [&] { return TestDoubles::state(*screen).ownSeat.sittingOut && screen->seat(c.ownSeat)->sittingOut; }));
        look(at + QStringLiteral("_sitting_out"), all, looks);

        TextRecorder recorder(screen->seatWidget(c.ownSeat)->size());
        {
            QPainter p(&recorder);
            SeatPainter::paint(p, screen->seatWidget(c.ownSeat)->paintInput(), screen->seatWidget(c.ownSeat)->size());
        }
        bool chipShown = false;
        for (const TextRecorder::Text &t : recorder.texts())
            chipShown = chipShown || t.text == QStringLiteral("sitting out");
        if (!chipShown)
            all << at + QStringLiteral(": the own seat's \"sitting out\" chip is cut");

        // The hole cards hidden in the bottom bar.
        if (looks == Looks::everything) {
            screen->holeCardsControl()->toggle()->click();
            ASSERT_TRUE(waitUntil([&] { return screen->holeCardsControl()->cardsHidden(); }));
            look(at + QStringLiteral("_hidden_cards"), all, looks);
            screen->holeCardsControl()->toggle()->click();
            ASSERT_TRUE(waitUntil([&] { return !screen->holeCardsControl()->cardsHidden(); }));
        }

        screen.reset();
        link.reset();
        SeatValues::setSeatRequestInFlight(false);
        pump(50);
    }

    ScopedManualClock time;
    GameServerDouble server;
    HandScript::PublicSeats seats{server};
    TestDoubles::MemoryStore store;
    TestDoubles::FakeLifecycle lifecycle;
    std::unique_ptr<WebSocketManager> link;
    std::unique_ptr<ChipsTableState> screen;
    QString gameCode;
    int connection = -1;
    TableCase m_case;
    std::shared_ptr<TestDoubles::RecordingPublicPlay> play;
};

TEST_F(TableGeometryTest, EveryTableAtEverySizeKeepsItsSeatsReadableAndUncovered)
{
    QStringList all;
    for (const TableCase &c : kTables) {
        for (const QSize size : kSizes) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(size.width()));
            lookThroughAHand(c, size, all);
            if (HasFatalFailure())
                return;
        }
    }
    EXPECT_TRUE(all.isEmpty()) << all.size() << " faults:\n" << all.join(QLatin1Char('\n')).toStdString();
}

// The own turn on a private table at every height down to 480 logical pixels, and narrow: the clock
// bar stays over the action panel and clear of it, the panel's rows give way (the figures, then the
// board) and then scroll, and no card or button of the panel is cut. Run again by CTest at the scale
// factors 1.5 and 2.
TEST_F(TableGeometryTest, ThePanelAndTheClockShareEveryHeight)
{
    // At a scale factor, the logical sizes that the common windows give at it.
    const bool scaled = !qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR");
    const QList<QSize> sizes =
        scaled ? QList<QSize>{QSize(853, 480), QSize(910, 512), QSize(960, 540)}
               : QList<QSize>{QSize(1920, 1080), QSize(1280, 720), QSize(1000, 560), QSize(910, 520),
                              QSize(853, 480),   QSize(600, 480),  QSize(420, 800),  QSize(420, 560)};
    QStringList all;
    for (const QSize size : sizes) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        lookThroughAHand(kTables[0], size, all, Looks::panelAndSeats);
        if (HasFatalFailure())
            return;
    }
    // A public table's own top controls keep the panel down as the clock bar does.
    lookThroughAHand(kTables[1], QSize(853, 480), all, Looks::panelAndSeats);
    EXPECT_TRUE(all.isEmpty()) << all.size() << " faults:\n" << all.join(QLatin1Char('\n')).toStdString();
}

// The action panel stands on a blurred, darkened picture of the table beneath it: what lies
// beneath shows no sharp edge through the sheet, and the picture is drawn once per change of what
// lies beneath, not on every repaint.
TEST_F(TableGeometryTest, ThePanelStandsOnABlurredPictureOfTheTableBeneath)
{
    const TableCase &c = kTables[0];
    ASSERT_TRUE(open(c, QSize(420, 800)));
    ASSERT_TRUE(dealToOwnTurn(c));
    ActionPanel *panel = screen->actionPanel();
    const QRect sheet = panel->geometry();
    QList<QWidget *> beneath;
    for (int n = 1; n <= 10; ++n) {
        if (screen->seatWidget(n)->isVisible() && screen->seatWidget(n)->geometry().intersects(sheet))
            beneath << screen->seatWidget(n);
        if (screen->markerWidget(n)->isVisible() && screen->markerWidget(n)->geometry().intersects(sheet))
            beneath << screen->markerWidget(n);
    }
    ASSERT_FALSE(beneath.isEmpty()) << "no seat lies under the panel at this size";

    // The screen with the seats under the sheet, and without them: what differs inside the sheet is
    // only what shows through it, and it must be soft.
    const auto settled = [&] {
        pump(20);
        return waitUntil([&] { return !panel->backdrop().pending(); });
    };
    ASSERT_TRUE(settled());
    const QImage with = screen->grab().toImage().copy(sheet);
    for (QWidget *w : std::as_const(beneath))
        w->hide();
    panel->backdropChanged();
    ASSERT_TRUE(settled());
    const QImage without = screen->grab().toImage().copy(sheet);
    for (QWidget *w : std::as_const(beneath))
        w->show();
    // Only where the sheet itself draws no edge (its texts and borders are drawn over either).
    const auto channel = [](QRgb a, QRgb b, int shift) { return int((a >> shift) & 0xff) - int((b >> shift) & 0xff); };
    const auto flat = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                for (int shift : {0, 8, 16})
                    if (std::abs(channel(without.pixel(x + dx, y + dy), without.pixel(x, y), shift)) > 3)
                        return false;
        return true;
    };
    int sharpest = 0;
    QPoint where;
    for (int y = 1; y + 1 < with.height(); ++y) {
        for (int x = 1; x + 2 < with.width(); ++x) {
            if (!flat(x, y) || !flat(x + 1, y))
                continue;
            for (int shift : {0, 8, 16}) {
                const int here = channel(with.pixel(x, y), without.pixel(x, y), shift);
                const int next = channel(with.pixel(x + 1, y), without.pixel(x + 1, y), shift);
                if (std::abs(next - here) > sharpest) {
                    sharpest = std::abs(next - here);
                    where = QPoint(x, y);
                }
            }
        }
    }
    EXPECT_LE(sharpest, 4) << "an edge of the table shows through the sheet at " << where.x() << "," << where.y();

    // Repaints reuse the picture; a change beneath draws it once more.
    panel->backdropChanged();
    ASSERT_TRUE(settled());
    const int drawn = panel->backdrop().drawings();
    for (int i = 0; i < 5; ++i) {
        screen->repaint();
        screen->grab();
    }
    pump(50);
    EXPECT_EQ(panel->backdrop().drawings(), drawn);
    server.broadcast({{"type", "call"},
                      {"me", false},
                      {"seatNr", c.seats.value(5)},
                      {"amount", 20},
                      {"chipStack", 12480},
                      {"allIn", false},
                      {"sb", false},
                      {"bb", false},
                      {"potsize", 50.0},
                      {"currentBet", 20}});
    ASSERT_TRUE(
        waitUntil([&] { return screen->seatWidget(c.seats.value(5))->action().startsWith(QLatin1String("Call")); }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(panel->backdrop().drawings(), drawn + 1);
    picture(QStringLiteral("panel_backdrop_420x800"));
}

void sendKey(QWidget *to, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QApplication::sendEvent(to, &press);
    QApplication::sendEvent(to, &release);
}

QAccessibleInterface *accessible(QWidget *w)
{
    return QAccessible::queryAccessibleInterface(w);
}

// The option buttons of the public theme selector that a screen reader finds checked.
QStringList chosenOptions(PublicThemeSelector *selector)
{
    QStringList out;
    for (QAbstractButton *b : selector->optionButtons())
        if (accessible(b)->state().checked)
            out << accessible(b)->text(QAccessible::Name);
    return out;
}

// Every option of the public theme selector is chosen by every way of pressing it: each action a
// screen reader is offered ("Press", "Toggle"), the keyboard and the mouse; one option at a time
// shows as chosen. On a wide screen the selector carries its caption "TABLE".
TEST_F(TableGeometryTest, EveryThemeOptionIsChosenByEveryWayOfPressingIt)
{
    const TableCase &c = kTables[3]; // a face table: Sunset, Tropical, Green, Noir
    ASSERT_TRUE(open(c, QSize(420, 800)));
    PublicThemeSelector *selector = screen->publicView()->themeSelector();
    ASSERT_EQ(selector->optionButtons().size(), 4);
    const TableThemeMode modes[] = {TableThemeMode::sunset, TableThemeMode::responsive, TableThemeMode::classicGreen,
                                    TableThemeMode::classicDark};
    int tried = 0;
    for (int i = 0; i < 4; ++i) {
        const QString name = accessible(selector->optionButtons()[i])->text(QAccessible::Name);
        QStringList ways = accessible(selector->optionButtons()[i])->actionInterface()->actionNames();
        ways.removeAll(QAccessibleActionInterface::setFocusAction());
        ways << QStringLiteral("key") << QStringLiteral("click");
        for (const QString &way : std::as_const(ways)) {
            SCOPED_TRACE((name + QStringLiteral(" by ") + way).toStdString());
            // Start from another option.
            screen->_setTableThemeMode(modes[(i + 1) % 4]);
            ASSERT_TRUE(waitUntil(
                [&] { return chosenOptions(selector).size() == 1 && !chosenOptions(selector).contains(name); }));
            QAbstractButton *option = selector->optionButtons()[i];
            if (way == QLatin1String("key")) {
                option->setFocus();
                sendKey(option, Qt::Key_Space);
            } else if (way == QLatin1String("click")) {
                Composed::ComposedTable::click(option);
            } else {
                accessible(option)->actionInterface()->doAction(way);
            }
            EXPECT_TRUE(waitUntil([&] { return screen->tableThemeMode() == modes[i]; })) << "not chosen";
            EXPECT_EQ(chosenOptions(selector).join(QStringLiteral(", ")).toStdString(), name.toStdString());
            ++tried;
        }
    }
    EXPECT_GE(tried, 4 * 3);

    // Wide: "TABLE" and the two picture sets.
    screen->resize(1280, 720);
    ASSERT_TRUE(waitUntil([&] { return selector->caption() == QStringLiteral("TABLE"); }));
    ASSERT_EQ(selector->optionButtons().size(), 2);
    ASSERT_TRUE(waitUntil([&] { return selector->optionButtons()[1]->isVisible(); }));
    picture(QStringLiteral("theme_selector_wide"));
    for (int i = 0; i < 2; ++i) {
        QAbstractButton *option = selector->optionButtons()[i];
        const WideTableTheme wanted = i == 0 ? WideTableTheme::Classic : WideTableTheme::Mountain;
        screen->_setWideTableTheme(i == 0 ? WideTableTheme::Mountain : WideTableTheme::Classic);
        ASSERT_TRUE(waitUntil([&] { return !selector->optionButtons()[i]->isChecked(); }));
        option = selector->optionButtons()[i];
        accessible(option)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_TRUE(waitUntil([&] { return screen->wideTableTheme() == wanted; }));
        EXPECT_EQ(chosenOptions(selector).size(), 1);
    }
}

// The own seat's leave "X" and another player's profile at a public table are reached without a
// mouse: each is an action of the seat a screen reader is offered, and a key of the focused seat.
TEST_F(TableGeometryTest, LeaveAndProfileAreReachedWithoutAMouse)
{
    // A private table before the game: the own seat shows its leave "X".
    ASSERT_TRUE(open(kTables[0], QSize(420, 800), false));
    SeatState *own = screen->seatWidget(1);
    ASSERT_TRUE(own->canLeaveSeat());
    QStringList actions = accessible(own)->actionInterface()->actionNames();
    EXPECT_TRUE(actions.contains(SeatAccessible::leaveSeatAction())) << actions.join(", ").toStdString();
    EXPECT_EQ(accessible(own)->actionInterface()->keyBindingsForAction(SeatAccessible::leaveSeatAction()),
              QStringList{QStringLiteral("Delete")});
    accessible(own)->actionInterface()->doAction(SeatAccessible::leaveSeatAction());
    ASSERT_TRUE(waitUntil([&] { return server.receivedOfType("seat_left").size() == 1; }));
    EXPECT_FALSE(screen->seat(1)->occupied);
    picture(QStringLiteral("seat_left_by_action"));

    // Back in the seat by the keyboard, and out again with Delete.
    SeatValues::setSeatRequestInFlight(false);
    own->setFocus();
    sendKey(own, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return screen->seat(1)->isMine && server.receivedOfType("seat_taken").size() == 2; }));
    pump(100); // the server's answer to the seat
    ASSERT_TRUE(screen->seat(1)->occupied);
    sendKey(own, Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return server.receivedOfType("seat_left").size() == 2; }));
    EXPECT_FALSE(screen->seat(1)->occupied);
    screen.reset();
    link.reset();
    SeatValues::setSeatRequestInFlight(false);

    // A public table: another player's seat opens that player's profile, the own seat the own.
    const TableCase &c = kTables[1];
    ASSERT_TRUE(open(c, QSize(420, 800)));
    SeatState *other = screen->seatWidget(2);
    actions = accessible(other)->actionInterface()->actionNames();
    EXPECT_TRUE(actions.contains(SeatAccessible::openProfileAction())) << actions.join(", ").toStdString();
    EXPECT_FALSE(actions.contains(SeatAccessible::leaveSeatAction()));
    accessible(other)->actionInterface()->doAction(SeatAccessible::openProfileAction());
    const QString sheet = QStringLiteral("openPlayerSheet:bo:Bo:PUB-GEO");
    ASSERT_TRUE(waitUntil([&] { return play->log.count(sheet) == 1; })) << play->log.join(", ").toStdString();
    other->setFocus();
    sendKey(other, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return play->log.count(sheet) == 2; })) << play->log.join(", ").toStdString();
    accessible(screen->seatWidget(c.ownSeat))->actionInterface()->doAction(SeatAccessible::openProfileAction());
    EXPECT_TRUE(waitUntil([&] { return play->log.contains(QStringLiteral("openOwnProfile")); }));

    // A card under a neighbour's glow still opens its player's profile by a tap there.
    bool tried = false;
    for (int n : c.seats) {
        SeatState *lower = screen->seatWidget(n);
        const QRect card = inRoot(lower, screen.get(), lower->cardRect().toAlignedRect());
        for (int x = card.left() + 1; x < card.right() && !tried; x += 3) {
            for (int y = card.top() + 1; y < card.bottom() && !tried; y += 3) {
                auto *top = qobject_cast<SeatState *>(screen->childAt(QPoint(x, y)));
                if (!top || top == lower || n == c.ownSeat)
                    continue;
                tried = true;
                const int before = int(play->log.size());
                Composed::ComposedTable::clickAt(top, top->mapFrom(screen.get(), QPointF(x, y)));
                const QString expected =
                    QStringLiteral("openPlayerSheet:%1:%2:PUB-GEO").arg(nameOf(n).toLower(), nameOf(n));
                EXPECT_TRUE(waitUntil([&] { return play->log.size() > before && play->log.last() == expected; }))
                    << play->log.join(", ").toStdString();
            }
        }
    }
    EXPECT_TRUE(tried) << "no card lies under a neighbour's view at this size";
}

// The raise is set through a screen reader: the "Raise to" slider's value is its step, from 0 at the
// floor to the last step at the stack, one at a time, so that every value a client can name is one
// the slider holds (the steps are whole chips but not evenly apart); its value text is the amount.
// "Increase" and "Decrease" move it a step as the arrow keys do, and the raise sent is the amount
// the slider shows.
TEST_F(TableGeometryTest, TheRaiseIsSetAndSentThroughAccessibility)
{
    const TableCase &c = kTables[0];
    ASSERT_TRUE(open(c, QSize(1280, 720)));
    ASSERT_TRUE(dealToOwnTurn(c));
    ActionPanel *panel = screen->actionPanel();
    QAccessibleInterface *slider = accessible(panel->betSlider());
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->role(), QAccessible::Slider);
    EXPECT_EQ(slider->text(QAccessible::Name), QStringLiteral("Raise to"));
    QAccessibleValueInterface *value = slider->valueInterface();
    ASSERT_NE(value, nullptr) << "the slider tells no value";
    // Facing a bet of 20 with 12500 behind: from 40 to 12500 in 40 steps of 311 or 312 chips.
    const ActionFigures figures = panel->figures();
    ASSERT_EQ(figures.divisions, 40);
    EXPECT_EQ(value->minimumValue().toLongLong(), 0);
    EXPECT_EQ(value->maximumValue().toLongLong(), 40);
    EXPECT_EQ(value->minimumStepSize().toLongLong(), 1);
    EXPECT_EQ(value->currentValue().toLongLong(), 0);
    EXPECT_EQ(slider->text(QAccessible::Value), QStringLiteral("40"));
    // Every value from the least to the most by the step is held as it was set, each a different
    // amount of the slider's own.
    QSet<qint64> amounts;
    const qint64 step = value->minimumStepSize().toLongLong();
    for (qint64 v = value->minimumValue().toLongLong(); v <= value->maximumValue().toLongLong(); v += step) {
        value->setCurrentValue(v);
        EXPECT_EQ(value->currentValue().toLongLong(), v);
        EXPECT_EQ(panel->figures().shownAmount, figures.amountAt(int(v)));
        amounts.insert(panel->figures().shownAmount);
    }
    EXPECT_EQ(amounts.size(), 41);
    value->setCurrentValue(0);
    ASSERT_NE(slider->actionInterface(), nullptr);
    const QStringList actions = slider->actionInterface()->actionNames();
    EXPECT_TRUE(actions.contains(QAccessibleActionInterface::increaseAction())) << actions.join(", ").toStdString();
    EXPECT_TRUE(actions.contains(QAccessibleActionInterface::decreaseAction())) << actions.join(", ").toStdString();

    for (int i = 0; i < 3; ++i)
        slider->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    const qint64 three = figures.amountAt(3);
    EXPECT_EQ(value->currentValue().toLongLong(), 3);
    EXPECT_EQ(panel->betButton()->text(), QStringLiteral("Raise to %1").arg(three));
    EXPECT_EQ(slider->text(QAccessible::Value), QString::number(three));
    slider->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(value->currentValue().toLongLong(), 2);
    // A value between two steps lands on the nearer one; the arrow keys go on from there.
    value->setCurrentValue(5.3);
    EXPECT_EQ(value->currentValue().toLongLong(), 5);
    panel->betSlider()->setFocus();
    sendKey(panel->betSlider(), Qt::Key_Right);
    EXPECT_EQ(value->currentValue().toLongLong(), 6);
    const qint64 chosen = figures.amountAt(6);
    EXPECT_EQ(slider->text(QAccessible::Value), QString::number(chosen));
    // The last step is the whole stack, which reads as the all-in.
    value->setCurrentValue(40);
    EXPECT_EQ(slider->text(QAccessible::Value), QStringLiteral("All-in 12500"));
    value->setCurrentValue(6);

    // The raise goes out with the amount the slider tells.
    accessible(panel->betButton())->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(waitUntil([&] { return server.receivedOfType("game_action", "raise").size() == 1; }));
    EXPECT_EQ(server.receivedOfType("game_action", "raise").front()["amount"], chosen);
}

// The keyboard on the own turn: it starts at check or call and goes round the panel's own
// controls in their reading order (the hole cards' toggle, the slider, the bet, check or call,
// fold, "See table") both ways, passing the board by; "See table" lets it out to the table. Where
// the panel's middle rows scroll, the control the keyboard reaches is brought into view.
TEST_F(TableGeometryTest, TheKeyboardGoesRoundThePanelInReadingOrder)
{
    const TableCase &c = kTables[0];
    for (const QSize size : {QSize(1280, 720), QSize(853, 480)}) {
        SCOPED_TRACE(std::to_string(size.height()));
        ASSERT_TRUE(open(c, size));
        ASSERT_TRUE(dealToOwnTurn(c));
        QApplication::setActiveWindow(screen.get());
        ActionPanel *panel = screen->actionPanel();
        ASSERT_TRUE(waitUntil([&] { return screen->focusWidget() == panel->checkOrCallButton(); }));
        const QList<QWidget *> reading{panel->holeCardsToggle(),   panel->betSlider(),  panel->betButton(),
                                       panel->checkOrCallButton(), panel->foldButton(), screen->seeTableButton()};
        // No other stop in the panel: the board is read, not visited.
        for (QWidget *w : panel->findChildren<QWidget *>())
            if (w->isVisibleTo(panel) && (w->focusPolicy() & Qt::TabFocus) && !reading.contains(w))
                ADD_FAILURE() << "a silent stop in the panel: " << w->metaObject()->className() << " "
                              << w->objectName().toStdString();
        EXPECT_TRUE(accessible(panel->boardStrip())->text(QAccessible::Name).startsWith(QStringLiteral("Board: ")));

        const auto name = [](QWidget *w) {
            return w ? (w->accessibleName().isEmpty() ? w->objectName() : w->accessibleName()).toStdString()
                     : std::string("none");
        };
        for (const bool forward : {true, false}) {
            std::vector<std::string> seen;
            std::vector<std::string> expected;
            const int start = int(reading.indexOf(panel->checkOrCallButton()));
            for (int i = 1; i <= 2 * int(reading.size()); ++i) {
                QWidget *focused = screen->focusWidget();
                if (forward)
                    sendKey(focused, Qt::Key_Tab);
                else
                    sendKey(focused, Qt::Key_Backtab);
                QWidget *now = screen->focusWidget();
                seen.push_back(name(now));
                const int at = (start + (forward ? i : -i) + 4 * int(reading.size())) % int(reading.size());
                expected.push_back(name(reading[at]));
                if (now && panel->middleScrollArea()->isAncestorOf(now)) {
                    const QRect shown(panel->middleScrollArea()->viewport()->mapTo(screen.get(), QPoint()),
                                      panel->middleScrollArea()->viewport()->size());
                    EXPECT_TRUE(shown.contains(inRoot(now, screen.get())))
                        << name(now) << " is reached but not brought into view";
                }
            }
            EXPECT_EQ(seen, expected) << (forward ? "Tab" : "Shift+Tab");
            ASSERT_TRUE(waitUntil([&] { return screen->focusWidget() == panel->checkOrCallButton(); }));
        }

        // Out through "See table": the panel goes down and "Your turn" has the keyboard.
        sendKey(screen->focusWidget(), Qt::Key_Backtab);
        sendKey(screen->focusWidget(), Qt::Key_Backtab);
        sendKey(screen->focusWidget(), Qt::Key_Backtab);
        sendKey(screen->focusWidget(), Qt::Key_Backtab);
        ASSERT_EQ(screen->focusWidget(), screen->seeTableButton());
        sendKey(screen->focusWidget(), Qt::Key_Space);
        ASSERT_TRUE(waitUntil([&] { return screen->yourTurnButton()->isVisible(); }));
        EXPECT_EQ(screen->focusWidget(), screen->yourTurnButton());
        picture(QStringLiteral("keyboard_see_table_%1").arg(size.height()));
        screen.reset();
        link.reset();
        SeatValues::setSeatRequestInFlight(false);
        pump(50);
    }
}

// Animations that run only when the test moves them on, a frame at a time.
class SteppedAnimations : public QAnimationDriver
{
public:
    SteppedAnimations() { install(); }
    ~SteppedAnimations() override { uninstall(); }
    SteppedAnimations(const SteppedAnimations &) = delete;
    SteppedAnimations &operator=(const SteppedAnimations &) = delete;

    void step(int ms)
    {
        m_elapsed += ms;
        advance();
        QCoreApplication::sendPostedEvents();
    }
    qint64 elapsed() const override { return m_elapsed; }

private:
    qint64 m_elapsed = 0;
};

// A dozen sizes in a moment, as a window is dragged without a window manager, on a screen whose
// layers slide and whose seats grow and shrink: right after the last size, before any frame, the
// action panel and the clock bar are where that size puts them; as the seats finish growing, the
// table places them at every step, so none is cut.
TEST_F(TableGeometryTest, AFastRunOfResizesIsFollowedAtOnce)
{
    SteppedAnimations frames;
    SeatState::setAnimationsEnabled(true);
    struct Restore
    {
        ~Restore() { SeatState::setAnimationsEnabled(false); }
    } restore;
    const TableCase &c = kTables[0];
    ASSERT_TRUE(open(c, QSize(1280, 720)));
    screen->setAnimationsEnabled(true);
    ASSERT_TRUE(dealToOwnTurn(c));
    for (int i = 0; i < 40; ++i)
        frames.step(16);
    pump(20);
    ActionPanel *panel = screen->actionPanel();
    ASSERT_TRUE(panel->isVisible());

    const QSize sizes[] = {QSize(1920, 1080), QSize(1000, 560), QSize(420, 800),  QSize(1366, 768),
                           QSize(853, 480),   QSize(600, 900),  QSize(1280, 720), QSize(420, 560),
                           QSize(1600, 900),  QSize(960, 540),  QSize(700, 700),  QSize(420, 800)};
    for (const QSize size : sizes) {
        screen->resize(size);
        QCoreApplication::processEvents();
        frames.step(80);
    }
    // The last size has come (one pass of the event loop), and no frame since.
    const QSize last(420, 800);
    ASSERT_EQ(screen->size(), last);
    const int top = screen->appBar() && screen->appBar()->isVisible() ? screen->appBar()->height() : 0;
    const QRect clock = screen->clockBar()->geometry();
    EXPECT_TRUE(screen->clockBar()->isVisible());
    EXPECT_EQ(clock.top(), top) << text(clock).toStdString();
    EXPECT_EQ(clock.width(), last.width()) << text(clock).toStdString();
    const QRect sheet = panel->geometry();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(sheet.left(), 0) << text(sheet).toStdString();
    EXPECT_EQ(sheet.width(), last.width()) << text(sheet).toStdString();
    EXPECT_EQ(sheet.bottom(), last.height() - 1) << text(sheet).toStdString();
    EXPECT_GT(sheet.top(), clock.bottom()) << text(sheet).toStdString() << " under " << text(clock).toStdString();
    picture(QStringLiteral("resized_at_once"));

    // The seats grow to their narrow size over their animation; the table places them at the size
    // of every step.
    for (int i = 0; i < 20; ++i) {
        frames.step(16);
        for (int n : c.seats) {
            SeatState *s = screen->seatWidget(n);
            if (s->isVisible() && s->size() != s->sizeHint())
                ADD_FAILURE() << "frame " << i << ": seat " << n << " is placed at " << s->width() << "x" << s->height()
                              << ", drawn at " << s->sizeHint().width() << "x" << s->sizeHint().height();
        }
        if (HasFailure())
            break;
    }
    const std::map<int, QRect> cards = seatCards();
    for (auto a = cards.begin(); a != cards.end(); ++a)
        EXPECT_TRUE(screen->rect().contains(a->second)) << "seat " << a->first << " leaves the window";
    picture(QStringLiteral("resized_settled"));
}

} // namespace
