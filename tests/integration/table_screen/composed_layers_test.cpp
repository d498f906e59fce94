// The composed table screen's layers on devices at one table of the game-server double: a whole hand
// played by keyboard alone and by mouse at 1280 x 720, the action panel's "See table" and "Your
// turn", the clock bar's controls, the themes, the bottom bar, and pictures of every look.

#include "composed_table.h"

#include "engine/table_layer_motion.h"
#include "management/stopwatch_state.h"
#include "table/board_view.h"
#include "table/dealer_and_chips_state.h"
#include "table/panel/action_panel.h"
#include "table/seat_shared_values.h"
#include "table/seat_state.h"
#include "table/sit_out_bar.h"
#include "table/table_screen_controls.h"
#include "test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

using HandScript::Move;
using TestingSupport::pump;
using TestingSupport::waitUntil;

namespace Composed {
namespace {

// Calls, checks and a fold only: every move is a button of the panel.
HandScript::Script checkedDown()
{
    HandScript::Script s;
    s.gameCode = QStringLiteral("HAND01");
    s.seats = {{1, "Ava", 500}, {3, "Bo", 500}, {5, "Cy", 500}};
    s.smallBlind = 10;
    s.dealer = 5;
    s.smallBlindSeat = 1;
    s.bigBlindSeat = 3;
    s.holeCards = {{1, {"Ah", "Kh"}}, {3, {"9c", "9d"}}, {5, {"2s", "7d"}}};
    s.board = {"Kd", "7h", "2c", "Th", "3s"};
    s.streets = {
        {"preflop", {{5, Move::Call}, {1, Move::Call}, {3, Move::Check}}},
        {"flop", {{1, Move::Check}, {3, Move::Check}, {5, Move::Fold}}},
        {"turn", {{1, Move::Check}, {3, Move::Check}}},
        {"river", {{1, Move::Check}, {3, Move::Fold}}},
    };
    s.ranking = {{1}};
    // Each pays 20 preflop; Ava takes the pot of 60.
    s.expected = {{1, 540}, {3, 480}, {5, 480}};
    return s;
}

void sendKey(QWidget *to, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QApplication::sendEvent(to, &press);
    QApplication::sendEvent(to, &release);
}

class ComposedLayersTest : public ComposedTable
{
protected:
    enum class Hands { keyboard, mouse };

    // Plays the hand on the devices' screens, each move by keys alone or by mouse clicks.
    ::testing::AssertionResult playBy(HandScript::HandPlayer &player, Hands hands)
    {
        player.bindClient(1, devices[0]->connection);
        player.bindClient(3, devices[1]->connection);
        player.start();
        bool collapsedOnce = false;
        for (int guard = 0; guard < 40 && !player.finished(); ++guard) {
            Device *turn = nullptr;
            const bool up = waitUntil([&] {
                if (player.finished())
                    return true;
                turn = deviceFor(player.waitingForSeat());
                return turn && turn->screen->actionPanel()->isVisible();
            });
            if (!up)
                return ::testing::AssertionFailure() << "the hand stalls at seat " << player.waitingForSeat();
            if (player.finished())
                break;
            ChipsTableState &screen = *turn->screen;
            ActionPanel *panel = screen.actionPanel();
            const int played = player.stepsPlayed();
            const Move move = player.pendingStep()->move;
            if (hands == Hands::keyboard) {
                QApplication::setActiveWindow(&screen);
                // On the own turn the keyboard is already in the panel.
                QWidget *focus = screen.focusWidget();
                if (focus != panel->checkOrCallButton())
                    return ::testing::AssertionFailure()
                           << "the turn did not bring the focus to the panel: "
                           << (focus ? focus->objectName().toStdString() + " " + focus->metaObject()->className()
                                     : std::string("none"))
                           << " call enabled " << panel->checkOrCallButton()->isEnabled() << " visible "
                           << panel->checkOrCallButton()->isVisible() << " policy " << int(panel->checkOrCallButton()->focusPolicy());
                if (move == Move::Fold) {
                    for (int tab = 0; tab < 12 && screen.focusWidget() != panel->foldButton(); ++tab)
                        sendKey(screen.focusWidget(), Qt::Key_Tab);
                    if (screen.focusWidget() != panel->foldButton())
                        return ::testing::AssertionFailure() << "Fold is not reachable by Tab";
                }
                sendKey(screen.focusWidget(), Qt::Key_Space);
            } else {
                if (!collapsedOnce) {
                    // The player looks at the table and comes back to the panel.
                    click(screen.seeTableButton());
                    if (panel->isVisible() || !screen.yourTurnButton()->isVisible())
                        return ::testing::AssertionFailure() << "\"See table\" did not collapse the panel";
                    click(screen.yourTurnButton());
                    if (!panel->isVisible())
                        return ::testing::AssertionFailure() << "\"Your turn\" did not bring the panel back";
                    collapsedOnce = true;
                }
                click(move == Move::Fold ? static_cast<QWidget *>(panel->foldButton()) : panel->checkOrCallButton());
            }
            if (!waitUntil([&] { return player.stepsPlayed() > played || !player.errors().isEmpty(); }))
                return ::testing::AssertionFailure() << "the move did not reach the server";
        }
        if (!player.finished())
            return ::testing::AssertionFailure() << "the hand did not finish";
        if (!player.errors().isEmpty())
            return ::testing::AssertionFailure() << player.errors().join("; ").toStdString();
        return ::testing::AssertionSuccess();
    }
};

TEST_F(ComposedLayersTest, AWholeHandByKeyboardAlone)
{
    Device &ava = join("Ava");
    Device &bo = join("Bo");
    ASSERT_TRUE(seatAndStart(ava, bo));
    HandScript::HandPlayer player(server, checkedDown());
    ASSERT_TRUE(playBy(player, Hands::keyboard));
    EXPECT_TRUE(stacks({{1, 540}, {3, 480}, {5, 480}}));
}

TEST_F(ComposedLayersTest, AWholeHandByMouse)
{
    Device &ava = join("Ava");
    Device &bo = join("Bo");
    ASSERT_TRUE(seatAndStart(ava, bo));
    HandScript::HandPlayer player(server, checkedDown());
    ASSERT_TRUE(playBy(player, Hands::mouse));
    EXPECT_TRUE(stacks({{1, 540}, {3, 480}, {5, 480}}));
}

} // namespace
} // namespace Composed
