// The game and player settings pages as the running program opens them: table screens built by the
// composition function, each on a page stack as in the window, on real links to the game-server
// double. The pages are the screen's own (no page port is handed in).

#include "composed_table.h"
#include "management/configure_game_state.h"
#include "management/configure_player_state.h"
#include "management/settings_app_bar.h"
#include "management/settings_button.h"
#include "management/settings_card.h"
#include "management/settings_drop_down.h"
#include "management/settings_number_field.h"
#include "management/settings_switch.h"
#include "table/seat_state.h"
#include "test_support.h"
#include "ui/clock_overlay_dialog.h"
#include "ui/globals.h"
#include "ui/top_notice.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

using Composed::Device;
using TestingSupport::pump;
using TestingSupport::waitUntil;

namespace {

class SettingsPagesComposedTest : public Composed::ComposedTable
{
protected:
    // A cash game's table at the bottom of the window's page stack, as the running program has it.
    SettingsPagesComposedTest()
    {
        gameCode = QStringLiteral("SET001");
        cashGame = true;
        onPageStack = true;
        screenSize = QSize(1280, 820);
    }

    void SetUp() override
    {
        ComposedTable::SetUp();
        // A private game's server as far as settings go: the table's rules hand each device's
        // player settings back to every device, and the game settings go back to every device too.
        answerConfigurations();
    }

    void TearDown() override
    {
        Globals::_hideTopNotice();
        ComposedTable::TearDown();
    }

    // Types into a field as a user does: the field takes the focus, its text is replaced key by key.
    static void type(SettingsNumberField *field, const QString &text)
    {
        field->edit()->setFocus();
        field->edit()->selectAll();
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(field->edit(), &erase);
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(field->edit(), &press);
        }
    }

    static QString notice() { return Globals::currentNotice() ? Globals::currentNotice()->message() : QString(); }
};

TEST_F(SettingsPagesComposedTest, TheOwnSeatsSettingsReachTheServerAndEveryDevicesSeat)
{
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(takeSeat(ava, 1));
    ASSERT_TRUE(takeSeat(bo, 3));

    // The table's "Cashier": the own seat's view opens the page over the table.
    ava.screen->showPlayerSettings();
    auto *page = qobject_cast<ConfigurePlayerState *>(ava.window->top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ava.window->depth(), 2);
    EXPECT_EQ(page->element().seatNrInt, 1);
    EXPECT_EQ(page->buyInField()->text(), QStringLiteral("500"));
    // Bo is the only one to borrow from.
    ASSERT_EQ(page->lenderDropDown()->combo()->count(), 1);
    EXPECT_EQ(page->lenderDropDown()->currentText(), QStringLiteral("Bo"));
    type(page->buyInField(), QStringLiteral("800"));
    type(page->rebuyField(), QStringLiteral("200"));
    type(page->borrowField(), QStringLiteral("50"));
    pump(30);
    saveShot(page, QStringLiteral("player_settings_over_table.png"));
    page->saveButton()->click();

    ASSERT_TRUE(waitUntil([&] { return !server.receivedOfType("config_player").empty(); }));
    EXPECT_EQ(server.receivedOfType("config_player").front().dump(),
              R"({"seatNrInt":1,"type":"config_player","gameCode":"SET001","playerName":"Ava",)"
              R"("borrowlist":{"Bo":50.0},"buyinchips":"800","rebuychips":"200","eliminated":false,)"
              R"("initialbuyin":"500"})");
    EXPECT_EQ(ava.window->depth(), 1);
    EXPECT_EQ(notice(), QStringLiteral("Player configuration saved"));

    // The server hands the settings back: the buy-in and the add-on make 1000 on every device.
    for (Device *d : {&ava, &bo}) {
        ASSERT_TRUE(waitUntil([&] { return d->screen->seat(1)->buyInChips == 1000.0; }));
        EXPECT_EQ(d->screen->seat(1)->initialBuyIn, 800);
        EXPECT_EQ(d->screen->seat(1)->borrowList, (QMap<QString, double>{{QStringLiteral("Bo"), 50.0}}));
        EXPECT_TRUE(d->screen->seatWidget(1)->accessibleText().contains(QStringLiteral("1000")))
            << d->screen->seatWidget(1)->accessibleText().toStdString();
    }

    // The next opening starts from the seat: the loan is on record and counts up.
    ava.screen->showPlayerSettings();
    page = qobject_cast<ConfigurePlayerState *>(ava.window->top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->recordedBorrowLines(), QStringList{QStringLiteral("From Bo: 50.0")});
    EXPECT_EQ(page->buyInField()->text(), QStringLiteral("1000"));
    type(page->borrowField(), QStringLiteral("50"));
    page->borrowField()->edit()->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(page->borrowField()->edit(), &enter);
    ASSERT_TRUE(waitUntil([&] { return server.receivedOfType("config_player").size() == 2; }));
    EXPECT_EQ(server.receivedOfType("config_player").back()["borrowlist"].dump(), R"({"Bo":100.0})");
    ASSERT_TRUE(waitUntil([&] { return bo.screen->seat(1)->borrowList.value(QStringLiteral("Bo")) == 100.0; }));
}

TEST_F(SettingsPagesComposedTest, WithTheLinkDownNothingIsSentAndTheSeatIsUnchanged)
{
    Device &ava = join(QStringLiteral("Ava"));
    ASSERT_TRUE(takeSeat(ava, 2));
    ava.screen->showPlayerSettings();
    auto *page = qobject_cast<ConfigurePlayerState *>(ava.window->top());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->lenderDropDown()->combo()->count() == 0);
    type(page->buyInField(), QStringLiteral("900"));

    server.closeAll();
    ASSERT_TRUE(waitUntil([&] { return !ava.link->isConnected(); }));
    page->saveButton()->click();
    EXPECT_EQ(notice(), QStringLiteral("Not connected to the game server. Please wait a moment and try again."));
    EXPECT_EQ(ava.window->top(), page);
    pump(50);
    EXPECT_TRUE(server.receivedOfType("config_player").empty());
    EXPECT_EQ(ava.screen->seat(2)->buyInChips, 500.0);
    EXPECT_EQ(ava.screen->seat(2)->initialBuyIn, 500);

    // Leaving the page changes nothing either.
    page->cancelButton()->click();
    EXPECT_EQ(ava.window->depth(), 1);
    EXPECT_EQ(ava.screen->seat(2)->buyInChips, 500.0);
}

TEST_F(SettingsPagesComposedTest, APageLeftOverByAClosedTableSendsNothing)
{
    Device &ava = join(QStringLiteral("Ava"));
    ASSERT_TRUE(takeSeat(ava, 2));
    ava.screen->showPlayerSettings();
    QPointer<ConfigurePlayerState> page = qobject_cast<ConfigurePlayerState *>(ava.window->top());
    ASSERT_NE(page, nullptr);
    ava.screen.reset();
    ASSERT_TRUE(page);
    page->saveButton()->click();
    EXPECT_EQ(notice(), QStringLiteral("Not connected to the game server. Please wait a moment and try again."));
    pump(50);
    EXPECT_TRUE(server.receivedOfType("config_player").empty());
}

TEST_F(SettingsPagesComposedTest, TheRebuyPromptOpensTheSeatsSettings)
{
    Device &ava = join(QStringLiteral("Ava"));
    ASSERT_TRUE(takeSeat(ava, 4));
    server.sendTo(ava.connection, {{"type", "rebuy_prompt"}, {"seatNr", 4}});
    ClockOverlayDialog *prompt = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (prompt = ClockOverlayDialog::openOver(ava.screen.get())) != nullptr; }));
    ASSERT_NE(prompt->button(QStringLiteral("Yes")), nullptr);
    prompt->button(QStringLiteral("Yes"))->click();
    auto *page = qobject_cast<ConfigurePlayerState *>(ava.window->top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->element().seatNrInt, 4);
    // Escape is the back arrow: nothing is sent.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(page->rebuyField()->edit(), &escape);
    EXPECT_EQ(ava.window->depth(), 1);
    pump(50);
    EXPECT_TRUE(server.receivedOfType("config_player").empty());
}

TEST_F(SettingsPagesComposedTest, TheEnginePushesTheGameSettingsPageAndItsSaveReachesTheServer)
{
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));

    // The back arrow: nothing is sent, nothing changes.
    ava.screen->configureGameOnpressed2();
    auto *page = qobject_cast<ConfigureGameState *>(ava.window->top());
    ASSERT_NE(page, nullptr);
    page->appBar()->backButton()->click();
    EXPECT_EQ(ava.window->depth(), 1);
    pump(50);
    EXPECT_TRUE(server.receivedOfType("configuration").empty());

    ava.screen->configureGameOnpressed2();
    page = qobject_cast<ConfigureGameState *>(ava.window->top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->cards()[0]->subtitle(), QStringLiteral("Game code: SET001"));
    EXPECT_EQ(page->blindIncreaseDropDown()->currentText(), QStringLiteral("1.5x"));
    EXPECT_EQ(page->intervalDropDown()->currentText(), QStringLiteral("15 min"));
    page->gameModeSwitch()->toggle()->click();                  // tournament
    page->blindIncreaseDropDown()->combo()->setCurrentIndex(2); // 3x
    type(page->startingChipsField(), QStringLiteral("1000"));
    type(page->smallBlindField(), QStringLiteral("25"));
    pump(30);
    saveShot(page, QStringLiteral("game_settings_over_table.png"));
    page->saveButton()->click();

    ASSERT_TRUE(waitUntil([&] { return !server.receivedOfType("configuration").empty(); }));
    EXPECT_EQ(server.receivedOfType("configuration").front().dump(),
              R"({"type":"configuration","gameCode":"SET001","playerName":"Ava","blindIncrease":3.0,)"
              R"("blindIncreaseInterval":15,"startingChips":1000.0,"smallBlind":25,"duration":6,"cashGame":false,)"
              R"("automatically":false,"individualConfig":true,"withCards":true})");
    EXPECT_EQ(ava.window->depth(), 1);
    for (Device *d : {&ava, &bo}) {
        ASSERT_TRUE(waitUntil([&] { return d->screen->widget().smallBlind == 25; }));
        EXPECT_EQ(d->screen->widget().startingChips, 1000.0);
        EXPECT_FALSE(d->screen->widget().cashGame);
        EXPECT_EQ(d->screen->seat(5)->buyInChips, 1000.0);
    }
    // The standard buy-in is chips: the table's buy-in money stays what it was.
    EXPECT_EQ(ava.screen->widget().buyIn, 20.0);
}

} // namespace
