// The composed table screen without a mouse: a seat's leave and profile reached through a screen
// reader and the keyboard, the raise set and sent through a screen reader, and the keyboard going
// round the action panel on the own turn.

#include "table/panel/action_figures.h"
#include "table/panel/action_panel.h"
#include "table/panel/action_panel_parts.h"
#include "table/seat_accessible.h"
#include "table/seat_shared_values.h"
#include "table/seat_state.h"
#include "table/table_screen_controls.h"
#include "table_geometry_fixture.h"
#include "test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QToolButton>

#include <vector>

using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

using namespace TableLooks;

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
    ASSERT_TRUE(caughtUp()); // the server's answer to the seat
    ASSERT_TRUE(screen->seat(1)->occupied);
    sendKey(own, Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return server.receivedOfType("seat_left").size() == 2; }));
    EXPECT_FALSE(screen->seat(1)->occupied);
    screen.reset();
    link.reset();
    SeatValues::setSeatRequestInFlight(false);

    // A public table: another player's seat opens that player's profile, the own seat the own.
    // A window too short to hold the seats apart (853 x 440), where they crowd each other's views.
    const TableCase &c = kTables[1];
    ASSERT_TRUE(open(c, QSize(853, 440)));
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
        settle();
    }
}

} // namespace
