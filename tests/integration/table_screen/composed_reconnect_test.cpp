// A device loses the server in the middle of a hand, on the table screens as the running program
// builds them, on real links to the game-server double: the link comes back by itself and rejoins
// the stored game, or the program starts again over its preference file; either way the server
// puts the device back at its seat with its stack and the turn, and the hand plays to its end.

#include "composed_table.h"
#include "engine/table_state_keys.h"
#include "screen_ports.h"
#include "startup/create_game_state.h"
#include "startup/game_shell.h"
#include "startup/storage_service.h"
#include "startup/table_screen_builder.h"
#include "table/panel/action_panel.h"
#include "test_support.h"
#include "ui/globals.h"
#include "ui/top_notice.h"

#include <QPointer>
#include <QPushButton>

using HandScript::Move;
using Json = GameServerDouble::Json;
using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

class ComposedReconnectTest : public Composed::ComposedTable
{
protected:
    void SetUp() override
    {
        ComposedTable::SetUp();
        GameShell::resetRejoinGuard();
        // The preference file starts empty for this run.
        clearSessionKeys(storage);
        for (const char *key :
             {"seatTaken", "currentTurn", "currentBet", "buyinchips", "gameManager", "hasStarted", "sittingOut"})
            storage.removeFromStorage(QString::fromLatin1(key));
    }

    // Bo's device keeps its state in the application's preference file, and its link rejoins the
    // stored game on every new channel, as the running program's does.
    Composed::Device &joinStored()
    {
        auto device = std::make_unique<Composed::Device>();
        Composed::Device &d = *device;
        d.connection = server.connectionCount();
        openLink(d);
        d.screen.reset(buildScreen(d, false));
        d.screen->resize(1280, 720);
        d.screen->show();
        devices.push_back(std::move(device));
        EXPECT_TRUE(
            waitUntil([&] { return d.link->isConnected() && server.openConnections() == int(devices.size()); }));
        // Bo typed his name into the start panel and joined with it.
        startPanelStateOf(d.screen.get())->playerName = QStringLiteral("Bo");
        server.sendTo(d.connection,
                      {{"type", "joined_game"}, {"playerName", "Bo"}, {"gameCode", "HAND01"}, {"reconnect", false}});
        EXPECT_TRUE(waitUntil([&] {
            return !TestDoubles::state(*d.screen).ownSeat.gameManager
                   && storage.getFromStorage("game_code") == "HAND01";
        }));
        return d;
    }

    void openLink(Composed::Device &d)
    {
        d.link = std::make_unique<WebSocketManager>(server.url(), time.clock);
        GameShell::installRejoinAfterReconnect(*d.link, time.clock);
        d.link->establishConnection();
    }

    ChipsTableState *buildScreen(Composed::Device &d, bool home)
    {
        TableScreenPorts ports = TestDoubles::screenPorts(d.link.get(), &storage, &d.lifecycle, time.clock, &d.log);
        if (home)
            return buildHomeTableScreen(std::move(ports));
        auto table = std::make_unique<ChipsTable>(2, 20, 6, 10, 20.0, 500.0);
        table->gameCode = QStringLiteral("HAND01");
        table->playerName = QStringLiteral("Bo");
        table->cashGame = false;
        return buildTableScreen(std::move(table), std::move(ports));
    }

    // The server's answer to a device that comes back: the seat with its stack and the running
    // hand, who sits where, and the turn with the seat maps.
    void answerRejoins(HandScript::HandPlayer &player)
    {
        server.onType("join_game", [this, &player](const Json &m) {
            std::vector<Json> frames;
            if (!m.value("reconnect", false))
                return frames;
            player.bindClient(3, server.connectionCount() - 1);
            frames.push_back(
                {{"type", "joined_game"}, {"playerName", "Bo"}, {"gameCode", "HAND01"}, {"reconnect", true}});
            frames.push_back({{"type", "reconnect"},
                              {"gameCode", "HAND01"},
                              {"playerName", "Bo"},
                              {"seatNr", 3},
                              {"manager", false},
                              {"buyinchips", player.stack(3)},
                              {"eliminated", false},
                              {"isRunning", true},
                              {"sittingOut", false},
                              {"withCards", false}});
            for (const auto &[seat, name] : std::map<int, std::string>{{1, "Ava"}, {3, "Bo"}, {5, "Cy"}})
                frames.push_back({{"type", "player_taken_seat"},
                                  {"seat_nr", seat},
                                  {"playerName", name},
                                  {"buyinchips", player.stack(seat)}});
            // Mid-hand, the turn with the seat maps; between hands there is none.
            if (const Json turn = player.turnFrame(); !turn.is_null())
                frames.push_back(turn);
            return frames;
        });
    }

    static HandScript::Script script()
    {
        // Real cards; Cy (the server's seat) bets, the devices check, call and fold from their panels.
        HandScript::Script s;
        s.withCards = false;
        s.seats = {{1, "Ava", 500}, {3, "Bo", 500}, {5, "Cy", 500}};
        s.dealer = 5;
        s.smallBlindSeat = 1;
        s.bigBlindSeat = 3;
        s.streets = {
            {"preflop", {{5, Move::Call}, {1, Move::Call}, {3, Move::Check}}},
            {"flop", {{1, Move::Check}, {3, Move::Check}, {5, Move::BetTo, 40}, {1, Move::Call}, {3, Move::Call}}},
            {"turn", {{1, Move::Check}, {3, Move::Check}, {5, Move::Check}}},
            {"river", {{1, Move::Check}, {3, Move::Check}, {5, Move::BetTo, 100}, {1, Move::Fold}, {3, Move::Fold}}}};
        s.expected = {{1, 440}, {3, 440}, {5, 620}};
        return s;
    }

    int rejoinsOn(int connection) const
    {
        int count = 0;
        for (const auto &r : server.received())
            if (r.connection == connection && r.message.is_object() && r.message.value("type", "") == "join_game"
                && r.message.value("reconnect", false))
                ++count;
        return count;
    }

    // How Bo's device loses the server: the network drops, or the program starts again over its
    // preference file; or the server floods the link over the bound of what may wait, and the
    // device keeps it.
    enum class Loss { drop, restart, flood };

    // Plays the hand from the devices' panels; on the flop, when Bo is to act, Bo's device loses
    // the server.
    ::testing::AssertionResult playWithADrop(HandScript::HandPlayer &player, Composed::Device &bo, Loss loss)
    {
        player.bindClient(1, devices[0]->connection);
        player.bindClient(3, bo.connection);
        player.start();
        bool dropped = false;
        for (int guard = 0; guard < 60 && !player.finished(); ++guard) {
            Composed::Device *turn = nullptr;
            const bool up = waitUntil([&] {
                if (player.finished())
                    return true;
                turn = deviceFor(player.waitingForSeat());
                return turn && turn->screen->actionPanel()->isVisible();
            });
            if (!up)
                return ::testing::AssertionFailure() << "the hand stalls waiting for seat " << player.waitingForSeat()
                                                     << "; " << player.errors().join("; ").toStdString();
            if (player.finished())
                break;
            if (!dropped && player.waitingForSeat() == 3 && player.stepsPlayed() == 4) {
                dropped = true;
                if (auto result = loss == Loss::flood ? flood(player, bo) : dropAndComeBack(player, bo, loss); !result)
                    return result;
                continue;
            }
            const int played = player.stepsPlayed();
            ActionPanel *panel = turn->screen->actionPanel();
            if (player.pendingStep()->move == Move::Fold)
                panel->foldButton()->click();
            else
                panel->checkOrCallButton()->click();
            if (!waitUntil([&] { return player.stepsPlayed() > played || !player.errors().isEmpty(); }))
                return ::testing::AssertionFailure() << "the action did not reach the server";
        }
        if (!dropped)
            return ::testing::AssertionFailure() << "the link was never dropped";
        if (!player.finished())
            return ::testing::AssertionFailure() << "the hand did not finish";
        if (!player.errors().isEmpty())
            return ::testing::AssertionFailure() << player.errors().join("; ").toStdString();
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult dropAndComeBack(HandScript::HandPlayer &player, Composed::Device &bo, Loss loss)
    {
        const int before = server.connectionCount();
        const std::optional<qint64> reconnectStamp = storage.getIntFromStorage(SessionKeys::lastReconnectMs);
        server.dropConnection(bo.connection);
        if (!waitUntil([&] { return !bo.link->isConnected(); }))
            return ::testing::AssertionFailure() << "the drop was not noticed";
        if (loss == Loss::restart) {
            startAgain(bo);
        } else if (server.connectionCount() == before) {
            // The link's own reconnect, two seconds after the drop.
            time.clock.advance(WebSocketManager::kReconnectDelayMs);
        }
        if (!waitUntil([&] { return server.connectionCount() == before + 1 && rejoinsOn(before) == 1; }))
            return ::testing::AssertionFailure() << "no rejoin on a new connection";
        bo.connection = before;
        // The rejoin's answer is taken in (its reconnect stamped) before any time passes: the turn on
        // show may still be the one from before the drop, and the server's "reconnect" tells when
        // the game's replayed start stops being a replay.
        if (!waitUntil([&] { return storage.getIntFromStorage(SessionKeys::lastReconnectMs) != reconnectStamp; }))
            return ::testing::AssertionFailure() << "the rejoin's reconnect was not taken in";
        if (!waitUntil([&] { return bo.screen->actionPanel()->isVisible() && bo.screen->widget().seatNr == 3; }))
            return ::testing::AssertionFailure() << "the turn was not shown again";
        // Later tries of the restore find the game rejoined: no second request goes out.
        for (int i = 0; i < 12; ++i) {
            time.clock.advance(250);
            settle();
        }
        if (!markerArrived(server, before, *bo.link))
            return ::testing::AssertionFailure() << "the link's frames did not arrive";
        if (rejoinsOn(before) != 1 || server.receivedOn(before, "join_game") != 1)
            return ::testing::AssertionFailure() << "more than one join_game on the new connection";
        (void)player;
        return ::testing::AssertionSuccess();
    }

    // The program ends and starts again: a new link and a fresh home table over the same file.
    void startAgain(Composed::Device &bo)
    {
        bo.screen.reset();
        bo.link.reset();
        CreateGameState::setInitialPrefsLoaded(false);
        bo.link = std::make_unique<WebSocketManager>(server.url(), time.clock);
        GameShell::installRejoinAfterReconnect(*bo.link, time.clock);
        bo.screen.reset(buildScreen(bo, true));
        bo.screen->resize(1280, 720);
        bo.screen->show();
        bo.link->establishConnection();
    }

    // The server repeats the turn far faster than Bo's table can take it in (each frame takes a whole
    // slice there), over a bound of kFloodBound frames: no more than that waits, the socket reads no
    // further meanwhile, and every frame is taken in the end, in order, on the same channel.
    static constexpr qsizetype kFloodBound = 100;
    ::testing::AssertionResult flood(HandScript::HandPlayer &player, Composed::Device &bo)
    {
        bo.link->setFrameBounds(kFloodBound, SocketReader::kMaxFrameBytes);
        const QPointer<LinkSocket> channel = bo.link->channel();
        const quint64 handedBefore = bo.link->framesHandedOn();
        qsizetype mostWaiting = 0;
        QObject probe;
        QObject::connect(channel, &LinkSocket::textMessageReceived, &probe, [&] {
            mostWaiting = std::max(mostWaiting, bo.link->framesWaiting());
            bo.link->steps().push([this] { time.clock.advance(SlicedSteps::kSliceMs); }, &probe);
        });
        const Json turn = player.turnFrame();
        const int frames = 4 * int(kFloodBound);
        for (int i = 0; i < frames; ++i)
            server.sendTo(bo.connection, turn);
        // Each frame takes its slice with a redraw of the turn: a while under the sanitizers.
        if (!waitUntil(
                [&] {
                    return bo.link->framesHandedOn() - handedBefore >= quint64(frames)
                           && bo.link->steps().pending() == 0;
                },
                120'000))
            return ::testing::AssertionFailure() << "the flood was not worked off";
        // Frames the device sends meanwhile (a ping) go out without the reading taking more.
        if (mostWaiting > kFloodBound || mostWaiting < kFloodBound / 2)
            return ::testing::AssertionFailure() << mostWaiting << " frames waited, the bound is " << kFloodBound;
        if (!bo.link->isConnected() || bo.link->channel() != channel)
            return ::testing::AssertionFailure() << "the flood ended the channel";
        bo.link->setFrameBounds(SocketReader::kMaxFrames, SocketReader::kMaxFrameBytes);
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult backAtTheTable(Composed::Device &bo, HandScript::HandPlayer &player)
    {
        ChipsTableState &s = *bo.screen;
        for (const auto &[seat, name] : std::map<int, QString>{{1, "Ava"}, {3, "Bo"}, {5, "Cy"}}) {
            const Seats &m = *s.seat(seat);
            if (!m.occupied || m.playerName != name)
                return ::testing::AssertionFailure() << "seat " << seat << " is not shown";
            if (m.buyInChips != double(player.stack(seat)))
                return ::testing::AssertionFailure()
                       << "seat " << seat << " shows " << m.buyInChips << ", the server " << player.stack(seat);
            if (m.isMine != (seat == 3))
                return ::testing::AssertionFailure() << "seat " << seat << " has the wrong owner";
        }
        if (!s.widget().hasSeat || !TestDoubles::state(s).ownSeat.holdsSeat)
            return ::testing::AssertionFailure() << "Bo's seat is not his own again";
        return ::testing::AssertionSuccess();
    }

    // Ava and Bo sit down and start a hand of real cards, played from their panels; on the flop Bo's
    // device (devices[1]) loses the server and comes back, and the hand plays to its end.
    ::testing::AssertionResult playAHandWithALoss(Loss loss)
    {
        Composed::Device &ava = join(QStringLiteral("Ava"));
        Composed::Device &bo = joinStored();
        ava.screen->cg()->applyWithCardsMode(false);
        bo.screen->cg()->applyWithCardsMode(false);
        if (auto started = seatAndStart(ava, bo); !started)
            return started;
        player = std::make_unique<HandScript::HandPlayer>(server, script());
        answerRejoins(*player);
        if (auto played = playWithADrop(*player, bo, loss); !played)
            return played;
        return stacks(script().expected);
    }

    // No device's chip check found chips out of place.
    ::testing::AssertionResult chipsAddUp() const
    {
        for (const auto &d : devices)
            if (!d->log.filter("invariant broken").isEmpty())
                return ::testing::AssertionFailure() << d->log.filter("invariant broken").join("\n").toStdString();
        return ::testing::AssertionSuccess();
    }

    StorageService storage;
    std::unique_ptr<HandScript::HandPlayer> player;
};

TEST_F(ComposedReconnectTest, ALinkThatDropsOnTheFlopRejoinsAndTheHandPlaysToItsEnd)
{
    ASSERT_TRUE(playAHandWithALoss(Loss::drop));
    EXPECT_TRUE(backAtTheTable(*devices[1], *player));
    // Each of Bo's actions reached the server once: two before the drop, four after it.
    int boActions = 0;
    for (const auto &r : server.received())
        if (r.message.is_object() && r.message.value("type", "") == "game_action" && r.message.value("seatNr", 0) == 3)
            ++boActions;
    EXPECT_EQ(boActions, 6);
    EXPECT_TRUE(chipsAddUp());
}

TEST_F(ComposedReconnectTest, AProgramRestartedMidHandComesBackToItsSeatRoleAndHand)
{
    // The hand runs until the flop, where Bo's program starts again.
    ASSERT_TRUE(playAHandWithALoss(Loss::restart));
    Composed::Device &bo = *devices[1];
    ChipsTableState &s = *bo.screen;
    EXPECT_TRUE(backAtTheTable(bo, *player));
    EXPECT_EQ(s.widget().seatNr, 3);
    EXPECT_FALSE(TestDoubles::state(s).ownSeat.gameManager) << "the role comes from the stored table state";
    EXPECT_FALSE(s.widget().withCards) << "the cards mode comes back with the reply";
    EXPECT_TRUE(s.currentClock().isRunning()) << "the game runs on this device again";
    EXPECT_EQ(storage.getFromStorage(TableStateKeys::seatTaken), QStringLiteral("3"));
    EXPECT_TRUE(TestDoubles::state(s).panelLayout.createPanelClosed);
    grab(bo.screen.get(), QStringLiteral("rejoined_mid_hand.png"));
    EXPECT_TRUE(chipsAddUp());
}

// No turn of a finished hand comes back. On the flop Bo's link drops and rejoins while he is to
// act, which stores the table state with his turn; the hand plays to its end, his fold its last
// action. The game manager pauses the game and resumes it, and then Bo's program ends and starts
// again before the next hand: his device shows no turn of the hand that is over at any point.
TEST_F(ComposedReconnectTest, NoTurnOfAFinishedHandComesBack)
{
    ASSERT_TRUE(playAHandWithALoss(Loss::drop));
    Composed::Device &bo = *devices[1];
    const auto noTurnShown = [&bo](bool restarted) -> ::testing::AssertionResult {
        ChipsTableState &s = *bo.screen;
        if (s.actionPanel()->isVisible() || TestDoubles::state(s).ownSeat.myTurnActive)
            return ::testing::AssertionFailure() << "the action panel shows a turn";
        for (int seat = 1; restarted && seat <= 10; ++seat)
            if (s.seat(seat)->isTurn)
                return ::testing::AssertionFailure() << "seat " << seat << " shows the turn";
        return ::testing::AssertionSuccess();
    };
    settle();
    ASSERT_TRUE(noTurnShown(false));
    EXPECT_EQ(storage.getFromStorage(TableStateKeys::currentTurn), QStringLiteral("0"));

    // The manager pauses the game and resumes it: every device hears both.
    server.broadcast({{"type", "client_game_pause"}});
    ASSERT_TRUE(waitUntil([&] { return !bo.screen->currentClock().isRunning(); }));
    server.broadcast({{"type", "client_game_start"}});
    ASSERT_TRUE(waitUntil([&] { return bo.screen->currentClock().isRunning(); }));
    settle();
    EXPECT_TRUE(noTurnShown(false));

    // Bo's program ends and starts again; the server gives him his seat in the running game.
    const int before = server.connectionCount();
    startAgain(bo);
    ASSERT_TRUE(waitUntil([&] { return server.connectionCount() == before + 1 && rejoinsOn(before) == 1; }));
    bo.connection = before;
    ASSERT_TRUE(waitUntil([&] { return static_cast<bool>(backAtTheTable(bo, *player)); }));
    ASSERT_TRUE(markerArrived(server, before, *bo.link));
    EXPECT_TRUE(bo.screen->currentClock().isRunning());
    EXPECT_TRUE(noTurnShown(true));
    grab(bo.screen.get(), QStringLiteral("restarted_between_hands.png"));
}

// The server floods Bo's link on the flop, faster than his table can take the frames in: no more
// than the bound waits, the socket stops reading until there is room (the server's sending waits),
// every frame is taken on the same channel, and the hand plays to its end without a rejoin.
TEST_F(ComposedReconnectTest, AFloodOverTheBoundHoldsTheServerBackAndTheHandPlaysOn)
{
    ASSERT_TRUE(playAHandWithALoss(Loss::flood));
    EXPECT_TRUE(backAtTheTable(*devices[1], *player));
    EXPECT_EQ(rejoinsOn(devices[1]->connection), 0);
    EXPECT_EQ(server.connectionCount(), 2);
    EXPECT_TRUE(chipsAddUp());
}

// A message over the size limit right behind the server's answer to a join: the answer is taken and
// the game stored, the link closes and comes back by itself two seconds later and rejoins the stored
// game, and the player is told once, however often the server does it again.
TEST_F(ComposedReconnectTest, AMessageOverTheSizeLimitAfterTheJoinKeepsTheJoinAndIsToldOnce)
{
    join(QStringLiteral("Ava"));
    const Json tooLarge = {{"type", "public_seat_action_error"}, {"message", std::string(2 * 1024 * 1024, 'x')}};
    server.onType("join_game", [tooLarge](const Json &m) {
        return std::vector<Json>{{{"type", "joined_game"},
                                  {"playerName", m["playerName"]},
                                  {"gameCode", m["gameCode"]},
                                  {"reconnect", m["reconnect"]}},
                                 tooLarge};
    });
    auto device = std::make_unique<Composed::Device>();
    Composed::Device &bo = *device;
    bo.connection = server.connectionCount();
    openLink(bo);
    bo.screen.reset(buildScreen(bo, true));
    bo.screen->resize(1280, 720);
    bo.screen->show();
    devices.push_back(std::move(device));
    ASSERT_TRUE(waitUntil([&] { return bo.link->isConnected(); }));
    CreateGameState::playerNameController().set(QStringLiteral("Bo"));
    CreateGameState::gameCodeController().set(QStringLiteral("HAND01"));
    ASSERT_TRUE(startPanelStateOf(bo.screen.get())->joinGame(false));

    // The answer before the refused message is taken: the table shows the game, and it is stored.
    ASSERT_TRUE(waitUntil([&] {
        return !bo.link->isConnected() && bo.screen->widget().gameCode == QStringLiteral("HAND01")
               && TestDoubles::state(*bo.screen).panelLayout.createPanelClosed;
    }));
    EXPECT_EQ(storage.getFromStorage(QStringLiteral("game_code")), QStringLiteral("HAND01"));
    EXPECT_EQ(storage.getFromStorage(QStringLiteral("playerName")), QStringLiteral("Bo"));
    const auto notice = [] { return Globals::currentNotice() ? Globals::currentNotice()->message() : QString(); };
    ASSERT_TRUE(
        waitUntil([&] { return notice() == QStringLiteral("The game server sent a message that was too large."); }));
    grab(bo.screen.get(), QStringLiteral("message_too_large.png"));
    Globals::_hideTopNotice();

    // The link comes back after its usual two seconds and rejoins; the server does it again.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const int connection = server.connectionCount();
        time.clock.advance(WebSocketManager::kReconnectDelayMs - 1);
        ASSERT_TRUE(openEnded(*bo.link));
        EXPECT_EQ(server.connectionCount(), connection);
        time.clock.advance(1);
        ASSERT_TRUE(waitUntil([&] { return rejoinsOn(connection) == 1; }));
        EXPECT_EQ(server.receivedOfType("join_game").last().dump(),
                  R"({"type":"join_game","gameCode":"HAND01","playerName":"Bo","reconnect":true})");
        ASSERT_TRUE(waitUntil([&] { return !bo.link->isConnected() && server.openConnections() == 1; }));
        settle();
        EXPECT_NE(notice(), QStringLiteral("The game server sent a message that was too large."));
        EXPECT_EQ(bo.screen->widget().gameCode, QStringLiteral("HAND01"));
    }
}

} // namespace
