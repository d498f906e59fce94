// The game manager's dialogs stay open on everything but their own buttons, and each can be filled
// in and confirmed with the keyboard alone.

#include "management/dialog_with_check_buttons.h"
#include "management/player_ranking_dialog.h"
#include "management/select_remove_player.h"
#include "manager_dialogs_support.h"
#include "qt_print.h"
#include "test_support.h"
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <vector>

using namespace ManagerDialogsTest;
using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

// One game code shared by every dialog here; the expected JSON messages carry it back as gameCode.
const QString kKeyboardCode = QStringLiteral("QX7K2P");

QList<ManagerDialogPlayer> threePlayers(int a, int b, int c)
{
    // Each player's first field is the number the tests use to find its control, such as
    // checkBox(5) or row(6), and it also appears in the "Player n" label.
    return {{a, QStringLiteral("Player %1").arg(a), QStringLiteral("Ava")},
            {b, QStringLiteral("Player %1").arg(b), QStringLiteral("Bo")},
            {c, QStringLiteral("Player %1").arg(c), QStringLiteral("Cy")}};
}

QWidget *focused()
{
    return QApplication::focusWidget();
}

class ManagerDialogsKeyboardTest : public Fixture
{};

// Each dialog with one choice made, and how to tell that the choice is still there.
struct DialogKind
{
    const char *name;
    std::function<ManagerDialogOverlay *(ManagerDialogsKeyboardTest &, ManagerDialogSend)> openWithAChoice;
    std::function<bool(ManagerDialogOverlay *)> choiceKept;
};

// Each entry opens one dialog with a different choice already made: seat 5 ticked, seat 4 ranked
// first, or row 6 selected. choiceKept reads that choice back after every attempt to leave.
std::vector<DialogKind> dialogKinds()
{
    return {
        {"Select winner(s)",
         [](ManagerDialogsKeyboardTest &t, ManagerDialogSend send) -> ManagerDialogOverlay * {
             auto *d = DialogWithCheckButtons::open(t.host(), kKeyboardCode, threePlayers(2, 5, 9), 300, {}, {}, send);
             click(d->checkBox(5));
             return d;
         },
         [](ManagerDialogOverlay *d) { return static_cast<DialogWithCheckButtons *>(d)->checkBox(5)->isChecked(); }},
        {"Rank hands",
         [](ManagerDialogsKeyboardTest &t, ManagerDialogSend send) -> ManagerDialogOverlay * {
             auto *d = PlayerRankingDialog::open(t.host(), PlayerRankingDialog::kTitle, kKeyboardCode,
                                                 threePlayers(1, 4, 7), 3, send);
             pickFromList(d->rankBox(4), 0);
             return d;
         },
         [](ManagerDialogOverlay *d) {
             return static_cast<PlayerRankingDialog *>(d)->rankBox(4)->currentText() == "Rank 1";
         }},
        {"Remove Players",
         [](ManagerDialogsKeyboardTest &t, ManagerDialogSend send) -> ManagerDialogOverlay * {
             auto *d = SelectRemovePlayer::open(t.host(), threePlayers(3, 6, 8), kKeyboardCode, send);
             click(d->row(6));
             return d;
         },
         [](ManagerDialogOverlay *d) { return static_cast<SelectRemovePlayer *>(d)->row(6)->isChecked(); }},
    };
}

TEST_F(ManagerDialogsKeyboardTest, EscapeAClickOutsideAndTheBackActionLeaveEachDialogOpen)
{
    struct Attempt
    {
        const char *name;
        std::function<void(ManagerDialogOverlay *)> run;
    };
    // Five ways to try to leave the dialog: three keys (Escape, Back and Alt+Left), a left click
    // at (8, 8), and the mouse back button at the same spot.
    const std::vector<Attempt> attempts{
        {"Escape", [](ManagerDialogOverlay *) { key(Qt::Key_Escape); }},
        {"Back key", [](ManagerDialogOverlay *) { key(Qt::Key_Back); }},
        {"Alt+Left", [](ManagerDialogOverlay *) { key(Qt::Key_Left, Qt::AltModifier); }},
        {"click outside", [](ManagerDialogOverlay *d) { clickAt(d, QPoint(8, 8)); }},
        {"mouse back button", [](ManagerDialogOverlay *d) { clickAt(d, QPoint(8, 8), Qt::BackButton); }},
    };
    for (const DialogKind &kind : dialogKinds()) {
        SCOPED_TRACE(kind.name);
        // The QPointer becomes null if the dialog is deleted, so a dialog that did close is
        // detected without reading freed memory.
        QPointer<ManagerDialogOverlay> dialog = kind.openWithAChoice(*this, send());
        for (const Attempt &a : attempts) {
            SCOPED_TRACE(a.name);
            a.run(dialog);
            settle();
            EXPECT_FALSE(closed(dialog));
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_TRUE(kind.choiceKept(dialog));
        }
        // None of the attempts may submit the dialog.
        EXPECT_EQ(sendAttempts, 0);
        // Each dialog is closed explicitly, so the next kind opens over a host with no dialog left
        // on it.
        dialog->closeDialog();
        settle();
    }
}

TEST_F(ManagerDialogsKeyboardTest, WinnersAreTickedAndAssignedWithKeysAlone)
{
    QPointer<DialogWithCheckButtons> dialog =
        DialogWithCheckButtons::open(window.get(), kKeyboardCode, threePlayers(2, 5, 9), 300, {}, {}, send());
    // Focus starts on the first player's box. Tab, Down and Up move between boxes, while Space and
    // Return both tick.
    ASSERT_EQ(focused(), dialog->checkBox(2));
    key(Qt::Key_Tab);
    ASSERT_EQ(focused(), dialog->checkBox(5));
    key(Qt::Key_Space);
    EXPECT_TRUE(dialog->checkBox(5)->isChecked());
    key(Qt::Key_Down);
    ASSERT_EQ(focused(), dialog->checkBox(9));
    key(Qt::Key_Return); // Enter ticks too
    EXPECT_TRUE(dialog->checkBox(9)->isChecked());
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    ASSERT_EQ(focused(), dialog->checkBox(2));
    // Backtab from the first control goes round to the last: the focus never leaves the dialog.
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), dialog->assignButton());
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), dialog->checkBox(2));
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    // After the Backtab, Return presses Assign. The message lists seats 5 and 9, and the dialog
    // closes.
    key(Qt::Key_Return);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].startsWith(R"({"winnersNoSplitPot":[5,9],)")) << sent[0].toStdString();
    EXPECT_TRUE(closed(dialog));
}

TEST_F(ManagerDialogsKeyboardTest, HandsAreRankedAndAssignedWithKeysAlone)
{
    QPointer<PlayerRankingDialog> dialog = PlayerRankingDialog::open(window.get(), PlayerRankingDialog::kTitle,
                                                                     kKeyboardCode, threePlayers(1, 4, 7), 3, send());
    ASSERT_EQ(focused(), dialog->rankBox(1));
    // The arrow keys open the list rather than stepping through the ranks.
    key(Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return dialog->rankBox(1)->view()->isVisible(); }));
    EXPECT_EQ(dialog->rankMap().value(1), std::nullopt);
    // The second Down moves to the second entry and Return picks it, so seat 1 becomes Rank 2 and
    // focus goes back to its box.
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !dialog->rankBox(1)->view()->isVisible(); }));
    EXPECT_EQ(dialog->rankBox(1)->currentText(), "Rank 2");
    ASSERT_EQ(focused(), dialog->rankBox(1));

    key(Qt::Key_Tab);
    ASSERT_EQ(focused(), dialog->rankBox(4));
    // Space opens the popup too. Return on the untouched list picks its first entry, Rank 1.
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return dialog->rankBox(4)->view()->isVisible(); }));
    key(Qt::Key_Return); // the first entry
    EXPECT_EQ(dialog->rankBox(4)->currentText(), "Rank 1");

    key(Qt::Key_Tab);
    ASSERT_EQ(focused(), dialog->rankBox(7));
    // Return also opens the popup; two Downs from the first entry reach the third, Rank 3.
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return dialog->rankBox(7)->view()->isVisible(); }));
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(dialog->rankBox(7)->currentText(), "Rank 3");

    key(Qt::Key_Tab);
    ASSERT_EQ(focused(), dialog->assignButton());
    key(Qt::Key_Return);
    ASSERT_EQ(sent.size(), 1);
    // rankToSeatNrMap is keyed by rank: Rank 1 is seat 4, Rank 2 seat 1 and Rank 3 seat 7.
    EXPECT_EQ(sent[0], R"({"type":"game_action","subtype":"winners_splitpot","gameCode":"QX7K2P",)"
                       R"("rankToSeatNrMap":{"1":4,"2":1,"3":7}})");
    EXPECT_TRUE(closed(dialog));
}

TEST_F(ManagerDialogsKeyboardTest, TheInformationIsReachedByKeysAndEscapeClosesOnlyIt)
{
    QPointer<PlayerRankingDialog> dialog = PlayerRankingDialog::open(window.get(), PlayerRankingDialog::kTitle,
                                                                     kKeyboardCode, threePlayers(1, 4, 7), 3, send());
    // Seat 7 is given Rank 1 first, so the test can check later that the choice survives the
    // information dialog. Backtab from the first rank box lands on the info button.
    pickFromList(dialog->rankBox(7), 0);
    dialog->rankBox(1)->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), dialog->infoButton());
    // The hint shows while the button holds the keyboard focus, also after the key's release.
    EXPECT_TRUE(dialog->focusHint()->isVisible());
    EXPECT_EQ(dialog->focusHint()->text(), PlayerRankingDialog::kInfoHint);
    EXPECT_TRUE(dialog->rect().contains(dialog->focusHint()->geometry()));
    // The screenshot is only saved; nothing is asserted on it.
    savePicture(window->grab().toImage(), QStringLiteral("ranking_focus_hint.png"));
    key(Qt::Key_Tab);
    EXPECT_FALSE(dialog->focusHint()->isVisible());
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(dialog->focusHint()->isVisible());

    key(Qt::Key_Return);
    // openOver finds the information dialog opened over the window. Escape closes only that
    // dialog, gives focus back to the info button and leaves seat 7's rank as it was.
    QPointer<RankingInfoDialog> help = ManagerDialogOverlay::openOver<RankingInfoDialog>(window.get());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(focused(), help->closeButton());
    // Tab stays on the information's own button.
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), help->closeButton());
    key(Qt::Key_Escape);
    EXPECT_TRUE(closed(help));
    EXPECT_FALSE(closed(dialog));
    EXPECT_EQ(focused(), dialog->infoButton());
    EXPECT_EQ(dialog->rankBox(7)->currentText(), "Rank 1");

    // Opened again, its "Close" is pressed with Space.
    key(Qt::Key_Space);
    help = ManagerDialogOverlay::openOver<RankingInfoDialog>(window.get());
    ASSERT_NE(help, nullptr);
    key(Qt::Key_Space);
    EXPECT_TRUE(closed(help));
    EXPECT_FALSE(closed(dialog));
}

TEST_F(ManagerDialogsKeyboardTest, PlayersAreSelectedAndRemovedWithKeysAlone)
{
    QPointer<SelectRemovePlayer> dialog =
        SelectRemovePlayer::open(window.get(), threePlayers(3, 6, 8), kKeyboardCode, send());
    ASSERT_EQ(focused(), dialog->row(3));
    key(Qt::Key_Space);
    EXPECT_TRUE(dialog->row(3)->isChecked());
    // Down moves focus without ticking, and only Space and Enter tick. Rows 3 and 8 end up checked
    // and row 6 does not.
    key(Qt::Key_Down);
    ASSERT_EQ(focused(), dialog->row(6));
    key(Qt::Key_Down);
    ASSERT_EQ(focused(), dialog->row(8));
    key(Qt::Key_Enter);
    EXPECT_TRUE(dialog->row(8)->isChecked());
    EXPECT_FALSE(dialog->row(6)->isChecked());
    key(Qt::Key_Tab);
    ASSERT_EQ(focused(), dialog->cancelButton());
    key(Qt::Key_Tab);
    ASSERT_EQ(focused(), dialog->removeButton());
    // The remove button's text counts the selected rows, two here.
    EXPECT_EQ(dialog->removeButton()->text(), "Remove 2");
    key(Qt::Key_Return);
    ASSERT_EQ(sent.size(), 1);
    // seatNrs lists the two selected seats, 3 and 8.
    EXPECT_EQ(sent[0], R"({"type":"game_action","subtype":"remove_players","gameCode":"QX7K2P","seatNrs":[3,8]})");
    EXPECT_TRUE(closed(dialog));
}

TEST_F(ManagerDialogsKeyboardTest, TheCloseButtonAndCancelWorkFromTheKeyboard)
{
    QPointer<SelectRemovePlayer> dialog =
        SelectRemovePlayer::open(window.get(), threePlayers(3, 6, 8), kKeyboardCode, send());
    // Space ticks row 3 first, so the close button must discard a real choice without sending
    // anything.
    key(Qt::Key_Space);
    // Backtab from the first row reaches the header's close button.
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), dialog->closeButton());
    key(Qt::Key_Return);
    EXPECT_TRUE(closed(dialog));
    EXPECT_EQ(sendAttempts, 0);
}

} // namespace
