// The game manager on two composed table screens against the game-server double: the manager
// configures the game from the clock and the other device applies the configuration; the role moves
// to the remaining player when the manager leaves and to a device that takes it; a device that is
// not the manager is stopped on the device itself, with the offer of the role.

#include "engine/chips_table_state.h"
#include "engine/table_screen_dialogs.h"
#include "engine_doubles.h"
#include "game_server_double.h"
#include "management/stopwatch_state.h"
#include "manual_clock.h"
#include "screen_ports.h"
#include "startup/create_game.h"
#include "startup/table_screen_builder.h"
#include "startup/web_socket_manager.h"
#include "table/seat_shared_values.h"
#include "table/seat_state.h"
#include "test_support.h"
#include "ui/clock_overlay_dialog.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include <memory>
#include <optional>

using TestingSupport::pump;
using TestingSupport::waitUntil;

namespace {

// The game settings page of a device: answers the configuration the test puts in at once.
class AnsweringPages : public EnginePages
{
public:
    QCoro::Task<std::optional<ResultData>> openGameSettings(GameSettingsRequest request) override
    {
        requests.append(request);
        const std::optional<ResultData> answer = result;
        co_return answer;
    }
    std::optional<ResultData> result;
    QList<GameSettingsRequest> requests;
};

struct Device
{
    std::unique_ptr<WebSocketManager> link;
    TestDoubles::MemoryStore store;
    TestDoubles::FakeLifecycle lifecycle;
    std::shared_ptr<AnsweringPages> pages = std::make_shared<AnsweringPages>();
    std::unique_ptr<ChipsTableState> screen;
    int connection = -1;
};

ResultData deepStackTournament()
{
    ResultData r;
    r.automatically = false;
    r.blindIncrease = 1.5;
    r.blindIncreaseInterval = 15;
    r.cashGame = false;
    r.duration = 3;
    r.individualConfig = true;
    r.smallBlind = 25;
    r.standardBuyIn = 1000.0;
    r.startingChips = 1000.0;
    r.withCards = true;
    return r;
}

class ManagerComposedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SeatState::setAnimationsEnabled(false);
        SeatValues::setSeatRequestInFlight(false);
        ASSERT_TRUE(server.listen());
        // The server of a private game, as far as the manager's messages go.
        server.addObserver([this](int from, const GameServerDouble::Json &m) {
            const std::string type = m.value("type", "");
            const std::string subtype = m.value("subtype", "");
            if (type == "seat_taken") {
                server.broadcast({{"type", "player_taken_seat"},
                                  {"seat_nr", m["seat_nr"]},
                                  {"playerName", m["playerName"]},
                                  {"buyinchips", 500}});
            } else if (type == "configuration") {
                // Every device, the sender too, hears the configuration; the chips come back whole.
                server.broadcast({{"type", "configuration"},
                                  {"blindIncrease", m["blindIncrease"]},
                                  {"blindIncreaseInterval", m["blindIncreaseInterval"]},
                                  {"startingChips", int(m["startingChips"].get<double>())},
                                  {"smallBlind", m["smallBlind"]},
                                  {"duration", m["duration"]},
                                  {"cashGame", m["cashGame"]},
                                  {"automatically", m["automatically"]},
                                  {"individualConfig", m["individualConfig"]},
                                  {"withCards", m["withCards"]}});
            } else if (type == "game_start") {
                server.broadcast({{"type", "client_game_start"}});
            } else if (type == "game_action" && subtype == "become_gamemanager") {
                for (int other = 0; other < server.connectionCount(); ++other) {
                    if (other != from)
                        server.sendTo(other, {{"type", "new_gamemanager"}, {"seatNr", m["seatNr"]}});
                }
            } else if (type == "seat_left") {
                // The manager leaving hands the role to the player in the lowest other seat.
                const int left = m["seat_nr"].get<int>();
                int heir = 0;
                for (int seat = 1; seat <= 10 && m.value("gameManager", false); ++seat) {
                    if (seat != left && seatedBy.count(seat)) {
                        heir = seat;
                        break;
                    }
                }
                seatedBy.erase(left);
                server.broadcast({{"type", "player_left_seat"},
                                  {"seat_nr", left},
                                  {"playerName", m["playerName"]},
                                  {"newGameManager", heir > 0},
                                  {"newGameManagerInt", heir},
                                  {"alone", false},
                                  {"leave", m["leave"]}});
            }
            if (type == "seat_taken")
                seatedBy[m["seat_nr"].get<int>()] = from;
        });
    }

    void TearDown() override
    {
        for (auto &d : devices)
            d->screen.reset();
        SeatValues::setSeatRequestInFlight(false);
    }

    Device &join(const QString &name)
    {
        auto device = std::make_unique<Device>();
        Device &d = *device;
        d.link = std::make_unique<WebSocketManager>(server.url(), time.clock);
        TableScreenPorts ports = TestDoubles::screenPorts(d.link.get(), &d.store, &d.lifecycle, time.clock);
        ports.pages = d.pages;
        auto table = std::make_unique<ChipsTable>(2, 20, 6, 10, 20.0, 500.0);
        table->gameCode = QStringLiteral("MGR001");
        table->playerName = name;
        table->cashGame = false;
        d.screen.reset(buildTableScreen(std::move(table), std::move(ports)));
        d.screen->resize(1280, 720);
        d.screen->show();
        d.link->establishConnection();
        d.connection = int(devices.size());
        devices.push_back(std::move(device));
        EXPECT_TRUE(waitUntil([&] { return d.link->isConnected() && server.openConnections() == d.connection + 1; }));
        // Every device after the first joined the game: it is not the manager.
        if (d.connection > 0) {
            server.sendTo(d.connection, {{"type", "joined_game"},
                                         {"playerName", name.toStdString()},
                                         {"gameCode", "MGR001"},
                                         {"reconnect", false}});
            EXPECT_TRUE(waitUntil([&] { return !d.screen->gameManager; }));
        }
        return d;
    }

    static void click(QWidget *widget)
    {
        const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }

    void takeSeat(Device &d, int seatNr)
    {
        SeatValues::setSeatRequestInFlight(false);
        click(d.screen->seatWidget(seatNr));
        ASSERT_TRUE(waitUntil([&] {
            for (auto &other : devices)
                if (!other->screen->seat(seatNr)->occupied)
                    return false;
            return d.screen->widget().seatNr == seatNr;
        }));
    }

    static bool managesOnBothClocks(Device &d, bool manager)
    {
        return d.screen->gameManager == manager && d.screen->stopwatch().gameManager() == manager
               && d.screen->currentClock().gameManager() == manager;
    }

    static QString saveShot(QWidget *widget, const QString &name)
    {
        const QString dir = QStringLiteral(TABLE_SCREEN_OUTPUT_DIR);
        QDir().mkpath(dir);
        const QString path = QDir(dir).filePath(name);
        widget->window()->grab().save(path, "PNG");
        return path;
    }

    ScopedManualClock time;
    GameServerDouble server;
    std::vector<std::unique_ptr<Device>> devices;
    std::map<int, int> seatedBy; // seat to connection
};

TEST_F(ManagerComposedTest, TheManagerConfiguresFromTheClockAndTheOtherDeviceApplies)
{
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    takeSeat(ava, 1);
    takeSeat(bo, 3);
    ava.pages->result = deepStackTournament();

    // The manager starts the game and chooses to configure it first.
    StopwatchState *clockView = ava.screen->clockView();
    ASSERT_TRUE(clockView->isVisible());
    clockView->startPauseButton()->click();
    ClockOverlayDialog *offer = ClockOverlayDialog::openOver(ava.screen.get());
    ASSERT_NE(offer, nullptr);
    offer->button(QStringLiteral("Configure"))->click();

    ASSERT_TRUE(waitUntil([&] { return !server.receivedOfType("configuration").empty(); }));
    const GameServerDouble::Json sent = server.receivedOfType("configuration").front();
    EXPECT_EQ(sent.dump(),
              R"({"type":"configuration","gameCode":"MGR001","playerName":"Ava","blindIncrease":1.5,)"
              R"("blindIncreaseInterval":15,"startingChips":1000.0,"smallBlind":25,"duration":3,"cashGame":false,)"
              R"("automatically":false,"individualConfig":true,"withCards":true})");
    ASSERT_EQ(ava.pages->requests.size(), 1);
    EXPECT_EQ(ava.pages->requests[0].gameCode, "MGR001");

    // The configuration is applied on both devices, and only then the game starts.
    for (Device *d : {&ava, &bo}) {
        ASSERT_TRUE(waitUntil([&] { return d->screen->widget().smallBlind == 25; }));
        EXPECT_EQ(d->screen->widget().startingChips, 1000.0);
        for (int n = 1; n <= 10; ++n)
            EXPECT_EQ(d->screen->seat(n)->buyInChips, 1000.0) << "seat " << n;
        EXPECT_EQ(d->screen->seat(3)->initialBuyIn, 1000);
        EXPECT_TRUE(d->screen->currentClock().configured());
        EXPECT_EQ(d->screen->currentClock().smallBlind(), 25);
        EXPECT_EQ(d->screen->currentClock().blindIncreaseInterval(), 15);
        EXPECT_EQ(d->screen->clockView()->clock(), &d->screen->currentClock());
    }
    EXPECT_EQ(ava.screen->widget().buyIn, 1000.0);
    EXPECT_EQ(bo.screen->widget().buyIn, 20.0);
    ASSERT_TRUE(waitUntil([&] { return ava.screen->hasStarted && bo.screen->hasStarted; }));
    EXPECT_EQ(server.receivedOfType("game_start").size(), 1u);
    EXPECT_TRUE(ava.screen->currentClock().isRunning());
    // The other device is no manager on any clock.
    EXPECT_TRUE(managesOnBothClocks(bo, false));
}

TEST_F(ManagerComposedTest, TheRoleMovesToTheRemainingPlayerWhenTheManagerLeaves)
{
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    takeSeat(ava, 1);
    takeSeat(bo, 3);
    EXPECT_TRUE(managesOnBothClocks(ava, true));
    EXPECT_TRUE(managesOnBothClocks(bo, false));

    ava.screen->leaveSeat(true);
    ASSERT_TRUE(waitUntil([&] { return managesOnBothClocks(bo, true); }));
    EXPECT_FALSE(bo.screen->seat(1)->occupied);
    const auto left = server.receivedOfType("seat_left");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left.front()["gameManager"].get<bool>());
}

TEST_F(ManagerComposedTest, ANonManagerIsStoppedOnItsOwnDeviceAndOfferedTheRole)
{
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    takeSeat(ava, 1);
    takeSeat(bo, 3);
    bo.pages->result = deepStackTournament();

    // The device that joined asks for the game settings: refused there, with the offer of the role.
    bo.screen->cg()->ConfigureGameOnpressed(QStringLiteral("MGR001"));
    ClockOverlayDialog *offer = ClockOverlayDialog::openOver(bo.screen.get());
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->card()->accessibleName(), QStringLiteral("Game Manager"));
    EXPECT_EQ(offer->card()->accessibleDescription(),
              QStringLiteral("Only the game manager can change the game settings.\n\n"
                             "Would you like to become the game manager?"));
    ASSERT_NE(offer->button(QStringLiteral("Cancel")), nullptr);
    ASSERT_NE(offer->button(QStringLiteral("Become Game Manager")), nullptr);
    EXPECT_NE(offer->card()->findChild<ManagerShieldIcon *>(), nullptr);
    pump(50);
    saveShot(bo.screen.get(), QStringLiteral("manager_offer.png"));
    EXPECT_TRUE(bo.pages->requests.isEmpty());

    offer->button(QStringLiteral("Cancel"))->click();
    pump(100);
    EXPECT_EQ(ClockOverlayDialog::openOver(bo.screen.get()), nullptr);
    EXPECT_TRUE(server.receivedOfType("configuration").empty());
    EXPECT_TRUE(server.receivedOfType("game_action", "become_gamemanager").empty());
    EXPECT_TRUE(managesOnBothClocks(bo, false));
    EXPECT_TRUE(managesOnBothClocks(ava, true));

    // Taking the role goes on to the settings; the other device loses the role.
    bo.screen->removePlayers();
    offer = ClockOverlayDialog::openOver(bo.screen.get());
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(
        offer->card()->accessibleDescription(),
        QStringLiteral("Only the game manager can remove players.\n\nWould you like to become the game manager?"));
    offer->button(QStringLiteral("Cancel"))->click();
    bo.screen->cg()->ConfigureGameOnpressed(QStringLiteral("MGR001"));
    offer = ClockOverlayDialog::openOver(bo.screen.get());
    ASSERT_NE(offer, nullptr);
    offer->button(QStringLiteral("Become Game Manager"))->click();
    ASSERT_TRUE(waitUntil([&] { return !server.receivedOfType("configuration").empty(); }));
    const auto became = server.receivedOfType("game_action", "become_gamemanager");
    ASSERT_EQ(became.size(), 1u);
    EXPECT_EQ(became.front()["seatNr"], 3);
    EXPECT_EQ(server.receivedOfType("configuration").front()["playerName"], "Bo");
    EXPECT_TRUE(managesOnBothClocks(bo, true));
    ASSERT_TRUE(waitUntil([&] { return managesOnBothClocks(ava, false); }));
    ASSERT_TRUE(waitUntil([&] { return ava.screen->widget().smallBlind == 25; }));
}

TEST_F(ManagerComposedTest, AnUnknownGameCodeIsShownOverTheTable)
{
    Device &ava = join(QStringLiteral("Ava"));
    ava.screen->cg()->gameCodeNotFound();
    ClockOverlayDialog *dialog = ClockOverlayDialog::openOver(ava.screen.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->card()->accessibleName(), QStringLiteral("Game Code Not Found"));
    // Only its button closes it.
    QMouseEvent outside(QEvent::MouseButtonPress, QPointF(2, 2), dialog->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog, &outside);
    EXPECT_EQ(ClockOverlayDialog::openOver(ava.screen.get()), dialog);
    pump(50);
    saveShot(ava.screen.get(), QStringLiteral("game_code_not_found.png"));
    dialog->button(QStringLiteral("Close"))->click();
    EXPECT_EQ(ClockOverlayDialog::openOver(ava.screen.get()), nullptr);
}

} // namespace
