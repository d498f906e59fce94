// The start panel over the private home table, as the running program builds it, on a real link to
// the game-server double: its pages and their controls, Enter and Escape, the notices that refuse a
// request on screen, creating a game until the panel slides away, the cards switch, the help
// bubbles on the manual clock, the sign-in box's height, and Tab through every control.

#include "start_panel_support.h"
#include "startup/create_game_state.h"
#include "startup/start_panel_help_bubble.h"
#include "startup/start_panel_placement.h"
#include "startup/start_panel_screen.h"
#include "table/seat_shared_values.h"
#include "table/seat_state.h"
#include "test_support.h"
#include "ui/clock_overlay_dialog.h"
#include "ui/globals.h"
#include "ui/lobby/lobby_switch.h"
#include "ui/lobby/luxury_lobby_action_button.h"
#include "ui/lobby/luxury_lobby_footer.h"
#include "ui/lobby/luxury_lobby_footer_link.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

using Json = GameServerDouble::Json;
using StartPanelSupport::accessibleName;
using StartPanelSupport::click;
using StartPanelSupport::Device;
using StartPanelSupport::noticeText;
using StartPanelSupport::pressKey;
using StartPanelSupport::savePicture;
using TestingSupport::settle;
using TestingSupport::waitUntil;
using Page = StartPanelScreen::Page;

namespace {

class StartPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartPanelPlacement::setAnimationsEnabled(false);
        SeatState::setAnimationsEnabled(false);
        SeatValues::setSeatRequestInFlight(false);
        // Nothing stored is restored over these screens.
        CreateGameState::setInitialPrefsLoaded(true);
        CreateGameState::gameCodeController().set(QString());
        CreateGameState::playerNameController().set(QString());
        CreateGameState::_formMode.clear();
        ASSERT_TRUE(server.listen());
    }

    void TearDown() override
    {
        Globals::_hideTopNotice();
        device.screen.reset();
        StartPanelPlacement::setAnimationsEnabled(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The home table with its start panel come into view, the link up unless asked otherwise.
    void open(bool connected = true, QSize size = QSize(1280, 720), bool untilPanelShown = true)
    {
        device.link = std::make_unique<WebSocketManager>(server.url(), time.clock);
        if (connected) {
            device.link->establishConnection();
            ASSERT_TRUE(waitUntil([&] { return device.link->isConnected(); }));
        }
        TableScreenPorts ports = StartPanelSupport::portsFor(device, time.clock);
        ports.publicSignIn = signIn;
        device.screen.reset(buildHomeTableScreen(std::move(ports)));
        device.screen->resize(size);
        device.screen->show();
        device.screen->activateWindow();
        QApplication::setActiveWindow(device.screen.get());
        settle();
        if (!untilPanelShown)
            return;
        time.clock.advance(ChipsTableStateBackend::kStartPanelDelayMs);
        settle();
    }

    StartPanelScreen &panel() const { return *startPanelScreenOf(device.screen.get()); }
    CreateGameState &state() const { return *startPanelStateOf(device.screen.get()); }

    // Presses a page's action button by its title.
    void press(const QString &title)
    {
        LuxuryLobbyActionButton *b = panel().button(title);
        ASSERT_NE(b, nullptr) << title.toStdString();
        click(b);
        settle();
    }

    QString subtitle() const
    {
        auto *label = panel().findChild<QLabel *>(QStringLiteral("startPanelSubtitle"));
        return label ? label->text() : QString();
    }

    int received(const std::string &type) const { return int(server.receivedOfType(type).size()); }

    // Every frame the client sent has reached the double: before a check that none of a type went.
    bool sentArrived() const { return waitSentArrived(server, *device.link); }

    ScopedManualClock time;
    GameServerDouble server;
    Device device;
    std::shared_ptr<StartPanelSupport::FakeSignIn> signIn = std::make_shared<StartPanelSupport::FakeSignIn>();
};

TEST_F(StartPanelTest, RestsAtTheBottomEdgeAndTakesTheFocus)
{
    open();
    StartPanelScreen &p = panel();
    ASSERT_TRUE(p.isVisible());
    EXPECT_EQ(p.page(), Page::chooser);
    // A wide screen: centred, the frame 400 wide, resting on the bottom edge.
    EXPECT_EQ(p.geometry().bottom() + 1, 720);
    EXPECT_EQ(p.width(), 424);
    EXPECT_EQ(p.geometry().center().x(), 640 - 1);
    EXPECT_EQ(QApplication::focusWidget(), &p);
    savePicture(device.screen.get(), QStringLiteral("chooser_1280x720"));

    // A narrow window: the whole width.
    device.screen->resize(420, 820);
    settle();
    EXPECT_EQ(p.width(), 420);
    EXPECT_EQ(p.geometry().bottom() + 1, 820);
    savePicture(device.screen.get(), QStringLiteral("chooser_narrow"));
}

TEST_F(StartPanelTest, ADialogOverTheWindowKeepsTheKeyboardUntilItIsAnswered)
{
    // The shortcut offer comes up before the panel has slid into view.
    open(true, QSize(1280, 720), false);
    ClockOverlayDialog *dialog =
        ClockOverlayDialog::open(device.screen.get(), QStringLiteral("Desktop shortcut"), QStringLiteral("?"), nullptr,
                                 {{QStringLiteral("Not now"), 0, false, false}}, true, [](int) {});
    time.clock.advance(ChipsTableStateBackend::kStartPanelDelayMs);
    settle();
    StartPanelScreen &p = panel();
    ASSERT_TRUE(p.isVisible());
    // The dialog's own button, not the barrier over the window.
    EXPECT_EQ(QApplication::focusWidget(), dialog->button(QStringLiteral("Not now")));
    pressKey(dialog, Qt::Key_Return);
    EXPECT_EQ(p.page(), Page::chooser);
    EXPECT_EQ(Globals::currentNotice(), nullptr);
    click(dialog->button(QStringLiteral("Not now")));
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), &p);
}

TEST_F(StartPanelTest, PlayOnlineOpensTheLobbyForASignedInPlayerElseTheSignInPage)
{
    const struct
    {
        const char *what;
        bool signedIn;
        bool restoreSignsIn;
        int lobbies;
        Page page;
        int restores;
    } cases[] = {
        {"signed in", true, false, 1, Page::chooser, 0},
        {"signed in again by the restore", false, true, 1, Page::chooser, 1},
        {"nobody to restore", false, false, 0, Page::signIn, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        signIn->signedIn = c.signedIn;
        signIn->restoreSignsIn = c.restoreSignsIn;
        signIn->restores = 0;
        open();
        int lobbies = 0;
        state().widget().openPublicGames = [&lobbies] { ++lobbies; };
        press(QStringLiteral("Play online"));
        settle();
        EXPECT_EQ(lobbies, c.lobbies);
        EXPECT_EQ(panel().page(), c.page);
        EXPECT_EQ(signIn->restores, c.restores);
        device.screen.reset();
    }
}

TEST_F(StartPanelTest, PagesFollowTheirControlsAndEscapeGoesBack)
{
    open();
    StartPanelScreen &p = panel();
    press(QStringLiteral("Private games"));
    ASSERT_EQ(p.page(), Page::privateGames);
    EXPECT_EQ(subtitle(), QStringLiteral("Welcome"));
    ASSERT_NE(p.backButton(), nullptr);
    ASSERT_NE(p.infoButton(), nullptr);
    EXPECT_EQ(p.backButton()->toolTip(), QStringLiteral("Back"));
    EXPECT_EQ(p.infoButton()->toolTip(), StartPanelScreen::kHelpText);
    savePicture(device.screen.get(), QStringLiteral("private_1280x720"));

    press(QStringLiteral("Create a new game"));
    EXPECT_EQ(subtitle(), QStringLiteral("Create game"));
    EXPECT_EQ(CreateGameState::_formMode, QStringLiteral("create"));
    EXPECT_TRUE(state().widget().gameManager);
    ASSERT_NE(p.nameField(), nullptr);
    EXPECT_EQ(p.codeField(), nullptr);
    EXPECT_EQ(p.cardsLabel()->text(), QStringLiteral("In-app cards"));
    EXPECT_NE(p.button(QStringLiteral("Create table")), nullptr);
    // The form opens with the keyboard in the name field.
    EXPECT_EQ(QApplication::focusWidget(), p.nameField());
    savePicture(device.screen.get(), QStringLiteral("create_1280x720"));

    click(p.backButton());
    EXPECT_EQ(subtitle(), QStringLiteral("Welcome"));
    EXPECT_TRUE(CreateGameState::_formMode.isEmpty());
    press(QStringLiteral("Join with game code"));
    EXPECT_EQ(subtitle(), QStringLiteral("Join game"));
    EXPECT_FALSE(state().widget().gameManager);
    ASSERT_NE(p.codeField(), nullptr);
    EXPECT_EQ(p.codeField()->placeholderText(), QStringLiteral("Game code"));
    EXPECT_NE(p.button(QStringLiteral("Join table")), nullptr);
    CreateGameState::gameCodeController().set(QStringLiteral("QX7K2P"));
    EXPECT_EQ(p.codeField()->text(), QStringLiteral("QX7K2P"));
    savePicture(device.screen.get(), QStringLiteral("join_1280x720"));

    // Escape in a field runs the page's Back: the form closes, then the page, and the typed code goes.
    pressKey(p.codeField(), Qt::Key_Escape);
    EXPECT_EQ(subtitle(), QStringLiteral("Welcome"));
    pressKey(&p, Qt::Key_Escape);
    EXPECT_EQ(p.page(), Page::chooser);
    EXPECT_TRUE(CreateGameState::gameCodeController().value().isEmpty());
    // On the chooser Escape does nothing.
    pressKey(&p, Qt::Key_Escape);
    EXPECT_EQ(p.page(), Page::chooser);

    // Nobody can sign in here: "Play online" opens the sign-in page with its one line; Back returns.
    press(QStringLiteral("Play online"));
    ASSERT_TRUE(waitUntil([&] { return p.page() == Page::signIn; }));
    ASSERT_NE(p.signInBox(), nullptr);
    auto *line = p.findChild<QLabel *>(QStringLiteral("onlineUnavailable"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("Online play is not available yet."));
    EXPECT_EQ(p.infoButton(), nullptr);
    savePicture(device.screen.get(), QStringLiteral("sign_in_1280x720"));
    click(p.backButton());
    EXPECT_EQ(p.page(), Page::chooser);

    // The same pages in a narrow window.
    device.screen->resize(400, 860);
    settle();
    savePicture(device.screen.get(), QStringLiteral("chooser_400x860"));
    press(QStringLiteral("Private games"));
    savePicture(device.screen.get(), QStringLiteral("private_400x860"));
    press(QStringLiteral("Create a new game"));
    savePicture(device.screen.get(), QStringLiteral("create_400x860"));
    click(p.backButton());
    press(QStringLiteral("Join with game code"));
    savePicture(device.screen.get(), QStringLiteral("join_400x860"));
    pressKey(&p, Qt::Key_Escape);
    pressKey(&p, Qt::Key_Escape);
    press(QStringLiteral("Play online"));
    ASSERT_TRUE(waitUntil([&] { return p.page() == Page::signIn; }));
    savePicture(device.screen.get(), QStringLiteral("sign_in_400x860"));
}

TEST_F(StartPanelTest, EnterOnTheChooserAsksForAGameCodeForTwoSeconds)
{
    open();
    pressKey(&panel(), Qt::Key_Return);
    EXPECT_EQ(noticeText(), QStringLiteral("Please type a valid gamecode"));
    time.clock.advance(1999);
    EXPECT_EQ(noticeText(), QStringLiteral("Please type a valid gamecode"));
    time.clock.advance(1);
    EXPECT_EQ(Globals::currentNotice(), nullptr);
    ASSERT_TRUE(sentArrived());
    EXPECT_EQ(received("join_game"), 0);
    EXPECT_EQ(received("create_game"), 0);
}

TEST_F(StartPanelTest, WhileTheLinkIsDownNothingIsSentNorQueued)
{
    open();
    press(QStringLiteral("Private games"));
    press(QStringLiteral("Create a new game"));
    CreateGameState::playerNameController().set(QStringLiteral("Ava"));
    server.closeAll();
    ASSERT_TRUE(waitUntil([&] { return !device.link->isConnected(); }));

    const QString down = QStringLiteral("Not connected to the game server. Please wait a moment and try again.");
    press(QStringLiteral("Create table"));
    EXPECT_EQ(noticeText(), down);
    Globals::_hideTopNotice();
    pressKey(panel().nameField(), Qt::Key_Return);
    EXPECT_EQ(noticeText(), down);
    time.clock.advance(2999);
    EXPECT_EQ(noticeText(), down);
    time.clock.advance(1);
    EXPECT_EQ(Globals::currentNotice(), nullptr);

    // The link comes back by itself; nothing was kept to be sent then.
    time.clock.advance(2000);
    ASSERT_TRUE(waitUntil([&] { return device.link->isConnected(); }));
    ASSERT_TRUE(sentArrived());
    EXPECT_EQ(received("create_game"), 0);
    EXPECT_EQ(received("join_game"), 0);
}

TEST_F(StartPanelTest, AnEmptyNameIsRefusedOnScreen)
{
    open();
    press(QStringLiteral("Private games"));
    press(QStringLiteral("Create a new game"));
    StartPanelScreen &p = panel();
    CreateGameState::playerNameController().set(QStringLiteral("   "));
    p.setFocus();
    press(QStringLiteral("Create table"));
    EXPECT_EQ(noticeText(), QStringLiteral("Please type your username"));
    EXPECT_EQ(QApplication::focusWidget(), p.nameField());
    time.clock.advance(2000);
    EXPECT_EQ(Globals::currentNotice(), nullptr);

    // The join form: a code, no name, by the button and by Enter.
    click(p.backButton());
    press(QStringLiteral("Join with game code"));
    CreateGameState::gameCodeController().set(QStringLiteral("QX7K2P"));
    press(QStringLiteral("Join table"));
    EXPECT_EQ(noticeText(), QStringLiteral("Please type your username"));
    Globals::_hideTopNotice();
    pressKey(p.codeField(), Qt::Key_Return);
    EXPECT_EQ(noticeText(), QStringLiteral("Please type your username"));
    EXPECT_EQ(QApplication::focusWidget(), p.nameField());
    // The code stays for the next try.
    EXPECT_EQ(CreateGameState::gameCodeController().value(), QStringLiteral("QX7K2P"));
    ASSERT_TRUE(sentArrived());
    EXPECT_EQ(received("create_game"), 0);
    EXPECT_EQ(received("join_game"), 0);
}

TEST_F(StartPanelTest, EnterInTheCreateFormCreatesWithTheChosenCardsAndThePanelSlidesAway)
{
    server.onType("create_game", [](const Json &) {
        return std::vector<Json>{{{"type", "game_created"}, {"gameCode", "QX7K2P"}}};
    });
    open();
    press(QStringLiteral("Private games"));
    press(QStringLiteral("Create a new game"));
    StartPanelScreen &p = panel();
    // Real cards: the table takes the mode at once; no game exists, so nothing goes to the server.
    click(p.cardsSwitch());
    EXPECT_FALSE(state().withCards);
    EXPECT_EQ(p.cardsLabel()->text(), QStringLiteral("Real cards at table"));
    EXPECT_FALSE(device.screen->widget().withCards);
    // Another table's code in the panel does not make the switch speak for that game.
    state().widget().gameCode = QStringLiteral("OTHER1");
    click(p.cardsSwitch());
    click(p.cardsSwitch());
    state().widget().gameCode.clear();
    ASSERT_TRUE(sentArrived());
    EXPECT_EQ(received("set_with_cards"), 0);
    savePicture(device.screen.get(), QStringLiteral("create_real_cards"));

    // The table's mode is set back behind the panel's back; Enter in the form applies the panel's.
    device.screen->widget().withCards = true;
    QLineEdit *name = p.nameField();
    name->setFocus();
    name->setText(QStringLiteral("Ava"));
    pressKey(name, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return received("create_game") == 1; }));
    EXPECT_EQ(server.receivedOfType("create_game")[0].dump(),
              R"({"type":"create_game","playerName":"Ava","withCards":false})");
    EXPECT_FALSE(device.screen->widget().withCards);
    EXPECT_TRUE(TestDoubles::state(*device.screen).ownSeat.gameManager);

    // "game_created" closes the panel: it slides away, and then the table shows without it.
    ASSERT_TRUE(waitUntil([&] { return TestDoubles::state(*device.screen).panelLayout.createPanelClosed; }));
    EXPECT_TRUE(p.isVisible());
    EXPECT_TRUE(p.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_GE(p.geometry().top(), 720);
    time.clock.advance(ChipsTableStateBackend::kPanelSlideMs);
    settle();
    EXPECT_TRUE(TestDoubles::state(*device.screen).panelLayout.tableVisible);
    EXPECT_FALSE(p.isVisible());
    savePicture(device.screen.get(), QStringLiteral("table_after_create"));

    // The confirmed manager's switch changes the game's mode on the server.
    ASSERT_TRUE(waitUntil([&] { return received("set_with_cards") == 1; }));
    p.setWithCards(true);
    ASSERT_TRUE(waitUntil([&] { return received("set_with_cards") == 2; }));
    EXPECT_EQ(server.receivedOfType("set_with_cards")[1].dump(),
              R"({"type":"set_with_cards","gameCode":"QX7K2P","playerName":"Ava","withCards":true})");
}

TEST_F(StartPanelTest, AJoinedPlayersSwitchChangesOnlyItsOwnTable)
{
    server.onType("join_game", [](const Json &m) {
        return std::vector<Json>{{{"type", "joined_game"},
                                  {"playerName", m["playerName"]},
                                  {"gameCode", m["gameCode"]},
                                  {"reconnect", false}}};
    });
    open();
    press(QStringLiteral("Private games"));
    press(QStringLiteral("Join with game code"));
    CreateGameState::playerNameController().set(QStringLiteral("Bo"));
    CreateGameState::gameCodeController().set(QStringLiteral("QX7K2P"));
    press(QStringLiteral("Join table"));
    ASSERT_TRUE(waitUntil(
        [&] { return state().gameCodeReceived && TestDoubles::state(*device.screen).panelLayout.createPanelClosed; }));
    EXPECT_EQ(server.receivedOfType("join_game")[0].dump(),
              R"({"type":"join_game","gameCode":"QX7K2P","playerName":"Bo","reconnect":false})");
    // The code stays typed while the request is out (a refused name is typed again beside it); the
    // game it joined leaves it as it is.
    EXPECT_EQ(CreateGameState::gameCodeController().value(), QStringLiteral("QX7K2P"));

    panel().setWithCards(false);
    EXPECT_FALSE(device.screen->widget().withCards);
    ASSERT_TRUE(sentArrived());
    EXPECT_EQ(received("set_with_cards"), 0);
}

TEST_F(StartPanelTest, OnlyTheNewestHelpBubbleStays)
{
    open();
    press(QStringLiteral("Private games"));
    StartPanelScreen &p = panel();
    click(p.infoButton());
    QPointer<StartPanelHelpBubble> first = p.helpBubble();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text(), StartPanelScreen::kHelpText);
    // 16 px from the window's sides, 80 px from its top.
    EXPECT_EQ(first->geometry().left(), 16);
    EXPECT_EQ(first->geometry().top(), 80);
    EXPECT_EQ(first->width(), 1280 - 32);
    savePicture(device.screen.get(), QStringLiteral("help_bubble"));

    time.clock.advance(10'000);
    QToolButton *managerHelp = nullptr;
    for (QToolButton *b : p.findChildren<QToolButton *>())
        if (b->toolTip() == StartPanelScreen::kManagerHelpText)
            managerHelp = b;
    ASSERT_NE(managerHelp, nullptr);
    click(managerHelp);
    QPointer<StartPanelHelpBubble> second = p.helpBubble();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->text(), QStringLiteral("You become the manager and control the session."));
    settle();
    EXPECT_FALSE(first);

    // The first bubble's 15 s pass: the second stays until its own are up.
    time.clock.advance(5'000);
    EXPECT_TRUE(second);
    EXPECT_EQ(p.helpBubble(), second.data());
    time.clock.advance(9'999);
    EXPECT_TRUE(second && second->isVisible());
    time.clock.advance(1);
    settle();
    EXPECT_FALSE(second);

    // A tap anywhere on a bubble removes it.
    click(p.infoButton());
    QPointer<StartPanelHelpBubble> third = p.helpBubble();
    ASSERT_TRUE(third);
    click(third);
    settle();
    EXPECT_FALSE(third);
}

TEST_F(StartPanelTest, TheSignInBoxFollowsTheWindowsHeight)
{
    const struct
    {
        int windowHeight;
        int box;
    } cases[] = {{600, 460}, {300, 220}, {720, 520}, {1080, 520}, {360, 220}, {500, 360}};
    for (const auto &c : cases)
        EXPECT_EQ(StartPanelScreen::signInBoxHeight(c.windowHeight), c.box) << c.windowHeight;
    EXPECT_EQ(StartPanelScreen::signInBoxHeight(720, 24, 200), 356);

    open(true, QSize(1280, 600));
    press(QStringLiteral("Play online"));
    ASSERT_TRUE(waitUntil([&] { return panel().page() == Page::signIn; }));
    EXPECT_EQ(panel().signInBox()->height(), 460);
    savePicture(device.screen.get(), QStringLiteral("sign_in_1280x600"));
    device.screen->resize(1280, 300);
    settle();
    EXPECT_EQ(panel().signInBox()->height(), 220);
}

TEST_F(StartPanelTest, TabReachesEveryControlAndEachSaysWhatItShows)
{
    open();
    StartPanelScreen &p = panel();
    // Tab from the panel through the page: every control once, each named by its text or hint.
    auto walk = [&] {
        QStringList names;
        p.setFocus();
        settle();
        for (int i = 0; i < 30; ++i) {
            pressKey(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focused = QApplication::focusWidget();
            if (!focused || !p.isAncestorOf(focused) || names.contains(accessibleName(focused)))
                break;
            names.append(accessibleName(focused));
        }
        return names;
    };
    EXPECT_EQ(walk(), (QStringList{QStringLiteral("Play online"), QStringLiteral("Private games"),
                                   QStringLiteral("About Us"), QStringLiteral("Privacy Policy")}));
    press(QStringLiteral("Private games"));
    EXPECT_EQ(walk(), (QStringList{QStringLiteral("Back"), QStringLiteral("Help"), QStringLiteral("Create a new game"),
                                   QStringLiteral("Help: game manager"), QStringLiteral("Join with game code"),
                                   QStringLiteral("About Us"), QStringLiteral("Privacy Policy")}));
    press(QStringLiteral("Create a new game"));
    EXPECT_EQ(walk(), (QStringList{QStringLiteral("Back"), QStringLiteral("Help"), QStringLiteral("Your username"),
                                   QStringLiteral("In-app cards"), QStringLiteral("Create table"),
                                   QStringLiteral("About Us"), QStringLiteral("Privacy Policy")}));
    // Space on the focused switch flips it, and its name follows.
    p.cardsSwitch()->setFocus();
    pressKey(p.cardsSwitch(), Qt::Key_Space);
    EXPECT_EQ(accessibleName(p.cardsSwitch()), QStringLiteral("Real cards at table"));
    click(p.backButton());
    press(QStringLiteral("Join with game code"));
    EXPECT_EQ(walk(), (QStringList{QStringLiteral("Back"), QStringLiteral("Help"), QStringLiteral("Your username"),
                                   QStringLiteral("Game code"), QStringLiteral("Join table"),
                                   QStringLiteral("About Us"), QStringLiteral("Privacy Policy")}));
}

} // namespace
