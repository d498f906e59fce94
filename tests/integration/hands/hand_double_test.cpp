// The game-server double playing whole hands, seen from a bare link: every frame it sends reads
// cleanly with the client's own readers, the chips it announces add up, and it settles a showdown
// once however many clients ask.

#include "game_server_double.h"
#include "hand_script.h"
#include "hand_scripts.h"
#include "manual_clock.h"
#include "startup/web_socket_manager.h"
#include "test_support.h"
#include "wire/incoming.h"
#include "wire/outgoing.h"
#include <gtest/gtest.h>

#include <memory>

using HandScript::Move;
using HandScript::Script;
using HandScripts::fourHanded;
using TestingSupport::waitUntil;

namespace {

TEST(HandArithmetic, PotsAndSidePots)
{
    // Seat 2 all in for 200, seats 1 and 3 on for 500; seat 4 folded after putting in 50.
    auto pots = HandScript::buildPots({{1, 500}, {2, 200}, {3, 500}, {4, 50}}, {4});
    ASSERT_EQ(pots.size(), 2u);
    EXPECT_EQ(pots[0].size, 650);
    EXPECT_EQ(pots[0].players, (QList<int>{1, 2, 3}));
    EXPECT_EQ(pots[1].size, 600);
    EXPECT_EQ(pots[1].players, (QList<int>{1, 3}));

    // A folded seat that put in more than anyone still in the hand: its chips join the last pot.
    pots = HandScript::buildPots({{1, 100}, {2, 300}}, {2});
    ASSERT_EQ(pots.size(), 1u);
    EXPECT_EQ(pots[0].size, 400);
    EXPECT_EQ(pots[0].players, QList<int>{1});

    // 301 chips three ways with the dealer on seat 5: the odd chip goes to the first winner on its left.
    auto shares = HandScript::splitPot(301, {2, 6, 9}, 5);
    EXPECT_EQ(shares[6], 101);
    EXPECT_EQ(shares[9], 100);
    EXPECT_EQ(shares[2], 100);
}

// One bare client per seat: records what arrives and answers as a script tells it.
struct BareClient
{
    explicit BareClient(const QUrl &url, ManualClock &clock)
        : link(std::make_unique<WebSocketManager>(url, clock))
    {
        link->gameTableHandler = WebSocketManager::makeHandler([this](const QString &frame) {
            if (auto m = Wire::parseObject(frame))
                frames.push_back(*m);
        });
        link->establishConnection();
    }
    std::vector<Wire::Json> ofType(const std::string &type) const
    {
        std::vector<Wire::Json> out;
        for (const auto &f : frames)
            if (Wire::typeOf(f) == type)
                out.push_back(f);
        return out;
    }
    std::unique_ptr<WebSocketManager> link;
    std::vector<Wire::Json> frames;
};

// Reads a frame as the dispatcher would; throws when a field it reads strictly is wrong.
void readAsTheClient(const Wire::Json &m)
{
    using namespace Incoming;
    const auto type = typeFromName(Wire::typeOf(m));
    ASSERT_TRUE(type) << Wire::dump(m);
    switch (*type) {
    case Type::current_dealer:
        CurrentDealer::fromJson(m);
        break;
    case Type::new_round:
        NewRound::fromJson(m);
        break;
    case Type::hole_cards:
        HoleCards::fromJson(m);
        break;
    case Type::board_cards:
        BoardCards::fromJson(m);
        break;
    case Type::players_turn:
        PlayersTurn::fromJson(m);
        break;
    case Type::call:
        Call::fromJson(m);
        break;
    case Type::raise:
        Raise::fromJson(m);
        break;
    case Type::fold:
        Fold::fromJson(m);
        break;
    case Type::showdown:
        Showdown::fromJson(m);
        break;
    case Type::showdown_cards:
        ShowdownCards::fromJson(m);
        break;
    case Type::winners:
        Winners::fromJson(m);
        break;
    case Type::one_player_wins:
        OnePlayerWins::fromJson(m);
        break;
    case Type::selected_winners_splitpot:
        SelectedWinnersSplitpot::fromJson(m);
        break;
    default:
        FAIL() << "the double sent an unexpected type: " << Wire::dump(m);
    }
}

class HandDoubleTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.listen()); }

    void connect(int count)
    {
        for (int i = 0; i < count; ++i) {
            clients.push_back(std::make_unique<BareClient>(server.url(), clock));
            ASSERT_TRUE(waitUntil([&] { return clients.back()->link->isConnected(); }));
        }
    }

    ManualClock clock;
    GameServerDouble server;
    std::vector<std::unique_ptr<BareClient>> clients;
};

TEST_F(HandDoubleTest, FramesReadCleanlyAndTheShowdownIsSettledOnce)
{
    connect(2);
    Script script = fourHanded();
    HandScript::HandPlayer player(server, script);
    player.bindClient(1, 0);
    player.bindClient(5, 1);
    // Seat 1 is the first client's and seat 5 the second's; their turns are answered from here.
    player.start();
    for (int guard = 0; guard < 20 && !player.finished() && !player.awaitingShowdownAnswer(); ++guard) {
        ASSERT_TRUE(waitUntil([&] { return player.waitingForSeat() || player.awaitingShowdownAnswer(); }));
        const int seat = player.waitingForSeat();
        if (!seat)
            break;
        const auto step = *player.pendingStep();
        const qint64 paid = player.pendingPayment();
        const qint64 left = player.stack(seat) - paid;
        Wire::Json m =
            step.move == Move::Fold ? Outgoing::GameActionMessage::fold(seat, script.gameCode, "x")
            : step.move == Move::BetTo
                ? Outgoing::GameActionMessage::raise(seat, int(paid), false, script.gameCode, int(left), "x", false,
                                                     false, 0)
                : Outgoing::GameActionMessage::call(seat, script.gameCode, "x", int(paid), int(left), false, false, 0);
        const int played = player.stepsPlayed();
        clients.at(seat == 1 ? 0 : 1)->link->sendData(Wire::dumpQ(m));
        ASSERT_TRUE(waitUntil([&] { return player.stepsPlayed() > played; }));
    }
    ASSERT_TRUE(player.awaitingShowdownAnswer());

    // Both devices ask for the automatic showdown; the hand is settled once.
    for (auto &c : clients)
        c->link->sendData(Wire::dumpQ(Outgoing::GameActionMessage::autoShowdown(script.gameCode, "x", {1, 3})));
    ASSERT_TRUE(waitUntil([&] { return player.autoShowdownRequests() == 2; }));
    EXPECT_TRUE(player.finished());
    EXPECT_EQ(player.resultsSent(), 1);
    EXPECT_TRUE(player.errors().isEmpty()) << player.errors().join('\n').toStdString();
    for (const auto &[seat, chips] : script.expected)
        EXPECT_EQ(player.stack(seat), chips) << "seat " << seat;

    for (int i = 0; i < 2; ++i) {
        BareClient &c = *clients[i];
        ASSERT_TRUE(waitUntil([&] { return int(c.frames.size()) == player.framesSentTo(i); }));
        for (const auto &f : c.frames)
            EXPECT_NO_THROW(readAsTheClient(f)) << Wire::dump(f);
        ASSERT_EQ(c.ofType("winners").size(), 1u);
        // Hole cards go to their own seat only; "me" marks the device's own calls.
        const auto hole = c.ofType("hole_cards");
        ASSERT_EQ(hole.size(), 1u);
        EXPECT_EQ(hole[0]["seatNr"], i == 0 ? 1 : 5);
        for (const auto &call : c.ofType("call"))
            EXPECT_EQ(call["me"].get<bool>(), call["seatNr"] == (i == 0 ? 1 : 5)) << Wire::dump(call);
    }
    // The number kinds of the catalogue: pots of the echoes and stacks are floats, put-ins whole.
    const Wire::Json winners = clients[0]->ofType("winners")[0];
    EXPECT_EQ(Wire::dump(winners),
              R"({"type":"winners","seatChipsMap":{"1":760.0,"3":260.0,"5":480.0,"8":500.0},"winnersNoSplitPot":[1],)"
              R"("MapWinnersSeatNrs":{"1":{"players":[1],"potSize":500}},"winningsBySeat":{"1":500},"potSize":500.0,)"
              R"("amount":500,"splitPot":false})");
    const Wire::Json firstCall = clients[0]->ofType("call")[0];
    EXPECT_EQ(Wire::dump(firstCall),
              R"({"type":"call","me":false,"seatNr":5,"amount":20,"chipStack":480,"allIn":false,"sb":false,"bb":false,)"
              R"("potsize":50.0,"currentBet":20,"seatStacks":{"1":490.0,"3":480.0,"5":480.0,"8":500.0},)"
              R"("chipsPutInBySeat":{"1":10,"3":20,"5":20,"8":0}})");
}

TEST_F(HandDoubleTest, AClientActionThatDoesNotMatchTheScriptIsReported)
{
    connect(1);
    Script s;
    s.seats = {{1, "Ava", 500}, {2, "Bo", 500}};
    s.dealer = 1;
    s.smallBlindSeat = 1;
    s.bigBlindSeat = 2;
    s.streets = {{"preflop", {{1, Move::Call}, {2, Move::Check}}}};
    s.ranking = {{2}};
    HandScript::HandPlayer player(server, s);
    player.bindClient(1, 0);
    player.start();
    ASSERT_TRUE(waitUntil([&] { return player.waitingForSeat() == 1; }));
    // The script calls 10 more; the client pays 30.
    clients[0]->link->sendData(
        Wire::dumpQ(Outgoing::GameActionMessage::call(1, s.gameCode, "Ava", 30, 460, false, false, 60)));
    ASSERT_TRUE(waitUntil([&] { return player.awaitingShowdownAnswer(); }));
    ASSERT_EQ(player.errors().size(), 1);
    EXPECT_EQ(player.errors()[0], "seat 1 paid 30 for a call of 10");
}

} // namespace
