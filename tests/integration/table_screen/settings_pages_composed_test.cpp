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
#include "picture_support.h"
#include "table/seat_state.h"
#include "test_support.h"
#include "ui/clock_overlay_dialog.h"
#include "ui/globals.h"
#include "ui/top_notice.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

using Composed::Device;
using TestingSupport::DrawnTexts;
using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

// Chooses the entry named `entry` of a drop-down as a screen reader does: the list's child of that
// name, pressed.
bool pressEntryOf(QComboBox *combo, const QString &entry)
{
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(combo);
    for (int i = 0; list && i < list->childCount(); ++i) {
        QAccessibleInterface *child = list->child(i);
        if (child && child->text(QAccessible::Name) == entry && child->actionInterface()) {
            child->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            return true;
        }
    }
    return false;
}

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

    // The ways into a number field other than its keys: an accessibility client sets the field's
    // value, replaces its text or inserts into it, or the user pastes over it.
    struct Way
    {
        const char *name;
        void (*enter)(QLineEdit *edit, const QString &text);
    };
    static inline const Way kWays[] = {
        {"accessible value",
         [](QLineEdit *e, const QString &t) {
             QAccessible::queryAccessibleInterface(e)->setText(QAccessible::Value, t);
         }},
        {"accessible replace",
         [](QLineEdit *e, const QString &t) {
             QAccessible::queryAccessibleInterface(e)->editableTextInterface()->replaceText(0, int(e->text().size()),
                                                                                            t);
         }},
        {"accessible insert",
         [](QLineEdit *e, const QString &t) {
             QAccessible::queryAccessibleInterface(e)->editableTextInterface()->insertText(0, t);
         }},
        {"paste",
         [](QLineEdit *e, const QString &t) {
             QApplication::clipboard()->setText(t);
             e->selectAll();
             e->paste();
         }},
    };

    // Texts outside every field's rule (whole numbers from 0 with at most 9 digits), each entered every
    // way: the field keeps what it held and shows its error.
    static ::testing::AssertionResult refusesFromOutside(SettingsNumberField *field)
    {
        const QString held = field->text();
        for (const Way &way : kWays) {
            for (const QString &text : {QStringLiteral("-500"), QStringLiteral("1e18"), QStringLiteral("12.5"),
                                        QStringLiteral(" 80"), QStringLiteral("1234567890")}) {
                field->setError(QString());
                way.enter(field->edit(), text);
                if (field->text() != held || field->error() != SettingsNumberField::rangeError(9))
                    return ::testing::AssertionFailure()
                           << field->label().toStdString() << ", " << way.name << " \"" << text.toStdString()
                           << "\": holds \"" << field->text().toStdString() << "\", says \""
                           << field->error().toStdString() << "\"";
            }
        }
        field->setError(QString());
        return ::testing::AssertionSuccess();
    }
};

TEST_F(SettingsPagesComposedTest, TheOwnSeatsSettingsReachTheServerAndEveryDevicesSeat)
{
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(takeSeat(ava, 1));
    ASSERT_TRUE(takeSeat(bo, 3));

    // The table's "Cashier": the own seat's view opens the page over the table.
    TestDoubles::internals(*ava.screen).showPlayerSettings();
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
    settle();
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
    TestDoubles::internals(*ava.screen).showPlayerSettings();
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
    TestDoubles::internals(*ava.screen).showPlayerSettings();
    auto *page = qobject_cast<ConfigurePlayerState *>(ava.window->top());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->lenderDropDown()->combo()->count() == 0);
    type(page->buyInField(), QStringLiteral("900"));

    server.closeAll();
    ASSERT_TRUE(waitUntil([&] { return !ava.link->isConnected(); }));
    page->saveButton()->click();
    EXPECT_EQ(notice(), QStringLiteral("Not connected to the game server. Please wait a moment and try again."));
    EXPECT_EQ(ava.window->top(), page);
    settle();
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
    TestDoubles::internals(*ava.screen).showPlayerSettings();
    QPointer<ConfigurePlayerState> page = qobject_cast<ConfigurePlayerState *>(ava.window->top());
    ASSERT_NE(page, nullptr);
    ava.screen.reset();
    ASSERT_TRUE(page);
    page->saveButton()->click();
    EXPECT_EQ(notice(), QStringLiteral("Not connected to the game server. Please wait a moment and try again."));
    settle();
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
    ASSERT_TRUE(waitSentArrived(server, *ava.link, ava.connection));
    EXPECT_TRUE(server.receivedOfType("config_player").empty());
}

TEST_F(SettingsPagesComposedTest, TheEnginePushesTheGameSettingsPageAndItsSaveReachesTheServer)
{
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));

    // The back arrow: nothing is sent, nothing changes.
    TestDoubles::internals(*ava.screen).configureGameOnpressed2();
    auto *page = qobject_cast<ConfigureGameState *>(ava.window->top());
    ASSERT_NE(page, nullptr);
    page->appBar()->backButton()->click();
    EXPECT_EQ(ava.window->depth(), 1);
    ASSERT_TRUE(waitSentArrived(server, *ava.link, ava.connection));
    EXPECT_TRUE(server.receivedOfType("configuration").empty());

    TestDoubles::internals(*ava.screen).configureGameOnpressed2();
    page = qobject_cast<ConfigureGameState *>(ava.window->top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->cards()[0]->subtitle(), QStringLiteral("Game code: SET001"));
    EXPECT_EQ(page->blindIncreaseDropDown()->currentText(), QStringLiteral("1.5x"));
    EXPECT_EQ(page->intervalDropDown()->currentText(), QStringLiteral("15 min"));
    page->gameModeSwitch()->toggle()->click();                  // tournament
    page->blindIncreaseDropDown()->combo()->setCurrentIndex(2); // 3x
    type(page->startingChipsField(), QStringLiteral("1000"));
    type(page->smallBlindField(), QStringLiteral("25"));
    settle();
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

// Number fields take from an accessibility client or a paste only what they take from the keys:
// "-500", "1e18", a fraction or a tenth digit is refused with the field's error, and the page saves
// and sends what the fields held. A whole number within the range comes in any way.
TEST_F(SettingsPagesComposedTest, NumberFieldsTakeOnlyWholeNumbersWhicheverWayTheyCome)
{
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(takeSeat(ava, 1));
    ASSERT_TRUE(takeSeat(bo, 3));

    TestDoubles::internals(*ava.screen).showPlayerSettings();
    auto *player = qobject_cast<ConfigurePlayerState *>(ava.window->top());
    ASSERT_NE(player, nullptr);
    for (SettingsNumberField *field : {player->buyInField(), player->rebuyField(), player->borrowField()})
        EXPECT_TRUE(refusesFromOutside(field));
    kWays[1].enter(player->buyInField()->edit(), QStringLiteral("800"));
    kWays[3].enter(player->borrowField()->edit(), QStringLiteral("999999999"));
    EXPECT_EQ(player->buyInField()->text(), QStringLiteral("800"));
    EXPECT_TRUE(player->buyInField()->error().isEmpty());
    kWays[0].enter(player->rebuyField()->edit(), QStringLiteral("1e18"));
    settle();
    saveShot(player, QStringLiteral("player_settings_refused_paste.png"));
    player->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !server.receivedOfType("config_player").empty(); }));
    EXPECT_EQ(server.receivedOfType("config_player").front().dump(),
              R"({"seatNrInt":1,"type":"config_player","gameCode":"SET001","playerName":"Ava",)"
              R"("borrowlist":{"Bo":999999999.0},"buyinchips":"800","rebuychips":"0","eliminated":false,)"
              R"("initialbuyin":"500"})");
    ASSERT_TRUE(waitUntil([&] { return bo.screen->seat(1)->buyInChips == 800.0; }));

    TestDoubles::internals(*ava.screen).configureGameOnpressed2();
    auto *game = qobject_cast<ConfigureGameState *>(ava.window->top());
    ASSERT_NE(game, nullptr);
    game->autoStopSwitch()->toggle()->click();
    for (SettingsNumberField *field : {game->startingChipsField(), game->smallBlindField(), game->durationField()})
        EXPECT_TRUE(refusesFromOutside(field));
    kWays[2].enter(game->smallBlindField()->edit(), QStringLiteral("2"));
    EXPECT_EQ(game->smallBlindField()->text(), QStringLiteral("22"));
    game->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !server.receivedOfType("configuration").empty(); }));
    const GameServerDouble::Json sent = server.receivedOfType("configuration").front();
    EXPECT_EQ(sent["startingChips"].dump(), "500.0");
    EXPECT_EQ(sent["smallBlind"].dump(), "22");
    EXPECT_EQ(sent["duration"].dump(), "6");
}

// A locked buy-in takes nothing from an accessibility client either, not even a whole number.
TEST_F(SettingsPagesComposedTest, ALockedBuyInTakesNothingFromOutsideTheKeyboard)
{
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(seatAndStart(ava, bo));
    TestDoubles::internals(*ava.screen).showPlayerSettings();
    auto *page = qobject_cast<ConfigurePlayerState *>(ava.window->top());
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->buyInField()->isEditable());
    for (const Way &way : kWays) {
        way.enter(page->buyInField()->edit(), QStringLiteral("5000"));
        EXPECT_EQ(page->buyInField()->text(), QStringLiteral("500")) << way.name;
    }
}

// A refused text leaves its red line and its description with the next text the field takes, in
// whichever way that comes; the lender list is chosen through a screen reader, says what it shows
// and cuts a long name at its end.
TEST_F(SettingsPagesComposedTest, ARefusalGoesWithAnyAcceptedTextAndTheLenderIsChosenThroughAccessibility)
{
    const QString longName = QStringLiteral("Maximiliana Bartholomew-Featherstonehaugh the Third");
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(takeSeat(ava, 1));
    ASSERT_TRUE(takeSeat(bo, 3));
    ASSERT_TRUE(seatElsewhere(5, longName));
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(5)->occupied; }));

    TestDoubles::internals(*ava.screen).showPlayerSettings();
    auto *page = qobject_cast<ConfigurePlayerState *>(ava.window->top());
    ASSERT_NE(page, nullptr);
    SettingsNumberField *borrow = page->borrowField();
    QAccessibleInterface *edit = QAccessible::queryAccessibleInterface(borrow->edit());
    const QString note = QStringLiteral("0 = no new borrow entry");
    struct Accepted
    {
        const char *way;
        std::function<void()> enter;
    };
    const Accepted accepted[] = {
        {"accessible value", [&] { kWays[0].enter(borrow->edit(), QStringLiteral("70")); }},
        {"accessible replace", [&] { kWays[1].enter(borrow->edit(), QStringLiteral("60")); }},
        {"accessible insert", [&] { kWays[2].enter(borrow->edit(), QStringLiteral("1")); }},
        {"paste", [&] { kWays[3].enter(borrow->edit(), QStringLiteral("40")); }},
        {"keys", [&] { type(borrow, QStringLiteral("30")); }},
    };
    for (const Accepted &a : accepted) {
        SCOPED_TRACE(a.way);
        kWays[0].enter(borrow->edit(), QStringLiteral("-5"));
        ASSERT_EQ(borrow->error(), SettingsNumberField::rangeError(9));
        ASSERT_EQ(edit->text(QAccessible::Description), SettingsNumberField::rangeError(9));
        const QString before = borrow->text();
        a.enter();
        EXPECT_NE(borrow->text(), before);
        EXPECT_TRUE(borrow->error().isEmpty()) << borrow->error().toStdString();
        EXPECT_FALSE(borrow->errorLine()->isVisible());
        EXPECT_EQ(edit->text(QAccessible::Description), note);
    }
    EXPECT_EQ(borrow->text(), QStringLiteral("30"));

    QComboBox *lenders = page->lenderDropDown()->combo();
    ASSERT_EQ(lenders->count(), 2);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(lenders);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("From player"));
    const QString first = lenders->currentText();
    const QString other = first == longName ? QStringLiteral("Bo") : longName;
    EXPECT_EQ(list->text(QAccessible::Description), first);
    ASSERT_TRUE(pressEntryOf(lenders, other)) << "no entry to press";
    EXPECT_EQ(lenders->currentText(), other);
    EXPECT_EQ(list->text(QAccessible::Value), other);
    EXPECT_EQ(list->text(QAccessible::Description), other);

    // The open list draws the long name cut at its end.
    lenders->showPopup();
    QAbstractItemView *view = lenders->view();
    ASSERT_TRUE(waitUntil([&] { return view->isVisible(); }));
    DrawnTexts drawn(view->viewport()->size());
    view->viewport()->render(&drawn);
    lenders->hidePopup();
    QString shown;
    for (const QString &t : drawn.texts())
        if (t.startsWith(QStringLiteral("Maxi")))
            shown = t;
    ASSERT_FALSE(shown.isEmpty()) << drawn.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)) && longName.startsWith(shown.chopped(1))) << shown.toStdString();

    page->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !server.receivedOfType("config_player").empty(); }));
    EXPECT_EQ(server.receivedOfType("config_player").front()["borrowlist"],
              GameServerDouble::Json::object({{other.toStdString(), 30.0}}));
}

} // namespace
