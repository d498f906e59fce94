// The game settings page on the offscreen screen: its sections, the tournament section, the
// automatic stop's duration field, its refusals, the back arrow, and filling and saving it with the
// keyboard alone.
#include "management/configure_game_state.h"
#include "management/settings_app_bar.h"
#include "management/settings_button.h"
#include "management/settings_card.h"
#include "management/settings_drop_down.h"
#include "management/settings_number_field.h"
#include "management/settings_switch.h"
#include "manual_clock.h"
#include "run_task.h"
#include "settings_pages_support.h"
#include "test_support.h"
#include "ui/globals.h"
#include "ui/lobby/lobby_background.h"
#include "ui/navigation_stack.h"
#include "ui/top_notice.h"
#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>

using namespace SettingsPagesSupport;
using TestingSupport::waitUntil;

namespace {

class ConfigureGamePageTest : public ::testing::Test
{
protected:
    // Hides any top notice still showing after a refusal or save, so it cannot leak into the next
    // test's notice() checks.
    void TearDown() override { Globals::_hideTopNotice(); }

    // Opens the page over a table the way the engine does and keeps the pending answer.
    ConfigureGameState *open(QSize size = QSize(1280, 900), const QString &gameCode = QStringLiteral("AB12"))
    {
        // The stack is shown only on the first call, so a second open() in the same test (after
        // the first page was closed) reuses the already-shown stack at its current size.
        if (stack.depth() == 0)
            showStack(stack, size);
        GameSettingsRequest request;
        request.gameCode = gameCode;
        request.withCards = true;
        // start() runs the page's task and hands back a shared outcome; tests poll answer->done
        // and read answer->get(), where an empty optional means the page was left without saving.
        answer = TestingSupport::start(openConfigureGame(&stack, request));
        // The new page is the top of the stack; the cast yields nullptr if something else is on
        // top, which the first test guards with ASSERT_NE.
        return qobject_cast<ConfigureGameState *>(stack.top());
    }

    // Returns an empty string when no notice is up, so a check against a refusal text fails
    // cleanly instead of dereferencing null.
    static QString notice() { return Globals::currentNotice() ? Globals::currentNotice()->message() : QString(); }

    // Notices expire on this manual clock, so a notice stays up until the test advances it, as the
    // refusal test does with 3000 ms.
    ScopedManualClock time;
    NavigationStack stack;
    // Reassigned by every open(), so after a second open() the checks see only the latest page's
    // outcome.
    std::shared_ptr<TestingSupport::TaskOutcome<std::optional<ResultData>>> answer;
};

TEST_F(ConfigureGamePageTest, ShowsItsSectionsInOrderOverTheTable)
{
    ConfigureGameState *page = open();
    ASSERT_NE(page, nullptr);
    // Depth 2: the table from showStack plus the configure page pushed over it.
    EXPECT_EQ(stack.depth(), 2);
    EXPECT_EQ(page->appBar()->title(), QStringLiteral("Configure Game"));
    QStringList headings;
    for (SettingsCard *card : page->cards())
        headings.append(card->heading());
    EXPECT_EQ(headings, (QStringList{"Overview", "Play Mode", "Players And Chips", "Tournament Blinds", "Auto Stop"}));
    EXPECT_EQ(page->cards()[0]->subtitle(), QStringLiteral("Game code: AB12"));
    // A cash game at first: no tournament section.
    EXPECT_FALSE(page->tournamentCard()->isVisible());
    EXPECT_EQ(page->cardsSwitch()->title(), QStringLiteral("In-app cards"));
    EXPECT_EQ(page->gameModeSwitch()->title(), QStringLiteral("Cash game"));
    EXPECT_EQ(page->individualSwitch()->title(), QStringLiteral("Individual rebuys enabled"));
    EXPECT_EQ(page->autoStopSwitch()->title(), QStringLiteral("Auto-stop disabled"));
    // Starting defaults of a fresh page: 500 chips, small blind 2, a 6-hour auto-stop duration.
    EXPECT_EQ(page->startingChipsField()->text(), QStringLiteral("500"));
    EXPECT_EQ(page->smallBlindField()->text(), QStringLiteral("2"));
    EXPECT_EQ(page->durationField()->text(), QStringLiteral("6"));
    // The column is at most 575 wide and centred on a wide window, over the picture.
    const QRect column = page->column()->geometry();
    EXPECT_LE(column.width(), ConfigureGameState::kMaxWidth);
    // 1280 wide counts as wide, so the column is capped at kMaxWidth and the background shows its
    // picture; the 420-wide test expects the opposite for both.
    EXPECT_TRUE(page->isWide());
    EXPECT_TRUE(page->background()->showsPicture());
    // "Save Configuration" sits at the bottom centre, outside the scrolling column.
    const QPoint saveCentre = page->saveButton()->mapTo(page, page->saveButton()->rect().center());
    // Mapped into page coordinates so the button's centre can be compared with half the page
    // width, allowing 2 pixels for rounding.
    EXPECT_NEAR(saveCentre.x(), page->width() / 2, 2);
    // The button's centre lies below the scroll area's bottom, and the next check confirms it is
    // not inside the scroll area, so it stays visible however long the column gets.
    EXPECT_GT(saveCentre.y(), page->scrollArea()->geometry().bottom());
    EXPECT_FALSE(page->scrollArea()->isAncestorOf(page->saveButton()));
}

TEST_F(ConfigureGamePageTest, WithoutAGameCodeTheOverviewInvitesToSetUp)
{
    ConfigureGameState *page = open(QSize(420, 800), QString());
    EXPECT_EQ(page->cards()[0]->subtitle(), QStringLiteral("Set up how this game should play before you start."));
    EXPECT_FALSE(page->isWide());
    EXPECT_FALSE(page->background()->showsPicture());
}

TEST_F(ConfigureGamePageTest, TheTournamentSectionShowsHidesAndKeepsItsChoice)
{
    ConfigureGameState *page = open();
    // Clicking the mode switch flips cash to tournament and reveals the tournament card with its
    // defaults of 1.5x every 15 min.
    page->gameModeSwitch()->toggle()->click();
    EXPECT_EQ(page->gameModeSwitch()->title(), QStringLiteral("Tournament"));
    EXPECT_EQ(page->gameModeSwitch()->subtitle(),
              QStringLiteral("Blinds increase over time based on your tournament settings."));
    ASSERT_TRUE(page->tournamentCard()->isVisible());
    EXPECT_EQ(page->blindIncreaseDropDown()->currentText(), QStringLiteral("1.5x"));
    EXPECT_EQ(page->intervalDropDown()->currentText(), QStringLiteral("15 min"));
    // Picks are made on the combo boxes themselves; the page's element() must follow them at once,
    // as the next two checks show.
    page->blindIncreaseDropDown()->combo()->setCurrentIndex(3); // "4x", as a user's pick
    page->intervalDropDown()->combo()->setCurrentIndex(6);      // "40 min"
    EXPECT_EQ(page->element().selectedBlindIncrease, QStringLiteral("4x"));
    EXPECT_EQ(page->element().selectedInterval, QStringLiteral("40 min"));

    // Switching back to cash hides the tournament card but keeps the picks: the save below still
    // carries 4.0 and 40 even though cashGame is true.
    page->gameModeSwitch()->toggle()->click();
    EXPECT_FALSE(page->tournamentCard()->isVisible());
    page->saveButton()->click();
    // Saving completes the task asynchronously, so the test waits for the outcome before reading
    // it.
    ASSERT_TRUE(waitUntil([&] { return answer->done; }));
    const std::optional<ResultData> &saved = answer->get();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->cashGame);
    EXPECT_EQ(saved->blindIncrease, 4.0);
    EXPECT_EQ(saved->blindIncreaseInterval, 40);
    // After saving, the page has been popped, leaving only the table.
    EXPECT_EQ(stack.depth(), 1);
}

TEST_F(ConfigureGamePageTest, TheDurationIsDimmedAndInertWhileAutoStopIsOff)
{
    ConfigureGameState *page = open();
    SettingsNumberField *duration = page->durationField();
    // While auto-stop is off the duration field is dimmed through an opacity effect; once
    // auto-stop is on the effect is removed entirely (nullptr), not just set to full opacity.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(duration->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.55);
    EXPECT_FALSE(duration->isEditable());
    // NoFocus keeps the inert field out of the Tab chain, which the keyboard test relies on only
    // after auto-stop is switched on.
    EXPECT_EQ(duration->edit()->focusPolicy(), Qt::NoFocus);

    page->autoStopSwitch()->toggle()->click();
    EXPECT_EQ(page->autoStopSwitch()->title(), QStringLiteral("Auto-stop enabled"));
    EXPECT_EQ(duration->graphicsEffect(), nullptr);
    EXPECT_TRUE(duration->isEditable());
}

TEST_F(ConfigureGamePageTest, ARefusalShowsTheNoticeAndARedLineUntilTheFieldIsEdited)
{
    ConfigureGameState *page = open();
    page->startingChipsField()->edit()->setFocus();
    // A starting chips value of 0 is refused on save; the page stays open (depth 2) and the task
    // is not finished.
    typeText(QStringLiteral("0"));
    page->saveButton()->click();
    const QString refusal = QStringLiteral("Use values above 0 for standard buy-in and small blind.");
    EXPECT_EQ(notice(), refusal);
    EXPECT_EQ(page->startingChipsField()->error(), refusal);
    EXPECT_TRUE(page->startingChipsField()->errorLine()->isVisible());
    // Only the offending field carries the red line; the small blind, still at its default 2, has
    // no error.
    EXPECT_TRUE(page->smallBlindField()->error().isEmpty());
    EXPECT_EQ(stack.depth(), 2);
    EXPECT_FALSE(answer->done);
    // The notice goes after its 3 seconds; the line stays until the field is edited.
    time.clock.advance(3000);
    ASSERT_TRUE(waitUntil([&] { return Globals::currentNotice() == nullptr; }));
    EXPECT_EQ(page->startingChipsField()->error(), refusal);
    // Any typing in the field clears its error, here with 750 as the new value.
    typeText(QStringLiteral("750"));
    EXPECT_TRUE(page->startingChipsField()->error().isEmpty());

    // The duration check applies only with auto-stop on, so the switch is turned on first; with it
    // off, a 0 duration would not be refused by this check.
    page->autoStopSwitch()->toggle()->click();
    page->durationField()->edit()->setFocus();
    typeText(QStringLiteral("0"));
    page->saveButton()->click();
    const QString durationRefusal = QStringLiteral("Duration must be above 0 when auto-stop is enabled.");
    EXPECT_EQ(notice(), durationRefusal);
    EXPECT_EQ(page->durationField()->error(), durationRefusal);
    EXPECT_FALSE(answer->done);
}

TEST_F(ConfigureGamePageTest, NumberFieldsTakeNineDigitsAtMost)
{
    ConfigureGameState *page = open();
    page->smallBlindField()->edit()->setFocus();
    // Non-digits are dropped and input stops at nine digits: from 1234567890123 only 123456789 is
    // kept.
    typeText(QStringLiteral("12x34567890123"));
    EXPECT_EQ(page->smallBlindField()->text(), QStringLiteral("123456789"));
}

TEST_F(ConfigureGamePageTest, TheBackArrowAndEscapeReturnNothing)
{
    ConfigureGameState *page = open();
    page->startingChipsField()->edit()->setFocus();
    typeText(QStringLiteral("900"));
    // The back arrow discards the typed 900: the outcome is an empty optional rather than saved
    // values.
    page->appBar()->backButton()->click();
    ASSERT_TRUE(waitUntil([&] { return answer->done; }));
    EXPECT_FALSE(answer->get());
    EXPECT_EQ(stack.depth(), 1);

    // The stack is back to depth 1, so this opens a fresh page over the same table.
    open();
    // Escape has the same effect as the back arrow.
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return answer->done; }));
    EXPECT_FALSE(answer->get());
    EXPECT_EQ(stack.depth(), 1);
}

TEST_F(ConfigureGamePageTest, FilledAndSavedWithTheKeyboardAlone)
{
    ConfigureGameState *page = open();
    // The page opens with the focus on its first switch.
    ASSERT_EQ(focused(), page->cardsSwitch()->toggle());
    // Space flips the switch from in-app to real cards, and the switch's accessible name follows
    // its new title.
    key(Qt::Key_Space); // real cards
    EXPECT_EQ(page->cardsSwitch()->title(), QStringLiteral("Real cards"));
    EXPECT_EQ(accessibleName(focused()), QStringLiteral("Real cards"));
    tab();
    ASSERT_EQ(focused(), page->gameModeSwitch()->toggle());
    // Turning tournament on here puts the two drop-downs into the Tab chain before auto-stop.
    key(Qt::Key_Space); // tournament
    tab();
    ASSERT_EQ(focused(), page->individualSwitch()->toggle());
    tab();
    ASSERT_EQ(focused(), page->startingChipsField()->edit());
    EXPECT_EQ(accessibleName(focused()), QStringLiteral("Standard buy-in amount"));
    typeText(QStringLiteral("1000"));
    tab();
    ASSERT_EQ(focused(), page->smallBlindField()->edit());
    typeText(QStringLiteral("25"));
    tab();
    ASSERT_EQ(focused(), page->blindIncreaseDropDown()->combo());
    EXPECT_EQ(accessibleName(focused()), QStringLiteral("Blind increase"));
    // One step down from the 1.5x default selects 2x, saved as 2.0.
    key(Qt::Key_Down); // 2x
    tab();
    ASSERT_EQ(focused(), page->intervalDropDown()->combo());
    // One step down from 15 min selects 20 min, saved as 20.
    key(Qt::Key_Down); // 20 min
    tab();
    ASSERT_EQ(focused(), page->autoStopSwitch()->toggle());
    // Auto-stop must be on before Tab, or the duration field would be skipped as unfocusable.
    key(Qt::Key_Space);
    tab();
    ASSERT_EQ(focused(), page->durationField()->edit());
    typeText(QStringLiteral("3"));
    tab();
    ASSERT_EQ(focused(), page->saveButton());
    EXPECT_EQ(accessibleName(focused()), QStringLiteral("Save Configuration"));
    // Enter in a field saves.
    page->durationField()->edit()->setFocus();
    key(Qt::Key_Return);

    ASSERT_TRUE(waitUntil([&] { return answer->done; }));
    const std::optional<ResultData> &saved = answer->get();
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->withCards);
    EXPECT_FALSE(saved->cashGame);
    EXPECT_TRUE(saved->individualConfig);
    // Both the starting chips and the standard buy-in carry the single buy-in field's 1000.
    EXPECT_EQ(saved->startingChips, 1000.0);
    EXPECT_EQ(saved->standardBuyIn, 1000.0);
    EXPECT_EQ(saved->smallBlind, 25);
    EXPECT_EQ(saved->blindIncrease, 2.0);
    EXPECT_EQ(saved->blindIncreaseInterval, 20);
    EXPECT_TRUE(saved->automatically);
    // The typed 3 replaces the default duration of 6.
    EXPECT_EQ(saved->duration, 3);
    EXPECT_EQ(stack.depth(), 1);
}

TEST_F(ConfigureGamePageTest, EveryControlCarriesItsVisibleText)
{
    ConfigureGameState *page = open();
    EXPECT_EQ(accessibleName(page->appBar()->backButton()), QStringLiteral("Back"));
    EXPECT_EQ(accessibleName(page->cardsSwitch()->toggle()), page->cardsSwitch()->title());
    // The accessible name tracks the switch's current title, here its off state.
    EXPECT_EQ(accessibleName(page->autoStopSwitch()->toggle()), QStringLiteral("Auto-stop disabled"));
    EXPECT_EQ(accessibleName(page->smallBlindField()->edit()), QStringLiteral("Starting small blind"));
    EXPECT_EQ(accessibleName(page->durationField()->edit()), QStringLiteral("Duration (hours)"));
    EXPECT_EQ(accessibleName(page->intervalDropDown()->combo()), QStringLiteral("Blind interval"));
    // The drop-down's shown entry is its value.
    QAccessibleInterface *interval = QAccessible::queryAccessibleInterface(page->intervalDropDown()->combo());
    ASSERT_NE(interval, nullptr);
    EXPECT_EQ(interval->role(), QAccessible::ComboBox);
    // The combo's accessible value is the entry it shows, the 15 min default.
    EXPECT_EQ(interval->text(QAccessible::Value), QStringLiteral("15 min"));
}

TEST_F(ConfigureGamePageTest, Pictures)
{
    // A taller window so the page fits with both the tournament and the auto-stop sections open.
    ConfigureGameState *page = open(QSize(1280, 1100));
    page->gameModeSwitch()->toggle()->click();
    page->autoStopSwitch()->toggle()->click();
    TestingSupport::settle();
    savePicture(stack, QStringLiteral("configure_game_wide.png"));
    // At 400 wide the page switches to its narrow layout before the second picture.
    stack.resize(400, 1500);
    TestingSupport::settle();
    EXPECT_FALSE(page->isWide());
    savePicture(stack, QStringLiteral("configure_game_narrow.png"));
    page->startingChipsField()->edit()->setFocus();
    // A refused save (0 chips) is pictured with its notice and red line.
    typeText(QStringLiteral("0"));
    page->saveButton()->click();
    TestingSupport::settle();
    savePicture(stack, QStringLiteral("configure_game_refused.png"));
}

} // namespace
