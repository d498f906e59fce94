// A player is away, on the table screens as the running program builds them, on real links to the
// game-server double: two turns run out in a row and the player's device sits the player out, the
// server tells every device, the screen shows the sitting-out banner and "Rejoin", and the bottom
// bar's pills sit the player out and back in.

#include "composed_table.h"
#include "table/panel/action_panel.h"
#include "table/sit_out_bar.h"
#include "test_support.h"

#include <QLabel>
#include <QPushButton>

using HandScript::Move;
using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

using ComposedSitoutTest = Composed::ComposedTable;

constexpr const char *kBanner = "You are sitting out. Rejoin when you're ready.";

TEST_F(ComposedSitoutTest, TwoTimeOutsSitThePlayerOutAndThePillsBringThemBack)
{
    Composed::Device &ava = join(QStringLiteral("Ava"));
    Composed::Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(seatAndStart(ava, bo));
    SitOutBar *bar = bo.screen->sitOutBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->pill()->text(), "Sit out");
    EXPECT_FALSE(bar->bannerText()->isVisible());

    // Hand 1: Cy raises, Ava folds, Bo's turn runs out on his screen.
    HandScript::Script first;
    first.seats = {{1, "Ava", 500}, {3, "Bo", 500}, {5, "Cy", 500}};
    first.dealer = 5;
    first.smallBlindSeat = 1;
    first.bigBlindSeat = 3;
    first.streets = {{"preflop", {{5, Move::BetTo, 60}, {1, Move::Fold}, {3, Move::TimeOut}}}};
    first.expected = {{1, 490}, {3, 480}, {5, 530}};
    {
        HandScript::HandPlayer player(server, first);
        ASSERT_TRUE(play(player));
    }
    ASSERT_TRUE(stacks(first.expected));
    EXPECT_FALSE(TestDoubles::state(*bo.screen).ownSeat.sittingOut) << "one time-out is not enough";

    // Hand 2: Ava folds and Bo's turn runs out again.
    HandScript::Script second;
    second.seats = {{1, "Ava", 490}, {3, "Bo", 480}, {5, "Cy", 530}};
    second.dealer = 1;
    second.smallBlindSeat = 3;
    second.bigBlindSeat = 5;
    second.streets = {{"preflop", {{1, Move::Fold}, {3, Move::TimeOut}}}};
    second.expected = {{1, 490}, {3, 470}, {5, 540}};
    {
        HandScript::HandPlayer player(server, second);
        ASSERT_TRUE(play(player));
    }
    ASSERT_TRUE(stacks(second.expected));

    // Bo's device sat him out and told the server, which told every device.
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(3)->sittingOut && bo.screen->seat(3)->sittingOut; }));
    const auto sitouts = server.receivedOfType("game_action", "sitout");
    ASSERT_EQ(sitouts.size(), 1);
    EXPECT_EQ(sitouts[0]["seatNr"], 3);
    EXPECT_EQ(sitouts[0]["fold"], false) << "the server folded the seat already";
    EXPECT_TRUE(TestDoubles::state(*bo.screen).ownSeat.sittingOut);
    EXPECT_FALSE(TestDoubles::state(*ava.screen).ownSeat.sittingOut);
    // Stored once Bo's device has had the server's word too (Ava's may have had it first).
    EXPECT_TRUE(waitUntil([&] { return bo.store.values.value("sittingOut").toBool(); }))
        << "the sit-out is kept across a restart";
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(showsText(bo.screen.get(), kBanner));
    EXPECT_FALSE(showsText(ava.screen.get(), kBanner));
    EXPECT_TRUE(bar->bannerRejoin()->isVisible()) << "the wide screen's banner carries the Rejoin pill";
    EXPECT_FALSE(bar->pill()->isVisible()) << "one Rejoin: the row's pill gives way to the banner's";
    grab(bo.screen.get(), QStringLiteral("sitting_out.png"));

    // The banner's "Rejoin": the server deals Bo in again.
    bar->bannerRejoin()->click();
    ASSERT_TRUE(waitUntil([&] { return !ava.screen->seat(3)->sittingOut && !bo.screen->seat(3)->sittingOut; }));
    EXPECT_EQ(server.receivedOfType("game_action", "rejoin").size(), 1);
    EXPECT_FALSE(TestDoubles::state(*bo.screen).ownSeat.sittingOut);
    EXPECT_FALSE(showsText(bo.screen.get(), kBanner));
    EXPECT_EQ(bar->pill()->text(), "Sit out");
    EXPECT_TRUE(waitUntil([&] { return !bo.store.values.value("sittingOut").toBool(); }));
    grab(bo.screen.get(), QStringLiteral("playing_again.png"));

    // The pill sits him out by choice, and back in: on a narrow screen, where the banner's text
    // stands alone, the pill itself says "Rejoin".
    bar->pill()->click();
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(3)->sittingOut; }));
    ASSERT_EQ(server.receivedOfType("game_action", "sitout").size(), 2);
    EXPECT_EQ(server.receivedOfType("game_action", "sitout")[1]["fold"], false) << "it was not his turn";
    bo.screen->resize(420, 800);
    ASSERT_TRUE(waitUntil([&] { return bar->pill()->isVisible(); }));
    EXPECT_EQ(bar->pill()->text(), "Rejoin");
    EXPECT_FALSE(bar->bannerRejoin()->isVisible());
    bar->pill()->click();
    ASSERT_TRUE(waitUntil([&] { return !ava.screen->seat(3)->sittingOut; }));
    EXPECT_EQ(server.receivedOfType("game_action", "rejoin").size(), 2);
    bo.screen->resize(screenSize);

    // Hand 3: Bo plays his turn from his panel again.
    HandScript::Script third;
    third.seats = {{1, "Ava", 490}, {3, "Bo", 470}, {5, "Cy", 540}};
    third.dealer = 3;
    third.smallBlindSeat = 5;
    third.bigBlindSeat = 1;
    third.streets = {{"preflop", {{3, Move::Fold}, {5, Move::Fold}}}};
    third.expected = {{1, 500}, {3, 470}, {5, 530}};
    {
        HandScript::HandPlayer player(server, third);
        ASSERT_TRUE(play(player));
    }
    ASSERT_TRUE(stacks(third.expected));
    EXPECT_TRUE(rules.errors().isEmpty()) << rules.errors().join("; ").toStdString();
}

// A sit-out that the link drops is undone on the screen: the player still plays, and is told.
TEST_F(ComposedSitoutTest, ASitOutTheLinkDropsIsUndone)
{
    Composed::Device &ava = join(QStringLiteral("Ava"));
    Composed::Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(seatAndStart(ava, bo));
    server.closeAll();
    ASSERT_TRUE(waitUntil([&] { return !bo.link->isConnected(); }));
    SitOutBar *bar = bo.screen->sitOutBar();
    bar->pill()->click();
    EXPECT_FALSE(TestDoubles::state(*bo.screen).ownSeat.sittingOut);
    EXPECT_FALSE(bo.screen->seat(3)->sittingOut);
    EXPECT_EQ(bar->pill()->text(), "Sit out");
    EXPECT_TRUE(showsText(bo.screen.get(), "Not connected to the game server. Please wait a moment and try again."));
}

// Bo sits out by his bottom bar's pill while the hand's turn is his, and his program ends before the
// hand goes on; it starts again after that hand ended. The server gives his seat back, sitting out,
// in a game that runs: no turn of the finished hand comes back on his screen, as on the devices
// that stayed up.
TEST_F(ComposedSitoutTest, ARestartAfterTheHandEndedBringsBackNoTurnOfIt)
{
    using Json = GameServerDouble::Json;
    server.onType("join_game", [](const Json &m) {
        std::vector<Json> frames{{{"type", "joined_game"},
                                  {"playerName", m["playerName"]},
                                  {"gameCode", "HAND01"},
                                  {"reconnect", m.value("reconnect", false)}}};
        if (!m.value("reconnect", false))
            return frames;
        frames.push_back({{"type", "reconnect"},
                          {"gameCode", "HAND01"},
                          {"playerName", m["playerName"]},
                          {"seatNr", 3},
                          {"manager", false},
                          {"buyinchips", 490},
                          {"eliminated", false},
                          {"isRunning", true},
                          {"sittingOut", true}});
        frames.push_back({{"type", "player_taken_seat"}, {"seat_nr", 1}, {"playerName", "Ava"}, {"buyinchips", 510}});
        frames.push_back({{"type", "player_taken_seat"}, {"seat_nr", 5}, {"playerName", "Cy"}, {"buyinchips", 500}});
        return frames;
    });
    Composed::Device &ava = join(QStringLiteral("Ava"));
    Composed::Device &first = joinFromStartPanel(QStringLiteral("Bo"));
    join(QStringLiteral("Dee"));
    ASSERT_TRUE(seatAndStart(ava, first));

    // The hand's turn is Bo's; he sits out, which the server tells every device.
    server.broadcast({{"type", "new_round"},
                      {"subtype", "preflop"},
                      {"currentDealerSeatNr", 5},
                      {"smallBlindSeatNr", 1},
                      {"smallBlind", 5},
                      {"bigBlindSeatNr", 5},
                      {"bigBlind", 10},
                      {"currentTurnseatNr", 3},
                      {"currentBetSize", 10},
                      {"potsize", 15},
                      {"playersTotal", 3}});
    ASSERT_TRUE(waitUntil([&] { return first.screen->seat(3)->isTurn; }));
    first.screen->sitOutBar()->pill()->click();
    ASSERT_TRUE(waitUntil([&] {
        for (auto &d : devices)
            if (!d->screen->seat(3)->sittingOut)
                return false;
        return first.store.values.value("sittingOut").toBool();
    }));

    // While his program is closed the hand goes on without him and ends: Ava takes the pot.
    Composed::Device &bo = restart(first, [&] {
        server.broadcast(
            {{"type", "players_turn"}, {"seatNr", 5}, {"canOnlyCall", false}, {"currentBet", 10}, {"potsize", 15.0}});
        server.broadcast({{"type", "one_player_wins"}, {"seatNr", 1}, {"potSize", 15.0}});
        ASSERT_TRUE(waitUntil([&] {
            for (auto &d : devices)
                if (d->screen->seat(3)->isTurn)
                    return false;
            return true;
        }));
    });
    ASSERT_TRUE(waitUntil([&] {
        return bo.screen->widget().seatNr == 3 && bo.screen->seat(5)->occupied && bo.screen->seat(3)->sittingOut;
    }));
    settle();
    for (auto &d : devices)
        EXPECT_FALSE(d->screen->seat(3)->isTurn) << d->screen->widget().playerName.toStdString();
    for (int n = 1; n <= 10; ++n)
        EXPECT_FALSE(bo.screen->seat(n)->isTurn) << "seat " << n;
    EXPECT_FALSE(TestDoubles::state(*bo.screen).ownSeat.myTurnActive);
    EXPECT_FALSE(bo.screen->actionPanel()->isVisible());
}

// Sitting out at a private table: one "Rejoin" at every size, wide (the banner's) and narrow (the
// pill's), and the focus goes between the two controls as they change places.
TEST_F(ComposedSitoutTest, SittingOutTheTableOffersOneRejoinAtEverySize)
{
    Composed::Device &ava = join(QStringLiteral("Ava"));
    Composed::Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(seatAndStart(ava, bo));
    bo.screen->sitOutBar()->pill()->click();
    ASSERT_TRUE(waitUntil(
        [&] { return TestDoubles::state(*bo.screen).ownSeat.sittingOut && ava.screen->seat(3)->sittingOut; }));
    const QStringList faults = Composed::oneRejoinFaults(*bo.screen, QStringLiteral("private_sitting_out"),
                                                         [this](QWidget *w, const QString &n) { return grab(w, n); });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
