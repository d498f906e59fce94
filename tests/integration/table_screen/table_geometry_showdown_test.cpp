// The composed table screen at the end of a hand in which every seat shows its cards and one seat
// wins, at every size from a full-HD window down to 853 x 480 and 420 x 800 and in every table theme
// the narrow screens offer: every seat's name and stack, every board card's rank and the clock's
// controls are on the screen, readable and uncovered. Where the seats do not fit as they are, they
// shrink or move; they never lie over each other.

#include "engine/chips_table_state.h"
#include "engine/public_table_view.h"
#include "engine_doubles.h"
#include "game_server_double.h"
#include "manual_clock.h"
#include "picture_support.h"
#include "public_seats.h"
#include "screen_ports.h"
#include "startup/create_game_state.h"
#include "startup/table_screen_builder.h"
#include "startup/web_socket_manager.h"
#include "stepped_animations.h"
#include "table/board_view.h"
#include "table/dealer_and_chips_state.h"
#include "table/panel/action_panel.h"
#include "table/panel/sheet_backdrop.h"
#include "table/public_table_canvas.h"
#include "table/seat_face_view.h"
#include "table/seat_painter.h"
#include "table/seat_shared_values.h"
#include "table/seat_state.h"
#include "table/sit_out_bar.h"
#include "table/table_art.h"
#include "table/table_screen_controls.h"
#include "table/table_themes.h"
#include "table_geometry_fixture.h"
#include "test_support.h"
#include "ui/lobby/resized_pictures.h"
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAnimationDriver>
#include <QDir>
#include <QLabel>

#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

using Json = GameServerDouble::Json;

// The least height of a board card's rank index, in pixels.
constexpr double kLeastRankPixels = 9.0;

using TableLooks::drawnOver;
using TableLooks::inRoot;
using TableLooks::Kind;
using TableLooks::kTables;
using TableLooks::nameOf;
using TableLooks::TableCase;
using TableLooks::text;

const QSize kSizes[] = {QSize(1920, 1080), QSize(1280, 720), QSize(1000, 560), QSize(853, 480), QSize(420, 800)};

const TableThemeMode kThemes[] = {TableThemeMode::responsive, TableThemeMode::classicGreen, TableThemeMode::classicDark,
                                  TableThemeMode::sunset};

const char *const kHands[10][2] = {{"Ah", "Kd"}, {"7c", "7s"}, {"Qd", "Jd"}, {"2h", "3h"}, {"Ts", "9s"},
                                   {"5c", "5d"}, {"Kc", "Qh"}, {"8h", "8d"}, {"Jc", "Tc"}, {"4s", "4d"}};

// The tables of the look tests, opened as there but with the showdown's own game codes, a private
// cash game and nobody signed in at a public table.
class ShowdownGeometryTest : public TableGeometryTest
{
protected:
    ShowdownGeometryTest()
    {
        opening.privateGameCode = QStringLiteral("SHOW01");
        opening.publicGameCode = QStringLiteral("PUB-SD");
        opening.privateCashGame = true;
        opening.signedIn = false;
    }

    void TearDown() override { close(); }

    void close()
    {
        closeTable();
        settle();
    }

    // Who deals and who posts the blinds in a round: the `dealer`-th seat of the table deals and the
    // two after it post the blinds.
    struct Round
    {
        int dealer;
        int small;
        int big;
    };
    Round round(int dealer) const
    {
        const QList<int> &s = m_case.seats;
        const int n = int(s.size());
        return {s.value(dealer % n), s.value((dealer + 1) % n), s.value((dealer + 2) % n)};
    }

    // A new hand with the blinds out, `turn` to act.
    void newRound(const Round &r, int turn)
    {
        const TableCase &c = m_case;
        Json stacks = Json::object();
        Json putIns = Json::object();
        for (int n : c.seats) {
            stacks[std::to_string(n)] = 12480;
            putIns[std::to_string(n)] = 20;
        }
        server.broadcast({{"type", "current_dealer"}, {"seatNr", r.dealer}});
        server.broadcast({{"type", "new_round"},
                          {"subtype", "preflop"},
                          {"currentDealerSeatNr", r.dealer},
                          {"smallBlindSeatNr", r.small},
                          {"smallBlind", 10},
                          {"bigBlindSeatNr", r.big},
                          {"bigBlind", 20},
                          {"currentTurnseatNr", turn},
                          {"currentBetSize", 20},
                          {"potsize", 30},
                          {"playersTotal", c.seats.size()},
                          {"seatStacks", stacks},
                          {"chipsPutInBySeat", putIns}});
        server.sendTo(connection, {{"type", "hole_cards"},
                                   {"seatNr", c.ownSeat},
                                   {"cards", {kHands[c.ownSeat - 1][0], kHands[c.ownSeat - 1][1]}}});
    }

    // Whether the screen shows the round's dealer and blinds.
    bool showsRound(const Round &r) const
    {
        // Two players: the dealer posts no chips of its own here (it is the big blind's seat too).
        return screen->markerWidget(r.dealer)->model().dealerButton && screen->markerWidget(r.small)->model().chips
               && (r.big == r.dealer || screen->markerWidget(r.big)->model().chips);
    }

    // The hand shown down: every seat shows its two cards, `winner` takes the pot of 200.
    ::testing::AssertionResult showDown(int winner)
    {
        const TableCase &c = m_case;
        server.broadcast({{"type", "board_cards"},
                          {"flop", {"Qs", "Jh", "Tc"}},
                          {"turn", "9d"},
                          {"river", "2s"},
                          {"street", "river"}});
        Json hands = Json::array();
        for (int n : c.seats)
            hands.push_back({{"seatNr", n}, {"holeCards", {kHands[n - 1][0], kHands[n - 1][1]}}});
        server.broadcast({{"type", "showdown_cards"}, {"hands", hands}});
        Json chips = Json::object();
        for (int n : c.seats)
            chips[std::to_string(n)] = n == winner ? 12680 : 12480;
        server.broadcast({{"type", "winners"},
                          {"seatChipsMap", chips},
                          {"winnersNoSplitPot", {winner}},
                          {"MapWinnersSeatNrs", Json::object()},
                          {"winningsBySeat", {{std::to_string(winner), 200}}},
                          {"potSize", 200},
                          {"amount", 200},
                          {"splitPot", false}});
        const bool shown = waitUntil([&] {
            for (int n : c.seats)
                if (screen->seat(n)->winner != (n == winner) || screen->seat(n)->showdownCards.size() != 2)
                    return false;
            return true;
        });
        if (!shown)
            return ::testing::AssertionFailure() << "the showdown was not shown";
        settle();
        return ::testing::AssertionSuccess();
    }

    // A hand dealt to the river and shown down: the first seat deals, every seat shows its two
    // cards, `winner` takes the pot of 200.
    ::testing::AssertionResult showdown(int winner)
    {
        newRound(round(0), m_case.seats.value(1));
        return showDown(winner);
    }

    // A hand in which the `dealer`-th seat deals, dealt to the turn card with the own seat to act;
    // the player then looks at the table past the action panel.
    // `panelUp`, when given, is told once the panel is up.
    ::testing::AssertionResult ownTurnCollapsed(const Round &r, const std::function<void()> &panelUp = {})
    {
        const TableCase &c = m_case;
        newRound(r, c.ownSeat);
        server.broadcast(
            {{"type", "board_cards"}, {"flop", {"Qs", "Jh", "Tc"}}, {"turn", "9d"}, {"river", ""}, {"street", "turn"}});
        server.broadcast({{"type", "players_turn"},
                          {"seatNr", c.ownSeat},
                          {"canOnlyCall", false},
                          {"currentBet", 20},
                          {"potsize", 30.0}});
        if (!waitUntil([&] { return showsRound(r); }))
            return ::testing::AssertionFailure() << "the dealer and the blinds were not shown";
        if (!waitUntil([&] { return screen->actionPanel()->isVisible(); }))
            return ::testing::AssertionFailure() << "the own turn did not bring the panel up";
        if (panelUp) {
            settle();
            panelUp();
        }
        screen->seeTableButton()->click();
        if (!waitUntil([&] { return screen->yourTurnButton()->isVisible(); }))
            return ::testing::AssertionFailure() << "the panel did not give way";
        settle();
        return ::testing::AssertionSuccess();
    }

    // The own player sits out with the table's own control, and the banner says so.
    ::testing::AssertionResult sitOut()
    {
        QAbstractButton *control = nullptr;
        for (QAbstractButton *b : screen->findChildren<QAbstractButton *>())
            if (b->isVisibleTo(screen.get())
                && b->accessibleName().compare(QStringLiteral("Sit out"), Qt::CaseInsensitive) == 0)
                control = b;
        if (!control) {
            QStringList names;
            for (QAbstractButton *b : screen->findChildren<QAbstractButton *>())
                names << b->accessibleName() + (b->isVisibleTo(screen.get()) ? "" : " (hidden)");
            return ::testing::AssertionFailure() << "no sit-out control shows: " << names.join(", ").toStdString();
        }
        control->click();
        if (!waitUntil([&] { return screen->ownSeat().sittingOut && screen->sitOutBar()->look().bannerShown; }))
            return ::testing::AssertionFailure() << "the banner did not come";
        settle();
        return ::testing::AssertionSuccess();
    }

    // A hand to the turn card with the blinds out; the own seat is to act.
    ::testing::AssertionResult dealToOwnTurn()
    {
        const TableCase &c = m_case;
        Json stacks = Json::object();
        for (int n : c.seats)
            stacks[std::to_string(n)] = 12480;
        server.broadcast({{"type", "new_round"},
                          {"subtype", "preflop"},
                          {"currentDealerSeatNr", c.seats.value(0)},
                          {"smallBlindSeatNr", c.seats.value(1)},
                          {"smallBlind", 10},
                          {"bigBlindSeatNr", c.seats.value(2 % c.seats.size())},
                          {"bigBlind", 20},
                          {"currentTurnseatNr", c.ownSeat},
                          {"currentBetSize", 20},
                          {"potsize", 30},
                          {"playersTotal", c.seats.size()},
                          {"seatStacks", stacks},
                          {"chipsPutInBySeat", Json::object()}});
        server.sendTo(connection, {{"type", "hole_cards"}, {"seatNr", c.ownSeat}, {"cards", {"Ah", "Kd"}}});
        server.broadcast(
            {{"type", "board_cards"}, {"flop", {"Qs", "Jh", "Tc"}}, {"turn", "9d"}, {"river", ""}, {"street", "turn"}});
        server.broadcast({{"type", "players_turn"},
                          {"seatNr", c.ownSeat},
                          {"canOnlyCall", false},
                          {"currentBet", 20},
                          {"potsize", 30.0},
                          {"seatStacks", stacks},
                          {"chipsPutInBySeat", Json::object()}});
        if (!waitUntil([&] { return screen->actionPanel()->isVisible(); }))
            return ::testing::AssertionFailure() << "the own turn did not bring the panel up";
        settle();
        return ::testing::AssertionSuccess();
    }

    void settle()
    {
        TestingSupport::settle();
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // The board the table shows now: the plain or the wide set, wherever the layout put it.
    BoardView *shownBoard() const
    {
        for (BoardView *b : {screen->boardView(), screen->wideBoardView()})
            if (b->isVisibleTo(screen.get()) && b->width() > 0)
                return b;
        return nullptr;
    }

    // What the test names faults at this moment.
    QStringList faults(const QString &state)
    {
        QStringList out;
        QWidget *root = screen.get();

        struct Shown
        {
            SeatState *view = nullptr;
            QRect card;
            QRect name;
            QRect stack;
            QRect badge;
            // What else a player reads on the seat: its tag, its shown cards, its action ("Wins
            // 200"), and the chips it won on its camera tile.
            QRect tag;
            QRect cards;
            QRect action;
            QRect wonChips;
            // Everything of it a player must read.
            QList<std::pair<const char *, QRect>> parts() const
            {
                QList<std::pair<const char *, QRect>> out{{"tag", tag}, {"name", name}, {"stack", stack}};
                if (!cards.isNull())
                    out.append({"shown cards", cards});
                if (!action.isNull())
                    out.append({"action", action});
                return out;
            }
        };
        std::map<int, Shown> shown;
        for (int n : m_case.seats) {
            SeatState *s = screen->seatWidget(n);
            const SeatPainter::Input in = s->paintInput();
            if (!s->isVisibleTo(root) || !in.visible) {
                out << QStringLiteral("%1: seat %2 is not shown").arg(state).arg(n);
                continue;
            }
            const QTransform t = SeatPainter::transform(in, s->size());
            const SeatPainter::Layout l = SeatPainter::layout(in);
            Shown sh;
            sh.view = s;
            sh.card = inRoot(s, root, t.mapRect(l.card)).adjusted(1, 1, -1, -1);
            sh.name = inRoot(s, root, t.mapRect(l.nameRow));
            sh.stack = inRoot(s, root, t.mapRect(l.chipsRow));
            const QRectF badge = SeatPainter::winnerBadgeRect(in, s->size());
            if (!badge.isNull())
                sh.badge = inRoot(s, root, badge).adjusted(1, 1, -1, -1);
            sh.tag = inRoot(s, root, t.mapRect(l.header)).adjusted(1, 1, -1, -1);
            const SeatPainter::FaceOverlays onTile = SeatPainter::faceOverlays(in, l);
            const QRectF cards = l.showCards ? l.showdownRow : onTile.cards;
            if (!cards.isNull())
                sh.cards = inRoot(s, root, t.mapRect(cards)).adjusted(1, 1, -1, -1);
            if (l.showAction)
                sh.action = inRoot(s, root, t.mapRect(l.actionRow)).adjusted(1, 1, -1, -1);
            if (!onTile.winChips.isNull())
                sh.wonChips = inRoot(s, root, t.mapRect(onTile.winChips)).adjusted(1, 1, -1, -1);
            if (!root->rect().contains(sh.card))
                out << QStringLiteral("%1: seat %2 (%3) leaves the window").arg(state).arg(n).arg(text(sh.card));
            shown[n] = sh;
        }

        // What lies over the table: the clock bar, the public top controls, the bottom bar.
        QList<QPair<QString, QRect>> over;
        for (QWidget *w :
             {screen->clockBar(), screen->publicTopControlsHost(), static_cast<QWidget *>(screen->sitOutBar()),
              static_cast<QWidget *>(screen->showStopwatchButton())})
            if (w->isVisibleTo(root))
                over.append({w->objectName(), inRoot(w, root, QRectF(w->rect())).adjusted(1, 1, -1, -1)});
        BoardView *board = shownBoard();
        const QRect boardRect = board ? inRoot(board, root, board->cardsRect()).adjusted(1, 1, -1, -1) : QRect();

        for (const auto &[n, a] : shown) {
            for (const auto &[name, r] : over)
                for (const auto &[what, part] : a.parts())
                    if (r.intersects(part))
                        out << QStringLiteral("%1: %2 covers the %3 of seat %4 (%5 over %6)")
                                   .arg(state, name, QLatin1String(what))
                                   .arg(n)
                                   .arg(text(r), text(part));
            if (!a.wonChips.isNull() && !a.cards.isNull() && a.wonChips.intersects(a.cards))
                out << QStringLiteral("%1: the chips seat %2 won lie over its shown cards (%3 over %4)")
                           .arg(state)
                           .arg(n)
                           .arg(text(a.wonChips), text(a.cards));
            if (board && boardRect.intersects(a.card))
                out << QStringLiteral("%1: seat %2 and the board meet (%3, board %4)")
                           .arg(state)
                           .arg(n)
                           .arg(text(a.card), text(boardRect));
            if (board && !a.badge.isNull() && boardRect.intersects(a.badge))
                out << QStringLiteral("%1: the winner's badge of seat %2 covers the board").arg(state).arg(n);
            for (const auto &[m, b] : shown) {
                if (m == n)
                    continue;
                if (m > n && a.card.intersects(b.card))
                    out << QStringLiteral("%1: seat %2 (%3) meets seat %4 (%5)")
                               .arg(state)
                               .arg(n)
                               .arg(text(a.card))
                               .arg(m)
                               .arg(text(b.card));
                // Over another card the badge covers it; under one it is covered.
                if (!b.badge.isNull() && b.badge.intersects(a.card))
                    out << QStringLiteral("%1: the winner's badge of seat %2 meets seat %3 (%4 and %5)")
                               .arg(state)
                               .arg(m)
                               .arg(n)
                               .arg(text(b.badge), text(a.card));
            }
            // Chip markers drawn over the seat.
            for (int k = 1; k <= 10; ++k) {
                DealerAndChipsState *marker = screen->markerWidget(k);
                if (!marker->isVisibleTo(root) || !marker->model().visible()
                    || (!marker->model().chips && !marker->model().dealerButton) || !drawnOver(marker, a.view))
                    continue;
                const QRect box = inRoot(marker, root, QRectF(marker->rect())).adjusted(1, 1, -1, -1);
                for (const auto &[what, part] : a.parts())
                    if (box.intersects(part))
                        out << QStringLiteral("%1: the marker of seat %2 covers the %3 of seat %4")
                                   .arg(state)
                                   .arg(k)
                                   .arg(QLatin1String(what))
                                   .arg(n);
            }
        }

        // The private table's ten seats keep to their rows on a narrow screen: seats 10 and 1 at the
        // top, then 9 and 2, 8 and 3, 7 and 4, 6 and 5, the first of each pair at the left.
        if (m_case.kind == Kind::privateTen && root->width() < 850) {
            const int rows[][2] = {{10, 1}, {9, 2}, {8, 3}, {7, 4}, {6, 5}};
            const QRect *above[2] = {nullptr, nullptr};
            for (const auto &row : rows) {
                const auto left = shown.find(row[0]);
                const auto right = shown.find(row[1]);
                if (left == shown.end() || right == shown.end())
                    continue;
                const QRect &l = left->second.card;
                const QRect &r = right->second.card;
                if (l.top() > r.bottom() || r.top() > l.bottom())
                    out << QStringLiteral("%1: seats %2 and %3 leave their row (%4, %5)")
                               .arg(state)
                               .arg(row[0])
                               .arg(row[1])
                               .arg(text(l), text(r));
                if (l.center().x() >= r.center().x())
                    out << QStringLiteral("%1: seat %2 is not left of seat %3").arg(state).arg(row[0]).arg(row[1]);
                for (int side = 0; side < 2; ++side) {
                    const QRect &card = side == 0 ? l : r;
                    if (above[side] && card.center().y() <= above[side]->center().y())
                        out << QStringLiteral("%1: seat %2 (%3) is not below the seat above it (%4)")
                                   .arg(state)
                                   .arg(row[side])
                                   .arg(text(card), text(*above[side]));
                }
                above[0] = &l;
                above[1] = &r;
            }
        }

        // The board: every card's rank index readable, inside the window, under nothing. The private
        // table's rows on a narrow screen hold none in the modern themes.
        const bool boardless =
            m_case.kind == Kind::privateTen && root->width() < 850 && TableThemes::isModern(screen->tableThemeMode());
        if (!board) {
            if (!boardless)
                out << QStringLiteral("%1: no board is shown").arg(state);
        } else {
            if (board->rankPixels() < kLeastRankPixels)
                out << QStringLiteral("%1: the board's ranks are %2 px high")
                           .arg(state)
                           .arg(board->rankPixels(), 0, 'f', 1);
            if (!root->rect().contains(boardRect))
                out << QStringLiteral("%1: the board (%2) leaves the window").arg(state, text(boardRect));
            for (const auto &[name, r] : over)
                if (r.intersects(boardRect))
                    out << QStringLiteral("%1: %2 covers the board").arg(state, name);
        }

        // The clock's controls: inside the window, and no seat or board over them.
        for (QAbstractButton *control : screen->clockBar()->findChildren<QAbstractButton *>()) {
            if (!control->isVisibleTo(root))
                continue;
            const QRect r = inRoot(control, root, QRectF(control->rect())).adjusted(1, 1, -1, -1);
            if (!root->rect().contains(r))
                out << QStringLiteral("%1: the clock's %2 leaves the window").arg(state, control->objectName());
            for (const auto &[n, a] : shown)
                if (a.card.intersects(r) && drawnOver(a.view, control))
                    out << QStringLiteral("%1: seat %2 covers the clock's %3")
                               .arg(state)
                               .arg(n)
                               .arg(control->objectName());
        }
        // The sit-out banner's text shows whole, on as many lines as it takes at its width (a
        // narrow banner in the bar's row wraps it).
        if (const QLabel *banner = screen->sitOutBar()->bannerText();
            banner->isVisibleTo(root) && banner->height() + 1 < banner->heightForWidth(banner->width()))
            out << QStringLiteral("%1: the sit-out banner's text is cut (%2 of %3 high)")
                       .arg(state)
                       .arg(banner->height())
                       .arg(banner->heightForWidth(banner->width()));
        out << markFaults(state);
        return out;
    }

    void picture(const QString &name)
    {
        // A run at another scale factor, which may run at the same time, keeps its pictures apart.
        const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR");
        const QString folder = QDir(QCoreApplication::applicationDirPath())
                                   .filePath(QStringLiteral("test-output/table_screen/showdown")
                                             + (scale.isEmpty() ? QString() : QStringLiteral("_scale_") + scale));
        TestingSupport::savePicture(screen.get(), folder, name);
    }
};

// One table at one size in one theme (a wide screen has pictures of its own: its theme only).
struct ShowdownCase
{
    int table;
    QSize size;
    TableThemeMode theme;
};

std::vector<ShowdownCase> showdownCases()
{
    std::vector<ShowdownCase> out;
    for (int table = 0; table < int(std::size(kTables)); ++table) {
        for (const QSize size : kSizes) {
            for (TableThemeMode theme : kThemes) {
                if (size.width() >= 850 && theme != TableThemeMode::responsive)
                    continue;
                out.push_back({table, size, theme});
            }
        }
    }
    return out;
}

// Every table at every size and, where the screen is narrow, in every theme, through a round for each
// seat: that seat deals, the two after it post the blinds, the player looks at the table past the
// action panel on the own turn, and the hand is shown down with every seat's cards and the big blind
// winning. Every seat thus deals once and wins once, its badge beside its blind chips. At a private
// table the player then sits out and the rounds go round again; at a public one the player sits out
// for a round. Through all of it every seat keeps its place wherever the window holds the seats. One
// case per table, size and theme, so that CTest can run them side by side.
class EveryShowdown : public ShowdownGeometryTest, public ::testing::WithParamInterface<ShowdownCase>
{};

TEST_P(EveryShowdown, EverySeatBoardCardAndClockControlIsReadableAndUncovered)
{
    QStringList all;
    const TableCase &c = kTables[GetParam().table];
    const QSize size = GetParam().size;
    const TableThemeMode theme = GetParam().theme;
    const QString at = QStringLiteral("%1_%2x%3_%4")
                           .arg(QString::fromLatin1(c.name))
                           .arg(size.width())
                           .arg(size.height())
                           .arg(TableThemes::toggleLabel(theme));
    // A wide window smaller than the largest that places the seats at their largest keeps them in the
    // order the largest shows.
    std::map<int, QRect> reference;
    if (size.width() >= 850 && size != kSizes[0]) {
        ASSERT_TRUE(open(c, kSizes[0]));
        screen->_setTableThemeMode(theme);
        ASSERT_TRUE(ownTurnCollapsed(round(0)));
        reference = seatCards();
        close();
    }
    ASSERT_TRUE(open(c, size));
    screen->_setTableThemeMode(theme);
    // Every window holds every table's seats, at their largest, in play, drawn smaller or (ten seats
    // at 853x480) laid out as two rows or a horseshoe: every seat keeps its place, in its order
    // round the table, through all that follows.
    for (int dealer = 0; dealer < c.seats.size(); ++dealer) {
        const Round r = round(dealer);
        const QString state = at + QStringLiteral("_dealer_%1").arg(r.dealer);
        SCOPED_TRACE(state.toStdString());
        ASSERT_TRUE(ownTurnCollapsed(r, [&] { all << placeFaults(state + QStringLiteral("_panel_up")); }));
        all << faults(state + QStringLiteral("_turn"));
        all << placeFaults(state + QStringLiteral("_turn"));
        if (dealer == 0) {
            if (keepsPlaces())
                all << orderFaults(state + QStringLiteral("_turn"), reference);
            else
                all << state + QStringLiteral(": the seats are placed by what they show");
        }
        // Pictures of the first rounds, for a person to look at.
        if (dealer < 2)
            picture(state + QStringLiteral("_turn"));
        ASSERT_TRUE(showDown(r.big));
        all << faults(state + QStringLiteral("_winner_%1").arg(r.big));
        all << placeFaults(state + QStringLiteral("_winner_%1").arg(r.big));
        if (dealer < 2)
            picture(state + QStringLiteral("_winner_%1").arg(r.big));
    }
    // At a private table the player then sits out: the bottom bar grows the banner (and, wide, its
    // "Rejoin") under the seats, and the hands go on without the player.
    {
        ASSERT_TRUE(sitOut());
        all << placeFaults(at + QStringLiteral("_sat_out"));
        const int rounds = c.kind == Kind::privateTen ? int(c.seats.size()) : 1;
        for (int dealer = 0; dealer < rounds; ++dealer) {
            const Round r = round(dealer);
            const QString state = at + QStringLiteral("_sitting_out_dealer_%1_winner_%2").arg(r.dealer).arg(r.big);
            SCOPED_TRACE(state.toStdString());
            newRound(r, r.small);
            ASSERT_TRUE(showDown(r.big));
            ASSERT_TRUE(waitUntil([&] { return showsRound(r); }));
            all << faults(state);
            all << placeFaults(state);
            if (dealer < 2)
                picture(state);
        }
    }
    EXPECT_TRUE(all.isEmpty()) << all.size() << " faults:\n" << all.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tables, EveryShowdown, ::testing::ValuesIn(showdownCases()),
                         [](const ::testing::TestParamInfo<ShowdownCase> &info) {
                             return std::string(kTables[info.param.table].name) + "_"
                                    + std::to_string(info.param.size.width()) + "x"
                                    + std::to_string(info.param.size.height()) + "_"
                                    + TableThemes::toggleLabel(info.param.theme).toStdString();
                         });

// The public six-seat canvases on a narrow screen, in every theme, with each seat the winner in
// turn: the winner's badge and the chips it won keep off the other seats and off its own cards.
TEST_F(ShowdownGeometryTest, TheSixSeatCanvasesKeepEveryWinnersMarksClear)
{
    QStringList all;
    for (int caseIndex : {2, 3}) {
        const TableCase &c = kTables[caseIndex];
        for (TableThemeMode theme : kThemes) {
            ASSERT_TRUE(open(c, QSize(420, 800)));
            screen->_setTableThemeMode(theme);
            for (int winner : c.seats) {
                const QString state = QStringLiteral("%1_%2_winner_%3")
                                          .arg(QString::fromLatin1(c.name), TableThemes::toggleLabel(theme))
                                          .arg(winner);
                SCOPED_TRACE(state.toStdString());
                ASSERT_TRUE(showdown(winner));
                all << faults(state);
                picture(state);
            }
            close();
        }
    }
    EXPECT_TRUE(all.isEmpty()) << all.size() << " faults:\n" << all.join(QLatin1Char('\n')).toStdString();
}

// The public six-seat and duel canvases show the board as the row of upright cards, at a readable
// size, in the themes whose layouts call for it; the classic six-seat box keeps its column.
TEST_F(ShowdownGeometryTest, TheNarrowPublicCanvasesShowTheBoardRow)
{
    struct Expect
    {
        int caseIndex;
        TableThemeMode theme;
        bool row;
    };
    const Expect expected[] = {
        {2, TableThemeMode::responsive, true},    {2, TableThemeMode::sunset, true},
        {2, TableThemeMode::classicGreen, false}, {4, TableThemeMode::responsive, true},
        {4, TableThemeMode::sunset, true},        {4, TableThemeMode::classicDark, true},
        {1, TableThemeMode::responsive, true},    {1, TableThemeMode::classicGreen, false},
    };
    for (const Expect &e : expected) {
        const TableCase &c = kTables[e.caseIndex];
        const QString state =
            QStringLiteral("%1_%2_board").arg(QString::fromLatin1(c.name), TableThemes::toggleLabel(e.theme));
        SCOPED_TRACE(state.toStdString());
        ASSERT_TRUE(open(c, QSize(420, 800)));
        screen->_setTableThemeMode(e.theme);
        ASSERT_TRUE(showdown(c.ownSeat));
        BoardView *board = shownBoard();
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board == screen->wideBoardView(), e.row) << board->objectName().toStdString();
        EXPECT_GE(board->rankPixels(), kLeastRankPixels);
        EXPECT_TRUE(board->accessibleText().startsWith(QStringLiteral("Board: flop Queen of spades")))
            << board->accessibleText().toStdString();
        picture(state);
        close();
    }
}

// At a face table each seat's shown cards lie whole on its camera tile, which draws them and cuts off
// whatever reaches past it, and clear of the won-chips badge: whichever seat wins, at every size.
TEST_F(ShowdownGeometryTest, AFaceTableShowsEveryWinnersCardsWholeOnItsTile)
{
    QStringList all;
    const TableCase &c = kTables[3];
    ASSERT_EQ(c.kind, Kind::publicFaces);
    for (const QSize size : {QSize(853, 480), QSize(1280, 720), QSize(1920, 1080), QSize(420, 800)}) {
        ASSERT_TRUE(open(c, size));
        for (int winner : c.seats) {
            const QString state =
                QStringLiteral("public_faces_%1x%2_winner_%3").arg(size.width()).arg(size.height()).arg(winner);
            SCOPED_TRACE(state.toStdString());
            ASSERT_TRUE(showdown(winner));
            int shown = 0;
            for (int n : c.seats) {
                SeatState *seat = screen->seatWidget(n);
                if (!seat->isVisibleTo(screen.get()))
                    continue;
                const SeatPainter::Input in = seat->paintInput();
                if (in.showdownCards.isEmpty() || !in.faces)
                    continue;
                ++shown;
                const SeatPainter::Layout l = SeatPainter::layout(in);
                const SeatPainter::FaceOverlays over = SeatPainter::faceOverlays(in, l);
                const QTransform t = SeatPainter::transform(in, seat->size());
                const QRectF cards = t.mapRect(over.cards);
                const QRectF tile = seat->faceTile() ? QRectF(seat->faceTile()->geometry()) : t.mapRect(l.faceTile);
                if (!tile.adjusted(-0.5, -0.5, 0.5, 0.5).contains(cards))
                    all << QStringLiteral("%1: seat %2's cards (%3) leave its tile (%4)")
                               .arg(state)
                               .arg(n)
                               .arg(text(cards.toAlignedRect()), text(tile.toAlignedRect()));
                if (!over.winChips.isEmpty() && t.mapRect(over.winChips).adjusted(-1, -1, 1, 1).intersects(cards))
                    all << QStringLiteral("%1: the chips seat %2 won (%3) lie on its cards (%4)")
                               .arg(state)
                               .arg(n)
                               .arg(text(t.mapRect(over.winChips).toAlignedRect()), text(cards.toAlignedRect()));
                if (n == winner && over.winChips.isEmpty())
                    all << QStringLiteral("%1: the winner shows no won chips").arg(state);
            }
            EXPECT_EQ(shown, int(c.seats.size())) << "every seat shows its cards on its tile";
            if (winner == c.ownSeat || winner == c.seats.first())
                picture(state);
        }
        close();
    }
    EXPECT_TRUE(all.isEmpty()) << all.size() << " faults:\n" << all.join(QLatin1Char('\n')).toStdString();
}

// A window dragged through a dozen sizes faster than frames are drawn, on the own turn: one frame
// after the last size the screen's layers (the action panel, the clock bar, the bottom bar, the
// public controls, the board) stand where that size puts them, and no later frame moves them.
// Whether the window holds the seats at their largest is kept from one layout to the next, and
// worked out afresh when the window changes: a ten-seat table taken from a large window to a short
// one keeps its seats in their order there (the private table as a horseshoe round its clock bar,
// the public one in two rows), on a shorter one still places them by what they show, and back on
// the large one places them at their largest again, every seat on the middle it had.
TEST_F(ShowdownGeometryTest, TheWayTheSeatsArePlacedFollowsTheWindow)
{
    for (int index : {0, 1}) {
        const TableCase &c = kTables[index];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(open(c, QSize(1280, 720)));
        ASSERT_TRUE(ownTurnCollapsed(round(0)));
        QStringList all = placeFaults(QStringLiteral("large"));
        EXPECT_TRUE(keepsPlaces());
        const std::map<int, QRect> large = seatCards();
        screen->resize(QSize(853, 480));
        settle();
        EXPECT_TRUE(keepsPlaces());
        all << orderFaults(QStringLiteral("short"), large);
        screen->resize(QSize(853, 440));
        settle();
        EXPECT_FALSE(keepsPlaces());
        screen->resize(QSize(1280, 720));
        settle();
        EXPECT_TRUE(keepsPlaces());
        all << placeFaults(QStringLiteral("large_again"));
        EXPECT_TRUE(all.isEmpty()) << all.join(QLatin1Char('\n')).toStdString();
        close();
    }
}

TEST_F(ShowdownGeometryTest, AFastRunOfResizesIsLaidOutForTheLastSizeWithinOneFrame)
{
    SteppedAnimations frames;
    SeatState::setAnimationsEnabled(true);
    struct Restore
    {
        ~Restore() { SeatState::setAnimationsEnabled(false); }
    } restore;
    const QSize sizes[] = {QSize(1920, 1080), QSize(1000, 560), QSize(420, 800),  QSize(1366, 768),
                           QSize(853, 480),   QSize(600, 900),  QSize(1280, 720), QSize(420, 560),
                           QSize(1600, 900),  QSize(960, 540),  QSize(700, 700),  QSize(853, 480)};
    for (int index : {0, 1}) {
        const TableCase &c = kTables[index];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(open(c, QSize(1280, 720)));
        screen->setAnimationsEnabled(true);
        ASSERT_TRUE(dealToOwnTurn());
        for (int i = 0; i < 60; ++i)
            frames.step(16);
        settle();
        ASSERT_TRUE(screen->actionPanel()->isVisible());

        const auto layers = [&] {
            std::map<QString, QRect> out;
            QList<QWidget *> all{
                screen->actionPanel(),           screen->clockBar(),  screen->sitOutBar(),    screen->yourTurnButton(),
                screen->publicTopControlsHost(), screen->boardView(), screen->wideBoardView()};
            for (QWidget *w : all)
                out[w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName()] =
                    w->isVisibleTo(screen.get()) ? QRect(w->mapTo(screen.get(), QPoint()), w->size()) : QRect();
            return out;
        };
        // The sizes come one after another with the events of each handled, and no frame between.
        for (const QSize size : sizes) {
            screen->resize(size);
            QCoreApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents();
        frames.step(16);
        const std::map<QString, QRect> afterOneFrame = layers();
        // What the window shows in that frame. A public table draws its seats at their size at
        // once, so nothing of it may change after this frame; a private table's seats grow or
        // shrink over an animation of their own, so only its layers are compared.
        // The background's smooth copy for the last size is made on a worker meanwhile (the frame
        // stretches the copy at hand), and the panel's backdrop is drawn again from it; once both
        // are there, nothing of a public table may change.
        screen->grab();
        ASSERT_TRUE(waitUntil(
            [&] { return !screen->backgroundPictures().busy() && !screen->actionPanel()->backdrop().pending(); }));
        const QImage shownFirst = screen->grab().toImage();
        picture(QStringLiteral("%1_resized_one_frame").arg(QString::fromLatin1(c.name)));
        // The seats then grow or shrink to the last size; the frames of that change draw no picture
        // afresh for a size they show for one frame (at a scale factor of 1.5 every frame has
        // sizes of its own), so that each is as quick as a frame at rest.
        int framesInMotion = 0;
        int madeInMotion = 0;
        for (int i = 0; i < 60; ++i) {
            const int before = TableArt::picturesMade();
            frames.step(16);
            screen->grab();
            bool moving = false;
            for (int n : c.seats)
                moving = moving || screen->seatWidget(n)->isChangingScale();
            if (moving) {
                ++framesInMotion;
                madeInMotion += TableArt::picturesMade() - before;
            }
        }
        if (c.kind == Kind::privateTen) {
            EXPECT_GT(framesInMotion, 0) << "the seats did not change their size";
        }
        EXPECT_EQ(madeInMotion, 0) << "pictures drawn afresh in " << framesInMotion << " frames in motion";
        settle();
        const std::map<QString, QRect> settled = layers();
        if (c.kind != Kind::privateTen) {
            const QImage shownLater = screen->grab().toImage();
            ASSERT_EQ(shownFirst.size(), shownLater.size());
            int differ = 0;
            for (int y = 0; y < shownFirst.height(); ++y)
                for (int x = 0; x < shownFirst.width(); ++x)
                    differ += shownFirst.pixel(x, y) != shownLater.pixel(x, y);
            EXPECT_EQ(differ, 0) << "the window changes after the first frame at the last size";
            picture(QStringLiteral("%1_resized_settled").arg(QString::fromLatin1(c.name)));
        }
        for (const auto &[name, r] : settled) {
            EXPECT_EQ(text(afterOneFrame.at(name)).toStdString(), text(r).toStdString())
                << name.toStdString() << " moves after the first frame";
        }
        const QRect panel = settled.at(QStringLiteral("actionPanel"));
        EXPECT_FALSE(panel.isEmpty()) << "the panel is not up";
        EXPECT_EQ(panel.bottom(), screen->height() - 1) << text(panel).toStdString();
        close();
    }
}

} // namespace
