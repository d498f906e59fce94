// The game manager's dialogs on the composed table screens, on real links to the game-server
// double: real-cards hands settled by the manager's pick and by the manager's ranking, entered with
// the dialogs' own controls, and a player removed from the table.

#include "engine/chips_table_state.h"
#include "engine_doubles.h"
#include "game_server_double.h"
#include "hand_script.h"
#include "hand_scripts.h"
#include "management/dialog_with_check_buttons.h"
#include "management/player_ranking_dialog.h"
#include "management/select_remove_player.h"
#include "management/stopwatch_state.h"
#include "manual_clock.h"
#include "qt_print.h"
#include "screen_ports.h"
#include "startup/create_game.h"
#include "startup/create_game_state.h"
#include "startup/table_screen_builder.h"
#include "startup/web_socket_manager.h"
#include "table/panel/action_panel.h"
#include "table/seat_shared_values.h"
#include "table/seat_state.h"
#include "test_support.h"
#include "ui/clock_overlay_dialog.h"
#include "ui/globals.h"
#include "ui/top_notice.h"
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include <map>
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

class ManagerDialogsComposedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SeatState::setAnimationsEnabled(false);
        SeatValues::setSeatRequestInFlight(false);
        CreateGameState::setInitialPrefsLoaded(true);
        ASSERT_TRUE(server.listen());
        // The server of a private game: it seats whoever asks with the standard buy-in, starts the
        // game, and frees the seats the manager removes on every device.
        server.addObserver([this](int, const GameServerDouble::Json &m) {
            const std::string type = m.value("type", "");
            if (type == "seat_taken") {
                server.broadcast({{"type", "player_taken_seat"},
                                  {"seat_nr", m["seat_nr"]},
                                  {"playerName", m["playerName"]},
                                  {"buyinchips", 500}});
            } else if (type == "game_start") {
                server.broadcast({{"type", "client_game_start"}});
            } else if (type == "game_action" && m.value("subtype", "") == "remove_players") {
                server.broadcast({{"type", "remove_players"}, {"seatNrs", m["seatNrs"]}, {"alone", false}});
            }
        });
    }

    void TearDown() override
    {
        Globals::_hideTopNotice();
        for (auto &d : devices)
            d->screen.reset();
        SeatValues::setSeatRequestInFlight(false);
        pump(5);
    }

    // A device of the game; the first is the game manager's. Cards are real on every device.
    Device &join(const QString &name, const QString &gameCode)
    {
        auto device = std::make_unique<Device>();
        Device &d = *device;
        d.link = std::make_unique<WebSocketManager>(server.url(), time.clock);
        TableScreenPorts ports = TestDoubles::screenPorts(d.link.get(), &d.store, &d.lifecycle, time.clock, &d.log);
        auto table = std::make_unique<ChipsTable>(2, 20, 6, 10, 20.0, 500.0);
        table->gameCode = gameCode;
        table->playerName = name;
        table->cashGame = false;
        table->withCards = false;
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
                                         {"gameCode", gameCode.toStdString()},
                                         {"reconnect", false}});
            EXPECT_TRUE(waitUntil([&] { return !d.screen->gameManager; }));
        }
        return d;
    }

    // The device takes the seat from its seat view; every device sees it taken.
    void takeSeat(Device &d, int seat)
    {
        SeatValues::setSeatRequestInFlight(false);
        click(d.screen->seatWidget(seat));
        ASSERT_TRUE(waitUntil([&] {
            for (auto &other : devices)
                if (!other->screen->seat(seat)->occupied)
                    return false;
            return d.screen->widget().seatNr == seat;
        }));
    }

    // A seat played by the server itself.
    void seatElsewhere(int seat, const QString &name)
    {
        server.broadcast({{"type", "player_taken_seat"},
                          {"seat_nr", seat},
                          {"playerName", name.toStdString()},
                          {"buyinchips", 500}});
        ASSERT_TRUE(waitUntil([&] {
            for (auto &d : devices)
                if (!d->screen->seat(seat)->occupied)
                    return false;
            return true;
        }));
    }

    // Seats the script's players; a stack other than the standard buy-in is the manager's buy-in
    // for that player, set before the game starts.
    void seatTheScript(const HandScript::Script &script, const std::map<int, Device *> &bySeat)
    {
        for (const HandScript::SeatSpec &s : script.seats) {
            const auto it = bySeat.find(s.seat);
            if (it != bySeat.end())
                takeSeat(*it->second, s.seat);
            else
                seatElsewhere(s.seat, s.name);
            if (s.stack == 500)
                continue;
            server.broadcast({{"type", "configure_player"},
                              {"seatNr", s.seat},
                              {"rebuyChips", 0},
                              {"buyinchips", s.stack},
                              {"borrowList", nullptr},
                              {"eliminated", false}});
            ASSERT_TRUE(waitUntil([&] {
                for (auto &d : devices)
                    if (d->screen->seat(s.seat)->buyInChips != double(s.stack))
                        return false;
                return true;
            }));
        }
    }

    // The manager starts the game from the clock with the default settings.
    void startGame(Device &manager)
    {
        manager.screen->clockView()->startPauseButton()->click();
        ClockOverlayDialog *dialog = ClockOverlayDialog::openOver(manager.screen.get());
        ASSERT_NE(dialog, nullptr);
        dialog->button(QStringLiteral("Use defaults"))->click();
        ASSERT_TRUE(waitUntil([&] {
            for (auto &d : devices)
                if (!d->screen->hasStarted)
                    return false;
            return true;
        }));
    }

    // Plays the devices' turns with their action panels until the hand ends or waits for the
    // manager's choice.
    void playToShowdown(HandScript::HandPlayer &player, const std::map<int, Device *> &bySeat)
    {
        for (const auto &[seat, d] : bySeat)
            player.bindClient(seat, d->connection);
        player.start();
        for (int guard = 0; guard < 40; ++guard) {
            Device *turn = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                if (player.finished() || player.awaitingShowdownAnswer())
                    return true;
                const auto it = bySeat.find(player.waitingForSeat());
                turn = it == bySeat.end() ? nullptr : it->second;
                return turn && turn->screen->actionPanel()->isVisible();
            })) << "the hand stalls waiting for seat "
                << player.waitingForSeat() << "; " << player.errors().join("; ").toStdString();
            if (player.finished() || player.awaitingShowdownAnswer())
                return;
            const int played = player.stepsPlayed();
            ASSERT_TRUE(act(*turn, *player.pendingStep()));
            ASSERT_TRUE(waitUntil([&] { return player.stepsPlayed() > played || !player.errors().isEmpty(); }));
        }
        FAIL() << "the hand did not reach its end";
    }

    ::testing::AssertionResult act(Device &d, const HandScript::Step &step)
    {
        ActionPanel *panel = d.screen->actionPanel();
        switch (step.move) {
        case Move::Fold:
            panel->foldButton()->click();
            break;
        case Move::Check:
        case Move::Call:
            panel->checkOrCallButton()->click();
            break;
        case Move::BetTo:
            // The panel opens on the bet floor, twice the big blind.
            if (panel->betButton()->text() != QStringLiteral("Bet %1").arg(step.to))
                return ::testing::AssertionFailure()
                       << "the bet button reads " << panel->betButton()->text().toStdString();
            panel->betButton()->click();
            break;
        case Move::AllIn:
        case Move::TimeOut:
            return ::testing::AssertionFailure() << "not played from a panel here";
        }
        return ::testing::AssertionSuccess();
    }

    // Every device shows the script's stacks and logged no chip-check error.
    void expectScriptedStacks(const HandScript::Script &script)
    {
        for (auto &d : devices) {
            SCOPED_TRACE(d->screen->widget().playerName.toStdString());
            EXPECT_TRUE(waitUntil([&] {
                for (const auto &[seat, chips] : script.expected)
                    if (d->screen->seat(seat)->buyInChips != double(chips))
                        return false;
                return true;
            }));
            for (const auto &[seat, chips] : script.expected)
                EXPECT_EQ(d->screen->seat(seat)->buyInChips, double(chips)) << "seat " << seat;
            EXPECT_TRUE(d->log.filter("[chip-check][ERROR]").isEmpty()) << d->log.join('\n').toStdString();
        }
    }

    static void click(QWidget *widget)
    {
        const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
        pump(5);
    }

    // Opens the drop-down's list with Space and picks the entry at `index` with the arrow keys.
    static void pick(QComboBox *box, int index)
    {
        box->setFocus(Qt::TabFocusReason);
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(box, &space);
        QAbstractItemView *list = box->view();
        ASSERT_TRUE(waitUntil([&] { return list->isVisible(); }, 2000));
        list->setCurrentIndex(box->model()->index(0, 0));
        for (int i = 0; i < index; ++i) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(list, &down);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(list, &enter);
        pump(5);
    }

    static void saveShot(QWidget *widget, const QString &name)
    {
        pump(200); // the rows' animations end
        const QString dir = QStringLiteral(TABLE_SCREEN_OUTPUT_DIR);
        QDir().mkpath(dir);
        EXPECT_TRUE(widget->window()->grab().save(QDir(dir).filePath(name), "PNG"));
    }

    ScopedManualClock time;
    GameServerDouble server;
    std::vector<std::unique_ptr<Device>> devices;
};

TEST_F(ManagerDialogsComposedTest, ARealCardsPotIsSettledByTheManagersTicks)
{
    const HandScript::Script script = HandScripts::realCardsManagersPick();
    Device &ava = join(QStringLiteral("Ava"), script.gameCode);
    Device &bo = join(QStringLiteral("Bo"), script.gameCode);
    const std::map<int, Device *> bySeat{{1, &ava}, {3, &bo}};
    seatTheScript(script, bySeat);
    startGame(ava);

    HandScript::HandPlayer player(server, script);
    playToShowdown(player, bySeat);
    ASSERT_TRUE(player.awaitingShowdownAnswer());

    // The picker opens over the manager's table only, with the players still in the hand.
    DialogWithCheckButtons *dialog = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (dialog = ManagerDialogOverlay::openOver<DialogWithCheckButtons>(ava.screen.get())); }));
    EXPECT_EQ(ManagerDialogOverlay::openOver<DialogWithCheckButtons>(bo.screen.get()), nullptr);
    ASSERT_NE(dialog->checkBox(1), nullptr);
    ASSERT_NE(dialog->checkBox(3), nullptr);
    EXPECT_EQ(dialog->checkBox(6), nullptr);
    EXPECT_EQ(dialog->checkBox(3)->accessibleName(), "Bo");
    click(dialog->checkBox(3));
    saveShot(ava.screen.get(), QStringLiteral("winner_picker_over_table.png"));
    click(dialog->assignButton());

    ASSERT_TRUE(waitUntil([&] { return player.finished(); })) << player.errors().join("; ").toStdString();
    EXPECT_TRUE(player.errors().isEmpty()) << player.errors().join("; ").toStdString();
    const auto picks = server.receivedOfType("game_action", "selected_winners");
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks.front()["winnersNoSplitPot"], GameServerDouble::Json::array({3}));
    EXPECT_EQ(picks.front()["potSize"], 140);
    EXPECT_EQ(ManagerDialogOverlay::openOver<DialogWithCheckButtons>(ava.screen.get()), nullptr);
    expectScriptedStacks(script);
    for (auto &d : devices)
        EXPECT_EQ(d->screen->seat(3)->action, "Wins 140");
}

TEST_F(ManagerDialogsComposedTest, ARealCardsSidePotIsSettledByTheManagersRanking)
{
    const HandScript::Script script = HandScripts::realCardsSidePotRanked();
    // Cy holds the manager's device; Ava's all-in and Bo's bets are the server's.
    Device &cy = join(QStringLiteral("Cy"), script.gameCode);
    const std::map<int, Device *> bySeat{{7, &cy}};
    seatTheScript(script, bySeat);
    startGame(cy);

    HandScript::HandPlayer player(server, script);
    playToShowdown(player, bySeat);
    ASSERT_TRUE(player.awaitingShowdownAnswer());

    PlayerRankingDialog *dialog = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (dialog = ManagerDialogOverlay::openOver<PlayerRankingDialog>(cy.screen.get())); }));
    EXPECT_EQ(dialog->rowLabel(4)->text(), "Player 4: Bo");
    ASSERT_EQ(dialog->rankBox(1)->count(), 3);
    // Ava first, Cy second, Bo third, chosen in the drop-downs; a missing rank is refused first.
    pick(dialog->rankBox(1), 0);
    pick(dialog->rankBox(7), 1);
    click(dialog->assignButton());
    ASSERT_NE(Globals::currentNotice(), nullptr);
    EXPECT_EQ(Globals::currentNotice()->message(), "Please assign a rank to each player.");
    EXPECT_TRUE(server.receivedOfType("game_action", "winners_splitpot").empty());
    pick(dialog->rankBox(4), 2);
    Globals::_hideTopNotice();
    saveShot(cy.screen.get(), QStringLiteral("ranking_over_table.png"));
    click(dialog->assignButton());

    ASSERT_TRUE(waitUntil([&] { return player.finished(); })) << player.errors().join("; ").toStdString();
    EXPECT_TRUE(player.errors().isEmpty()) << player.errors().join("; ").toStdString();
    const auto ranks = server.receivedOfType("game_action", "winners_splitpot");
    ASSERT_EQ(ranks.size(), 1u);
    EXPECT_EQ(ranks.front()["rankToSeatNrMap"], GameServerDouble::Json::parse(R"({"1":1,"2":7,"3":4})"));
    expectScriptedStacks(script);
    EXPECT_EQ(cy.screen->seat(1)->action, "Wins 900");
    EXPECT_EQ(cy.screen->seat(7)->action, "Wins 200");
}

TEST_F(ManagerDialogsComposedTest, TheManagerRemovesAPlayerAndTheSeatEmptiesOnEveryDevice)
{
    Device &ava = join(QStringLiteral("Ava"), QStringLiteral("RMV001"));
    Device &bo = join(QStringLiteral("Bo"), QStringLiteral("RMV001"));
    takeSeat(ava, 1);
    takeSeat(bo, 3);
    seatElsewhere(6, QStringLiteral("Cy"));

    // What the drawer's "Remove a player" calls.
    ava.screen->removePlayers();
    SelectRemovePlayer *dialog = ManagerDialogOverlay::openOver<SelectRemovePlayer>(ava.screen.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->row(1), nullptr) << "the manager's own seat is not listed";
    ASSERT_NE(dialog->row(3), nullptr);
    ASSERT_NE(dialog->row(6), nullptr);
    click(dialog->row(6));
    EXPECT_EQ(dialog->removeButton()->text(), "Remove 1");
    saveShot(ava.screen.get(), QStringLiteral("remove_players_over_table.png"));
    click(dialog->removeButton());

    ASSERT_TRUE(waitUntil([&] { return !server.receivedOfType("game_action", "remove_players").empty(); }));
    const auto removals = server.receivedOfType("game_action", "remove_players");
    ASSERT_EQ(removals.size(), 1u);
    EXPECT_EQ(removals.front()["seatNrs"], GameServerDouble::Json::array({6}));
    EXPECT_FALSE(removals.front().contains("currentTurn"));
    EXPECT_EQ(ManagerDialogOverlay::openOver<SelectRemovePlayer>(ava.screen.get()), nullptr);

    // The server's "remove_players" frees the seat through the engine's resetSeats.
    ASSERT_TRUE(waitUntil([&] { return !ava.screen->seat(6)->occupied && !bo.screen->seat(6)->occupied; }));
    EXPECT_TRUE(ava.screen->seat(3)->occupied);
    EXPECT_TRUE(bo.screen->seat(1)->occupied);
}

} // namespace
