// The game manager's dialogs on the composed table screens, on real links to the game-server
// double: real-cards hands settled by the manager's pick and by the manager's ranking, entered with
// the dialogs' own controls, and a player removed from the table.

#include "composed_table.h"
#include "contract/create_game.h"
#include "hand_scripts.h"
#include "management/detailed_status.h"
#include "management/dialog_with_check_buttons.h"
#include "management/player_ranking_dialog.h"
#include "management/poker_lobby_screen.h"
#include "management/report_file.h"
#include "management/select_remove_player.h"
#include "picture_support.h"
#include "qt_print.h"
#include "table/panel/action_panel.h"
#include "table/seat_painter.h"
#include "table/seat_state.h"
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
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextDocument>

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
    // Ava's all-in (seat 1) and Bo's bets (seat 4) are the server's; the ranking dialog is open over
    // Cy's table. `names` gives seats other names than Ava, Bo and Cy.
    struct RankedShowdown
    {
        HandScript::Script script;
        Device *cy = nullptr;
        std::unique_ptr<HandScript::HandPlayer> player;
        PlayerRankingDialog *dialog = nullptr;
    };
    void rankedShowdown(RankedShowdown &out, const std::map<int, QString> &names = {})
    {
        out.script = HandScripts::realCardsSidePotRanked();
        for (HandScript::SeatSpec &s : out.script.seats)
            s.name = names.count(s.seat) ? names.at(s.seat) : s.name;
        gameCode = out.script.gameCode;
        out.cy = &join(out.script.seats.back().name);
        const std::map<int, Device *> bySeat{{7, out.cy}};
        seatTheScript(out.script, bySeat);
        ASSERT_TRUE(startGame(*out.cy));
        out.player = std::make_unique<HandScript::HandPlayer>(server, out.script);
        playToShowdown(*out.player, bySeat);
        ASSERT_TRUE(out.player->awaitingShowdownAnswer());
        ASSERT_TRUE(waitUntil(
            [&] { return (out.dialog = ManagerDialogOverlay::openOver<PlayerRankingDialog>(out.cy->screen.get())); }));
    }

    // The real-cards hand in which the manager picks the winner, played to its showdown on the
    // devices of Ava (the manager, seat 1) and Bo (seat 3, under `boName`), and the picker open over
    // Ava's table.
    struct PickedShowdown
    {
        HandScript::Script script;
        Device *ava = nullptr;
        Device *bo = nullptr;
        std::unique_ptr<HandScript::HandPlayer> player;
        DialogWithCheckButtons *dialog = nullptr;
    };
    void pickedShowdown(PickedShowdown &out, const QString &boName = QStringLiteral("Bo"))
    {
        out.script = HandScripts::realCardsManagersPick();
        for (HandScript::SeatSpec &s : out.script.seats)
            if (s.seat == 3)
                s.name = boName;
        gameCode = out.script.gameCode;
        out.ava = &join(QStringLiteral("Ava"));
        out.bo = &join(boName);
        const std::map<int, Device *> bySeat{{1, out.ava}, {3, out.bo}};
        seatTheScript(out.script, bySeat);
        ASSERT_TRUE(startGame(*out.ava));
        out.player = std::make_unique<HandScript::HandPlayer>(server, out.script);
        playToShowdown(*out.player, bySeat);
        ASSERT_TRUE(out.player->awaitingShowdownAnswer());
        ASSERT_TRUE(waitUntil([&] {
            return (out.dialog = ManagerDialogOverlay::openOver<DialogWithCheckButtons>(out.ava->screen.get()));
        }));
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

    // The text as a label or a button draws it: rich text read as such, a mnemonic's "&" taken out
    // ("&&" draws one "&").
    static QString shownText(const QWidget *widget)
    {
        QString text;
        bool mnemonics = false;
        if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            text = label->text();
            if (label->textFormat() == Qt::RichText
                || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
                QTextDocument document;
                document.setHtml(text);
                return document.toPlainText();
            }
            mnemonics = label->buddy() != nullptr;
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
            text = button->text();
            mnemonics = true;
        }
        if (!mnemonics)
            return text;
        QString shown;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
                ++i;
            shown.append(text.at(i));
        }
        return shown;
    }
    // A tooltip as it shows: text that passes for rich text is read as such.
    static QString shownToolTip(const QString &tip)
    {
        if (!Qt::mightBeRichText(tip))
            return tip;
        QTextDocument document;
        document.setHtml(tip);
        return document.toPlainText();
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
    // The picker opens over the manager's table only, with the players still in the hand.
    PickedShowdown hand;
    pickedShowdown(hand);
    ASSERT_FALSE(HasFatalFailure());
    const HandScript::Script &script = hand.script;
    Device &ava = *hand.ava;
    Device &bo = *hand.bo;
    HandScript::HandPlayer &player = *hand.player;
    DialogWithCheckButtons *dialog = hand.dialog;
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

// The winner picker at every size down to a narrow screen, with a player of a long name: each
// player's row lies whole inside the card, and the focus frame round the row the keyboard is on shows
// on all four sides.
TEST_F(ManagerDialogsComposedTest, TheWinnerPickersRowsAndTheirFocusFrameAreWhole)
{
    PickedShowdown hand;
    pickedShowdown(hand, QStringLiteral("Bartholomew").repeated(4));
    ASSERT_FALSE(HasFatalFailure());
    DialogWithCheckButtons *dialog = hand.dialog;
    HandScript::HandPlayer &player = *hand.player;
    Device &ava = *hand.ava;
    QWidget *root = ava.screen->window();
    for (const QSize size : {QSize(1280, 720), QSize(853, 480), QSize(420, 800), QSize(420, 560)}) {
        const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        SCOPED_TRACE(at.toStdString());
        ava.screen->resize(size);
        settle();
        for (int seat : {1, 3}) {
            QCheckBox *row = dialog->checkBox(seat);
            EXPECT_EQ(row->visibleRegion().boundingRect(), row->rect()) << "seat " << seat << " is cut";
            const QRect inCard(row->mapTo(dialog->card(), QPoint()), row->size());
            EXPECT_TRUE(dialog->card()->rect().contains(inCard)) << "seat " << seat;
        }
        QCheckBox *first = dialog->checkBox(1);
        QApplication::setActiveWindow(root);
        first->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitUntil([&] { return first->hasFocus(); }));
        settle();
        // The frame is drawn in gold along the row's edges: look for it on each side, as shown.
        const QRect rowInRoot(first->mapTo(root, QPoint()), first->size());
        const QImage shown = root->grab(rowInRoot).toImage();
        const auto gold = [&](int x, int y) {
            const QColor c = shown.pixelColor(x, y);
            return c.red() > 150 && c.green() > 110 && c.blue() < 110 && c.red() > c.blue() + 60;
        };
        const int w = shown.width();
        const int h = shown.height();
        int left = 0, right = 0, top = 0, bottom = 0;
        for (int y = h / 4; y < h * 3 / 4; ++y) {
            left += gold(0, y) || gold(1, y);
            right += gold(w - 1, y) || gold(w - 2, y);
        }
        for (int x = w / 4; x < w * 3 / 4; ++x) {
            top += gold(x, 0) || gold(x, 1);
            bottom += gold(x, h - 1) || gold(x, h - 2);
        }
        EXPECT_GT(left, h / 4);
        EXPECT_GT(right, h / 4) << "the frame has no right edge";
        EXPECT_GT(top, w / 4);
        EXPECT_GT(bottom, w / 4);
        saveShot(root, QStringLiteral("winner_picker_focus_%1.png").arg(at));
    }
    click(dialog->checkBox(3));
    click(dialog->assignButton());
    ASSERT_TRUE(waitUntil([&] { return player.finished(); })) << player.errors().join("; ").toStdString();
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

// The ranking's drop-downs at the window sizes a manager plays at, with a 500-character name (seat
// 1), a 16-character one (seat 4) and a short one (seat 7): each drop-down is whole (its border and
// its arrow drawn, nothing of it cut off) beside or below its name, each name is cut only where it
// does not fit, measured in the font it is drawn in, and the open list shows every rank at once, so
// that none has to be scrolled into view first.
TEST_F(ManagerDialogsComposedTest, TheRankDropDownsAreWholeAndTheirListsShowEveryRank)
{
    const QString longName = QStringLiteral("Maximilian").repeated(50);
    const QString sixteen = QStringLiteral("Alexandra_Winter");
    RankedShowdown hand;
    rankedShowdown(hand, {{1, longName}, {4, sixteen}});
    ASSERT_FALSE(HasFatalFailure());
    Device &cy = *hand.cy;
    PlayerRankingDialog *dialog = hand.dialog;
    const std::map<int, QString> rows{{1, QStringLiteral("Player 1: ") + longName},
                                      {4, QStringLiteral("Player 4: ") + sixteen},
                                      {7, QStringLiteral("Player 7: Cy")}};

    for (const QSize size : {QSize(1280, 720), QSize(853, 480), QSize(420, 800), QSize(420, 560)}) {
        const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        SCOPED_TRACE(at.toStdString());
        cy.screen->resize(size);
        settle();
        for (const auto &[seat, full] : rows) {
            SCOPED_TRACE("seat " + std::to_string(seat));
            QComboBox *box = dialog->rankBox(seat);
            // Whole: as wide as it asks to be, inside the card, nothing of it clipped.
            EXPECT_GE(box->width(), box->minimumSizeHint().width());
            EXPECT_EQ(box->visibleRegion().boundingRect(), box->rect());
            const QRect inCard(box->mapTo(dialog->card(), QPoint()), box->size());
            EXPECT_TRUE(dialog->card()->rect().contains(inCard)) << inCard.x() << ".." << inCard.right();
            // The arrow: light strokes on the dark field at its right end, where no text goes.
            const QImage shown = box->grab().toImage();
            int light = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = shown.width() - 24; x < shown.width() - 4; ++x)
                    light += qGray(shown.pixel(x, y)) > 150;
            EXPECT_GT(light, 6) << "no arrow";

            // The name: inside the card beside or above the box, its text within its width in the
            // label's own font, cut only where the whole would not fit; said whole.
            QLabel *label = dialog->rowLabel(seat);
            const QString text = label->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
            EXPECT_LE(label->fontMetrics().horizontalAdvance(text), label->contentsRect().width()) << text.size();
            EXPECT_EQ(label->visibleRegion().boundingRect(), label->rect());
            const QRect nameInCard(label->mapTo(dialog->card(), QPoint()), label->size());
            EXPECT_TRUE(dialog->card()->rect().contains(nameInCard));
            EXPECT_FALSE(nameInCard.intersects(inCard));
            EXPECT_EQ(label->accessibleName(), full);
            if (label->fontMetrics().horizontalAdvance(full) <= dialog->card()->contentsRect().width() - 48)
                EXPECT_EQ(text, full) << "a name with room for it is not cut";
            else
                EXPECT_TRUE(text.endsWith(QStringLiteral("…")) && full.startsWith(text.chopped(1)));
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

// Names show exactly as the players typed them wherever the manager's device draws them, and a
// screen reader hears them the same: markup is no markup, "&" no shortcut, "%2" no placeholder,
// and the characters that would not show as themselves (NUL, direction overrides) are left out.
// The seats, the manager's three dialogs, the results page and the report, each reached the way the
// program reaches it.
TEST_F(ManagerDialogsComposedTest, NamesShowAsTypedInEveryPlaceTheManagerSeesThem)
{
    const QString eve = QStringLiteral("<b>Eve</b> &amp; %2");
    const QString evil = QChar(0x202E) + QStringLiteral("evil") + QChar(0) + QStringLiteral(" & Co");
    const QString evilShown = QStringLiteral("evil & Co");
    QTemporaryDir folder;
    const QString downloads = folder.filePath(QStringLiteral("Downloads"));
    ReportFile::setFolders({[downloads] { return downloads; }, [] { return QString(); }});
    RankedShowdown hand;
    rankedShowdown(hand, {{1, eve}, {4, evil}});
    ASSERT_FALSE(HasFatalFailure());
    Device &cy = *hand.cy;
    PlayerRankingDialog *ranking = hand.dialog;

    // The server asks for the winner as well: the picker opens over the ranking.
    server.broadcast({{"type", "showdown"},
                      {"splitPot", false},
                      {"potSize", 1100.0},
                      {"splitPots", GameServerDouble::Json::array()},
                      {"playersInHand", {1, 4, 7}}});
    DialogWithCheckButtons *picker = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (picker = ManagerDialogOverlay::openOver<DialogWithCheckButtons>(cy.screen.get())); }));
    TestDoubles::internals(*cy.screen).removePlayers();
    SelectRemovePlayer *removal = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (removal = ManagerDialogOverlay::openOver<SelectRemovePlayer>(cy.screen.get())); }));
    saveShot(cy.screen.get(), QStringLiteral("names_in_dialogs.png"));

    struct Place
    {
        const char *where;
        QString shown;  // what is drawn
        QString spoken; // the accessible name
        QString expectedShown;
        QString expectedSpoken;
    };
    const auto seatSpoken = [&](int seat) {
        return QAccessible::queryAccessibleInterface(cy.screen->seatWidget(seat))->text(QAccessible::Name);
    };
    QList<Place> places{
        {"seat 1", cy.screen->seatWidget(1)->paintInput().name, seatSpoken(1).section(QStringLiteral(", "), 0, 2),
         QStringLiteral("<b>Eve</b> &"), QStringLiteral("Seat 1, <b>Eve</b> &, 0 chips")},
        {"seat 4", cy.screen->seatWidget(4)->paintInput().name, seatSpoken(4).section(QStringLiteral(", "), 0, 2),
         QStringLiteral("Evil & Co"), QStringLiteral("Seat 4, Evil & Co, 100 chips")},
        {"ranking row 1", shownText(ranking->rowLabel(1)), ranking->rowLabel(1)->accessibleName(),
         QStringLiteral("Player 1: ") + eve, QStringLiteral("Player 1: ") + eve},
        {"ranking row 4", shownText(ranking->rowLabel(4)), ranking->rowLabel(4)->accessibleName(),
         QStringLiteral("Player 4: ") + evilShown, QStringLiteral("Player 4: ") + evilShown},
        {"ranking box 1", QString(), ranking->rankBox(1)->accessibleName(), QString(),
         QStringLiteral("Rank of Player 1: ") + eve},
        {"picker box 1", shownText(picker->checkBox(1)), picker->checkBox(1)->accessibleName(), eve, eve},
        {"picker box 4", shownText(picker->checkBox(4)), picker->checkBox(4)->accessibleName(), evilShown, evilShown},
        {"removal row 1", QString(), removal->row(1)->accessibleName(), QString(), eve + QStringLiteral(", Seat 1")},
        {"removal row 4", QString(), removal->row(4)->accessibleName(), QString(),
         evilShown + QStringLiteral(", Seat 4")},
    };

    // The results page over the table, and its report.
    DetailedStatus *page = results(cy);
    ASSERT_NE(page, nullptr);
    QTableWidget *rankings = page->rankingsTable();
    for (int row = 0; row < rankings->rowCount(); ++row) {
        QTableWidgetItem *cell = rankings->item(row, 1);
        const QString seatLine = cell->text().section('\n', 0, 0);
        const QString name = seatLine == QStringLiteral("Seat 1")   ? eve
                             : seatLine == QStringLiteral("Seat 4") ? evilShown
                                                                    : QStringLiteral("Cy");
        places.append({"results ranking", cell->text().section('\n', 1), shownToolTip(cell->toolTip()), name, name});
    }
    const QString report = ComposedTable::report(page);
    EXPECT_TRUE(report.contains(eve)) << report.toStdString();
    EXPECT_TRUE(report.contains(evilShown)) << report.toStdString();
    EXPECT_FALSE(report.contains(QChar(0x202E)) || report.contains(QChar(0))) << report.toStdString();

    for (const Place &p : places) {
        SCOPED_TRACE(p.where);
        EXPECT_EQ(p.shown, p.expectedShown);
        EXPECT_EQ(p.spoken, p.expectedSpoken);
    }
    ReportFile::setFolders({});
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

// The remove-players dialog follows the table while it is open. Ava ticks Cy at seat 4; Cy leaves
// and Neo sits at seat 4: Cy is no longer listed nor ticked, Neo is a new row, not ticked. Ava ticks
// Dee at seat 6, Dee leaves: "Remove" has nothing left to send. Ava ticks Neo and Bo; Bo leaves and
// his seat stays empty: "Remove" sends only Neo's seat.
TEST_F(ManagerDialogsComposedTest, TheRemovePlayersDialogFollowsTheTableWhileItIsOpen)
{
    gameCode = QStringLiteral("RMV002");
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    join(QStringLiteral("Neo"));
    ASSERT_TRUE(takeSeat(ava, 1));
    ASSERT_TRUE(takeSeat(bo, 3));
    ASSERT_TRUE(seatElsewhere(4, QStringLiteral("Cy")));
    ASSERT_TRUE(seatElsewhere(6, QStringLiteral("Dee")));
    const auto leaves = [&](int seat, const char *name) {
        server.broadcast({{"type", "player_left_seat"},
                          {"seat_nr", seat},
                          {"playerName", name},
                          {"newGameManager", false},
                          {"newGameManagerInt", 0},
                          {"alone", false},
                          {"leave", true}});
        return waitUntil([&] {
            for (auto &d : devices)
                if (d->screen->seat(seat)->occupied)
                    return false;
            return true;
        });
    };

    TestDoubles::internals(*ava.screen).removePlayers();
    SelectRemovePlayer *dialog = ManagerDialogOverlay::openOver<SelectRemovePlayer>(ava.screen.get());
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->row(4), nullptr);
    click(dialog->row(4));
    EXPECT_EQ(dialog->removeButton()->text(), "Remove 1");

    ASSERT_TRUE(leaves(4, "Cy"));
    ASSERT_TRUE(seatElsewhere(4, QStringLiteral("Neo")));
    ASSERT_TRUE(waitUntil([&] { return dialog->row(4) && dialog->row(4)->accessibleName() == "Neo, Seat 4"; }));
    EXPECT_FALSE(dialog->row(4)->isChecked());
    EXPECT_EQ(dialog->selectedPlayers(), QList<int>{});
    EXPECT_EQ(dialog->removeButton()->text(), "Remove");
    EXPECT_FALSE(dialog->removeButton()->isEnabled());
    saveShot(ava.screen.get(), QStringLiteral("remove_players_follows_the_table.png"));

    click(dialog->row(6));
    ASSERT_TRUE(leaves(6, "Dee"));
    ASSERT_TRUE(waitUntil([&] { return dialog->row(6) == nullptr; }));
    EXPECT_FALSE(dialog->removeButton()->isEnabled());

    click(dialog->row(4));
    click(dialog->row(3));
    EXPECT_EQ(dialog->removeButton()->text(), "Remove 2");
    // Bo's seat empties on the server's word as the dialog's Remove is pressed: the press reads the
    // table as it is then.
    server.broadcast({{"type", "player_left_seat"},
                      {"seat_nr", 3},
                      {"playerName", "Bo"},
                      {"newGameManager", false},
                      {"newGameManagerInt", 0},
                      {"alone", false},
                      {"leave", true}});
    ASSERT_TRUE(waitUntil([&] { return !ava.screen->seat(3)->occupied; }));
    click(dialog->removeButton());
    ASSERT_TRUE(waitUntil([&] { return !server.receivedOfType("game_action", "remove_players").empty(); }));
    const auto removals = server.receivedOfType("game_action", "remove_players");
    ASSERT_EQ(removals.size(), 1u);
    EXPECT_EQ(removals.front()["seatNrs"], GameServerDouble::Json::array({4}));
}

// The role of game manager goes to another device while Ava's manager's dialogs are open: neither
// the remove-players dialog nor the winners' pick sends anything; each refuses as the game settings
// do, with the offer of the role. A player who leaves while the pick is open can win no more.
TEST_F(ManagerDialogsComposedTest, AManagersDialogOpenWhenTheRoleGoesSendsNothing)
{
    const HandScript::Script script = HandScripts::realCardsManagersPick();
    gameCode = script.gameCode;
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    const std::map<int, Device *> bySeat{{1, &ava}, {3, &bo}};
    seatTheScript(script, bySeat);

    TestDoubles::internals(*ava.screen).removePlayers();
    // Each click here settles the events it brings, the deletion of a dialog it closed among them:
    // the dialogs are held by guarded pointers.
    const QPointer<SelectRemovePlayer> remove = ManagerDialogOverlay::openOver<SelectRemovePlayer>(ava.screen.get());
    ASSERT_FALSE(remove.isNull());
    click(remove->row(3));
    ASSERT_EQ(remove->selectedPlayers(), QList<int>{3});
    server.broadcast({{"type", "new_gamemanager"}, {"seatNr", 3}});
    ASSERT_TRUE(waitUntil([&] { return !TestDoubles::state(*ava.screen).ownSeat.gameManager; }));
    Globals::_hideTopNotice();
    ASSERT_TRUE(remove && !remove->isClosed());
    ASSERT_EQ(remove->selectedPlayers(), QList<int>{3});
    ASSERT_TRUE(remove->removeButton()->isEnabled());
    click(remove->removeButton());
    EXPECT_TRUE(!remove || remove->isClosed())
        << "manager: " << TestDoubles::state(*ava.screen).ownSeat.gameManager
        << ", removals sent: " << server.receivedOfType("game_action", "remove_players").size();
    ClockOverlayDialog *offer = ClockOverlayDialog::openOver(ava.screen.get());
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->button(QStringLiteral("Become Game Manager")));
    saveShot(ava.screen.get(), QStringLiteral("remove_players_refused_without_the_role.png"));
    click(offer->button(QStringLiteral("Cancel")));
    ASSERT_TRUE(waitUntil([&] { return ClockOverlayDialog::openOver(ava.screen.get()) == nullptr; }));

    // Ava takes the role back for the hand; at its showdown the role goes again while her pick is
    // open.
    TestDoubles::internals(*ava.screen).takeOwnershipGamemanager();
    ASSERT_TRUE(waitUntil([&] { return TestDoubles::state(*ava.screen).ownSeat.gameManager; }));
    ASSERT_TRUE(startGame(ava));
    HandScript::HandPlayer player(server, script);
    playToShowdown(player, bySeat);
    ASSERT_TRUE(player.awaitingShowdownAnswer());
    QPointer<DialogWithCheckButtons> pick;
    ASSERT_TRUE(waitUntil(
        [&] { return !(pick = ManagerDialogOverlay::openOver<DialogWithCheckButtons>(ava.screen.get())).isNull(); }));
    // Bo, ticked as the winner, leaves his seat while the pick is open: he can win no more.
    click(pick->checkBox(3));
    server.broadcast({{"type", "player_left_seat"},
                      {"seat_nr", 3},
                      {"playerName", "Bo"},
                      {"newGameManager", false},
                      {"newGameManagerInt", 0},
                      {"alone", false},
                      {"leave", true}});
    ASSERT_TRUE(waitUntil([&] { return !pick->checkBox(3)->isEnabled(); }));
    EXPECT_FALSE(pick->checkBox(3)->isChecked());
    click(pick->assignButton());
    ASSERT_TRUE(pick && !pick->isClosed());
    ASSERT_NE(Globals::currentNotice(), nullptr);
    EXPECT_EQ(Globals::currentNotice()->message(), DialogWithCheckButtons::kNothingTickedNotice);

    click(pick->checkBox(1));
    server.broadcast({{"type", "new_gamemanager"}, {"seatNr", 6}});
    ASSERT_TRUE(waitUntil([&] { return !TestDoubles::state(*ava.screen).ownSeat.gameManager; }));
    Globals::_hideTopNotice();
    click(pick->assignButton());
    EXPECT_TRUE(!pick || pick->isClosed());
    ASSERT_NE(ClockOverlayDialog::openOver(ava.screen.get()), nullptr);

    // Whatever Ava's device sent has reached the server by now: no removal and no pick.
    ASSERT_TRUE(markerArrived(server, ava.connection, *ava.link));
    EXPECT_TRUE(server.receivedOfType("game_action", "remove_players").empty());
    EXPECT_TRUE(server.receivedOfType("game_action", "selected_winners").empty());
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
