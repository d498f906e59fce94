// A player busts and rebuys, on the table screens as the running program builds them, on real
// links to the game-server double: the board stays on show, then the seat is out on every device,
// the game manager's device reports it, the busted player's screen offers a rebuy over the table,
// "Yes" opens the player's own settings, the rebuy reaches every device, and the player plays the
// next hand from the action panel.

#include "engine/chips_table_state.h"
#include "engine_doubles.h"
#include "game_server_double.h"
#include "hand_script.h"
#include "manual_clock.h"
#include "management/stopwatch_state.h"
#include "startup/table_screen_builder.h"
#include "startup/web_socket_manager.h"
#include "table/panel/action_panel.h"
#include "table/seat_services.h"
#include "table/seat_shared_values.h"
#include "table/seat_state.h"
#include "table_rules.h"
#include "test_support.h"
#include "ui/clock_overlay_dialog.h"
#include "wire/outgoing.h"
#include "wire/wire_json.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <memory>

using HandScript::Move;
using TestingSupport::pump;
using TestingSupport::waitUntil;

namespace {

struct Device
{
    std::unique_ptr<WebSocketManager> link;
    TestDoubles::MemoryStore store;
    TestDoubles::FakeLifecycle lifecycle;
    QStringList log;
    std::unique_ptr<ChipsTableState> screen;
    int connection = -1;
};

class ComposedRebuyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SeatState::setAnimationsEnabled(false);
        SeatValues::setSeatRequestInFlight(false);
        ASSERT_TRUE(server.listen());
        server.addObserver([this](int, const GameServerDouble::Json &m) {
            const std::string type = m.value("type", "");
            if (type == "seat_taken")
                server.broadcast({{"type", "player_taken_seat"},
                                  {"seat_nr", m["seat_nr"]},
                                  {"playerName", m["playerName"]},
                                  {"buyinchips", 500}});
            else if (type == "game_start")
                server.broadcast({{"type", "client_game_start"}});
        });
    }

    void TearDown() override
    {
        for (auto &d : devices)
            d->screen.reset();
        resetSeatServices();
        SeatValues::setSeatRequestInFlight(false);
    }

    Device &join(const QString &name)
    {
        auto device = std::make_unique<Device>();
        Device &d = *device;
        d.link = std::make_unique<WebSocketManager>(server.url(), time.clock);
        TableScreenPorts ports;
        ports.link = d.link.get();
        ports.store = &d.store;
        ports.lifecycle = &d.lifecycle;
        ports.clock = &time.clock;
        ports.sounds = std::make_unique<TestDoubles::FakeSoundPlayer>();
        ports.debugLog = [log = &d.log](const QString &line) { log->append(line); };
        auto table = std::make_unique<ChipsTable>(2, 20, 6, 10, 20.0, 500.0);
        table->gameCode = QStringLiteral("HAND01");
        table->playerName = name;
        table->cashGame = false;
        d.screen.reset(buildTableScreen(std::move(table), std::move(ports)));
        d.screen->resize(1280, 720);
        d.screen->show();
        d.link->establishConnection();
        d.connection = int(devices.size());
        devices.push_back(std::move(device));
        EXPECT_TRUE(waitUntil([&] { return d.link->isConnected() && server.openConnections() == d.connection + 1; }));
        if (d.connection > 0) {
            server.sendTo(d.connection, {{"type", "joined_game"},
                                         {"playerName", name.toStdString()},
                                         {"gameCode", "HAND01"},
                                         {"reconnect", false}});
            EXPECT_TRUE(waitUntil([&] { return !d.screen->gameManager; }));
        }
        return d;
    }

    static void click(QWidget *widget)
    {
        const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }

    Device *deviceFor(int seat) { return seat == 1 ? devices[0].get() : seat == 3 ? devices[1].get() : nullptr; }

    // Plays the hand, each device acting from its own action panel: a call or a check, or a fold.
    ::testing::AssertionResult play(HandScript::HandPlayer &player)
    {
        player.bindClient(1, devices[0]->connection);
        player.bindClient(3, devices[1]->connection);
        player.start();
        for (int guard = 0; guard < 40 && !player.finished(); ++guard) {
            Device *turn = nullptr;
            const bool up = waitUntil([&] {
                if (player.finished())
                    return true;
                turn = deviceFor(player.waitingForSeat());
                return turn && turn->screen->actionPanel()->isVisible();
            });
            if (!up)
                return ::testing::AssertionFailure() << "the hand stalls waiting for seat " << player.waitingForSeat()
                                                     << "; " << player.errors().join("; ").toStdString();
            if (player.finished())
                break;
            const int played = player.stepsPlayed();
            ActionPanel *panel = turn->screen->actionPanel();
            switch (player.pendingStep()->move) {
            case Move::Fold:
                panel->foldButton()->click();
                break;
            case Move::Check:
            case Move::Call:
                panel->checkOrCallButton()->click();
                break;
            default:
                return ::testing::AssertionFailure() << "not played from the panel here";
            }
            if (!waitUntil([&] { return player.stepsPlayed() > played || !player.errors().isEmpty(); }))
                return ::testing::AssertionFailure() << "the action did not reach the server";
        }
        if (!player.finished())
            return ::testing::AssertionFailure() << "the hand did not finish";
        if (!player.errors().isEmpty())
            return ::testing::AssertionFailure() << player.errors().join("; ").toStdString();
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult stacks(const std::map<int, qint64> &expected)
    {
        for (auto &d : devices) {
            const bool shown = waitUntil([&] {
                for (const auto &[seat, chips] : expected)
                    if (d->screen->seat(seat)->buyInChips != double(chips))
                        return false;
                return true;
            });
            if (!shown)
                return ::testing::AssertionFailure() << "device " << d->connection << " shows other stacks";
        }
        return ::testing::AssertionSuccess();
    }

    static bool showsText(QWidget *root, const QString &text)
    {
        for (QLabel *label : root->findChildren<QLabel *>())
            if (label->isVisible() && label->text() == text)
                return true;
        return false;
    }

    static void grab(QWidget *widget, const QString &name)
    {
        const QString dir = QStringLiteral(TABLE_SCREEN_OUTPUT_DIR);
        QDir().mkpath(dir);
        widget->grab().save(dir + QLatin1Char('/') + name);
    }

    ScopedManualClock time;
    GameServerDouble server;
    HandScript::TableRules rules{server};
    std::vector<std::unique_ptr<Device>> devices;
};

TEST_F(ComposedRebuyTest, APlayerBustsAndRebuys)
{
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    click(ava.screen->seatWidget(1));
    ASSERT_TRUE(waitUntil([&] { return bo.screen->seat(1)->occupied && ava.screen->widget().seatNr == 1; }));
    SeatValues::setSeatRequestInFlight(false);
    click(bo.screen->seatWidget(3));
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(3)->occupied && bo.screen->widget().seatNr == 3; }));
    server.broadcast({{"type", "player_taken_seat"}, {"seat_nr", 5}, {"playerName", "Cy"}, {"buyinchips", 500}});
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(5)->occupied && bo.screen->seat(5)->occupied; }));

    ava.screen->clockView()->startPauseButton()->click();
    ClockOverlayDialog *start = ClockOverlayDialog::openOver(ava.screen.get());
    ASSERT_NE(start, nullptr);
    start->button(QStringLiteral("Use defaults"))->click();
    ASSERT_TRUE(waitUntil([&] { return ava.screen->hasStarted && bo.screen->hasStarted; }));

    // Cy (played by the server) goes all in, Ava folds, Bo calls with all he has, and Cy wins.
    HandScript::Script bust;
    bust.seats = {{1, "Ava", 500}, {3, "Bo", 500}, {5, "Cy", 500}};
    bust.dealer = 5;
    bust.smallBlindSeat = 1;
    bust.bigBlindSeat = 3;
    bust.holeCards = {{1, {"7c", "2d"}}, {3, {"Qc", "Qd"}}, {5, {"Ac", "Ad"}}};
    bust.board = {"2h", "5c", "9s", "Kc", "3d"};
    bust.streets = {
        {"preflop", {{5, Move::AllIn}, {1, Move::Fold}, {3, Move::Call}}},
        {"flop", {}},
        {"turn", {}},
        {"river", {}},
    };
    bust.ranking = {{5}, {3}};
    bust.expected = {{1, 490}, {3, 0}, {5, 1010}};
    {
        HandScript::HandPlayer player(server, bust);
        ASSERT_TRUE(play(player));
    }
    ASSERT_TRUE(stacks(bust.expected));
    pump(50);
    // The board is on show first: nobody is out yet.
    for (auto &d : devices)
        EXPECT_FALSE(d->screen->seat(3)->eliminated);
    EXPECT_EQ(ClockOverlayDialog::openOver(bo.screen.get()), nullptr);

    // The player settings page, as the settings page does: the rebuy goes to the server.
    QList<PlayerSettingsRequest> opened;
    seatServices().openPlayerSettings = [&](QWidget *,
                                            PlayerSettingsRequest request) -> QCoro::Task<std::optional<BoxedReturns>> {
        opened.append(request);
        bo.link->sendData(Wire::dumpQ(Outgoing::configPlayer(request.seatNr, QStringLiteral("HAND01"),
                                                             QStringLiteral("Bo"), {}, QStringLiteral("0"),
                                                             QStringLiteral("500"), false, QStringLiteral("500"))));
        BoxedReturns saved;
        saved.saved = true;
        co_return saved;
    };

    time.clock.advance(2800);
    ASSERT_TRUE(waitUntil([&] { return !rules.eliminations().isEmpty(); }));
    for (auto &d : devices)
        EXPECT_TRUE(d->screen->seat(3)->eliminated) << d->connection;
    ASSERT_EQ(rules.eliminations().size(), 1);
    EXPECT_EQ(rules.eliminations()[0].connection, ava.connection) << "only the game manager reports";
    EXPECT_EQ(rules.eliminations()[0].players, QList<int>{3});

    // Bo's screen offers the rebuy over the table; Ava's does not.
    ClockOverlayDialog *offer = ClockOverlayDialog::openOver(bo.screen.get());
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(ClockOverlayDialog::openOver(ava.screen.get()), nullptr);
    EXPECT_TRUE(showsText(offer, QStringLiteral("You've been eliminated")));
    EXPECT_TRUE(showsText(offer, QStringLiteral("Would you like to rebuy and continue playing?")));
    ASSERT_NE(offer->button(QStringLiteral("No")), nullptr);
    ASSERT_NE(offer->button(QStringLiteral("Yes")), nullptr);
    grab(bo.screen.get(), QStringLiteral("rebuy_offer.png"));

    offer->button(QStringLiteral("Yes"))->click();
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened[0].seatNr, 3);
    EXPECT_TRUE(opened[0].eliminated);
    ASSERT_TRUE(waitUntil([&] { return rules.rebought(3) == 500.0; }));
    ASSERT_TRUE(waitUntil([&] {
        return ava.screen->seat(3)->rebuyPending && bo.screen->seat(3)->rebuyPending;
    }));
    for (auto &d : devices)
        EXPECT_FALSE(d->screen->seat(3)->eliminated) << d->connection;

    // The next hand deals Bo in with his rebuy; he folds from his own panel.
    HandScript::Script next;
    next.seats = {{1, "Ava", 490}, {3, "Bo", 500}, {5, "Cy", 1010}};
    next.dealer = 1;
    next.smallBlindSeat = 3;
    next.bigBlindSeat = 5;
    next.streets = {{"preflop", {{1, Move::Fold}, {3, Move::Fold}}}};
    next.expected = {{1, 490}, {3, 490}, {5, 1020}};
    {
        HandScript::HandPlayer player(server, next);
        ASSERT_TRUE(play(player));
    }
    ASSERT_TRUE(stacks(next.expected));
    for (auto &d : devices) {
        EXPECT_FALSE(d->screen->seat(3)->rebuyPending) << d->connection;
        EXPECT_FALSE(d->screen->seat(3)->eliminated) << d->connection;
        EXPECT_TRUE(d->log.filter("[chip-check][ERROR]").isEmpty()) << d->log.join('\n').toStdString();
    }
    EXPECT_TRUE(rules.errors().isEmpty()) << rules.errors().join("; ").toStdString();
}

} // namespace
