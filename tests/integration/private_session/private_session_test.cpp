// A private game's session on table screens as the running program builds them, on real links to
// the game-server double: creating a game and joining it from a second device, a restart that
// rejoins the stored game and takes the seat back, the server's refusals with their notices and
// dialogs, the request guards, the restore's wait for the link and the server's fresh start.

#include "engine/chips_table_state.h"
#include "engine/table_state_keys.h"
#include "engine_doubles.h"
#include "game_server_double.h"
#include "manual_clock.h"
#include "screen_ports.h"
#include "startup/create_game_state.h"
#include "startup/game_shell.h"
#include "startup/storage_service.h"
#include "startup/table_screen_builder.h"
#include "startup/web_socket_manager.h"
#include "table/seat_services.h"
#include "table/seat_shared_values.h"
#include "table/seat_state.h"
#include "test_support.h"
#include "ui/clock_overlay_dialog.h"
#include "ui/globals.h"
#include "ui/navigation_stack.h"
#include "ui/top_notice.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>

#include <memory>

using Json = GameServerDouble::Json;
using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

// Runs integration tests through a fixture that owns a manual clock, a game-server double and
// every Device opened in a test; each Device pairs its own link and in-memory store with a table
// screen built on them. SetUp clears the program-wide static state (name and code controllers,
// prefs-loaded flag, rejoin guard, seat-request flag) and then installs an observer that
// rebroadcasts each seat_taken as player_taken_seat with a 500-chip stack. Tests script the
// double's answers per message type with onType, move time only through the clock, and count what
// the server received per connection index. TearDown destroys the screens, resets seat services
// and then flushes deferred deletions. kCode is the code the double hands out by default and the
// code the tests expect to see.
const QString kCode = QStringLiteral("QX7K2P");

// One simulated device. Tests that restart a device reset the screen before the link, since the
// screen was built from ports that point at the link, store and lifecycle.
struct Device
{
    std::unique_ptr<WebSocketManager> link;
    // Defaults to a fresh store; open() swaps in a shared one to simulate a restart over the same
    // preferences.
    std::shared_ptr<TestDoubles::MemoryStore> store = std::make_shared<TestDoubles::MemoryStore>();
    TestDoubles::FakeLifecycle lifecycle;
    std::unique_ptr<ChipsTableState> screen;
    // Index of this device's connection on the server double, or -1 until connect() has run.
    int connection = -1;

    // Dereferences the result without a check, so it needs a live screen with a start panel.
    CreateGameState &panel() const { return *startPanelStateOf(screen.get()); }
    ChipsTable &table() const { return screen->widget(); }
    // A missing key gives an empty string, so isEmpty() checks also pass when a key was never
    // written.
    QString stored(const QString &key) const { return store->values.value(key).toString(); }
};

class PrivateSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both settings are static and outlive a test, so they are set here, ahead of any screen.
        SeatState::setAnimationsEnabled(false);
        SeatValues::setSeatRequestInFlight(false);
        // Each test is a fresh run of the program.
        CreateGameState::setInitialPrefsLoaded(false);
        CreateGameState::gameCodeController().set(QString());
        CreateGameState::playerNameController().set(QString());
        GameShell::resetRejoinGuard();
        // A failed listen aborts the test before any device is opened.
        ASSERT_TRUE(server.listen());
        // The server seats whoever asks and tells every device.
        server.addObserver([this](int, const Json &m) {
            // Every seat_taken is answered to all connections with a fixed stack of 500, which is
            // why a seated device stores buyinchips "500".
            if (m.value("type", "") == "seat_taken")
                server.broadcast({{"type", "player_taken_seat"},
                                  {"seat_nr", m["seat_nr"]},
                                  {"playerName", m["playerName"]},
                                  {"buyinchips", 500}});
        });
    }

    void TearDown() override
    {
        Globals::_hideTopNotice();
        // Screens go before the seat services are reset, and deferred deletions are flushed last
        // so widgets freed with deleteLater do not outlive the test.
        for (auto &d : devices)
            d->screen.reset();
        resetSeatServices();
        SeatValues::setSeatRequestInFlight(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A device with its link up, then its home table screen, as at the program's start.
    Device &open(std::shared_ptr<TestDoubles::MemoryStore> store = {}, bool connectFirst = true)
    {
        // Held by unique_ptr so the returned reference stays valid when the devices vector grows.
        auto device = std::make_unique<Device>();
        Device &d = *device;
        // An empty pointer keeps the Device's own fresh store.
        if (store)
            d.store = std::move(store);
        d.link = std::make_unique<WebSocketManager>(server.url(), time.clock);
        // With connectFirst false the screen is built while the link is still down, which the
        // restore test relies on.
        if (connectFirst)
            connect(d);
        // The ports carry raw pointers; the Device keeps owning the link, store and lifecycle.
        TableScreenPorts ports = TestDoubles::screenPorts(d.link.get(), d.store.get(), &d.lifecycle, time.clock);
        d.screen.reset(buildHomeTableScreen(std::move(ports)));
        d.screen->resize(1280, 720);
        d.screen->show();
        devices.push_back(std::move(device));
        settle(); // the start panel's restore runs once the screen's start is over
        return d;
    }

    void connect(Device &d)
    {
        // The new connection gets the index equal to the count before it, so the first device is 0
        // and the second is 1.
        const int before = server.connectionCount();
        d.link->establishConnection();
        // Waits for both ends: the link reporting connected and the server having counted the new
        // connection.
        ASSERT_TRUE(waitUntil([&] { return d.link->isConnected() && server.connectionCount() == before + 1; }));
        d.connection = before;
    }

    // The double answers a join with "joined_game" for what was asked.
    void answerJoins()
    {
        // Echoes the reconnect flag as sent, so a rejoin's answer says reconnect true.
        server.onType("join_game", [](const Json &m) {
            return std::vector<Json>{{{"type", "joined_game"},
                                      {"playerName", m["playerName"]},
                                      {"gameCode", m["gameCode"]},
                                      {"reconnect", m["reconnect"]}}};
        });
    }

    // The default matches kCode, so tests that wait for kCode work with the default answer.
    void answerCreates(const std::string &code = "QX7K2P")
    {
        server.onType("create_game", [code](const Json &) {
            return std::vector<Json>{{{"type", "game_created"}, {"gameCode", code}}};
        });
    }

    static void click(QWidget *widget)
    {
        // Press then release at the widget's centre, sent straight to the widget without the event
        // loop; the release carries no held buttons.
        const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }

    // Ava creates the game on her device and takes seat 1.
    Device &avaCreatesAndSits()
    {
        // Only the create is scripted; the seat comes from SetUp's seat_taken observer.
        answerCreates();
        Device &ava = open();
        CreateGameState::playerNameController().set(QStringLiteral("Ava"));
        EXPECT_TRUE(ava.panel().sendCreateGame());
        EXPECT_TRUE(waitUntil([&] { return ava.table().gameCode == kCode; }));
        click(ava.screen->seatWidget(1));
        EXPECT_TRUE(waitUntil([&] { return ava.screen->seat(1)->occupied && ava.table().seatNr == 1; }));
        // The static flag is cleared so the next seat request in the test does not start with it
        // raised.
        SeatValues::setSeatRequestInFlight(false);
        return ava;
    }

    static QString noticeText()
    {
        // With no notice shown this yields an empty string, so comparing against empty text means
        // no notice.
        TopNotice *notice = Globals::currentNotice();
        return notice ? notice->message() : QString();
    }

    static void grab(QWidget *screen, const QString &name)
    {
        // The folder comes from a compile definition and is created if missing.
        const QString dir = QStringLiteral(PRIVATE_SESSION_OUTPUT_DIR);
        QDir().mkpath(dir);
        // Posted events are delivered first so pending updates show in the image.
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(screen->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // Counts join_game messages on one connection whose reconnect flag matches; the fallback
    // !reconnect makes a message without the field never count.
    int joinsOn(int connection, bool reconnect) const
    {
        int count = 0;
        for (const auto &r : server.received())
            if (r.connection == connection && r.message.is_object() && r.message.value("type", "") == "join_game"
                && r.message.value("reconnect", !reconnect) == reconnect)
                ++count;
        return count;
    }

    // Members are destroyed in reverse order, so the devices go before the server and the clock
    // they use.
    ScopedManualClock time;
    GameServerDouble server;
    std::vector<std::unique_ptr<Device>> devices;
};

TEST_F(PrivateSessionTest, ACreatedGameIsJoinedFromASecondDevice)
{
    answerCreates();
    Device &ava = open();
    // The name as typed: blanks around it go.
    CreateGameState::playerNameController().set(QStringLiteral("  Ava "));
    ASSERT_TRUE(ava.panel().sendCreateGame());
    // A second press while the first is out sends nothing.
    EXPECT_FALSE(ava.panel().sendCreateGame());
    ASSERT_TRUE(waitUntil([&] { return ava.table().gameCode == kCode; }));

    // Exactly one create went out although the button was pressed twice.
    const QList<Json> creates = server.receivedOfType("create_game");
    ASSERT_EQ(creates.size(), 1);
    EXPECT_EQ(creates[0]["playerName"], "Ava");
    EXPECT_EQ(creates[0]["withCards"], true);
    // set_with_cards follows the create's answer; dump() compares the whole text, so the trimmed
    // name and the field order both count.
    ASSERT_TRUE(waitUntil([&] { return !server.receivedOfType("set_with_cards").empty(); }));
    EXPECT_EQ(server.receivedOfType("set_with_cards")[0].dump(),
              R"({"type":"set_with_cards","gameCode":"QX7K2P","playerName":"Ava","withCards":true})");

    // The creator manages the game; the panel slides away and the table shows.
    EXPECT_TRUE(TestDoubles::state(*ava.screen).ownSeat.gameManager);
    EXPECT_EQ(ava.panel().gameCode, kCode);
    EXPECT_TRUE(ava.panel().gameCodeReceived);
    EXPECT_EQ(ava.table().playerName, QStringLiteral("Ava"));
    EXPECT_TRUE(TestDoubles::state(*ava.screen).panelLayout.createPanelClosed);
    // The panel is marked closed at once, but the table shows only after the slide's full duration
    // on the manual clock.
    time.clock.advance(ChipsTableStateBackend::kPanelSlideMs);
    EXPECT_TRUE(TestDoubles::state(*ava.screen).panelLayout.tableVisible);
    // startsWith because the notice text goes on after "Take a seat".
    EXPECT_TRUE(noticeText().startsWith(
        QStringLiteral("Your game is ready. Share this code with your friends: QX7K2P. Take a seat")));
    ASSERT_NE(Globals::currentNotice()->actionButton(), nullptr);
    EXPECT_EQ(Globals::currentNotice()->actionButton()->text(), QStringLiteral("Game settings"));
    grab(ava.screen.get(), QStringLiteral("game_created"));

    // The session is stored once the server confirmed it.
    EXPECT_EQ(ava.stored(SessionKeys::gameCode), kCode);
    EXPECT_EQ(ava.stored(SessionKeys::playerName), QStringLiteral("Ava"));
    EXPECT_EQ(ava.stored(SessionKeys::alias), QStringLiteral("Ava"));
    // Flags are stored as the text "true" or "false".
    EXPECT_EQ(ava.stored(SessionKeys::gameCodeReceived), QStringLiteral("true"));
    EXPECT_EQ(ava.stored(SessionKeys::gameManager), QStringLiteral("true"));

    // Bo joins with the code from his own device.
    answerJoins();
    Device &bo = open();
    CreateGameState::playerNameController().set(QStringLiteral("Bo"));
    // The padding around the code is dropped, as the join's dump below shows.
    CreateGameState::gameCodeController().set(QStringLiteral(" QX7K2P "));
    ASSERT_TRUE(bo.panel().joinGame(false));
    // A second join while the first is unanswered is refused and sends nothing.
    EXPECT_FALSE(bo.panel().joinGame(false));
    ASSERT_TRUE(waitUntil(
        [&] { return bo.table().gameCode == kCode && TestDoubles::state(*bo.screen).panelLayout.createPanelClosed; }));
    const QList<Json> joins = server.receivedOfType("join_game");
    ASSERT_EQ(joins.size(), 1);
    // A join from the panel carries reconnect false.
    EXPECT_EQ(joins[0].dump(), R"({"type":"join_game","gameCode":"QX7K2P","playerName":"Bo","reconnect":false})");
    EXPECT_FALSE(TestDoubles::state(*bo.screen).ownSeat.gameManager);
    EXPECT_EQ(noticeText(), QStringLiteral("Welcome to the game, good luck!"));
    EXPECT_EQ(bo.stored(SessionKeys::gameCode), kCode);
    EXPECT_EQ(bo.stored(SessionKeys::playerName), QStringLiteral("Bo"));
    EXPECT_EQ(bo.stored(SessionKeys::gameManager), QStringLiteral("false"));

    // Both sit: each device sees the other's seat and holds its own.
    click(ava.screen->seatWidget(1));
    // Ava's seat reaches Bo through the observer's broadcast to every connection.
    ASSERT_TRUE(waitUntil([&] { return bo.screen->seat(1)->occupied && ava.table().seatNr == 1; }));
    // The flag is one static value shared by both devices in this process, so it is cleared
    // between their clicks.
    SeatValues::setSeatRequestInFlight(false);
    click(bo.screen->seatWidget(3));
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(3)->occupied && bo.table().seatNr == 3; }));
    EXPECT_TRUE(ava.screen->seat(1)->isMine);
    EXPECT_FALSE(ava.screen->seat(3)->isMine);
    // Seats are stored as text, "1" for Ava and "3" for Bo.
    EXPECT_EQ(ava.stored(TableStateKeys::seatTaken), QStringLiteral("1"));
    EXPECT_EQ(bo.stored(TableStateKeys::seatTaken), QStringLiteral("3"));

    // A reset: the device that did it is not told; the others are told by whom.
    Globals::_hideTopNotice();
    // The padded name still counts as Ava's own, so her device shows nothing.
    server.sendTo(ava.connection, {{"type", "client_game_reset"}, {"resetBy", " Ava "}});
    // A later message that shows nothing: once it has run, so has the reset.
    server.sendTo(ava.connection, {{"type", "late_reg_player"}});
    // The wait is on late_reg_player's effect; it was sent after the reset on the same connection.
    ASSERT_TRUE(waitUntil([&] { return TestDoubles::state(*ava.screen).gameRun.hasStarted; }));
    EXPECT_EQ(Globals::currentNotice(), nullptr);
    server.sendTo(bo.connection, {{"type", "client_game_reset"}, {"resetBy", "Ava"}});
    ASSERT_TRUE(waitUntil([&] { return noticeText() == QStringLiteral("Game was reset by Ava"); }));
    // Without resetBy the notice drops the name.
    server.sendTo(bo.connection, {{"type", "client_game_reset"}});
    ASSERT_TRUE(waitUntil([&] { return noticeText() == QStringLiteral("Game was reset"); }));
}

TEST_F(PrivateSessionTest, ARestartedDeviceRejoinsItsGameAndTakesBackItsSeat)
{
    Device &first = avaCreatesAndSits();
    // The shared store survives the first screen and link and becomes the restarted device's
    // store.
    std::shared_ptr<TestDoubles::MemoryStore> kept = first.store;
    ASSERT_EQ(first.stored(TableStateKeys::seatTaken), QStringLiteral("1"));
    // The 500 comes from SetUp's observer broadcast.
    ASSERT_EQ(first.stored(TableStateKeys::buyinchips), QStringLiteral("500"));

    // The program ends and starts again over the same preference store.
    first.screen.reset();
    first.link.reset();
    CreateGameState::setInitialPrefsLoaded(false);
    Device &ava = open(kept);
    // The rejoin goes out on the new device's own connection with reconnect true; no join handler
    // is installed, so nothing answers it yet.
    ASSERT_TRUE(waitUntil([&] { return joinsOn(ava.connection, true) == 1; }));
    const QList<Json> joins = server.receivedOfType("join_game");
    EXPECT_EQ(joins.last().dump(), R"({"type":"join_game","gameCode":"QX7K2P","playerName":"Ava","reconnect":true})");

    // Before the server answers, the stored table state is back.
    EXPECT_EQ(ava.panel().gameCode, kCode);
    EXPECT_EQ(ava.panel().playerName, QStringLiteral("Ava"));
    EXPECT_EQ(ava.table().seatNr, 1);
    EXPECT_TRUE(ava.screen->seat(1)->isMine);
    EXPECT_EQ(ava.screen->seat(1)->buyInChips, 500.0);
    EXPECT_TRUE(TestDoubles::state(*ava.screen).ownSeat.gameManager);

    // The server puts the player back: the seat with the stack it holds now, and who else sits.
    server.sendTo(ava.connection,
                  {{"type", "joined_game"}, {"playerName", "Ava"}, {"gameCode", "QX7K2P"}, {"reconnect", true}});
    // The reconnect reply's stack of 740 replaces the stored 500, as the stored value checked
    // below shows.
    server.sendTo(ava.connection, {{"type", "reconnect"},
                                   {"gameCode", "QX7K2P"},
                                   {"playerName", "Ava"},
                                   {"seatNr", 1},
                                   {"manager", true},
                                   {"buyinchips", 740},
                                   {"eliminated", false},
                                   {"isRunning", false},
                                   {"sittingOut", false}});
    server.sendTo(ava.connection,
                  {{"type", "player_taken_seat"}, {"seat_nr", 3}, {"playerName", "Bo"}, {"buyinchips", 500}});
    // Waiting on the last message sent means the two before it on the same connection were handled
    // too.
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(3)->occupied; }));
    const Seats &own = *ava.screen->seat(1);
    EXPECT_TRUE(own.isMine);
    EXPECT_TRUE(own.occupied);
    EXPECT_EQ(own.buyInChips, 740.0);
    EXPECT_EQ(own.playerName, QStringLiteral("Ava"));
    EXPECT_TRUE(ava.table().hasSeat);
    EXPECT_TRUE(TestDoubles::state(*ava.screen).ownSeat.holdsSeat);
    EXPECT_EQ(ava.screen->gameAction().seatNr, 1);
    // The rejoin keeps the manager role the device had.
    EXPECT_TRUE(TestDoubles::state(*ava.screen).ownSeat.gameManager);
    EXPECT_TRUE(TestDoubles::state(*ava.screen).panelLayout.createPanelClosed);
    EXPECT_TRUE(TestDoubles::state(*ava.screen).panelLayout.tableVisible);
    EXPECT_EQ(ava.stored(TableStateKeys::buyinchips), QStringLiteral("740"));
    EXPECT_EQ(ava.stored(TableStateKeys::gameManager), QStringLiteral("true"));
    EXPECT_EQ(ava.stored(SessionKeys::gameManager), QStringLiteral("true"));
    grab(ava.screen.get(), QStringLiteral("rejoined"));

    // Exactly one rejoin went out.
    time.clock.advance(3000);
    ASSERT_TRUE(waitSentArrived(server, *ava.link, ava.connection));
    EXPECT_EQ(joinsOn(ava.connection, true), 1);
    EXPECT_EQ(joinsOn(ava.connection, false), 0);
}

TEST_F(PrivateSessionTest, AStoredGameTheServerNoLongerKnowsIsClearedWithoutAnAlert)
{
    Device &first = avaCreatesAndSits();
    std::shared_ptr<TestDoubles::MemoryStore> kept = first.store;
    first.screen.reset();
    first.link.reset();
    CreateGameState::setInitialPrefsLoaded(false);
    Device &ava = open(kept);
    ASSERT_TRUE(waitUntil([&] { return joinsOn(ava.connection, true) == 1; }));
    // Cleared so the absence checks below concern only the reply to the rejoin.
    Globals::_hideTopNotice();
    // The answer to the restart's rejoin, not to a join the player pressed; compare the refusal
    // case where the same reply shows a notice and a dialog.
    server.sendTo(ava.connection, {{"type", "game_code_not_found"}});
    ASSERT_TRUE(waitUntil([&] { return ava.stored(SessionKeys::gameCode).isEmpty(); }));
    // Gives any notice or dialog a chance to appear before their absence is checked.
    settle();
    EXPECT_EQ(Globals::currentNotice(), nullptr);
    EXPECT_EQ(ClockOverlayDialog::openOver(ava.screen.get()), nullptr);
    EXPECT_EQ(ava.stored(SessionKeys::playerName), QString());
    // The seat is reset to "0" rather than removed.
    EXPECT_EQ(ava.stored(TableStateKeys::seatTaken), QStringLiteral("0"));
    EXPECT_TRUE(ava.panel().gameCode.isEmpty());
    EXPECT_TRUE(ava.screen->cg()->gameCode.isEmpty());
}

// One scripted refusal: press picks which request draws the reply, and none means the server sends
// it unprompted. An empty notice or title skips that check.
struct Refusal
{
    const char *what;
    enum Press { none, create, join } press;
    Json reply;
    // A notice, or a dialog's title and text.
    QString notice;
    QString title;
    QString text;
};

TEST_F(PrivateSessionTest, EveryRefusalShowsItsText)
{
    answerCreates();
    Device &d = open();
    const QList<Refusal> cases = {
        {"name taken",
         Refusal::join,
         {{"type", "username_taken"}},
         {},
         QStringLiteral("Username taken"),
         QStringLiteral("This username has already been taken in this game session, please choose another.")},
        {"code exists",
         Refusal::create,
         {{"type", "game_code_exists"}},
         {},
         QStringLiteral("Game code exists"),
         QStringLiteral("Please try again.")},
        {"code not found",
         Refusal::join,
         {{"type", "game_code_not_found"}},
         QStringLiteral("Game code not found."),
         QStringLiteral("Game Code Not Found"),
         QStringLiteral("The game code you provided doesn't exist.")},
        {"server full",
         Refusal::join,
         {{"type", "max_connections_reached"}},
         QStringLiteral("max_connections_reached"),
         {},
         {}},
        {"game gone",
         Refusal::none,
         {{"type", "error"}, {"message", "gamecode"}},
         QStringLiteral("This game session does no longer exist, please leave and create a new game."),
         {},
         {}},
        {"created without a code",
         Refusal::create,
         {{"type", "game_created"}, {"gameCode", ""}},
         QStringLiteral("The server did not give the new game a code. Please try to create the game again."),
         {},
         {}},
        {"a reset by another player",
         Refusal::none,
         {{"type", "client_game_reset"}, {"resetBy", "Bo"}},
         QStringLiteral("Game was reset by Bo"),
         {},
         {}},
    };
    // Every case runs on the same device, so each round must leave the panel ready for the next.
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.what);
        Globals::_hideTopNotice();
        // Both handlers are replaced with empty ones so an earlier case's reply cannot answer this
        // round's request.
        server.onType("create_game", {});
        server.onType("join_game", {});
        // Copied so the handler captures its own reply by value.
        const Json reply = c.reply;
        if (c.press == Refusal::create) {
            server.onType("create_game", [reply](const Json &) { return std::vector<Json>{reply}; });
            CreateGameState::playerNameController().set(QStringLiteral("Ava"));
            ASSERT_TRUE(d.panel().sendCreateGame());
        } else if (c.press == Refusal::join) {
            server.onType("join_game", [reply](const Json &) { return std::vector<Json>{reply}; });
            CreateGameState::playerNameController().set(QStringLiteral("Ava"));
            CreateGameState::gameCodeController().set(QStringLiteral("NOPE42"));
            ASSERT_TRUE(d.panel().joinGame(false));
        } else {
            server.sendTo(d.connection, reply);
        }
        if (!c.notice.isEmpty()) {
            // On failure the notice actually shown is printed.
            ASSERT_TRUE(waitUntil([&] { return noticeText() == c.notice; })) << noticeText().toStdString();
        }
        if (!c.title.isEmpty()) {
            ClockOverlayDialog *dialog = nullptr;
            // The assignment inside the wait keeps the dialog it found for the checks below.
            ASSERT_TRUE(waitUntil([&] { return (dialog = ClockOverlayDialog::openOver(d.screen.get())) != nullptr; }));
            EXPECT_EQ(dialog->card()->accessibleName(), c.title);
            EXPECT_EQ(dialog->card()->accessibleDescription(), c.text);
            // The image is named from the case label with spaces as underscores, for example
            // refusal_code_exists.
            grab(d.screen.get(), QStringLiteral("refusal_") + QString::fromLatin1(c.what).replace(' ', '_'));
            ASSERT_NE(dialog->button(QStringLiteral("Close")), nullptr);
            dialog->button(QStringLiteral("Close"))->click();
            EXPECT_EQ(ClockOverlayDialog::openOver(d.screen.get()), nullptr);
        }
        // A refusal leaves the player at the start panel, with nothing stored.
        EXPECT_FALSE(TestDoubles::state(*d.screen).panelLayout.createPanelClosed);
        EXPECT_TRUE(d.stored(SessionKeys::gameCode).isEmpty());
        EXPECT_TRUE(d.table().gameCode.isEmpty());
        // Everything the link sent has arrived, so the empty set_with_cards list means none was
        // sent; the first test shows it following a successful create.
        ASSERT_TRUE(waitSentArrived(server, *d.link, d.connection));
        EXPECT_TRUE(server.receivedOfType("set_with_cards").empty());
        // Lets this round's request guard run out so the next round's press is not refused by it.
        time.clock.advance(CreateGameState::kRequestGuardMs);
        settle();
    }
}

TEST_F(PrivateSessionTest, ARejectedNameIsNotSent)
{
    Device &d = open();
    // Each name with whether a create may go out: empty, blanks only, too short, a space, markup,
    // and a name with a non-ASCII letter that is accepted.
    const QList<std::pair<QString, bool>> names = {
        {QString(), false},
        {QStringLiteral("   "), false},
        {QStringLiteral("Al"), false},
        {QStringLiteral("Ann Marie"), false},
        {QStringLiteral("<b>x</b>"), false},
        {QStringLiteral("Åsa_99"), true},
    };
    // No create handler is installed, so the one accepted create here stays unanswered.
    for (const auto &[name, accepted] : names) {
        SCOPED_TRACE(name.toStdString());
        Globals::_hideTopNotice();
        CreateGameState::playerNameController().set(name);
        EXPECT_EQ(d.panel().sendCreateGame(), accepted);
        if (!accepted) {
            EXPECT_EQ(noticeText(), QStringLiteral("Please choose a username of 3 to 12 letters, digits or _."));
        }
        // Advancing by the create's answer time ends the unanswered create's wait before the next
        // press.
        time.clock.advance(CreateGameState::kCreateAnswerMs);
    }
    // A long name is cut to 12 characters, never inside a character: "Bo" and eleven letters that
    // take two UTF-16 units each.
    const QString letter = QString::fromUcs4(U"\U0001D400", 1);
    QString name = QStringLiteral("Bo");
    for (int i = 0; i < 11; ++i)
        name += letter;
    CreateGameState::playerNameController().set(name);
    // The name has 13 characters in 24 units and is still accepted, because it is cut rather than
    // refused.
    EXPECT_TRUE(d.panel().sendCreateGame());
    ASSERT_TRUE(waitUntil([&] { return server.receivedOfType("create_game").size() == 2; }));
    EXPECT_EQ(server.receivedOfType("create_game")[0]["playerName"], "Åsa_99");
    // 12 characters are "Bo" plus ten letters, 2 + 2 * 10 = 22 units; the eleventh letter is
    // dropped whole rather than split.
    EXPECT_EQ(server.receivedOfType("create_game")[1]["playerName"].get<std::string>(),
              name.left(2 + 2 * 10).toStdString());
}

TEST_F(PrivateSessionTest, AJoinGuardIsReleasedOnlyByItsOwnTimer)
{
    // The server answers only the first join; the others stay unanswered.
    int answered = 0;
    server.onType("join_game", [&answered](const Json &m) {
        if (answered++ > 0)
            return std::vector<Json>{};
        return std::vector<Json>{{{"type", "joined_game"},
                                  {"playerName", m["playerName"]},
                                  {"gameCode", m["gameCode"]},
                                  {"reconnect", false}}};
    });
    Device &d = open();
    CreateGameState::playerNameController().set(QStringLiteral("Bo"));
    CreateGameState::gameCodeController().set(kCode);
    ASSERT_TRUE(d.panel().joinGame(false));
    // The answer releases the guard early.
    ASSERT_TRUE(waitUntil([&] { return d.table().gameCode == kCode; }));
    // The guard is already down after the reply, long before any timer.
    EXPECT_FALSE(d.panel().joinInProgress);
    // The second join goes out 1500 ms after the first.
    time.clock.advance(1500);
    EXPECT_TRUE(d.panel().joinGame(false));
    // The first join's timer runs out now; it does not release the second join's guard.
    time.clock.advance(600);
    // At 2100 ms after the first join, 600 ms into the second, the second join's guard still
    // holds.
    EXPECT_TRUE(d.panel().joinInProgress);
    EXPECT_FALSE(d.panel().joinGame(false));
    time.clock.advance(1400);
    // 2000 ms after the second join its own timer has released the guard, and a third join goes
    // out.
    EXPECT_FALSE(d.panel().joinInProgress);
    EXPECT_TRUE(d.panel().joinGame(false));
    ASSERT_TRUE(waitUntil([&] { return server.receivedOfType("join_game").size() == 3; }));
    ASSERT_TRUE(waitSentArrived(server, *d.link, d.connection));
    // Counting again after everything arrived confirms the refused press sent nothing.
    EXPECT_EQ(server.receivedOfType("join_game").size(), 3);

    // A join that the link could not send holds nothing back.
    d.link->setManualReconnect(true);
    server.closeAll();
    ASSERT_TRUE(waitUntil([&] { return !d.link->isConnected(); }));
    // The guard time passes first, so the refusal below comes from the link being down, not from a
    // running guard.
    time.clock.advance(CreateGameState::kRequestGuardMs);
    // The press reports failure and raises no guard.
    EXPECT_FALSE(d.panel().joinGame(false));
    EXPECT_FALSE(d.panel().joinInProgress);
}

TEST_F(PrivateSessionTest, TheRestoreWaitsForTheLinkThenTriesOnceMore)
{
    answerJoins();
    // Each round opens a new device; earlier rounds' devices stay alive until TearDown.
    for (const bool linkComesLate : {true, false}) {
        SCOPED_TRACE(linkComesLate ? "link up after 2 s" : "link down throughout");
        CreateGameState::setInitialPrefsLoaded(false);
        auto store = std::make_shared<TestDoubles::MemoryStore>();
        // A stored code and name, but no seat.
        store->values[SessionKeys::gameCode] = kCode;
        store->values[SessionKeys::playerName] = QStringLiteral("Ava");
        Device &d = open(store, false);
        // Runs the restore's whole polling period with the link down.
        for (int i = 0; i < CreateGameState::kRestorePolls; ++i)
            time.clock.advance(CreateGameState::kRestorePollMs);
        // In the late case the link comes up only after the polling has been used up, ahead of the
        // single retry.
        if (linkComesLate)
            connect(d);
        // The single retry comes this long after the last poll.
        time.clock.advance(CreateGameState::kRestoreRetryMs);
        settle();
        if (linkComesLate) {
            // The retry finds the link up and sends the rejoin with reconnect true; answerJoins
            // answers it.
            ASSERT_TRUE(waitUntil([&] { return joinsOn(d.connection, true) == 1; }));
        } else {
            // No more tries once the link comes.
            connect(d);
            // Well past the retry: the link came up too late and no further try follows.
            time.clock.advance(5000);
            ASSERT_TRUE(waitSentArrived(server, *d.link, d.connection));
            EXPECT_EQ(joinsOn(d.connection, true), 0);
        }
        // The restore counts as done whether or not it sent a rejoin.
        EXPECT_TRUE(CreateGameState::initialPrefsLoaded());
    }
}

TEST_F(PrivateSessionTest, NothingIsRejoinedForAPublicCodeOrWithoutAName)
{
    // "pub-77" stands for a public table's code: nothing is restored from it. Without a name the
    // code and seat are restored, but no rejoin is sent.
    const struct
    {
        const char *what;
        QString code;
        QString name;
        bool restored;
    } cases[] = {
        {"a public table's code", QStringLiteral("pub-77"), QStringLiteral("Ava"), false},
        {"no name", kCode, QString(), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CreateGameState::setInitialPrefsLoaded(false);
        auto store = std::make_shared<TestDoubles::MemoryStore>();
        store->values[SessionKeys::gameCode] = c.code;
        store->values[SessionKeys::playerName] = c.name;
        // Stored as a number; stored() and the restore still read it, as the expected seat 4
        // shows.
        store->values[TableStateKeys::seatTaken] = 4;
        Device &d = open(store);
        // Long enough for any restore poll or retry to have sent a rejoin.
        time.clock.advance(3000);
        ASSERT_TRUE(waitSentArrived(server, *d.link, d.connection));
        EXPECT_EQ(joinsOn(d.connection, true), 0);
        EXPECT_EQ(d.panel().gameCode, c.restored ? c.code : QString());
        EXPECT_EQ(d.table().seatNr, c.restored ? 4 : 0);
    }
}

TEST_F(PrivateSessionTest, ComingBackToTheAppRejoinsOnce)
{
    answerJoins();
    Device &d = open();
    CreateGameState::playerNameController().set(QStringLiteral("Bo"));
    CreateGameState::gameCodeController().set(kCode);
    ASSERT_TRUE(d.panel().joinGame(false));
    ASSERT_TRUE(waitUntil([&] { return d.table().gameCode == kCode; }));
    // Lets the join's guard run out so it cannot hold back the rejoin after resuming.
    time.clock.advance(CreateGameState::kRequestGuardMs);

    const int before = server.connectionCount();
    // Pausing and resuming reconnects the link, which shows as a new connection on the server.
    d.lifecycle.notify(AppLifecycleState::paused);
    d.lifecycle.notify(AppLifecycleState::resumed);
    ASSERT_TRUE(waitUntil([&] { return d.link->isConnected() && server.connectionCount() > before; }));
    time.clock.advance(CreateGameState::kRestorePollMs);
    // The rejoin goes out on the newest connection, whose index is the count minus one.
    const int channel = server.connectionCount() - 1;
    ASSERT_TRUE(waitUntil([&] { return joinsOn(channel, true) == 1; }));
    time.clock.advance(3000);
    // Without a connection index, waits for what the link sent to arrive.
    ASSERT_TRUE(waitSentArrived(server, *d.link));
    EXPECT_EQ(joinsOn(channel, true), 1);
}

TEST_F(PrivateSessionTest, TheRebuyPromptLeadsToTheRebuy)
{
    QList<int> opened;
    // The hook records the seat it was asked to open and returns no result.
    seatServices().openPlayerSettings =
        [&opened](QWidget *, PlayerSettingsRequest request) -> QCoro::Task<std::optional<BoxedReturns>> {
        opened.append(request.seatNr);
        co_return std::nullopt;
    };
    Device &ava = avaCreatesAndSits();
    const struct
    {
        Json prompt;
        QString text;
        const char *answer;
        QList<int> opened;
    } cases[] = {
        {{{"type", "rebuy_prompt"}}, QStringLiteral("You're out of chips. Rebuy and continue playing?"), "No", {}},
        {{{"type", "rebuy_prompt"}, {"seatNr", 1}},
         QStringLiteral("Seat 1 is out of chips. Rebuy and continue playing?"),
         "Yes",
         {1}},
        {{{"type", "rebuy_prompt"}}, QStringLiteral("You're out of chips. Rebuy and continue playing?"), "Yes", {1, 1}},
    };
    for (const auto &c : cases) {
        server.sendTo(ava.connection, c.prompt);
        ClockOverlayDialog *dialog = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (dialog = ClockOverlayDialog::openOver(ava.screen.get())) != nullptr; }));
        EXPECT_EQ(dialog->card()->accessibleName(), QStringLiteral("You've been eliminated"));
        EXPECT_EQ(dialog->card()->accessibleDescription(), c.text);
        // Nothing has been opened during the first two cases, so both grab and the second
        // overwrites the first image.
        if (opened.isEmpty())
            grab(ava.screen.get(), QStringLiteral("rebuy_prompt"));
        // A tap outside does not close it.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(dialog, &escape);
        // The same dialog is still open after Escape.
        ASSERT_EQ(ClockOverlayDialog::openOver(ava.screen.get()), dialog);
        dialog->button(QString::fromLatin1(c.answer))->click();
        // Lets the hook's coroutine run before the opened list is checked.
        settle();
        EXPECT_EQ(opened, c.opened);
    }
}

TEST_F(PrivateSessionTest, AFreshStartFromTheServerClearsTheSessionAndOpensTheStartScreen)
{
    answerCreates();
    auto store = std::make_shared<TestDoubles::MemoryStore>();
    // This test builds its own link and store because screens here come from the navigation
    // stack's route, not from open().
    auto link = std::make_unique<WebSocketManager>(server.url(), time.clock);
    link->establishConnection();
    ASSERT_TRUE(waitUntil([&] { return link->isConnected(); }));
    // Each call makes a new set of ports with its own sound player, so each built screen gets one.
    auto ports = [&] {
        TableScreenPorts p;
        p.link = link.get();
        p.store = store.get();
        p.clock = &time.clock;
        p.sounds = std::make_unique<TestDoubles::FakeSoundPlayer>();
        p.debugLog = [](const QString &) {};
        return p;
    };
    NavigationStack stack;
    stack.resize(1280, 720);
    int screensBuilt = 0;
    // The counter shows how many screens the route built.
    stack.setRoutes({{QStringLiteral("/play"), [&] {
                          ++screensBuilt;
                          return static_cast<QWidget *>(buildHomeTableScreen(ports()));
                      }}});
    stack.pushNamed(QStringLiteral("/play"));
    stack.show();
    settle();
    auto *first = qobject_cast<ChipsTableState *>(stack.top());
    ASSERT_NE(first, nullptr);
    CreateGameState::playerNameController().set(QStringLiteral("Ava"));
    ASSERT_TRUE(startPanelStateOf(first)->sendCreateGame());
    ASSERT_TRUE(waitUntil([&] { return store->values.value(SessionKeys::gameCode).toString() == kCode; }));
    // A value to show that the fresh start resets it to 0.
    store->values[QStringLiteral("totalTime")] = 99;

    // A QPointer goes null once the old screen is deleted.
    QPointer<QWidget> old(first);
    // The server asks a thousand times over: the first request is the one that counts.
    for (int i = 0; i < 1000; ++i)
        server.send(Json{{"type", "recreate_app"}});
    ASSERT_TRUE(waitUntil([&] { return stack.top() != first; }));
    // A frame behind the burst reaches the fresh screen once the burst has been handled.
    server.send(Json{{"type", "player_taken_seat"}, {"seat_nr", 4}, {"playerName", "Bo"}, {"buyinchips", 500}});
    // A long timeout, since the thousand frames ahead of this one are handled first.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ChipsTableState *>(stack.top())->seat(4)->occupied; }, 60'000));
    // Two screens: the first one and one rebuild for the whole burst.
    EXPECT_EQ(screensBuilt, 2);
    // Deferred deletions are flushed so the old screen, deleted with deleteLater, is really gone
    // before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    auto *fresh = qobject_cast<ChipsTableState *>(stack.top());
    ASSERT_NE(fresh, nullptr);
    // The fresh screen replaced the old one on the stack instead of being pushed over it.
    EXPECT_EQ(stack.depth(), 1);
    EXPECT_TRUE(fresh->widget().gameCode.isEmpty());
    EXPECT_TRUE(startPanelStateOf(fresh)->gameCode.isEmpty());
    EXPECT_EQ(noticeText(),
              QStringLiteral("Your previous game is no longer active. Please create or join a new game."));
    EXPECT_TRUE(store->values.value(SessionKeys::gameCode).toString().isEmpty());
    EXPECT_TRUE(store->values.value(SessionKeys::playerName).toString().isEmpty());
    EXPECT_EQ(store->values.value(QStringLiteral("totalTime")).toInt(), 0);
    // The fresh screen's panel now handles the link's frames.
    EXPECT_EQ(link->gameTableHandler, startPanelStateOf(fresh)->serverHandler);
    // The notice is cleared here, before the stack and the link go out of scope.
    Globals::_hideTopNotice();
}

} // namespace
