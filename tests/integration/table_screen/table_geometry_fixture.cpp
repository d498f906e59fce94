#include "table_geometry_fixture.h"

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

using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

using Json = GameServerDouble::Json;

constexpr double kSmallestText = 11.0;

} // namespace

namespace TableLooks {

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

QRect inRoot(const QWidget *w, const QWidget *root, const QRectF &local)
{
    return inRoot(w, root, local.toAlignedRect());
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

} // namespace TableLooks

using namespace TableLooks;

void TableGeometryTest::SetUp()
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

void TableGeometryTest::TearDown()
{
    closeTable();
}

void TableGeometryTest::closeTable()
{
    screen.reset();
    link.reset();
    SeatValues::setSeatRequestInFlight(false);
    SeatValues::publicSeatedCount().set(0);
}

::testing::AssertionResult TableGeometryTest::open(const TableCase &c, QSize size, bool startGame)
{
    m_case = c;
    link = std::make_unique<WebSocketManager>(server.url(), time.clock);
    TableScreenPorts ports = TestDoubles::screenPorts(link.get(), &store, &lifecycle, time.clock);
    if (opening.signedIn) {
        play = std::make_shared<TestDoubles::RecordingPublicPlay>();
        play->username = nameOf(c.ownSeat).toLower();
        ports.publicPlay = PublicPlayPorts::of(play);
    }
    std::unique_ptr<ChipsTable> table;
    const bool isPublic = c.kind != Kind::privateTen;
    gameCode = isPublic ? opening.publicGameCode : opening.privateGameCode;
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
        table->cashGame = opening.privateCashGame;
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
    // The double's answers to the seating have come; its notices have gone by the time the hand is dealt.
    if (!caughtUp())
        return ::testing::AssertionFailure() << "the seating was not answered";
    time.clock.advance(10000);
    if (!caughtUp())
        return ::testing::AssertionFailure() << "the link did not catch up";
    return ::testing::AssertionSuccess();
}

bool TableGeometryTest::caughtUp()
{
    return waitCaughtUp(server, connection, *link);
}

::testing::AssertionResult TableGeometryTest::dealToOwnTurn(const TableCase &c)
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
    if (!caughtUp())
        return ::testing::AssertionFailure() << "the link did not catch up";
    return ::testing::AssertionSuccess();
}

std::map<int, QRect> TableGeometryTest::seatCards() const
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

QStringList TableGeometryTest::violations(const QString &state, Looks looks)
{
    QStringList out;
    const QWidget *root = screen.get();
    const std::map<int, QRect> cards = seatCards();
    ActionPanel *panel = screen->actionPanel();
    const bool panelUp =
        panel->isVisibleTo(root) && TestDoubles::state(*screen).ownSeat.myTurnActive && !screen->actionBarCollapsed();
    const QRect panelRect = panelUp ? inRoot(panel, root) : QRect();
    const QRect panelBoard = panelUp && panel->boardStrip()->isVisibleTo(root)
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
        TestingSupport::DrawnTexts recorder(s->size());
        {
            QPainter p(&recorder);
            SeatPainter::paint(p, s->paintInput(), s->size());
        }
        for (const TestingSupport::DrawnTexts::Text &t : recorder.drawn())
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

QStringList TableGeometryTest::panelFaults(const QString &state, const QRect &panelRect)
{
    QStringList out;
    QWidget *root = screen.get();
    ActionPanel *panel = screen->actionPanel();
    if (!root->rect().contains(panelRect))
        out << QStringLiteral("%1: the panel (%2) leaves the window").arg(state, text(panelRect));
    for (QWidget *top :
         {screen->clockBar(), screen->publicTopControlsHost(), static_cast<QWidget *>(screen->showStopwatchButton())}) {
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

QStringList TableGeometryTest::seatDrawingFaults(const QString &state, const std::map<int, QRect> &cards,
                                                 const QList<QRect> &boards)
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
                out << QStringLiteral("%1: the winner's badge of seat %2 covers the table's board").arg(state).arg(n);
    }
    return out;
}

QStringList TableGeometryTest::classicPictureFaults(const QString &state)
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

void TableGeometryTest::picture(const QString &name)
{
    // A run at another scale factor keeps its pictures apart.
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR");
    const QString folder = QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral("test-output/table_screen/readable")
                                         + (scale.isEmpty() ? QString() : QStringLiteral("_scale_") + scale));
    TestingSupport::savePicture(screen.get(), folder, name);
}

void TableGeometryTest::look(const QString &state, QStringList &all, Looks looks)
{
    // Everything the last step set going (layout requests, queued layouts) has run.
    settle();
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    all << violations(state, looks);
    picture(state);
}

void TableGeometryTest::lookThroughAHand(const TableCase &c, QSize size, QStringList &all, Looks looks)
{
    const QString at = QStringLiteral("%1_%2x%3").arg(QString::fromLatin1(c.name)).arg(size.width()).arg(size.height());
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
    server.broadcast(
        {{"type", "players_turn"}, {"seatNr", other}, {"canOnlyCall", false}, {"currentBet", 20}, {"potsize", 50.0}});
    ASSERT_TRUE(
        waitUntil([&] { return !TestDoubles::state(*screen).ownSeat.myTurnActive && screen->seat(other)->isTurn; }));
    look(at + QStringLiteral("_after_call"), all, looks);

    // The showdown: two hands shown, the own among them.
    server.broadcast(
        {{"type", "showdown_cards"},
         {"hands",
          {{{"seatNr", c.ownSeat}, {"holeCards", {"Ah", "Kd"}}}, {{"seatNr", other}, {"holeCards", {"7c", "7s"}}}}}});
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

    TestingSupport::DrawnTexts recorder(screen->seatWidget(c.ownSeat)->size());
    {
        QPainter p(&recorder);
        SeatPainter::paint(p, screen->seatWidget(c.ownSeat)->paintInput(), screen->seatWidget(c.ownSeat)->size());
    }
    bool chipShown = false;
    for (const TestingSupport::DrawnTexts::Text &t : recorder.drawn())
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
    settle();
}
