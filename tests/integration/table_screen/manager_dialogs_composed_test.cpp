// The game manager's dialogs on the composed table screens, on real links to the game-server
// double: real-cards hands settled by the manager's pick and by the manager's ranking, entered with
// the dialogs' own controls, and a player removed from the table.

#include "composed_table.h"
#include "contract/create_game.h"
#include "hand_scripts.h"
#include "management/dialog_with_check_buttons.h"
#include "management/player_ranking_dialog.h"
#include "management/poker_lobby_screen.h"
#include "management/select_remove_player.h"
#include "picture_support.h"
#include "qt_print.h"
#include "table/panel/action_panel.h"
#include "test_support.h"
#include "ui/clock_overlay_dialog.h"
#include "ui/globals.h"
#include "ui/top_notice.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <map>
#include <memory>

using Composed::Device;
using HandScript::Move;
using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

class ManagerDialogsComposedTest : public Composed::ComposedTable
{
protected:
    // Cards are real on every device.
    ManagerDialogsComposedTest() { withCards = false; }

    void SetUp() override
    {
        ComposedTable::SetUp();
        // The server also frees the seats the manager removes on every device.
        server.addObserver([this](int, const GameServerDouble::Json &m) {
            if (m.value("type", "") == "game_action" && m.value("subtype", "") == "remove_players")
                server.broadcast({{"type", "remove_players"}, {"seatNrs", m["seatNrs"]}, {"alone", false}});
        });
    }

    void TearDown() override
    {
        Globals::_hideTopNotice();
        ComposedTable::TearDown();
        settle();
    }

    // Seats the script's players; a stack other than the standard buy-in is the manager's buy-in
    // for that player, set before the game starts.
    void seatTheScript(const HandScript::Script &script, const std::map<int, Device *> &bySeat)
    {
        for (const HandScript::SeatSpec &s : script.seats) {
            const auto it = bySeat.find(s.seat);
            if (it != bySeat.end())
                ASSERT_TRUE(takeSeat(*it->second, s.seat));
            else
                ASSERT_TRUE(seatElsewhere(s.seat, s.name));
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

    // The side-pot hand that the manager ranks, up to its showdown: Cy's device is the manager's,
    // Ava's all-in and Bo's bets are the server's; the ranking dialog is open over Cy's table.
    struct RankedShowdown
    {
        HandScript::Script script;
        Device *cy = nullptr;
        std::unique_ptr<HandScript::HandPlayer> player;
        PlayerRankingDialog *dialog = nullptr;
    };
    void rankedShowdown(RankedShowdown &out)
    {
        out.script = HandScripts::realCardsSidePotRanked();
        gameCode = out.script.gameCode;
        out.cy = &join(QStringLiteral("Cy"));
        const std::map<int, Device *> bySeat{{7, out.cy}};
        seatTheScript(out.script, bySeat);
        ASSERT_TRUE(startGame(*out.cy));
        out.player = std::make_unique<HandScript::HandPlayer>(server, out.script);
        playToShowdown(*out.player, bySeat);
        ASSERT_TRUE(out.player->awaitingShowdownAnswer());
        ASSERT_TRUE(waitUntil(
            [&] { return (out.dialog = ManagerDialogOverlay::openOver<PlayerRankingDialog>(out.cy->screen.get())); }));
    }

    // A click, and the dialog takes it in.
    static void click(QWidget *widget)
    {
        ComposedTable::click(widget);
        settle();
    }

    // Opens the drop-down's list with Space and picks the entry at `index` with the arrow keys.
    static void pick(QComboBox *box, int index)
    {
        box->setFocus(Qt::TabFocusReason);
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(box, &space);
        QAbstractItemView *list = box->view();
        ASSERT_TRUE(waitUntil([&] { return list->isVisible(); }));
        list->setCurrentIndex(box->model()->index(0, 0));
        for (int i = 0; i < index; ++i) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(list, &down);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(list, &enter);
        settle();
    }

    void saveShot(QWidget *widget, const QString &name)
    {
        settle();
        EXPECT_TRUE(TestingSupport::waitAnimationsEnded(widget)); // the rows' animations end
        ComposedTable::saveShot(widget, name);
    }
};

TEST_F(ManagerDialogsComposedTest, ARealCardsPotIsSettledByTheManagersTicks)
{
    const HandScript::Script script = HandScripts::realCardsManagersPick();
    gameCode = script.gameCode;
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    const std::map<int, Device *> bySeat{{1, &ava}, {3, &bo}};
    seatTheScript(script, bySeat);
    ASSERT_TRUE(startGame(ava));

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

// Bo asks for the manager's role while his link is down: nothing is taken and he is told so. Once
// his link is back, the real-cards showdown is the manager's alone: only Ava's device asks who won,
// and only her pick reaches the server.
TEST_F(ManagerDialogsComposedTest, TheRoleAskedForWithTheLinkDownIsNotTaken)
{
    const HandScript::Script script = HandScripts::realCardsManagersPick();
    gameCode = script.gameCode;
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    const std::map<int, Device *> bySeat{{1, &ava}, {3, &bo}};
    seatTheScript(script, bySeat);

    bo.link->setManualReconnect(true);
    bo.link->closeConnection();
    ASSERT_TRUE(waitUntil([&] { return !bo.link->isConnected(); }));
    ASSERT_TRUE(waitUntil([&] { return bo.screen->menuButton()->isVisible(); }));
    click(bo.screen->menuButton());
    ASSERT_NE(bo.screen->menuCard(), nullptr);
    QPushButton *become = bo.screen->menuCard()->button(QStringLiteral("Become gamemanager"));
    ASSERT_NE(become, nullptr);
    click(become);
    EXPECT_FALSE(TestDoubles::state(*bo.screen).ownSeat.gameManager);
    EXPECT_FALSE(bo.screen->stopwatch().gameManager());
    EXPECT_FALSE(bo.screen->currentClock().gameManager());
    ASSERT_NE(Globals::currentNotice(), nullptr);
    EXPECT_EQ(Globals::currentNotice()->message(),
              QStringLiteral("Not connected to the game server. Please wait a moment and try again."));
    saveShot(bo.screen.get(), QStringLiteral("become_manager_link_down_menu.png"));
    Globals::_hideTopNotice();
    if (bo.screen->menuCard() && bo.screen->menuCard()->isVisible())
        click(bo.screen->menuCard()->closeButton());

    // The link comes back; the server never heard Bo ask.
    bo.link->setManualReconnect(false);
    bo.link->establishConnection();
    ASSERT_TRUE(waitUntil([&] { return bo.link->isConnected(); }));
    bo.connection = server.connectionCount() - 1;
    EXPECT_TRUE(server.receivedOfType("game_action", "become_gamemanager").empty());
    ASSERT_TRUE(startGame(ava));

    HandScript::HandPlayer player(server, script);
    playToShowdown(player, bySeat);
    ASSERT_TRUE(player.awaitingShowdownAnswer());
    DialogWithCheckButtons *dialog = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (dialog = ManagerDialogOverlay::openOver<DialogWithCheckButtons>(ava.screen.get())); }));
    click(dialog->checkBox(3));
    click(dialog->assignButton());
    ASSERT_TRUE(waitUntil([&] { return player.finished(); })) << player.errors().join("; ").toStdString();
    // Every device has shown the hand's end, and what Bo's device sent meanwhile has reached the server.
    expectScriptedStacks(script);
    ASSERT_TRUE(markerArrived(server, bo.connection, *bo.link));

    EXPECT_EQ(ManagerDialogOverlay::openOver<DialogWithCheckButtons>(bo.screen.get()), nullptr);
    EXPECT_EQ(ManagerDialogOverlay::openOver<PlayerRankingDialog>(bo.screen.get()), nullptr);
    int picks = 0;
    for (const auto &r : server.received()) {
        if (!r.message.is_object() || r.message.value("subtype", "") != "selected_winners")
            continue;
        ++picks;
        EXPECT_EQ(r.connection, ava.connection) << r.message.dump();
    }
    EXPECT_EQ(picks, 1);
    EXPECT_TRUE(player.errors().isEmpty()) << player.errors().join("; ").toStdString();
}

TEST_F(ManagerDialogsComposedTest, ARealCardsSidePotIsSettledByTheManagersRanking)
{
    RankedShowdown hand;
    rankedShowdown(hand);
    ASSERT_FALSE(HasFatalFailure());
    Device &cy = *hand.cy;
    HandScript::HandPlayer &player = *hand.player;
    const HandScript::Script &script = hand.script;
    PlayerRankingDialog *dialog = hand.dialog;
    EXPECT_EQ(dialog->rowLabel(4)->text(), "Player 4: Bo");
    ASSERT_EQ(dialog->rankBox(1)->count(), 3);
    // Ava first, Cy second, Bo third, chosen in the drop-downs; a missing rank is refused first.
    pick(dialog->rankBox(1), 0);
    pick(dialog->rankBox(7), 1);
    click(dialog->assignButton());
    ASSERT_NE(Globals::currentNotice(), nullptr);
    EXPECT_EQ(Globals::currentNotice()->message(), "Please assign a rank to each player.");
    ASSERT_TRUE(waitSentArrived(server, *cy.link, cy.connection));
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

// The ranking's drop-downs at the window sizes a manager plays at: each is whole (its border and its
// arrow drawn, nothing of it cut off), and its open list shows every rank at once, so that none has
// to be scrolled into view first.
TEST_F(ManagerDialogsComposedTest, TheRankDropDownsAreWholeAndTheirListsShowEveryRank)
{
    RankedShowdown hand;
    rankedShowdown(hand);
    ASSERT_FALSE(HasFatalFailure());
    Device &cy = *hand.cy;
    PlayerRankingDialog *dialog = hand.dialog;

    for (const QSize size : {QSize(1280, 720), QSize(853, 480), QSize(420, 800), QSize(420, 560)}) {
        const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        SCOPED_TRACE(at.toStdString());
        cy.screen->resize(size);
        settle();
        for (int seat : {1, 4, 7}) {
            QComboBox *box = dialog->rankBox(seat);
            // Whole: as wide as it asks to be, inside the card, nothing of it clipped.
            EXPECT_GE(box->width(), box->minimumSizeHint().width()) << "seat " << seat;
            EXPECT_EQ(box->visibleRegion().boundingRect(), box->rect()) << "seat " << seat;
            const QRect inCard(box->mapTo(dialog->card(), QPoint()), box->size());
            EXPECT_TRUE(dialog->card()->rect().contains(inCard)) << "seat " << seat;
            // The arrow: light strokes on the dark field at its right end, where no text goes.
            const QImage shown = box->grab().toImage();
            int light = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = shown.width() - 24; x < shown.width() - 4; ++x)
                    light += qGray(shown.pixel(x, y)) > 150;
            EXPECT_GT(light, 6) << "seat " << seat << ": no arrow";
        }
        QComboBox *box = dialog->rankBox(4);
        box->setFocus(Qt::TabFocusReason);
        box->showPopup();
        QAbstractItemView *list = box->view();
        ASSERT_TRUE(waitUntil([&] { return list->isVisible(); }, 2000));
        settle();
        for (int row = 0; row < box->count(); ++row) {
            const QRect item = list->visualRect(box->model()->index(row, 0));
            EXPECT_TRUE(item.top() >= 0 && item.bottom() < list->viewport()->height())
                << "Rank " << row + 1 << " at " << item.y() << ".." << item.bottom() << " of "
                << list->viewport()->height();
        }
        // One picture of the window with the open list over it.
        QImage picture = cy.screen->window()->grab().toImage();
        {
            QWidget *popup = list->window();
            QPainter p(&picture);
            p.drawImage(cy.screen->window()->mapFromGlobal(popup->mapToGlobal(QPoint())), popup->grab().toImage());
        }
        TestingSupport::savePicture(picture, pictureFolder, QStringLiteral("ranking_list_open_%1.png").arg(at));
        box->hidePopup();
        settle();
    }
}

TEST_F(ManagerDialogsComposedTest, TheManagerRemovesAPlayerAndTheSeatEmptiesOnEveryDevice)
{
    gameCode = QStringLiteral("RMV001");
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(takeSeat(ava, 1));
    ASSERT_TRUE(takeSeat(bo, 3));
    ASSERT_TRUE(seatElsewhere(6, QStringLiteral("Cy")));

    // What the drawer's "Remove a player" calls.
    TestDoubles::internals(*ava.screen).removePlayers();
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

// The ranking entered through a screen reader alone: each drop-down names its player, says the rank
// it shows (the hint "Rank" while it shows none) and takes a rank by pressing the entry; with every
// rank chosen that way, "Assign Ranks" sends them and the hand goes on.
TEST_F(ManagerDialogsComposedTest, TheRankingIsEnteredAndSentThroughAccessibility)
{
    RankedShowdown hand;
    rankedShowdown(hand);
    ASSERT_FALSE(HasFatalFailure());
    HandScript::HandPlayer &player = *hand.player;
    const HandScript::Script &script = hand.script;
    PlayerRankingDialog *dialog = hand.dialog;

    const auto list = [&](int seat) { return QAccessible::queryAccessibleInterface(dialog->rankBox(seat)); };
    const auto press = [&](int seat, const QString &entry) {
        QAccessibleInterface *box = list(seat);
        for (int i = 0; i < box->childCount(); ++i) {
            QAccessibleInterface *child = box->child(i);
            if (child && child->text(QAccessible::Name) == entry && child->actionInterface()
                && child->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction())) {
                child->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                settle();
                return true;
            }
        }
        return false;
    };
    EXPECT_EQ(list(4)->role(), QAccessible::ComboBox);
    EXPECT_EQ(list(4)->text(QAccessible::Name), QStringLiteral("Rank of Player 4: Bo"));
    EXPECT_EQ(list(4)->text(QAccessible::Description), QStringLiteral("Rank"));
    ASSERT_EQ(list(4)->childCount(), 3);

    // Rank 1 given to Bo and then to Ava: Bo shows the hint again.
    ASSERT_TRUE(press(4, QStringLiteral("Rank 1")));
    EXPECT_EQ(list(4)->text(QAccessible::Description), QStringLiteral("Rank 1"));
    EXPECT_EQ(list(4)->text(QAccessible::Value), QStringLiteral("Rank 1"));
    ASSERT_TRUE(press(1, QStringLiteral("Rank 1")));
    EXPECT_EQ(list(1)->text(QAccessible::Description), QStringLiteral("Rank 1"));
    EXPECT_EQ(list(4)->text(QAccessible::Description), QStringLiteral("Rank"));
    ASSERT_TRUE(press(7, QStringLiteral("Rank 2")));
    ASSERT_TRUE(press(4, QStringLiteral("Rank 3")));
    EXPECT_EQ(list(7)->text(QAccessible::Description), QStringLiteral("Rank 2"));
    EXPECT_EQ(list(4)->text(QAccessible::Description), QStringLiteral("Rank 3"));

    QAccessible::queryAccessibleInterface(dialog->assignButton())
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(waitUntil([&] { return player.finished(); })) << player.errors().join("; ").toStdString();
    EXPECT_EQ(Globals::currentNotice(), nullptr);
    const auto ranks = server.receivedOfType("game_action", "winners_splitpot");
    ASSERT_EQ(ranks.size(), 1u);
    EXPECT_EQ(ranks.front()["rankToSeatNrMap"], GameServerDouble::Json::parse(R"({"1":1,"2":7,"3":4})"));
    expectScriptedStacks(script);
}

} // namespace
