/*
 * Opens a composed table screen against a game-server double, deals a hand to the player's own
 * turn, and walks that hand through its states, checking the screen's geometry at each one and
 * saving a picture of it. open builds the link, camera, table and screen and seats every player of
 * the case; dealToOwnTurn then broadcasts the preflop round, cards and turn. lookThroughAHand runs
 * the states in a fixed order, and each look lets queued events run, collects violations and
 * placeFaults, then saves the picture. m_case, m_places, m_placesAt and m_keepsPlaces belong to
 * one hand: open clears them, the first placeFaults records them, and later looks are compared
 * with that record. closeTable destroys everything open built, and TearDown calls it again.
 */
#include "table_geometry_fixture.h"

#include "composed_table.h"
#include "engine/chips_table_state.h"
#include "engine/public_table_view.h"
#include "engine_doubles.h"
#include "game_server_double.h"
#include "manual_clock.h"
#include "picture_support.h"
#include "public/public_table_camera.h"
#include "public_play_recorder.h"
#include "public_seats.h"
#include "screen_ports.h"
#include "startup/create_game_state.h"
#include "startup/public_camera_services.h"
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

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

using Json = GameServerDouble::Json;

// The least height, in pixels, that any text drawn by a seat's painter may have; violations
// compares each recorded text with it, allowing 1e-6 for rounding.
constexpr double kSmallestText = 11.0;

// Where a table's layout puts a seat's chip marker.
enum class MarkerSide { below, above, leftOf, rightOf };

// The side of its seat's card on which the layout puts the marker of the seat at visual place
// `visual`: on a wide screen beside the seat in its row (before it for places 1 to 5); on the
// private rows and the public ten-seat canvas under the top pair, over the bottom pair and between
// each side's seats and the middle; on the six-seat layouts and the duel between each row and the
// board (the classic six-seat box: under the four upper seats).
MarkerSide markerSide(bool wide, TableLooks::Kind kind, TableThemeMode theme, int visual)
{
    using TableLooks::Kind;
    // A screen counts as wide at 850 pixels or more (markFaults). There the table kind does not
    // matter: visual places 1 to 5 take the marker on the left of the card, and 6 to 10 on the
    // right.
    if (wide)
        return visual <= 5 ? MarkerSide::leftOf : MarkerSide::rightOf;
    // On narrow screens the kind and, for six-seat layouts, the theme choose the side. Every kind
    // returns inside the switch except duel, which falls through to the last line.
    switch (kind) {
    case Kind::privateTen:
    case Kind::publicTen:
        // On the ten-seat rows, places 10 and 1 are the top pair and 6 and 5 the bottom pair. This
        // matches the order that violations checks: 10 left of 1 and 6 left of 5.
        if (visual == 10 || visual == 1)
            return MarkerSide::below;
        if (visual == 6 || visual == 5)
            return MarkerSide::above;
        // Places 2 to 4 stand in the right-hand column, so their markers go on the left, toward
        // the middle; places 7 to 9 stand in the left-hand column and get rightOf. For example,
        // place 3 gives leftOf and place 8 gives rightOf.
        return visual <= 4 ? MarkerSide::leftOf : MarkerSide::rightOf;
    case Kind::publicSix:
    case Kind::publicFaces:
        // Classic themes put only places 6 and 5 under their marker (above), and every other place
        // gets its marker below. The other themes give below to places 10, 1 and 3, and above to
        // the rest.
        if (TableThemes::isClassic(theme))
            return visual == 6 || visual == 5 ? MarkerSide::above : MarkerSide::below;
        return visual == 10 || visual == 1 || visual == 3 ? MarkerSide::below : MarkerSide::above;
    case Kind::duel:
        break;
    }
    // Reached only by the duel: place 1 gets its marker below, and any other place gets it above.
    return visual == 1 ? MarkerSide::below : MarkerSide::above;
}

// Names a side for the fault messages only. rightOf leaves the switch so that every path ends in a
// return.
const char *sideName(MarkerSide side)
{
    switch (side) {
    case MarkerSide::below:
        return "below";
    case MarkerSide::above:
        return "above";
    case MarkerSide::leftOf:
        return "left of";
    case MarkerSide::rightOf:
        break;
    }
    return "right of";
}

// Whether `box` lies on `side` of `card`: its middle beyond the card's edge there and, below or
// above, within the card's width; beside, within the card's height (on a wide screen the layout
// lifts or lowers the markers by a tenth of the table's height, so there only the side counts).
bool onSide(const QRect &box, const QRect &card, MarkerSide side, bool wide)
{
    // The centre is taken as a QRectF so that half pixels survive. QRect's right() and bottom()
    // are inclusive, so a centre on the card's last column still counts as across.
    const QPointF c = QRectF(box).center();
    const bool across = c.x() >= card.left() && c.x() <= card.right();
    // On a wide screen the vertical test is dropped for leftOf and rightOf. For example, a box
    // centred at 300,40 against a card at 0,60 of 200x40 is not across (300 > 199) and so is not
    // above.
    const bool along = wide || (c.y() >= card.top() && c.y() <= card.bottom());
    switch (side) {
    case MarkerSide::below:
        return c.y() > card.bottom() && across;
    case MarkerSide::above:
        return c.y() < card.top() && across;
    case MarkerSide::leftOf:
        return c.x() < card.left() && along;
    case MarkerSide::rightOf:
        break;
    }
    // Only rightOf reaches this line: the centre must lie past the card's inclusive right edge,
    // and on a narrow screen also within its height.
    return c.x() > card.right() && along;
}

// The distance between two rectangles, 0 where they meet.
double gapBetween(const QRect &a, const QRect &b)
{
    // Each axis takes the larger of the two one-sided gaps, or 0 where the ranges overlap. Because
    // right() is inclusive, two rectangles side by side with no pixel between them give 1. For
    // example, a 0,0 10x10 and b 13,14 10x10 give dx 13−9=4 and dy 14−9=5, so a gap of about 6.4.
    const double dx = std::max({0, a.left() - b.right(), b.left() - a.right()});
    const double dy = std::max({0, a.top() - b.bottom(), b.top() - a.bottom()});
    return std::hypot(dx, dy);
}

// How much of the winner's badge at `badge` (the screen's coordinates) shows its gold in `shot`, in
// its upper half and in its lower half: the share of the band between its round ends, each.
std::pair<double, double> badgeGold(const QImage &shot, const QRect &badge)
{
    // The badge is given in logical pixels while the grab is in device pixels, so each logical
    // pixel's centre is scaled. At ratio 2, x=10 samples device column 21.
    const double ratio = shot.devicePixelRatio();
    // The round ends are half the badge's height on each side, and one more pixel is cut at the
    // top and bottom. For example, a badge of 80x24 leaves a band of 56x22.
    const int ends = badge.height() / 2;
    const QRect band = badge.adjusted(ends, 1, -ends, -1);
    // A band too thin to split gives 0 and 0, which markFaults then reports as a badge not shown
    // whole.
    if (band.width() <= 0 || band.height() <= 2)
        return {0, 0};
    double shares[2] = {0, 0};
    // Each half is height/2 high, so an odd band drops its last row. A 22-high band gives two
    // halves of 11.
    const QRect halves[2] = {QRect(band.left(), band.top(), band.width(), band.height() / 2),
                             QRect(band.left(), band.top() + band.height() / 2, band.width(), band.height() / 2)};
    for (int h = 0; h < 2; ++h) {
        int gold = 0;
        int all = 0;
        for (int y = halves[h].top(); y <= halves[h].bottom(); ++y) {
            for (int x = halves[h].left(); x <= halves[h].right(); ++x) {
                const QPoint at(int((x + 0.5) * ratio), int((y + 0.5) * ratio));
                // Samples that fall outside the grab are skipped and not counted in `all`.
                if (!shot.rect().contains(at))
                    continue;
                const QColor c = shot.pixelColor(at);
                ++all;
                // A pixel counts as gold when red is above 170, green above 110 and red exceeds
                // blue by more than 60. The bool adds 0 or 1.
                gold += c.red() > 170 && c.green() > 110 && c.red() - c.blue() > 60;
            }
        }
        // A half with no sample inside the grab scores 0.
        shares[h] = all > 0 ? double(gold) / all : 0.0;
    }
    return {shares[0], shares[1]};
}

} // namespace

namespace TableLooks {

// Seat numbers run from 1 to 10 and index names[seat − 1]; any other number reads outside the
// array. open also uses the lower-cased name as the username.
QString nameOf(int seat)
{
    static const char *names[] = {"Alexandrinas", "Bo",  "Cyprian",      "Dee", "Evangelinees",
                                  "Fay",          "Gus", "Hildegardine", "Ivo", "Jo"};
    return QString::fromLatin1(names[seat - 1]);
}

// The widget's rectangle in `root`'s coordinates.
QRect inRoot(const QWidget *w, const QWidget *root, QRect local)
{
    // The local rectangle is moved by where w's origin lies in root. Qt's mapTo needs root to be w
    // itself or one of its ancestors.
    return local.translated(w->mapTo(root, QPoint(0, 0)));
}

QRect inRoot(const QWidget *w, const QWidget *root)
{
    return inRoot(w, root, w->rect());
}

QRect inRoot(const QWidget *w, const QWidget *root, const QRectF &local)
{
    // The float rectangle becomes the smallest integer rectangle that holds it, before it is
    // mapped.
    return inRoot(w, root, local.toAlignedRect());
}

// Whether `a` is drawn over `b`: the later of their two branches under the common ancestor.
bool drawnOver(const QWidget *a, const QWidget *b)
{
    // Each chain runs from the top-level widget down to the widget itself, so both chains share a
    // prefix up to the common ancestor.
    QList<const QWidget *> chainA;
    for (const QWidget *w = a; w; w = w->parentWidget())
        chainA.prepend(w);
    QList<const QWidget *> chainB;
    for (const QWidget *w = b; w; w = w->parentWidget())
        chainB.prepend(w);
    int i = 0;
    while (i < chainA.size() && i < chainB.size() && chainA[i] == chainB[i])
        ++i;
    // With no common ancestor the answer is false. When one widget holds the other, only a chain
    // that has run out in b gives true, so a == b also gives true.
    if (i == 0 || i >= chainA.size() || i >= chainB.size())
        return i >= chainB.size(); // one holds the other: the inner one is drawn over
    // In Qt a parent's children list is in stacking order, and a later child is drawn over an
    // earlier one. The branch with the larger index is therefore on top.
    const QObjectList siblings = chainA[i - 1]->children();
    return siblings.indexOf(const_cast<QWidget *>(chainA[i])) > siblings.indexOf(const_cast<QWidget *>(chainB[i]));
}

QString text(const QRect &r)
{
    // Formats a rectangle as "x,y wxh" for fault messages, for example "10,20 30x40".
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool inside(const QWidget *w, const QWidget *ancestor)
{
    // A widget counts as inside itself. A null ancestor holds nothing.
    return ancestor && (w == ancestor || ancestor->isAncestorOf(w));
}

void sendKey(QWidget *to, int key)
{
    // Space carries the text " " so that widgets reading the event's text see it; other keys carry
    // none. The press and the release are both delivered synchronously.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QApplication::sendEvent(to, &press);
    QApplication::sendEvent(to, &release);
}

QAccessibleInterface *accessible(QWidget *w)
{
    // Returns null for a widget with no accessible interface. markFaults checks for this before
    // using the result.
    return QAccessible::queryAccessibleInterface(w);
}

} // namespace TableLooks

using namespace TableLooks;

void TableGeometryTest::SetUp()
{
    // Per-case global switches: seat animations off, no seat request pending, initial preferences
    // treated as loaded. closeTable clears the request flag again after each table.
    SeatState::setAnimationsEnabled(false);
    SeatValues::setSeatRequestInFlight(false);
    CreateGameState::setInitialPrefsLoaded(true);
    ASSERT_TRUE(server.listen());
    // The double answers the client's own seat_taken by broadcasting player_taken_seat with 12500
    // chips, and answers game_start with client_game_start. This is what seats the own player on a
    // private table.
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
    // closeTable may run twice, once at the end of lookThroughAHand and again here; by then every
    // pointer it resets is already empty.
    closeTable();
}

void TableGeometryTest::closeTable()
{
    // The screen goes first because it was built with raw pointers to the camera and the link. The
    // camera is removed from PublicCameraServices before it is destroyed, and the link goes last.
    screen.reset();
    if (camera) {
        PublicCameraServices::uninstall();
        camera.reset();
    }
    link.reset();
    SeatValues::setSeatRequestInFlight(false);
    // The public seated count is shared state, so it is set back to 0 for the next table.
    SeatValues::publicSeatedCount().set(0);
}

::testing::AssertionResult TableGeometryTest::open(const TableCase &c, QSize size, bool startGame)
{
    // A new table starts a new hand record: with m_placesAt empty, the next placeFaults call
    // records the reference places.
    m_case = c;
    m_places.clear();
    m_placesAt.clear();
    // The link runs on the fixture's manual clock, so the clock.advance call further down drives
    // its timers.
    link = std::make_unique<WebSocketManager>(server.url(), time.clock);
    PublicTableCamera::Ports cameraPorts;
    cameraPorts.link = link.get();
    cameraPorts.webrtc = &webrtc;
    camera = std::make_unique<PublicTableCamera>(std::move(cameraPorts));
    // The camera is installed in the services before the screen is built from the ports that name
    // it.
    PublicCameraServices::install(*camera);
    TableScreenPorts ports = TestDoubles::screenPorts(link.get(), &store, &lifecycle, time.clock);
    ports.camera = camera.get();
    // Only a signed-in opening gets the recording public play. Its username is the own seat's name
    // in lower case.
    if (opening.signedIn) {
        play = std::make_shared<TestDoubles::RecordingPublicPlay>();
        play->username = nameOf(c.ownSeat).toLower();
        ports.publicPlay = PublicPlayPorts::of(play);
    }
    std::unique_ptr<ChipsTable> table;
    // Every kind except privateTen is a public table, and it takes the public game code.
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
        // A public table is started and its seat layout applied before buildTableScreen takes
        // ownership of it.
        table->applySeatLayout();
    } else {
        table = std::make_unique<ChipsTable>(2, 20, 6, 10, 20.0, 12500.0);
        table->gameCode = gameCode;
        table->playerName = nameOf(c.ownSeat);
        table->cashGame = opening.privateCashGame;
    }
    // The screen owns the pointer that buildTableScreen returns. It is resized before it is shown,
    // so its first layout is made at the size under test.
    screen.reset(buildTableScreen(std::move(table), std::move(ports)));
    screen->resize(size);
    screen->show();
    // The connection count is read before connecting, so that a rise in it proves this screen's
    // link arrived. The newest connection index is then taken as this screen's.
    const int before = server.connectionCount();
    link->establishConnection();
    if (!waitUntil([&] { return link->isConnected() && server.connectionCount() > before; }))
        return ::testing::AssertionFailure() << "no link";
    connection = server.connectionCount() - 1;
    if (isPublic) {
        // Public seats of other players are sent only to this connection, and the own seat goes
        // through the public seating helper. Private seats are broadcast after the own card
        // presses take-seat, which the observer in SetUp answers.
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
    // Seating is done only when every seat of the case is occupied and the own seat is marked as
    // the player's.
    const bool seated = waitUntil([&] {
        for (int n : c.seats)
            if (!screen->seat(n)->occupied)
                return false;
        return screen->seat(c.ownSeat)->isMine;
    });
    if (!seated)
        return ::testing::AssertionFailure() << "the seats were not taken";
    // Only a private table is started here, and only when asked; a public table is never sent a
    // game start.
    if (!isPublic && startGame)
        server.broadcast({{"type", "client_game_start"}});
    // The double's answers to the seating have come; its notices have gone by the time the hand is dealt.
    if (!caughtUp())
        return ::testing::AssertionFailure() << "the seating was not answered";
    // Between the two catch-ups the manual clock moves on by 10000, so timers on it fire before
    // the hand is dealt.
    time.clock.advance(10000);
    if (!caughtUp())
        return ::testing::AssertionFailure() << "the link did not catch up";
    return ::testing::AssertionSuccess();
}

bool TableGeometryTest::caughtUp()
{
    // Waits until the link has handled everything the double sent on this case's connection.
    return waitCaughtUp(server, connection, *link);
}

::testing::AssertionResult TableGeometryTest::dealToOwnTurn(const TableCase &c)
{
    // Dealer, small and big blind are the case's first three seats, wrapping by modulo. In a duel,
    // 2 % 2 = 0 makes the dealer also the small blind, and 3 % 2 = 1 makes the second seat the big
    // blind.
    const int dealer = c.seats.value(1);
    const int small = c.seats.value(2 % c.seats.size());
    const int big = c.seats.value(3 % c.seats.size());
    Json stacks = Json::object();
    Json putIns = Json::object();
    for (int n : c.seats) {
        // Stacks and money put in agree with the pot of 30: the small blind has 12490 left and put
        // in 10, the big blind 12480 and 20, and every other seat 12500 and 0.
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
    // Only this connection receives the own hole cards. The board goes out as flop and turn with
    // an empty river.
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
    // The deal counts as done only when the own turn is active and the action panel is visible.
    if (!waitUntil(
            [&] { return TestDoubles::state(*screen).ownSeat.myTurnActive && screen->actionPanel()->isVisible(); }))
        return ::testing::AssertionFailure() << "the own turn did not bring the panel up";
    if (!caughtUp())
        return ::testing::AssertionFailure() << "the link did not catch up";
    return ::testing::AssertionSuccess();
}

// Each shown, occupied seat's card rectangle goes through the painter's transform into the
// screen's coordinates, then shrinks by 1 pixel on each side. Cards that only touch therefore do
// not count as meeting. The result is keyed by seat number.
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

// True only when every case seat that is visible reports placedAtLargest; hidden seats are not
// asked.
bool TableGeometryTest::keepsPlaces() const
{
    for (int n : m_case.seats) {
        const SeatState *s = screen->seatWidget(n);
        if (s->isVisibleTo(screen.get()) && !s->placedAtLargest())
            return false;
    }
    return true;
}

// The first call for a hand records each seat's card centre and scale, together with whether the
// seats keep their places. Every later call compares with that record.
QStringList TableGeometryTest::placeFaults(const QString &state)
{
    QStringList out;
    const bool keeps = keepsPlaces();
    std::map<int, Place> now;
    for (int n : m_case.seats) {
        SeatState *s = screen->seatWidget(n);
        const SeatPainter::Input in = s->paintInput();
        // A hidden seat is a fault and stays out of the comparison.
        if (!s->isVisibleTo(screen.get()) || !in.visible) {
            out << QStringLiteral("%1: seat %2 is not shown").arg(state).arg(n);
            continue;
        }
        const QRectF card = SeatPainter::transform(in, s->size()).mapRect(SeatPainter::layout(in).card);
        now[n] = {QRectF(TableLooks::inRoot(s, screen.get(), card.toAlignedRect())).center(), in.scale};
    }
    if (m_placesAt.isEmpty()) {
        m_places = now;
        m_placesAt = state;
        m_keepsPlaces = keeps;
        return out;
    }
    // If the placing mode changed since the reference, that one fault is reported and no positions
    // are compared.
    if (keeps != m_keepsPlaces) {
        out << QStringLiteral("%1: the seats are placed %2, %3 in %4")
                   .arg(state, keeps ? QStringLiteral("at their largest") : QStringLiteral("by what they show"),
                        m_keepsPlaces ? QStringLiteral("at their largest") : QStringLiteral("by what they show"),
                        m_placesAt);
        return out;
    }
    // A window too small to hold the seats at their largest places them by what they show.
    if (!keeps)
        return out;
    for (const auto &[n, p] : now) {
        const auto was = m_places.find(n);
        // A seat missing from the reference has nothing to be compared with.
        if (was == m_places.end())
            continue;
        const QPointF moved = p.middle - was->second.middle;
        // A seat may drift up to 1.5 pixels on either axis. A move of 2 pixels to the right is
        // reported; a move of 1 pixel is not.
        if (std::abs(moved.x()) > 1.5 || std::abs(moved.y()) > 1.5)
            out << QStringLiteral("%1: seat %2 stands at %3,%4, at %5,%6 in %7")
                       .arg(state)
                       .arg(n)
                       .arg(p.middle.x(), 0, 'f', 1)
                       .arg(p.middle.y(), 0, 'f', 1)
                       .arg(was->second.middle.x(), 0, 'f', 1)
                       .arg(was->second.middle.y(), 0, 'f', 1)
                       .arg(m_placesAt);
    }
    return out;
}

namespace {

// The seats in their order round the table: by their angle about the middle of them all.
QList<int> roundTheTable(const std::map<int, QRect> &cards)
{
    // The middle is the mean of the card centres; an empty map adds nothing and leaves it at 0,0.
    QPointF middle;
    for (const auto &[n, card] : cards)
        middle += QRectF(card).center() / double(cards.size());
    QList<std::pair<double, int>> byAngle;
    for (const auto &[n, card] : cards) {
        const QPointF d = QRectF(card).center() - middle;
        // Qt's y axis points down, so sorting by atan2 orders the seats clockwise on screen. The
        // order starts just past −π, on the left: a seat to the right of the middle has angle 0,
        // and one below it π/2.
        byAngle.append({std::atan2(d.y(), d.x()), n});
    }
    std::sort(byAngle.begin(), byAngle.end());
    QList<int> out;
    for (const auto &[angle, n] : byAngle)
        out.append(n);
    return out;
}

} // namespace

QStringList TableGeometryTest::orderFaults(const QString &state, const std::map<int, QRect> &reference)
{
    QStringList out;
    // Fewer than three seats have no ring order to check.
    if (reference.size() < 3)
        return out;
    const QList<int> was = roundTheTable(reference);
    const QList<int> is = roundTheTable(seatCards());
    // The same ring, either way round, where two neighbours may have changed places (a seat a little
    // above or below its neighbour on a smaller window): every two neighbours there are at most two
    // places apart here.
    bool same = was.size() == is.size();
    const qsizetype count = is.size();
    // For each pair of neighbours in the reference ring, both seats are looked up in the current
    // ring. Their distance is measured round the ring: with 10 seats, positions 0 and 9 are 1
    // apart. A seat missing from the current ring (index −1) fails the check.
    for (qsizetype i = 0; same && i < was.size(); ++i) {
        const qsizetype a = is.indexOf(was[i]);
        const qsizetype b = is.indexOf(was[(i + 1) % was.size()]);
        const qsizetype apart = std::abs(a - b);
        same = a >= 0 && b >= 0 && std::min(apart, count - apart) <= 2;
    }
    if (!same) {
        const auto text = [](const QList<int> &ring) {
            QStringList out;
            for (int n : ring)
                out << QString::number(n);
            return out.join(u' ');
        };
        out << QStringLiteral("%1: the seats stand round the table in the order %2, on the largest window %3")
                   .arg(state, text(is), text(was));
    }
    return out;
}

QStringList TableGeometryTest::violations(const QString &state, Looks looks)
{
    QStringList out;
    const QWidget *root = screen.get();
    const std::map<int, QRect> cards = seatCards();
    ActionPanel *panel = screen->actionPanel();
    // The panel counts as up only while it is visible, the own turn is active and the bar is not
    // collapsed. Otherwise panelRect stays empty and the panel checks meet nothing.
    const bool panelUp =
        panel->isVisibleTo(root) && TestDoubles::state(*screen).ownSeat.myTurnActive && !screen->actionBarCollapsed();
    const QRect panelRect = panelUp ? inRoot(panel, root) : QRect();
    // The panel's board is the part of the board strip that lies within the cards section.
    const QRect panelBoard = panelUp && panel->boardStrip()->isVisibleTo(root)
                                 ? inRoot(panel->boardStrip(), root).intersected(inRoot(panel->cardsSection(), root))
                                 : QRect();
    // The part of a card the panel does not hide.
    auto shownPart = [&](const QRect &card) {
        // A card's shown part is the card minus the panel, so controls behind the panel are not
        // reported over cards it hides.
        QRegion shown(card);
        if (panelUp)
            shown -= panelRect;
        return shown;
    };

    // The table's board.
    QList<QRect> boards;
    // Both the narrow and the wide board views are checked, whichever are visible, each shrunk by
    // 1 pixel.
    for (QWidget *board :
         {static_cast<QWidget *>(screen->boardView()), static_cast<QWidget *>(screen->wideBoardView())})
        if (board->isVisibleTo(root))
            boards << inRoot(board, root).adjusted(1, 1, -1, -1);
    // The panel-and-seats run checks only the panel, the seat drawings and the badges and tags,
    // with markers left out. Badges and tags are checked only when no two cards meet.
    if (looks == Looks::panelAndSeats) {
        // What each seat draws around its card (its badge and tag), where the seats found room apart.
        bool apart = true;
        for (auto a = cards.begin(); a != cards.end(); ++a)
            for (auto b = std::next(a); b != cards.end(); ++b)
                apart = apart && !a->second.intersects(b->second);
        return (panelUp ? panelFaults(state, panelRect) : QStringList()) + seatDrawingFaults(state, cards, boards)
               + (apart ? markFaults(state, false) : QStringList());
    }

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
        // The seat is painted again onto a recorder of texts. The inner braces destroy the
        // painter, ending the painting, before the recorded texts are read.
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
        // The right-hand column runs 1 to 5 down the table and the left-hand column 10 to 6; each
        // must stand strictly above the next.
        for (const auto &[a, b] : {std::pair{10, 9}, {9, 8}, {8, 7}, {7, 6}, {1, 2}, {2, 3}, {3, 4}, {4, 5}})
            above(a, b);
        // Each row pairs a left-column place with the right-column place at the same height, from
        // the top pair 10 and 1 to the bottom pair 6 and 5.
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
        // A marker is checked only when it is visible and its model shows chips or the dealer
        // button.
        if (!m || !m->isVisibleTo(root) || !m->model().visible() || (!m->model().chips && !m->model().dealerButton))
            continue;
        const QRect box = inRoot(m, root).adjusted(1, 1, -1, -1);
        for (const auto &[seat, card] : cards)
            if (box.intersects(card))
                out << QStringLiteral("%1: the marker of seat %2 covers seat %3").arg(state).arg(n).arg(seat);
        for (const QRect &board : std::as_const(boards))
            if (box.intersects(board))
                out << QStringLiteral("%1: the marker of seat %2 covers the table's board").arg(state).arg(n);
        // A marker over the panel's board counts only when it is drawn over the panel, not when
        // the panel hides it.
        if (panelUp && box.intersects(panelBoard) && drawnOver(m, panel))
            out << QStringLiteral("%1: the marker of seat %2 covers the panel's board").arg(state).arg(n);
    }

    // Buttons and the sitting-out banner: off every card the panel leaves in view and off the
    // panel's board.
    QList<QWidget *> covers;
    // Every button anywhere in the screen is checked, together with the sitting-out banner, which
    // is found by its object name.
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>())
        covers << b;
    if (QWidget *banner = screen->sitOutBar()->findChild<QWidget *>(QStringLiteral("sitOutBanner")))
        covers << banner;
    for (QWidget *w : covers) {
        if (!w->isVisibleTo(root) || w->width() <= 0)
            continue;
        bool inSeat = false;
        // Buttons that belong to a seat card are part of that card and are not checked against it.
        for (int n = 1; n <= 10; ++n)
            inSeat = inSeat || inside(w, screen->seatWidget(n));
        if (inSeat)
            continue;
        const QRect r = inRoot(w, root).adjusted(1, 1, -1, -1);
        // Messages name a widget by its accessible name, or by its class name when it has none.
        const QString what =
            w->accessibleName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->accessibleName();
        // The panel's own buttons are not checked against seat cards, because the panel hides what
        // lies beneath it.
        if (!inside(w, panel)) {
            for (const auto &[seat, card] : cards)
                if (shownPart(card).intersects(r))
                    out << QStringLiteral("%1: \"%2\" covers seat %3 (%4 over %5)")
                               .arg(state, what)
                               .arg(seat)
                               .arg(text(r), text(card));
        }
        // The panel's board may be covered by widgets of its own cards section. Any other widget
        // counts when it is part of the panel or drawn over it.
        if (panelUp && r.intersects(panelBoard) && !inside(w, panel->cardsSection())
            && (inside(w, panel) || drawnOver(w, panel)))
            out << QStringLiteral("%1: \"%2\" covers the panel's board").arg(state, what);
    }

    // The bottom bar's controls are shown whole.
    for (QWidget *w : screen->sitOutBar()->findChildren<QWidget *>()) {
        // Only buttons and the hole-cards control of the bottom bar are checked. A width one pixel
        // short of the size hint is allowed: a hint of 100 fails at a width of 98 but passes at
        // 99.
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
        // Each hole card must lie inside the pill's rectangle inset by 2 pixels.
        const QRectF pill = QRectF(hole->rect()).adjusted(2, 2, -2, -2);
        for (const QRectF &tile : hole->cardTiles())
            if (!pill.contains(tile))
                out << QStringLiteral("%1: a hole card leaves its pill").arg(state);
    }

    if (panelUp)
        out << panelFaults(state, panelRect);
    out << seatDrawingFaults(state, cards, boards);
    out << markFaults(state);
    return out;
}

// The panel must lie inside the window, and each visible control of it must keep its least height
// and be shown whole. Its rows must also give way in order: figures first, then the board, and
// only then may the middle scroll.
QStringList TableGeometryTest::panelFaults(const QString &state, const QRect &panelRect)
{
    QStringList out;
    QWidget *root = screen.get();
    ActionPanel *panel = screen->actionPanel();
    if (!root->rect().contains(panelRect))
        out << QStringLiteral("%1: the panel (%2) leaves the window").arg(state, text(panelRect));
    // Each visible top control must stay clear of the panel and be drawn over it.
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
        // The hole cards and the board strip need their full size hint; the other parts need only
        // their minimum size hint.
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
        // A part inside the middle scroll area is first scrolled into view, then it must lie
        // within the viewport rather than the whole panel.
        if (middle->isAncestorOf(part)) {
            middle->ensureWidgetVisible(part, 0, 0);
            shown = inRoot(middle->viewport(), root);
        }
        if (!shown.contains(inRoot(part, root)) || !root->rect().contains(inRoot(part, root)))
            out << QStringLiteral("%1: the panel's \"%2\" is not shown whole (%3 in %4)")
                       .arg(state, what, text(inRoot(part, root)), text(shown));
    }
    // The scroll checks above moved the middle area, so it goes back to the top before the rows
    // are read and the picture is saved.
    middle->verticalScrollBar()->setValue(0);
    // The figures give way before the board, both before the rows scroll.
    const bool figures = panel->figuresRow()->isVisibleTo(panel);
    const bool board = panel->boardColumn()->isVisibleTo(panel);
    if (!board && figures)
        out << QStringLiteral("%1: the board gave way before the figures").arg(state);
    // Scrolling is a fault while the figures are still shown, or while the board and the cards
    // section are both still shown.
    if (panel->middleScrolls() && (figures || (board && panel->cardsSection()->isVisibleTo(panel))))
        out << QStringLiteral("%1: the panel scrolls while rows could give way").arg(state);
    return out;
}

// Checks what each seat draws besides its card: the ACT and sitting-out chips must not overlap and
// must stay 2 pixels inside the card. A winner's badge must cover no other card and no board.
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
        // A seat that is no winner has a null badge rectangle and needs no badge checks.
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

QStringList TableGeometryTest::markFaults(const QString &state, bool withMarkers)
{
    QStringList out;
    QWidget *root = screen.get();
    // Uses the same 850-pixel threshold as violations, and passes it to markerSide and onSide.
    const bool wide = root->width() >= 850;
    struct Mark
    {
        SeatState *view = nullptr;
        QRect card;
        QRect tag;
        QRect badge;
        // Uniting a card with a null badge leaves just the card.
        QRect shown; // the card with its badge: the seat as a player sees it
    };
    std::map<int, Mark> marks;
    for (int n = 1; n <= 10; ++n) {
        SeatState *s = screen->seatWidget(n);
        if (!s || !s->isVisibleTo(root) || !s->seat()->occupied)
            continue;
        const SeatPainter::Input in = s->paintInput();
        if (!in.visible)
            continue;
        const QTransform t = SeatPainter::transform(in, s->size());
        const SeatPainter::Layout l = SeatPainter::layout(in);
        Mark m;
        m.view = s;
        // The card is shrunk by 1 pixel like the other cards; the tag is kept whole.
        m.card = inRoot(s, root, t.mapRect(l.card)).adjusted(1, 1, -1, -1);
        m.tag = inRoot(s, root, t.mapRect(l.tag));
        const QRectF badge = SeatPainter::winnerBadgeRect(in, s->size());
        if (!badge.isNull())
            m.badge = inRoot(s, root, badge).adjusted(1, 1, -1, -1);
        m.shown = m.card.united(m.badge);
        marks[n] = m;
    }
    // What lies over the table, and the board.
    QList<std::pair<QString, QRect>> over;
    // Collects each visible widget that lies over the table by its object name. The board counts
    // only by the rectangle of its cards.
    for (QWidget *w :
         {screen->clockBar(), screen->publicTopControlsHost(), static_cast<QWidget *>(screen->sitOutBar()),
          static_cast<QWidget *>(screen->showStopwatchButton()), static_cast<QWidget *>(screen->yourTurnButton())})
        if (w->isVisibleTo(root))
            over.append({w->objectName(), inRoot(w, root).adjusted(1, 1, -1, -1)});
    for (BoardView *board : {screen->boardView(), screen->wideBoardView()})
        if (board->isVisibleTo(root) && board->width() > 0)
            over.append({QStringLiteral("the board"), inRoot(board, root, board->cardsRect()).adjusted(1, 1, -1, -1)});

    // The markers.
    QList<std::pair<QString, QRect>> markers;
    // With withMarkers false the loop never runs, so markers are neither checked nor counted
    // against tags and badges.
    for (int n = 1; n <= 10 && withMarkers; ++n) {
        DealerAndChipsState *m = screen->markerWidget(n);
        if (!m || !m->isVisibleTo(root) || !m->model().visible() || (!m->model().chips && !m->model().dealerButton))
            continue;
        const QString what = m->model().accessibleText();
        const QRect box = inRoot(m, root).adjusted(1, 1, -1, -1);
        markers.append({what, box});
        if (!root->rect().contains(box))
            out << QStringLiteral("%1: \"%2\" (%3) leaves the window").arg(state, what, text(box));
        const auto own = marks.find(n);
        if (own == marks.end()) {
            out << QStringLiteral("%1: \"%2\" shows beside no seat").arg(state, what);
            continue;
        }
        const QRect &card = own->second.shown;
        // The marker must lie strictly nearer its own seat, badge included, than any other seat;
        // an equal gap is reported.
        const double near = gapBetween(box, card);
        for (const auto &[k, other] : marks)
            if (k != n && gapBetween(box, other.shown) <= near)
                out << QStringLiteral("%1: \"%2\" (%3) lies as near seat %4 (%5) as its own (%6)")
                           .arg(state, what, text(box))
                           .arg(k)
                           .arg(text(other.shown), text(card));
        // Finds the visual place that shows seat n. If none maps to it, the seat number itself is
        // used.
        int visual = n;
        for (int v = 1; v <= 10; ++v)
            if (screen->_logicalAtVisual(v) == n)
                visual = v;
        const MarkerSide side = markerSide(wide, m_case.kind, screen->tableThemeMode(), visual);
        if (!onSide(box, card, side, wide))
            out << QStringLiteral("%1: \"%2\" (%3) is not %4 its seat (%5)")
                       .arg(state, what, text(box), QLatin1String(sideName(side)), text(card));
        // A screen reader finds it where it is drawn, nearer its seat than any other.
        QAccessibleInterface *said = accessible(m);
        QAccessibleInterface *seatSaid = accessible(own->second.view);
        // A marker whose accessible name differs from its model's text, or whose seat has no
        // interface, gets no further accessibility checks.
        if (!said || !seatSaid || said->text(QAccessible::Name) != what) {
            out << QStringLiteral("%1: \"%2\" is not said").arg(state, what);
            continue;
        }
        const QRect saidAt = said->rect();
        // The accessible rectangle is in global coordinates, so it is compared with the widget's
        // own origin mapped to global.
        if (saidAt != QRect(m->mapToGlobal(QPoint(0, 0)), m->size()))
            out << QStringLiteral("%1: \"%2\" is said at %3, drawn at %4")
                       .arg(state, what, text(saidAt), text(inRoot(m, root)));
        // Uses the same strict nearness rule as the drawn check above, but on the accessible
        // rectangles.
        const double saidNear = gapBetween(saidAt, seatSaid->rect());
        for (const auto &[k, other] : marks) {
            QAccessibleInterface *otherSaid = accessible(other.view);
            if (k != n && otherSaid && gapBetween(saidAt, otherSaid->rect()) <= saidNear)
                out << QStringLiteral("%1: \"%2\" is said as near \"%3\" as its own seat")
                           .arg(state, what, otherSaid->text(QAccessible::Name));
        }
    }

    // The badges and tags: under nothing, and the badges over nothing a player reads.
    const bool badges = std::any_of(marks.begin(), marks.end(), [](const auto &m) { return !m.second.badge.isNull(); });
    // The screen is grabbed once, and only when some seat shows a badge, since only badgeGold
    // reads it.
    const QImage shot = badges ? screen->grab().toImage() : QImage();
    for (const auto &[n, m] : marks) {
        const QString seatName = QStringLiteral("seat %1").arg(n);
        for (const auto &[what, box] : std::as_const(markers))
            if (box.intersects(m.tag))
                out << QStringLiteral("%1: \"%2\" covers the tag of %3").arg(state, what, seatName);
        for (const auto &[what, r] : std::as_const(over))
            if (r.intersects(m.tag))
                out << QStringLiteral("%1: %2 covers the tag of %3").arg(state, what, seatName);
        for (const auto &[k, other] : marks) {
            if (k == n)
                continue;
            if (!other.badge.isNull() && other.badge.intersects(m.tag))
                out << QStringLiteral("%1: the badge of seat %2 covers the tag of %3").arg(state).arg(k).arg(seatName);
            // Another card over a tag counts only when that card is drawn over the seat that owns
            // the tag.
            if (other.card.intersects(m.tag) && drawnOver(other.view, m.view))
                out << QStringLiteral("%1: seat %2 covers the tag of %3").arg(state).arg(k).arg(seatName);
        }
        if (m.badge.isNull())
            continue;
        if (m.badge.intersects(m.tag))
            out << QStringLiteral("%1: the winner's badge of %2 (%3) covers its tag (%4)")
                       .arg(state, seatName, text(m.badge), text(m.tag));
        // The badge must straddle the card's top edge, starting above it and ending below it.
        if (!(m.badge.top() < m.card.top() && m.badge.bottom() > m.card.top()))
            out << QStringLiteral("%1: the winner's badge of %2 (%3) does not stand over its card's top edge (%4)")
                       .arg(state, seatName, text(m.badge), text(m.card));
        if (!root->rect().contains(m.badge))
            out << QStringLiteral("%1: the winner's badge of %2 (%3) leaves the window")
                       .arg(state, seatName, text(m.badge));
        for (const auto &[what, box] : std::as_const(markers))
            if (box.intersects(m.badge))
                out << QStringLiteral("%1: \"%2\" and the winner's badge of %3 meet").arg(state, what, seatName);
        for (const auto &[what, r] : std::as_const(over))
            if (r.intersects(m.badge))
                out << QStringLiteral("%1: %2 and the winner's badge of %3 meet").arg(state, what, seatName);
        for (const auto &[k, other] : marks)
            if (k != n && other.card.intersects(m.badge))
                out << QStringLiteral("%1: the winner's badge of %2 and seat %3 meet").arg(state, seatName).arg(k);
        // Gold over most of it, letters and trophy aside: nothing drawn over it, the camera tile neither.
        const auto [upper, lower] = badgeGold(shot, m.badge);
        // Each half of the badge's band must be at least 40 % gold. A band too thin to measure
        // scores 0 and is reported.
        if (upper < 0.4 || lower < 0.4)
            out << QStringLiteral("%1: the winner's badge of %2 (%3) is not shown whole (%4 %, %5 % gold)")
                       .arg(state, seatName, text(m.badge))
                       .arg(qRound(upper * 100))
                       .arg(qRound(lower * 100));
    }
    return out;
}

QStringList TableGeometryTest::classicPictureFaults(const QString &state)
{
    // Only classic themes draw the table picture, so the other themes have nothing to check.
    if (!TableThemes::isClassic(screen->tableThemeMode()))
        return {};
    QRectF picture = screen->classicPictureRect();
    const QWidget *painter = screen.get();
    // On a public table with its canvas visible, the canvas draws the picture. Its rectangle is
    // moved into the screen's coordinates, and the canvas becomes the widget that may lie at each
    // corner.
    if (PublicTableView *view = screen->publicView(); view && view->canvas()->isVisibleTo(screen.get())) {
        painter = view->canvas();
        picture = view->canvas()->classicPictureRect().translated(view->canvas()->mapTo(screen.get(), QPoint()));
    }
    if (picture.isEmpty())
        return {state + QStringLiteral(": no classic table picture")};
    const QImage shot = screen->grab().toImage();
    const QColor ground = TablePictures::screenColour(TableThemes::geometryTheme(screen->tableThemeMode()));
    QStringList out;
    // The four corners are taken 3 pixels inside the picture at the top left and 4 at the bottom
    // right.
    const QRect inner = picture.toAlignedRect().adjusted(3, 3, -4, -4);
    for (const QPoint &p : {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()}) {
        if (!screen->rect().contains(p))
            continue;
        QWidget *top = screen->childAt(p);
        // A corner covered by any widget other than the painter, or one of the painter's
        // ancestors, is skipped.
        if (top && top != painter && !top->isAncestorOf(painter))
            continue; // a control lies there
        const QColor seen = shot.pixelColor(p);
        // The summed channel difference may reach 6. For a ground of 20,80,40, a corner seen as
        // 22,83,42 differs by 7 and is reported.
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
    // Pictures go under the test binary's folder. A run with QT_SCALE_FACTOR set to 1.5 writes to
    // readable_scale_1.5.
    const QString folder = QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral("test-output/table_screen/readable")
                                         + (scale.isEmpty() ? QString() : QStringLiteral("_scale_") + scale));
    TestingSupport::savePicture(screen.get(), folder, name);
}

void TableGeometryTest::look(const QString &state, QStringList &all, Looks looks)
{
    // Everything the last step set going (layout requests, queued layouts) has run.
    settle();
    // After settling, five rounds of posted events and event processing let layouts queued by
    // earlier layouts run before anything is measured.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // Violations come before placeFaults and the picture last. panelFaults scrolls the middle back
    // to the top before the picture is taken.
    all << violations(state, looks);
    all << placeFaults(state);
    picture(state);
}

void TableGeometryTest::lookThroughAHand(const TableCase &c, QSize size, QStringList &all, Looks looks)
{
    // Every state's name starts with the case name and the window size, for example
    // "<name>_420x800_turn".
    const QString at = QStringLiteral("%1_%2x%3").arg(QString::fromLatin1(c.name)).arg(size.width()).arg(size.height());
    ASSERT_TRUE(open(c, size));
    ASSERT_TRUE(dealToOwnTurn(c));
    look(at + QStringLiteral("_turn"), all, looks);

    // Collapsing the panel brings up the your-turn button, which is waited for before the next
    // look.
    screen->seeTableButton()->click();
    ASSERT_TRUE(waitUntil([&] { return screen->yourTurnButton()->isVisible(); }));
    look(at + QStringLiteral("_collapsed"), all, looks);

    // Every table theme on a narrow screen, with the panel collapsed.
    if (size.width() < 850 && looks == Looks::everything) {
        const TableThemeMode start = screen->tableThemeMode();
        // Each theme lays the table out its own way; back in the first, the seats stand where they
        // stood.
        const auto places = m_places;
        const QString placesAt = m_placesAt;
        const bool keeps = m_keepsPlaces;
        for (TableThemeMode mode : {TableThemeMode::responsive, TableThemeMode::classicGreen,
                                    TableThemeMode::classicDark, TableThemeMode::sunset}) {
            screen->_setTableThemeMode(mode);
            m_placesAt.clear();
            const QString state = at + QStringLiteral("_collapsed_theme%1").arg(int(mode));
            look(state, all);
            all << classicPictureFaults(state);
        }
        screen->_setTableThemeMode(start);
        m_places = places;
        m_placesAt = placesAt;
        m_keepsPlaces = keeps;
    }

    // The player sits out while the own turn is still on: the seat shows "sitting out" and
    // "ACT" at once. Back in, the turn comes round again.
    screen->_handleSitOutTap();
    ASSERT_TRUE(waitUntil([&] { return screen->seat(c.ownSeat)->sittingOut && screen->seat(c.ownSeat)->isTurn; }));
    look(at + QStringLiteral("_sitting_out_on_turn"), all, looks);
    screen->_handleSitOutTap();
    ASSERT_TRUE(waitUntil([&] { return !screen->seat(c.ownSeat)->sittingOut; }));
    // The turn is sent again after coming back, and the own turn must be active before the call.
    server.broadcast({{"type", "players_turn"},
                      {"seatNr", c.ownSeat},
                      {"canOnlyCall", false},
                      {"currentBet", 20},
                      {"potsize", 30.0}});
    ASSERT_TRUE(waitUntil([&] { return TestDoubles::state(*screen).ownSeat.myTurnActive; }));

    // The own call from the panel; the turn moves on.
    const int other = c.seats.value(c.seats.indexOf(c.ownSeat) == 0 ? 1 : 0);
    // The panel is opened again from the your-turn button before its call button is pressed.
    screen->yourTurnButton()->click();
    ASSERT_TRUE(waitUntil([&] { return screen->actionPanel()->isVisible(); }));
    screen->actionPanel()->checkOrCallButton()->click();
    // The turn passes to the other player with the pot at 50, and the own turn must end.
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

    // The own seat is painted onto a text recorder to read what its card draws while sitting out.
    TestingSupport::DrawnTexts recorder(screen->seatWidget(c.ownSeat)->size());
    {
        QPainter p(&recorder);
        SeatPainter::paint(p, screen->seatWidget(c.ownSeat)->paintInput(), screen->seatWidget(c.ownSeat)->size());
    }
    // Whole on its line, or on a seat drawn small a word on each of two lines.
    const QStringList drawnTexts = recorder.texts();
    const qsizetype firstWord = drawnTexts.indexOf(QStringLiteral("sitting"));
    // The chip passes when "sitting out" is drawn as one text, or as "sitting" directly followed
    // by "out".
    const bool chipShown = drawnTexts.contains(QStringLiteral("sitting out"))
                           || (firstWord >= 0 && drawnTexts.value(firstWord + 1) == QStringLiteral("out"));
    if (!chipShown)
        all << at + QStringLiteral(": the own seat's \"sitting out\" chip is cut");

    // The hole cards hidden in the bottom bar.
    if (looks == Looks::everything) {
        // Only the full run hides the hole cards. They are shown again afterwards.
        screen->holeCardsControl()->toggle()->click();
        ASSERT_TRUE(waitUntil([&] { return screen->holeCardsControl()->cardsHidden(); }));
        look(at + QStringLiteral("_hidden_cards"), all, looks);
        screen->holeCardsControl()->toggle()->click();
        ASSERT_TRUE(waitUntil([&] { return !screen->holeCardsControl()->cardsHidden(); }));
    }

    // Closing here lets the next size open a fresh table in the same test. Settling lets the
    // deletions and the events they post run.
    closeTable();
    settle();
}
