// The player settings page on the offscreen screen: what a seat's figures show, the lock, the
// lenders, "Cancel", a save with the link up and down, and filling and saving it with the keyboard
// alone.
#include "management/configure_player_state.h"
#include "management/settings_app_bar.h"
#include "management/settings_button.h"
#include "management/settings_card.h"
#include "management/settings_drop_down.h"
#include "management/settings_number_field.h"
#include "manual_clock.h"
#include "run_task.h"
#include "settings_pages_support.h"
#include "test_support.h"
#include "ui/globals.h"
#include "ui/navigation_stack.h"
#include "ui/top_notice.h"
#include "wire/wire_json.h"
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace SettingsPagesSupport;
using TestingSupport::waitUntil;

namespace {

class ConfigurePlayerPageTest : public ::testing::Test
{
protected:
    // Hides any notice left by a save or refusal so it cannot leak into the next test.
    void TearDown() override { Globals::_hideTopNotice(); }

    // Seat 3 of Ava, 500 chips, with Bo and Cy seated too.
    PlayerSettingsRequest seatThree()
    {
        PlayerSettingsRequest r;
        r.gameCode = QStringLiteral("AB12");
        r.playerName = QStringLiteral("Ava");
        r.seatNr = 3;
        r.seatLabel = QStringLiteral("Player 3");
        r.stack = 500.0;
        r.initialBuyIn = 500;
        r.buyInMoney = 20.0;
        r.activePlayerNames = {QStringLiteral("Bo"), QStringLiteral("Ava"), QStringLiteral("Cy")};
        // The sender refuses while linkUp is false and records nothing; each accepted frame is
        // appended to sent, so tests can count and inspect what went out.
        r.sendData = [this](const QString &frame) {
            if (!linkUp)
                return false;
            sent.append(frame);
            return true;
        };
        return r;
    }

    // The stack is shown only once; later calls push a new page over the same stack at its current
    // size.
    ConfigurePlayerState *open(const PlayerSettingsRequest &request, QSize size = QSize(1280, 900))
    {
        if (stack.depth() == 0)
            showStack(stack, size);
        answer = TestingSupport::start(openConfigurePlayer(&stack, request));
        return qobject_cast<ConfigurePlayerState *>(stack.top());
    }

    static QString notice() { return Globals::currentNotice() ? Globals::currentNotice()->message() : QString(); }

    ScopedManualClock time;
    NavigationStack stack;
    // Toggled by the link test to make sendData fail, then succeed on retry.
    bool linkUp = true;
    QStringList sent;
    std::shared_ptr<TestingSupport::TaskOutcome<std::optional<BoxedReturns>>> answer;
};

TEST_F(ConfigurePlayerPageTest, ShowsTheSeatBeforeTheGameStarts)
{
    PlayerSettingsRequest r = seatThree();
    r.borrowList = {{QStringLiteral("Bo"), 50.0}, {QStringLiteral("Cy"), 12.5}};
    ConfigurePlayerState *page = open(r);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->appBar()->title(), QStringLiteral("Configure player"));
    EXPECT_EQ(page->headerCard()->heading(), QStringLiteral("Player 3 settings"));
    EXPECT_EQ(page->headerCard()->subtitle(), QStringLiteral("Update buy-in, add-ons, and rebuys."));
    EXPECT_EQ(page->lockedBadge(), nullptr);
    EXPECT_EQ(page->buyInCard()->subtitle(), QStringLiteral("Set the starting stack for this seat."));
    EXPECT_TRUE(page->buyInField()->isEditable());
    EXPECT_EQ(page->buyInField()->text(), QStringLiteral("500"));
    EXPECT_EQ(page->rebuyCard()->heading(), QStringLiteral("Add-on"));
    EXPECT_EQ(page->rebuyField()->label(), QStringLiteral("Add-on amount"));
    EXPECT_EQ(page->rebuyField()->text(), QStringLiteral("0"));
    EXPECT_EQ(page->borrowField()->text(), QStringLiteral("0"));
    // Recorded loans are listed one per lender, with the amount to one decimal (12.5, and 50 shown
    // as 50.0).
    EXPECT_EQ(page->recordedBorrowLines(), (QStringList{"From Bo: 50.0", "From Cy: 12.5"}));
    // The own player is not offered as a lender.
    QStringList lenders;
    for (int i = 0; i < page->lenderDropDown()->combo()->count(); ++i)
        lenders.append(page->lenderDropDown()->combo()->itemText(i));
    EXPECT_EQ(lenders, (QStringList{"Bo", "Cy"}));
    // The first remaining lender, Bo, is preselected.
    EXPECT_EQ(page->lenderDropDown()->currentText(), QStringLiteral("Bo"));
    EXPECT_EQ(page->noLendersLine(), nullptr);
    EXPECT_LE(page->column()->width(), ConfigurePlayerState::kMaxWidth);
    // With the buy-in editable, focus starts on it; the eliminated test shows focus moving to the
    // rebuy field when it is locked.
    EXPECT_EQ(focused(), page->buyInField()->edit());
}

TEST_F(ConfigurePlayerPageTest, AnEliminatedSeatShowsTheRebuyWithTheBuyInLocked)
{
    PlayerSettingsRequest r = seatThree();
    // Eliminated with individual config off: the second card becomes a rebuy card and the buy-in
    // is locked.
    r.eliminated = true;
    r.individualConfig = false;
    r.stack = 0.0;
    ConfigurePlayerState *page = open(r);
    EXPECT_EQ(page->rebuyCard()->heading(), QStringLiteral("Rebuy"));
    EXPECT_EQ(page->rebuyCard()->subtitle(), QStringLiteral("Enter how many chips this player rebuys for."));
    EXPECT_EQ(page->rebuyField()->label(), QStringLiteral("Rebuy amount"));
    EXPECT_EQ(accessibleName(page->rebuyField()->edit()), QStringLiteral("Rebuy amount"));
    EXPECT_FALSE(page->buyInField()->isEditable());
    EXPECT_EQ(
        page->buyInCard()->subtitle(),
        QStringLiteral("Buy-in is locked (already saved, eliminated, game running, or individual config disabled)."));
    ASSERT_NE(page->lockedBadge(), nullptr);
    EXPECT_EQ(page->lockedBadge()->text(), QStringLiteral("Locked"));
    EXPECT_TRUE(page->lockedBadge()->isVisible());
    EXPECT_EQ(focused(), page->rebuyField()->edit());
    // The locked field cannot be reached or typed into.
    page->buyInField()->edit()->setFocus();
    EXPECT_NE(focused(), page->buyInField()->edit());
}

TEST_F(ConfigurePlayerPageTest, WhileTheGameRunsTheSubtitleSaysSoAndTheBuyInIsLocked)
{
    PlayerSettingsRequest r = seatThree();
    r.isRunning = true;
    ConfigurePlayerState *page = open(r);
    // A running game changes the header subtitle and also locks the buy-in, even though the seat
    // is not eliminated.
    EXPECT_EQ(page->headerCard()->subtitle(), QStringLiteral("Changes apply next round."));
    EXPECT_FALSE(page->buyInField()->isEditable());
    page->rebuyField()->edit()->setFocus();
    typeText(QStringLiteral("200"));
    page->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return answer->done; }));
    EXPECT_EQ(notice(), QStringLiteral("Saved. Borrow recorded now; add-on applies next round."));
    ASSERT_EQ(sent.size(), 1);
    // The locked buy-in goes out as the seat's existing 500 written with a decimal, while the
    // typed rebuy goes out as typed.
    EXPECT_TRUE(sent[0].contains(QStringLiteral(R"("buyinchips":"500.0","rebuychips":"200")")))
        << sent[0].toStdString();
}

TEST_F(ConfigurePlayerPageTest, CancelAndEscapeSendNothingAndReturnNothing)
{
    ConfigurePlayerState *page = open(seatThree());
    page->buyInField()->edit()->setFocus();
    typeText(QStringLiteral("900"));
    // Cancel discards the typed 900: the outcome is empty and nothing is sent.
    page->cancelButton()->click();
    ASSERT_TRUE(waitUntil([&] { return answer->done; }));
    EXPECT_FALSE(answer->get());
    EXPECT_EQ(stack.depth(), 1);

    // Depth is back to 1, so a fresh page opens over the same table.
    open(seatThree());
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return answer->done; }));
    EXPECT_FALSE(answer->get());
    EXPECT_EQ(stack.depth(), 1);
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(ConfigurePlayerPageTest, FilledAndSavedWithTheKeyboardAlone)
{
    ConfigurePlayerState *page = open(seatThree());
    ASSERT_EQ(focused(), page->buyInField()->edit());
    EXPECT_EQ(accessibleName(focused()), QStringLiteral("Buy-in amount"));
    typeText(QStringLiteral("750"));
    tab();
    ASSERT_EQ(focused(), page->rebuyField()->edit());
    typeText(QStringLiteral("100"));
    tab();
    ASSERT_EQ(focused(), page->borrowField()->edit());
    EXPECT_EQ(accessibleName(focused()), QStringLiteral("Amount to borrow"));
    typeText(QStringLiteral("50"));
    tab();
    ASSERT_EQ(focused(), page->lenderDropDown()->combo());
    EXPECT_EQ(accessibleName(focused()), QStringLiteral("From player"));
    // One step down from Bo selects Cy; player() reports index 1 in the list of Bo and Cy.
    key(Qt::Key_Down); // Cy
    EXPECT_EQ(page->player(), 1);
    tab();
    ASSERT_EQ(focused(), page->cancelButton());
    EXPECT_EQ(accessibleName(focused()), QStringLiteral("Cancel"));
    tab();
    ASSERT_EQ(focused(), page->saveButton());
    EXPECT_EQ(accessibleName(focused()), QStringLiteral("Save"));
    key(Qt::Key_Return);

    ASSERT_TRUE(waitUntil([&] { return answer->done; }));
    ASSERT_EQ(sent.size(), 1);
    // The whole frame: the typed buy-in and rebuy as strings, the request's initial buy-in as
    // "500", and a borrow list holding only the new loan from Cy.
    EXPECT_EQ(
        sent[0].toStdString(),
        R"({"seatNrInt":3,"type":"config_player","gameCode":"AB12","playerName":"Ava","borrowlist":{"Cy":50.0},"buyinchips":"750","rebuychips":"100","eliminated":false,"initialbuyin":"500"})");
    EXPECT_EQ(notice(), QStringLiteral("Player configuration saved"));
    const std::optional<BoxedReturns> &saved = answer->get();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->saved);
    EXPECT_EQ(saved->buyinChips, 750.0);
    // The money figure is not on the page; it comes back as the request's 20.0 unchanged.
    EXPECT_EQ(saved->buyinMoney, 20.0);
    EXPECT_EQ(saved->borrowList, (QMap<QString, double>{{QStringLiteral("Cy"), 50.0}}));
    EXPECT_EQ(stack.depth(), 1);
}

TEST_F(ConfigurePlayerPageTest, WithTheLinkDownNothingIsSavedAndALoanIsNotCountedTwice)
{
    PlayerSettingsRequest r = seatThree();
    r.borrowList = {{QStringLiteral("Bo"), 50.0}};
    ConfigurePlayerState *page = open(r);
    page->borrowField()->edit()->setFocus();
    typeText(QStringLiteral("50"));
    // From here sendData refuses, so Return shows the connection notice and the page stays on top
    // with the task unfinished.
    linkUp = false;
    key(Qt::Key_Return);
    EXPECT_EQ(notice(), QStringLiteral("Not connected to the game server. Please wait a moment and try again."));
    EXPECT_EQ(stack.top(), page);
    EXPECT_FALSE(answer->done);
    // The failed save leaves the recorded loan from Bo at 50, so the typed 50 has not been added
    // to it yet.
    EXPECT_EQ(page->element().borrowlist.value(QStringLiteral("Bo")), 50.0);
    EXPECT_TRUE(sent.isEmpty());

    // The link is back: the same save records the loan once.
    linkUp = true;
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return answer->done; }));
    ASSERT_EQ(sent.size(), 1);
    // On retry the loan is added once: 50 recorded plus 50 typed gives 100 in both the frame and
    // the returned list.
    EXPECT_TRUE(sent[0].contains(QStringLiteral(R"("borrowlist":{"Bo":100.0})"))) << sent[0].toStdString();
    ASSERT_TRUE(answer->get());
    EXPECT_EQ(answer->get()->borrowList.value(QStringLiteral("Bo")), 100.0);
}

TEST_F(ConfigurePlayerPageTest, WithNobodyElseSeatedThereIsNoLenderAndNoLoan)
{
    PlayerSettingsRequest r = seatThree();
    // Ava alone: with herself excluded no lender is left, so the drop-down is empty and disabled
    // and a line says so.
    r.activePlayerNames = {QStringLiteral("Ava")};
    ConfigurePlayerState *page = open(r);
    EXPECT_EQ(page->lenderDropDown()->combo()->count(), 0);
    EXPECT_FALSE(page->lenderDropDown()->combo()->isEnabled());
    ASSERT_NE(page->noLendersLine(), nullptr);
    EXPECT_EQ(page->noLendersLine()->text(), QStringLiteral("No other players available to borrow from."));
    page->borrowField()->edit()->setFocus();
    typeText(QStringLiteral("80"));
    // The drop-down is skipped: from the borrow field Tab goes on to "Cancel".
    tab();
    EXPECT_EQ(focused(), page->cancelButton());
    page->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return answer->done; }));
    ASSERT_EQ(sent.size(), 1);
    // With no lender to take it from, the typed 80 is not recorded: the frame and the outcome both
    // carry an empty borrow list.
    EXPECT_TRUE(sent[0].contains(QStringLiteral(R"("borrowlist":{})"))) << sent[0].toStdString();
    EXPECT_TRUE(answer->get()->borrowList.isEmpty());
}

TEST_F(ConfigurePlayerPageTest, Pictures)
{
    PlayerSettingsRequest r = seatThree();
    r.borrowList = {{QStringLiteral("Bo"), 50.0}};
    open(r, QSize(1280, 1000));
    TestingSupport::settle();
    savePicture(stack, QStringLiteral("configure_player_wide.png"));
    stack.resize(400, 1200);
    TestingSupport::settle();
    savePicture(stack, QStringLiteral("configure_player_narrow.png"));
    // The first page is closed before opening the locked one, and the test waits for it to finish.
    qobject_cast<ConfigurePlayerState *>(stack.top())->cancelButton()->click();
    ASSERT_TRUE(waitUntil([&] { return answer->done; }));

    PlayerSettingsRequest locked = seatThree();
    locked.eliminated = true;
    locked.individualConfig = false;
    locked.stack = 0;
    open(locked);
    // The stack was left 400 wide by the previous picture, so it is widened again for the locked
    // page's wide picture.
    stack.resize(1280, 1000);
    TestingSupport::settle();
    savePicture(stack, QStringLiteral("configure_player_locked_wide.png"));
    stack.resize(400, 1200);
    TestingSupport::settle();
    savePicture(stack, QStringLiteral("configure_player_locked_narrow.png"));
}

} // namespace
