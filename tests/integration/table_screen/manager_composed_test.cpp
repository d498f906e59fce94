// The game manager on two composed table screens against the game-server double: the manager
// configures the game from the clock and the other device applies the configuration; the role moves
// to the remaining player when the manager leaves and to a device that takes it; a device that is
// not the manager is stopped on the device itself, with the offer of the role.

#include "composed_table.h"
#include "contract/create_game.h"
#include "engine/table_screen_dialogs.h"
#include "management/stopwatch_state.h"
#include "screen_ports.h"
#include "test_support.h"
#include "ui/clock_overlay_dialog.h"

#include <QApplication>
#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include <map>
#include <memory>
#include <optional>

using Composed::Device;
using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

// The game settings page of a device: answers the configuration the test puts in at once.
class AnsweringPages : public EnginePages
{
public:
    QCoro::Task<std::optional<ResultData>> openGameSettings(GameSettingsRequest request) override
    {
        requests.append(request);
        // The answer is fixed from `result` when the call is made. The test sets `result` before
        // the page is asked for, and `requests` shows how often it was asked.
        const std::optional<ResultData> answer = result;
        co_return answer;
    }
    std::optional<ResultData> result;
    QList<GameSettingsRequest> requests;
};

// Small blind 25, 1000 starting chips and standard buy-in, blind increase 1.5 at interval 15. The
// first test expects exactly these values in the sent message and on both devices.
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

class ManagerComposedTest : public Composed::ComposedTable
{
protected:
    // The code is set before SetUp, because the sent configuration and the settings request are
    // both expected to carry "MGR001".
    ManagerComposedTest() { gameCode = QStringLiteral("MGR001"); }

    void SetUp() override
    {
        ComposedTable::SetUp();
        // The server of a private game, as far as the manager's messages go.
        server.addObserver([this](int from, const GameServerDouble::Json &m) {
            // Reading with a default means a message without "type" or "subtype" reads as empty
            // and matches no branch, instead of failing.
            const std::string type = m.value("type", "");
            const std::string subtype = m.value("subtype", "");
            if (type == "configuration") {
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
            } else if (type == "game_action" && subtype == "become_gamemanager") {
                // Every connection but the sender's hears the new manager. The device that asked
                // must therefore take the role itself, as the third test expects of Bo.
                for (int other = 0; other < server.connectionCount(); ++other) {
                    if (other != from)
                        server.sendTo(other, {{"type", "new_gamemanager"}, {"seatNr", m["seatNr"]}});
                }
            } else if (type == "seat_left") {
                // The manager leaving hands the role to the player in the lowest other seat.
                const int left = m["seat_nr"].get<int>();
                // The heir stays 0 when the leaver was not the manager or no other seat is
                // recorded. Then the broadcast says there is no new manager.
                int heir = 0;
                // The manager flag is in the loop condition, so a non-manager's leaving ends the
                // search before it starts. Example: manager Ava leaves seat 1 with seatedBy {1,
                // 3}; seat 2 is skipped, seat 3 is found, and heir is 3.
                for (int seat = 1; seat <= 10 && m.value("gameManager", false); ++seat) {
                    if (seat != left && seatedBy.count(seat)) {
                        heir = seat;
                        break;
                    }
                }
                // The leaver's entry is dropped, so a later manager leaving cannot name this seat
                // as heir.
                seatedBy.erase(left);
                server.broadcast({{"type", "player_left_seat"},
                                  {"seat_nr", left},
                                  {"playerName", m["playerName"]},
                                  {"newGameManager", heir > 0},
                                  {"newGameManagerInt", heir},
                                  {"alone", false},
                                  {"leave", m["leave"]}});
            }
            // This runs after the branches for every message. A seat taken again by another
            // connection overwrites the earlier entry.
            if (type == "seat_taken")
                seatedBy[m["seat_nr"].get<int>()] = from;
        });
    }

    // Each device's game settings page.
    void preparePorts(Device &d, TableScreenPorts &ports) override
    {
        // The map and the ports hold the same page object, so pagesOf reads exactly what the
        // device's screen was given.
        ports.pages = pages[&d] = std::make_shared<AnsweringPages>();
    }
    // Using at() fails loudly for a device whose ports were never prepared, instead of inserting
    // an empty pointer.
    AnsweringPages &pagesOf(const Device &d) { return *pages.at(&d); }

    static bool managesOnBothClocks(Device &d, bool manager)
    {
        // The role is checked in all three places the screen keeps it: own seat, stopwatch and
        // current clock. A role applied to only some of them counts as not held.
        return TestDoubles::state(*d.screen).ownSeat.gameManager == manager
               && d.screen->stopwatch().gameManager() == manager && d.screen->currentClock().gameManager() == manager;
    }

    std::map<const Device *, std::shared_ptr<AnsweringPages>> pages;
    std::map<int, int> seatedBy; // seat to connection
};

TEST_F(ManagerComposedTest, TheManagerConfiguresFromTheClockAndTheOtherDeviceApplies)
{
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(takeSeat(ava, 1));
    ASSERT_TRUE(takeSeat(bo, 3));
    pagesOf(ava).result = deepStackTournament();

    // The manager starts the game and chooses to configure it first.
    StopwatchState *clockView = ava.screen->clockView();
    ASSERT_TRUE(clockView->isVisible());
    // Starting the stopped clock does not start the game. It brings up an overlay offering to
    // configure first.
    clockView->startPauseButton()->click();
    ClockOverlayDialog *offer = ClockOverlayDialog::openOver(ava.screen.get());
    ASSERT_NE(offer, nullptr);
    offer->button(QStringLiteral("Configure"))->click();

    ASSERT_TRUE(waitUntil([&] { return !server.receivedOfType("configuration").empty(); }));
    const GameServerDouble::Json sent = server.receivedOfType("configuration").front();
    // The dump compares key order and number forms too. The device sends startingChips as 1000.0,
    // while the server's echo turns it into an int.
    EXPECT_EQ(sent.dump(),
              R"({"type":"configuration","gameCode":"MGR001","playerName":"Ava","blindIncrease":1.5,)"
              R"("blindIncreaseInterval":15,"startingChips":1000.0,"smallBlind":25,"duration":3,"cashGame":false,)"
              R"("automatically":false,"individualConfig":true,"withCards":true})");
    // Exactly one settings request proves the page was asked once, with this game's code.
    ASSERT_EQ(pagesOf(ava).requests.size(), 1);
    EXPECT_EQ(pagesOf(ava).requests[0].gameCode, "MGR001");

    // The configuration is applied on both devices, and only then the game starts.
    for (Device *d : {&ava, &bo}) {
        // Waiting on the small blind makes sure the server's configuration broadcast has reached
        // this device before the other fields are read.
        ASSERT_TRUE(waitUntil([&] { return d->screen->widget().smallBlind == 25; }));
        EXPECT_EQ(d->screen->widget().startingChips, 1000.0);
        // All ten seats take the starting chips, empty ones included.
        for (int n = 1; n <= 10; ++n)
            EXPECT_EQ(d->screen->seat(n)->buyInChips, 1000.0) << "seat " << n;
        // Bo's seat 3 records the echoed whole-number chips as its initial buy-in.
        EXPECT_EQ(d->screen->seat(3)->initialBuyIn, 1000);
        EXPECT_TRUE(d->screen->currentClock().configured());
        EXPECT_EQ(d->screen->currentClock().smallBlind(), 25);
        EXPECT_EQ(d->screen->currentClock().blindIncreaseInterval(), 15);
        // The clock view shows the clock that received the configuration.
        EXPECT_EQ(d->screen->clockView()->clock(), &d->screen->currentClock());
    }
    // The standard buy-in is chips: the buy-in money is the same on every device.
    EXPECT_EQ(ava.screen->widget().buyIn, 20.0);
    EXPECT_EQ(bo.screen->widget().buyIn, 20.0);
    ASSERT_TRUE(waitUntil([&] {
        return TestDoubles::state(*ava.screen).gameRun.hasStarted && TestDoubles::state(*bo.screen).gameRun.hasStarted;
    }));
    // Only one game_start reached the server, although both devices applied the configuration.
    EXPECT_EQ(server.receivedOfType("game_start").size(), 1u);
    EXPECT_TRUE(ava.screen->currentClock().isRunning());
    // The other device is no manager on any clock.
    EXPECT_TRUE(managesOnBothClocks(bo, false));
}

TEST_F(ManagerComposedTest, TheRoleMovesToTheRemainingPlayerWhenTheManagerLeaves)
{
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(takeSeat(ava, 1));
    ASSERT_TRUE(takeSeat(bo, 3));
    EXPECT_TRUE(managesOnBothClocks(ava, true));
    EXPECT_TRUE(managesOnBothClocks(bo, false));

    // The seat_left this sends carries gameManager true. The observer then names seat 3, Bo's, as
    // the heir.
    TestDoubles::internals(*ava.screen).leaveSeat(true);
    // Bo holds the role only after the broadcast player_left_seat arrives, so the check waits for
    // it.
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
    ASSERT_TRUE(takeSeat(ava, 1));
    ASSERT_TRUE(takeSeat(bo, 3));
    pagesOf(bo).result = deepStackTournament();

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
    settle();
    saveShot(bo.screen.get(), QStringLiteral("manager_offer.png"));
    // The refusal happens before the settings page is reached, so no request was recorded.
    EXPECT_TRUE(pagesOf(bo).requests.isEmpty());

    offer->button(QStringLiteral("Cancel"))->click();
    // Waiting until Bo's sent messages have arrived makes the "nothing sent" checks below
    // meaningful.
    ASSERT_TRUE(waitSentArrived(server, *bo.link, bo.connection));
    EXPECT_EQ(ClockOverlayDialog::openOver(bo.screen.get()), nullptr);
    EXPECT_TRUE(server.receivedOfType("configuration").empty());
    EXPECT_TRUE(server.receivedOfType("game_action", "become_gamemanager").empty());
    EXPECT_TRUE(managesOnBothClocks(bo, false));
    EXPECT_TRUE(managesOnBothClocks(ava, true));

    // Taking the role goes on to the settings; the other device loses the role.
    TestDoubles::internals(*bo.screen).removePlayers();
    offer = ClockOverlayDialog::openOver(bo.screen.get());
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(
        offer->card()->accessibleDescription(),
        QStringLiteral("Only the game manager can remove players.\n\nWould you like to become the game manager?"));
    offer->button(QStringLiteral("Cancel"))->click();
    // The refusal is brought up again through the settings, so taking the role goes straight on to
    // configuring.
    bo.screen->cg()->ConfigureGameOnpressed(QStringLiteral("MGR001"));
    offer = ClockOverlayDialog::openOver(bo.screen.get());
    ASSERT_NE(offer, nullptr);
    // Becoming manager sends become_gamemanager for seat 3, then the configuration under Bo's
    // name. The observer tells only Ava's connection about the new manager.
    offer->button(QStringLiteral("Become Game Manager"))->click();
    ASSERT_TRUE(waitUntil([&] { return !server.receivedOfType("configuration").empty(); }));
    const auto became = server.receivedOfType("game_action", "become_gamemanager");
    ASSERT_EQ(became.size(), 1u);
    EXPECT_EQ(became.front()["seatNr"], 3);
    EXPECT_EQ(server.receivedOfType("configuration").front()["playerName"], "Bo");
    EXPECT_TRUE(managesOnBothClocks(bo, true));
    // Ava loses the role through the server's new_gamemanager message, which may arrive after Bo's
    // own change.
    ASSERT_TRUE(waitUntil([&] { return managesOnBothClocks(ava, false); }));
    // Ava applies Bo's configuration from the server's broadcast.
    ASSERT_TRUE(waitUntil([&] { return ava.screen->widget().smallBlind == 25; }));
}

TEST_F(ManagerComposedTest, AnUnknownGameCodeIsShownOverTheTable)
{
    Device &ava = join(QStringLiteral("Ava"));
    // The not-found notice is triggered directly on the screen's game-creation object.
    ava.screen->cg()->gameCodeNotFound();
    ClockOverlayDialog *dialog = ClockOverlayDialog::openOver(ava.screen.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->card()->accessibleName(), QStringLiteral("Game Code Not Found"));
    // Only its button closes it.
    QMouseEvent outside(QEvent::MouseButtonPress, QPointF(2, 2), dialog->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog, &outside);
    // The same dialog is still open after the press.
    EXPECT_EQ(ClockOverlayDialog::openOver(ava.screen.get()), dialog);
    settle();
    saveShot(ava.screen.get(), QStringLiteral("game_code_not_found.png"));
    // Only Close removes the dialog from over the table.
    dialog->button(QStringLiteral("Close"))->click();
    EXPECT_EQ(ClockOverlayDialog::openOver(ava.screen.get()), nullptr);
}

} // namespace
