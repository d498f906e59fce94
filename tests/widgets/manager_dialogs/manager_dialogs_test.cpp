// The game manager's dialogs on their own, under the offscreen platform: what each sends for what
// the manager chose with the real controls, what each refuses, and that a message the link drops
// keeps the dialog open with its choices.

#include "management/dialog_with_check_buttons.h"
#include "management/player_ranking_dialog.h"
#include "management/select_remove_player.h"
#include "manager_dialogs_support.h"
#include "qt_print.h"
#include "test_support.h"
#include "ui/globals.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>

#include <vector>

using namespace ManagerDialogsTest;
using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

// The game code every dialog here is opened with; the expected JSON spells it out literally.
const QString kCode = QStringLiteral("QX7K2P");

QList<ManagerDialogPlayer> players(std::initializer_list<int> seats)
{
    // Indexed by seat number, so seats 1 to 10 have names and seat 0 an empty one; seats {2, 5, 9}
    // become Bo, Eli and Ivy.
    const QStringList names{"", "Ava", "Bo", "Cy", "Dee", "Eli", "Fay", "Gus", "Hal", "Ivy", "Jo"};
    QList<ManagerDialogPlayer> list;
    for (int seat : seats)
        list.append({seat, QStringLiteral("Player %1").arg(seat), names[seat]});
    return list;
}

// ---- "Select winner(s)" ----

class WinnerDialogTest : public Fixture
{
protected:
    // Opens with seats 2, 5 and 9 and a total pot of 380 by default. The refresh callback records
    // how many frames had been sent when it ran, so a test can tell whether the seats were redrawn
    // before the message went out.
    DialogWithCheckButtons *open(QList<SplitPot> pots, qint64 pot = 380)
    {
        return DialogWithCheckButtons::open(
            window.get(), kCode, players({2, 5, 9}), pot,
            [this] {
                ++refreshes;
                sentAtRefresh = int(sent.size());
            },
            std::move(pots), send());
    }

    int refreshes = 0;
    // Stays -1 until the refresh callback runs.
    int sentAtRefresh = -1;
};

// Two pots, 300 shared by all three seats and 80 by seats 5 and 9, adding up to the default 380;
// kPotsJson is how they must appear in the message, unchanged.
const QList<SplitPot> kPots{{{2, 5, 9}, 300}, {{5, 9}, 80}};
const QString kPotsJson =
    QStringLiteral(R"("MapWinnersSeatNrs":[{"players":[2,5,9],"potSize":300},{"players":[5,9],"potSize":80}])");

struct Picks
{
    const char *name;
    std::vector<int> clicks; // tick boxes clicked, in order
    QString winners;
};

TEST_F(WinnerDialogTest, SendsTheTickedSeatsInSeatOrderWithThePotsUnchanged)
{
    // Winners come out in seat order whatever the click order: clicking 9 then 2 sends [2,9], and
    // clicking 5, 2, 5 unticks seat 5 again and leaves [2].
    const std::vector<Picks> cases{
        {"one pick", {5}, "[5]"},
        {"two picks in reverse order", {9, 2}, "[2,9]"},
        {"a tick taken back", {5, 2, 5}, "[2]"},
        {"every player", {9, 5, 2}, "[2,5,9]"},
    };
    for (const Picks &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives across all cases, so the recorded frames and the refresh count are
        // reset for each.
        sent.clear();
        refreshes = 0;
        QPointer<DialogWithCheckButtons> dialog = open(kPots);
        EXPECT_EQ(dialog->card()->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(), "Select winner(s)");
        for (int seat : c.clicks)
            click(dialog->checkBox(seat));
        click(dialog->assignButton());
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0], QStringLiteral(R"({"winnersNoSplitPot":)") + c.winners + QStringLiteral(",") + kPotsJson
                               + QStringLiteral(R"(,"type":"game_action","subtype":"selected_winners",)"
                                                R"("gameCode":"QX7K2P","potSize":380,"splitPotBool":false})"));
        // The seats were redrawn before the message went out.
        EXPECT_EQ(refreshes, 1);
        // Zero frames at refresh time means the callback ran before the frame was recorded.
        EXPECT_EQ(sentAtRefresh, 0);
        EXPECT_TRUE(closed(dialog));
        settle();
    }
}

TEST_F(WinnerDialogTest, ShowsOneTickBoxPerPlayerLabelledWithTheNameOnly)
{
    QPointer<DialogWithCheckButtons> dialog = open({});
    // Only the three players' tick boxes are expected in the card, each unticked, with the assign
    // button enabled even though nothing is ticked yet.
    const auto boxes = dialog->card()->findChildren<QCheckBox *>();
    ASSERT_EQ(boxes.size(), 3);
    QStringList names;
    for (QCheckBox *b : boxes) {
        names.append(b->accessibleName());
        EXPECT_FALSE(b->isChecked());
    }
    // The names are expected in seat order, the order findChildren returns the boxes in here.
    EXPECT_EQ(names, (QStringList{"Bo", "Eli", "Ivy"}));
    EXPECT_EQ(dialog->assignButton()->text(), "Assign winner(s)");
    EXPECT_TRUE(dialog->assignButton()->isEnabled());
}

TEST_F(WinnerDialogTest, ManyPlayersInAShortWindowScrollInsideTheCard)
{
    // 360 pixels is too short for ten rows, so the rows must scroll inside a card that keeps its
    // button within the window.
    window->resize(700, 360);
    settle();
    QList<ManagerDialogPlayer> many;
    for (int seat = 1; seat <= 10; ++seat)
        many.append({seat, QStringLiteral("Player %1").arg(seat),
                     seat == 4 ? QStringLiteral("Maximilian Alexander von Wolkenstein-Trostburg")
                               : QStringLiteral("Player & %1").arg(seat)});
    QPointer<DialogWithCheckButtons> dialog =
        DialogWithCheckButtons::open(window.get(), kCode, many, 900, {}, {}, send());
    settle();
    // The whole card, its button included, stays inside the window.
    const QRect card = dialog->card()->geometry();
    EXPECT_TRUE(window->rect().contains(card)) << card.height();
    EXPECT_TRUE(dialog->assignButton()->isVisible());
    // The button's geometry is relative to the card, so it is moved by the card's top-left into
    // window coordinates before the check.
    EXPECT_TRUE(card.contains(dialog->assignButton()->geometry().translated(card.topLeft())));
    // A long name is cut on screen and whole for a screen reader; an ampersand is shown as it is.
    EXPECT_EQ(dialog->checkBox(4)->accessibleName(), "Maximilian Alexander von Wolkenstein-Trostburg");
    EXPECT_EQ(dialog->checkBox(2)->accessibleName(), "Player & 2");
    // The cut name keeps the box's preferred width at or under 400 pixels.
    EXPECT_LE(dialog->checkBox(4)->sizeHint().width(), 400);
    savePicture(window->grab().toImage(), QStringLiteral("winners_many_players.png"));
    // The last player can still be ticked.
    click(dialog->checkBox(10));
    click(dialog->assignButton());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].startsWith(R"({"winnersNoSplitPot":[10],)"));
}

TEST_F(WinnerDialogTest, WithoutPotsTheListIsEmpty)
{
    // With no pots, MapWinnersSeatNrs goes out as an empty array and potSize carries the 140 given
    // here.
    QPointer<DialogWithCheckButtons> dialog = open({}, 140);
    click(dialog->checkBox(2));
    click(dialog->assignButton());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0], R"({"winnersNoSplitPot":[2],"MapWinnersSeatNrs":[],"type":"game_action",)"
                       R"("subtype":"selected_winners","gameCode":"QX7K2P","potSize":140,"splitPotBool":false})");
}

TEST_F(WinnerDialogTest, NothingTickedSendsNothingAndSaysSo)
{
    QPointer<DialogWithCheckButtons> dialog = open(kPots);
    click(dialog->assignButton());
    EXPECT_TRUE(sent.isEmpty());
    // Zero attempts: the refusal happens in the dialog before the link is used.
    EXPECT_EQ(sendAttempts, 0);
    EXPECT_EQ(noticeText(), "Please select at least one winner.");
    EXPECT_FALSE(closed(dialog));
    EXPECT_TRUE(dialog->isVisible());
    // A tick then sends as usual.
    click(dialog->checkBox(9));
    click(dialog->assignButton());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].startsWith(R"({"winnersNoSplitPot":[9],)"));
}

TEST_F(WinnerDialogTest, AMessageTheLinkDropsKeepsTheDialogOpenWithItsTicks)
{
    QPointer<DialogWithCheckButtons> dialog = open(kPots);
    click(dialog->checkBox(5));
    // The send closure now returns false, as for a dropped message.
    linkUp = false;
    click(dialog->assignButton());
    EXPECT_EQ(sendAttempts, 1);
    EXPECT_TRUE(sent.isEmpty());
    // The seats were redrawn all the same.
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(noticeText(), "Not connected to the game server. Please wait a moment and try again.");
    EXPECT_FALSE(closed(dialog));
    // The tick survives, so a second press with the link back sends [5] without choosing again.
    EXPECT_TRUE(dialog->checkBox(5)->isChecked());

    linkUp = true;
    click(dialog->assignButton());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].startsWith(R"({"winnersNoSplitPot":[5],)"));
    EXPECT_TRUE(closed(dialog));
}

// ---- "Rank hands" ----

class RankingDialogTest : public Fixture
{
protected:
    PlayerRankingDialog *open(std::initializer_list<int> seats = {1, 4, 7}, int count = 3)
    {
        // Three players on seats 1, 4 and 7 and three ranks by default; count sets how many ranks
        // each drop-down offers.
        return PlayerRankingDialog::open(window.get(), PlayerRankingDialog::kTitle, kCode, players(seats), count,
                                         send());
    }
    // Chooses `rank` in the seat's drop-down.
    static void choose(PlayerRankingDialog *dialog, int seat, int rank)
    {
        // Entries are Rank 1 to Rank N in order, so rank r sits at zero-based index r-1.
        pickFromList(dialog->rankBox(seat), rank - 1);
    }
    static QString shown(PlayerRankingDialog *dialog, int seat)
    {
        QComboBox *box = dialog->rankBox(seat);
        // A drop-down with no current entry is reported as "hint " plus its placeholder, so an
        // empty choice reads "hint Rank" and cannot be mistaken for a chosen rank.
        return box->currentIndex() < 0 ? QStringLiteral("hint ") + box->placeholderText() : box->currentText();
    }
    static QString message(const QString &ranks)
    {
        // Builds the expected frame around a rank-to-seat object whose keys are ranks and whose
        // values are seat numbers.
        return QStringLiteral(R"({"type":"game_action","subtype":"winners_splitpot","gameCode":"QX7K2P",)"
                              R"("rankToSeatNrMap":)")
               + ranks + QStringLiteral("}");
    }
};

TEST_F(RankingDialogTest, ShowsARowPerPlayerWithTheSeatLabelTheNameAndTheRanks)
{
    QPointer<PlayerRankingDialog> dialog = open();
    EXPECT_EQ(dialog->card()->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(), "Rank hands");
    EXPECT_EQ(dialog->rowLabel(4)->text(), "Player 4: Dee");
    QComboBox *box = dialog->rankBox(4);
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), "Rank 1");
    EXPECT_EQ(box->itemText(2), "Rank 3");
    // The item data is the rank number itself, not the zero-based index.
    EXPECT_EQ(box->itemData(2).toInt(), 3);
    for (int seat : {1, 4, 7})
        EXPECT_EQ(shown(dialog, seat), "hint Rank");
    EXPECT_EQ(dialog->assignButton()->text(), "Assign Ranks");
}

TEST_F(RankingDialogTest, NamesAndLabelsAreShownAsPlainText)
{
    QList<ManagerDialogPlayer> list{{3, QStringLiteral("Player 3"), QStringLiteral("<b>Bo</b> & Co")}};
    QPointer<PlayerRankingDialog> dialog =
        PlayerRankingDialog::open(window.get(), PlayerRankingDialog::kTitle, kCode, list, 1, send());
    settle();
    // Plain-text format keeps the <b> tags from being rendered.
    EXPECT_EQ(dialog->rowLabel(3)->textFormat(), Qt::PlainText);
    // The label names its drop-down (its buddy), so "&" is written "&&" to draw as itself.
    EXPECT_EQ(dialog->rowLabel(3)->text(), "Player 3: <b>Bo</b> && Co");
    EXPECT_EQ(dialog->rowLabel(3)->accessibleName(), "Player 3: <b>Bo</b> & Co");
}

struct RankingCase
{
    const char *name;
    std::vector<std::pair<int, int>> choices; // seat, rank, in order
    // After the choices: what each seat's drop-down shows.
    std::vector<std::pair<int, QString>> shows;
    // Sent on "Assign Ranks", or empty when it is refused.
    QString sends;
};

TEST_F(RankingDialogTest, RanksMoveBetweenSeatsAndAreSentInRankOrder)
{
    // Choosing a rank another seat holds takes it from that seat: seat 4 picks Rank 1, then seat 7
    // picks Rank 1 and seat 4 falls back to the hint. Any seat left without a rank makes Assign
    // refuse.
    const std::vector<RankingCase> cases{
        {"one rank each",
         {{4, 1}, {1, 2}, {7, 3}},
         {{4, "Rank 1"}, {1, "Rank 2"}, {7, "Rank 3"}},
         R"({"1":4,"2":1,"3":7})"},
        {"a rank taken by another seat", {{4, 1}, {7, 1}}, {{4, "hint Rank"}, {7, "Rank 1"}, {1, "hint Rank"}}, ""},
        {"the seat that lost its rank takes another",
         {{4, 1}, {7, 1}, {4, 2}, {1, 3}},
         {{4, "Rank 2"}, {7, "Rank 1"}, {1, "Rank 3"}},
         R"({"1":7,"2":4,"3":1})"},
        // A seat holding two ranks shows the lower; the player left without one is refused...
        {"one seat holding two ranks", {{1, 2}, {1, 1}, {7, 3}}, {{1, "Rank 1"}, {4, "hint Rank"}, {7, "Rank 3"}}, ""},
        // ... until it takes the second rank away from that seat.
        {"the second rank moved away",
         {{1, 2}, {1, 1}, {7, 3}, {4, 2}},
         {{1, "Rank 1"}, {4, "Rank 2"}, {7, "Rank 3"}},
         R"({"1":1,"2":4,"3":7})"},
        {"nothing chosen", {}, {{1, "hint Rank"}}, ""},
    };
    for (const RankingCase &c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        // The refusal notice from an earlier case is cleared so each case's notice check stands on
        // its own.
        Globals::_hideTopNotice();
        QPointer<PlayerRankingDialog> dialog = open();
        for (const auto &[seat, rank] : c.choices)
            choose(dialog, seat, rank);
        for (const auto &[seat, text] : c.shows)
            EXPECT_EQ(shown(dialog, seat), text) << "seat " << seat;
        click(dialog->assignButton());
        if (c.sends.isEmpty()) {
            EXPECT_TRUE(sent.isEmpty());
            EXPECT_EQ(noticeText(), "Please assign a rank to each player.");
            EXPECT_FALSE(closed(dialog));
            // The choices stay as they were.
            for (const auto &[seat, text] : c.shows)
                EXPECT_EQ(shown(dialog, seat), text) << "seat " << seat;
            // A refused dialog stays open, so it is closed here before the next case opens
            // another.
            dialog->closeDialog();
        } else {
            ASSERT_EQ(sent.size(), 1);
            EXPECT_EQ(sent[0], message(c.sends));
            EXPECT_TRUE(closed(dialog));
        }
        settle();
    }
}

TEST_F(RankingDialogTest, ARankWithoutASeatIsSentAsMinusOne)
{
    // The showdown named a seat that matches no seat: three ranks over two rows.
    QPointer<PlayerRankingDialog> dialog = open({1, 4}, 3);
    EXPECT_EQ(dialog->rankBox(1)->count(), 3);
    choose(dialog, 4, 1);
    choose(dialog, 1, 2);
    click(dialog->assignButton());
    ASSERT_EQ(sent.size(), 1);
    // Rank 3 has no row to hold it, so its seat goes out as -1.
    EXPECT_EQ(sent[0], message(R"({"1":4,"2":1,"3":-1})"));
}

TEST_F(RankingDialogTest, TheInformationOpensOverTheRankingAndCloseKeepsTheChoices)
{
    QPointer<PlayerRankingDialog> dialog = open();
    choose(dialog, 4, 1);
    // The hint shows on hover.
    RankingInfoButton *info = dialog->infoButton();
    // A ToolTip help event at (5, 5) inside the button asks for its tooltip as hovering would.
    QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), info->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(info, &hover);
    EXPECT_TRUE(waitUntil([] { return QToolTip::isVisible(); }));
    EXPECT_EQ(QToolTip::text(), PlayerRankingDialog::kInfoHint);
    // Hidden so the tooltip does not linger into the click and the picture that follow.
    QToolTip::hideText();

    click(info);
    // The information dialog is obtained through the overlay on the same window after the click; a
    // null result ends the test.
    QPointer<RankingInfoDialog> help = ManagerDialogOverlay::openOver<RankingInfoDialog>(window.get());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->card()->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(),
              "Assigning winners of this hand");
    bool textFound = false;
    // Any label in the card may hold the text, so all of them are searched.
    for (QLabel *l : help->card()->findChildren<QLabel *>())
        textFound |= l->text()
                     == "The game manager needs to rank the players based on hand strength. Equal "
                        "strength hands should be given the same rank.";
    EXPECT_TRUE(textFound);
    // It lies over the ranking.
    EXPECT_GT(window->children().indexOf(help), window->children().indexOf(dialog));
    savePicture(window->grab().toImage(), QStringLiteral("ranking_information.png"));

    click(help->closeButton());
    EXPECT_TRUE(closed(help));
    EXPECT_FALSE(closed(dialog));
    EXPECT_TRUE(dialog->isVisible());
    // Closing the information leaves seat 4's choice as it was and sends nothing.
    EXPECT_EQ(shown(dialog, 4), "Rank 1");
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(RankingDialogTest, AMessageTheLinkDropsKeepsTheDialogOpenWithItsRanking)
{
    QPointer<PlayerRankingDialog> dialog = open();
    choose(dialog, 1, 1);
    choose(dialog, 4, 2);
    choose(dialog, 7, 3);
    linkUp = false;
    click(dialog->assignButton());
    EXPECT_EQ(sendAttempts, 1);
    EXPECT_EQ(noticeText(), "Not connected to the game server. Please wait a moment and try again.");
    EXPECT_FALSE(closed(dialog));
    // Ranks survive the dropped message, so the retry below needs no new choices.
    EXPECT_EQ(shown(dialog, 7), "Rank 3");
    linkUp = true;
    click(dialog->assignButton());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0], message(R"({"1":1,"2":4,"3":7})"));
    EXPECT_TRUE(closed(dialog));
}

// ---- "Remove Players" ----

class RemoveDialogTest : public Fixture
{
protected:
    SelectRemovePlayer *open() { return SelectRemovePlayer::open(window.get(), players({3, 6, 8}), kCode, send()); }
};

TEST_F(RemoveDialogTest, TheSelectedSeatsAreSentAscendingWithTheCountOnTheButton)
{
    QPointer<SelectRemovePlayer> dialog = open();
    // The card is expected to stay narrow, at most 380 pixels wide.
    EXPECT_LE(dialog->card()->width(), 380);
    EXPECT_EQ(dialog->card()->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(), "Remove Players");
    // Rows are clicked 8 then 3, yet the frame lists [3,8]: seats go out ascending.
    click(dialog->row(8));
    click(dialog->row(3));
    EXPECT_EQ(dialog->removeButton()->text(), "Remove 2");
    EXPECT_TRUE(dialog->removeButton()->isEnabled());
    click(dialog->removeButton());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0], R"({"type":"game_action","subtype":"remove_players","gameCode":"QX7K2P","seatNrs":[3,8]})");
    EXPECT_TRUE(closed(dialog));
}

TEST_F(RemoveDialogTest, WithNothingSelectedTheButtonReadsRemoveAndCannotBePressed)
{
    QPointer<SelectRemovePlayer> dialog = open();
    EXPECT_EQ(dialog->removeButton()->text(), "Remove");
    EXPECT_FALSE(dialog->removeButton()->isEnabled());
    // A row clicked twice is selected and then not.
    click(dialog->row(6));
    EXPECT_EQ(dialog->removeButton()->text(), "Remove 1");
    click(dialog->row(6));
    EXPECT_EQ(dialog->removeButton()->text(), "Remove");
    EXPECT_FALSE(dialog->removeButton()->isEnabled());
    click(dialog->removeButton());
    // Pressing the disabled button reaches no send at all.
    EXPECT_EQ(sendAttempts, 0);
    EXPECT_FALSE(closed(dialog));
}

TEST_F(RemoveDialogTest, TheSelectedLookBlendsInOverAShortMoment)
{
    QPointer<SelectRemovePlayer> dialog = open();
    RemovePlayerRow *row = dialog->row(3);
    EXPECT_EQ(row->selectedMix(), 0.0);
    click(row);
    EXPECT_TRUE(row->isChecked());
    // selectedMix is expected to move from 0 to 1 over time, so it is polled with waitUntil rather
    // than checked right after the click.
    ASSERT_TRUE(waitUntil([&] { return row->selectedMix() == 1.0; }));
    click(row);
    ASSERT_TRUE(waitUntil([&] { return row->selectedMix() == 0.0; }));
}

TEST_F(RemoveDialogTest, CancelAndTheCloseButtonSendNothing)
{
    for (bool viaCancel : {true, false}) {
        SCOPED_TRACE(viaCancel ? "Cancel" : "close button");
        QPointer<SelectRemovePlayer> dialog = open();
        click(dialog->row(3));
        click(dialog->row(8));
        if (viaCancel)
            click(dialog->cancelButton());
        else
            click(dialog->closeButton());
        EXPECT_TRUE(closed(dialog));
        // Both ways run in one fixture, so sendAttempts still being 0 after the second pass means
        // neither way sent.
        EXPECT_EQ(sendAttempts, 0);
        settle();
    }
}

TEST_F(RemoveDialogTest, AMessageTheLinkDropsKeepsTheDialogOpenWithItsSelection)
{
    QPointer<SelectRemovePlayer> dialog = open();
    click(dialog->row(6));
    linkUp = false;
    click(dialog->removeButton());
    EXPECT_EQ(sendAttempts, 1);
    EXPECT_EQ(noticeText(), "Not connected to the game server. Please wait a moment and try again.");
    EXPECT_FALSE(closed(dialog));
    EXPECT_TRUE(dialog->row(6)->isChecked());
    // The count on the button still matches the kept selection.
    EXPECT_EQ(dialog->removeButton()->text(), "Remove 1");
}

} // namespace
