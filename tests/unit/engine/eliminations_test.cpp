// Eliminations after a result and the rebuy offer: real cards at once; in-app cards once the board
// has been on show, unless the seat got chips or a rebuy meanwhile, and never lost to a quick next
// hand.

#include "manager_ports.h"
#include "table/board_cards.h"

using namespace EngineTest;

namespace {

constexpr qint64 kDisplayMs = 2800; // how long the board is on show before the seats are out

class Eliminations : public ManagerEngineTest
{
protected:
    void SetUp() override
    {
        ManagerEngineTest::SetUp();
        table().currentTurnseatNr = 0;
        for (int n : {1, 2, 4})
            sit(n, QStringLiteral("P%1").arg(n), 500);
        makeOwnSeat(1);
        TestDoubles::state(*engine).ownSeat.holdsSeat = true;
        seat(1).isMine = true;
    }

    // "winners": seat 2 takes what the busted seats had.
    void bust(QList<int> seats)
    {
        QMap<int, double> stacks{{2, 1000.0}};
        for (int n : seats)
            stacks[n] = 0.0;
        engine->handFlow().playerWins(HandFrames::winners(false, {2}, {}, 500.0, 500, stacks, {{2, 500}}));
    }
    QList<Wire::Json> reports() const { return link->sentOfType("game_action", "eliminated_players"); }
    static QList<int> players(const Wire::Json &report)
    {
        QList<int> out;
        for (const auto &n : report["players"])
            out.append(n.get<int>());
        return out;
    }
    // "new_round" of the next hand, with seat 2 to act.
    void nextHand() { engine->handFlow().newRound(HandFrames::newRound("preflop", 2, 4, 10, 1, 20, 2, 0, 3, 30)); }
    int rebuyOffers() const { return int(dialogs->titles().count("You've been eliminated")); }
};

// Real cards: a seat out of chips is out at once; only the manager's device reports it.
TEST_F(Eliminations, RealCardsEliminateAtOnceAndTheManagerReports)
{
    for (bool manager : {true, false}) {
        SCOPED_TRACE(manager ? "manager" : "player");
        SetUp();
        table().withCards = false;
        TestDoubles::internals(*engine).isGameManager(manager);
        bust({4});
        EXPECT_TRUE(seat(4).eliminated);
        EXPECT_FALSE(seat(2).eliminated);
        ASSERT_EQ(reports().size(), manager ? 1 : 0);
        if (manager) {
            const Wire::Json r = reports()[0];
            EXPECT_EQ(players(r), QList<int>{4});
            EXPECT_EQ(r["seatNr"], 1);
            EXPECT_EQ(r["gameCode"], "QX7K2P");
            EXPECT_EQ(r["playerName"], "Ava");
        }
        EXPECT_EQ(rebuyOffers(), 0) << "another player's seat busted";
    }
}

// Only players who are out are reported: an empty seat left at 0 and a seat whose rebuy is on its
// way stay as they are, in both kinds of cards.
TEST_F(Eliminations, EmptySeatsAndPendingRebuysAreNeverOut)
{
    for (bool withCards : {false, true}) {
        SCOPED_TRACE(withCards ? "in-app" : "real");
        SetUp();
        table().withCards = withCards;
        seat(7).buyInChips = 0; // nobody sits there
        seat(1).rebuyPending = true;
        engine->handFlow().splitPotWinners(
            HandFrames::splitPrizes({{2, 500}}, QMap<int, double>{{1, 0.0}, {2, 1000.0}, {4, 0.0}, {7, 0.0}}));
        clock.clock.advance(kDisplayMs);
        for (int n : {1, 7})
            EXPECT_FALSE(seat(n).eliminated) << n;
        EXPECT_TRUE(seat(4).eliminated);
        ASSERT_EQ(reports().size(), 1);
        EXPECT_EQ(players(reports()[0]), QList<int>{4});
        EXPECT_EQ(rebuyOffers(), 0) << "the own rebuy is already on its way";
    }
}

// The own seat busts: "You've been eliminated". "No" only closes it; "Yes" opens the own player
// settings, where the rebuy is entered.
TEST_F(Eliminations, TheOwnPlayerIsOfferedARebuy)
{
    table().withCards = false;
    FakeSeatView ownView(seat(1).key, &seat(1));
    bust({1});
    ASSERT_EQ(rebuyOffers(), 1);
    const EngineConfirm &offer = dialogs->confirms.last().dialog;
    EXPECT_EQ(offer.text, "Would you like to rebuy and continue playing?");
    EXPECT_EQ(offer.cancelLabel, "No");
    EXPECT_EQ(offer.confirmLabel, "Yes");
    EXPECT_FALSE(offer.dismissible);
    dialogs->answer(false);
    EXPECT_EQ(ownView.settingsOpened, 0);

    bust({1});
    dialogs->answer(true);
    EXPECT_EQ(ownView.settingsOpened, 1);
}

// A rebuy is offered only where one can be entered: a private table with individual rebuys.
TEST_F(Eliminations, NoRebuyOfferWhereNoRebuyIsPossible)
{
    table().withCards = false;
    table().individualConfig = false;
    bust({1});
    EXPECT_TRUE(seat(1).eliminated);
    EXPECT_EQ(rebuyOffers(), 0);

    makeManagerEngine(true);
    table().withCards = false;
    sit(1, "Ava", 500);
    sit(2, "Bo", 500);
    makeOwnSeat(1);
    bust({1});
    EXPECT_TRUE(seat(1).eliminated);
    EXPECT_EQ(rebuyOffers(), 0);
}

// In-app cards, a result on the turn: the whole board shows at once; the seat is out and reported
// only once the board has been on show.
TEST_F(Eliminations, InAppCardsWaitForTheBoard)
{
    table().withCards = true;
    engine->handFlow().updateBoardCards(HandFrames::board({"Kd", "7h", "2c"}, "Th", "3s", "turn"));
    ASSERT_FALSE(engine->handFlow().boardModels().river->shown);
    bust({4, 1});
    EXPECT_EQ(TestDoubles::handInternals(engine->handFlow()).handCards().street, "river");
    EXPECT_TRUE(engine->handFlow().boardModels().river->shown) << "the full board is shown at once";
    clock.clock.advance(kDisplayMs - 1);
    EXPECT_FALSE(seat(4).eliminated);
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_EQ(rebuyOffers(), 0);

    clock.clock.advance(1);
    EXPECT_TRUE(seat(4).eliminated);
    EXPECT_TRUE(seat(1).eliminated);
    ASSERT_EQ(reports().size(), 1);
    EXPECT_EQ(players(reports()[0]), (QList<int>{1, 4}));
    EXPECT_EQ(rebuyOffers(), 1);
    clock.clock.advance(10 * kDisplayMs);
    EXPECT_EQ(reports().size(), 1);
}

// What happens within the wait decides: chips from a stack sync or a rebuy on its way keep a seat
// in; a second result replaces the first.
TEST_F(Eliminations, TheWaitSeesChipsAndRebuysThatArrive)
{
    table().withCards = true;
    bust({1, 4});
    engine->handFlow().stacksSyncFromServer({{4, 300.0}}, {});
    TestDoubles::state(*engine).gameRun.hasStarted = true;
    TestDoubles::internals(*engine).configPlayer(1, 500, 0, 0, {}, false); // the own rebuy, granted while the game runs
    ASSERT_TRUE(seat(1).rebuyPending);
    clock.clock.advance(kDisplayMs);
    EXPECT_FALSE(seat(1).eliminated);
    EXPECT_FALSE(seat(4).eliminated);
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_EQ(rebuyOffers(), 0);

    bust({4});
    clock.clock.advance(1000);
    engine->handFlow().playerWins(HandFrames::winners(false, {2}, {}, 0.0, 0, {{2, 1000.0}, {4, 0.0}}, {}));
    clock.clock.advance(kDisplayMs - 1);
    EXPECT_TRUE(reports().isEmpty()) << "the second result started the wait afresh";
    clock.clock.advance(1);
    EXPECT_EQ(reports().size(), 1);
}

// A new hand dealt before the display: the busted seats are out at once, before the blinds, and
// nothing is reported twice.
TEST_F(Eliminations, ANewHandWithinTheWaitLosesNoElimination)
{
    table().withCards = true;
    bust({4, 1});
    clock.clock.advance(1000);
    nextHand();
    EXPECT_TRUE(seat(4).eliminated);
    EXPECT_TRUE(seat(1).eliminated);
    ASSERT_EQ(reports().size(), 1);
    EXPECT_EQ(players(reports()[0]), (QList<int>{1, 4}));
    EXPECT_EQ(rebuyOffers(), 1);
    EXPECT_EQ(TestDoubles::handInternals(engine->handFlow()).eliminations().eliminationUiTimer, nullptr);
    clock.clock.advance(kDisplayMs);
    EXPECT_EQ(reports().size(), 1);
    EXPECT_EQ(rebuyOffers(), 1);

    // A later street of the same hand does not cut a wait short.
    bust({4});
    engine->handFlow().newRound(HandFrames::newRound("flop", 2, 4, 10, 1, 20, 2, 0, 3, 30));
    EXPECT_EQ(reports().size(), 1);
    clock.clock.advance(kDisplayMs);
    EXPECT_EQ(reports().size(), 2);
}

// The table screen goes: the pending display is dropped, and nothing is marked or sent.
TEST_F(Eliminations, DisposingTheScreenDropsThePendingDisplay)
{
    table().withCards = true;
    bust({4});
    engine->mounted = false;
    engine->handFlow().disposeEliminationTimer();
    clock.clock.advance(kDisplayMs);
    EXPECT_FALSE(seat(4).eliminated);
    EXPECT_TRUE(reports().isEmpty());

    // A screen that is gone when the time is up does nothing either.
    engine->mounted = true;
    bust({4});
    engine->mounted = false;
    clock.clock.advance(kDisplayMs);
    EXPECT_FALSE(seat(4).eliminated);
    EXPECT_TRUE(reports().isEmpty());
}

} // namespace

namespace {

// The report ranks players by when they went out: both kinds of cards note the order, a seat that
// stays out keeps its place through later results, and a player who came back with a rebuy is
// listed with the players still in, then at the end when out again.
TEST_F(Eliminations, TheOrderOfEliminationsReachesTheReport)
{
    const auto standings = [&] {
        QStringList out;
        const QMap<int, const Seats *> r = engine->tableStandings().getSeatRank2();
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            out.append(it.value()->playerName);
        return out;
    };
    table().withCards = false;
    bust({4});
    EXPECT_EQ(table().eliminatedSeats, QList<int>{4});

    table().withCards = true;
    bust({1, 4});
    clock.clock.advance(kDisplayMs);
    EXPECT_EQ(table().eliminatedSeats, (QList<int>{4, 1}));
    EXPECT_EQ(standings(), (QStringList{"P2", "P1", "P4"}));

    // P4 rebuys; the next result finds chips on the seat.
    table().withCards = false;
    engine->handFlow().playerWins(
        HandFrames::winners(false, {2}, {}, 100.0, 100, {{2, 1100.0}, {4, 300.0}, {1, 0.0}}, {{2, 100}}));
    EXPECT_FALSE(seat(4).eliminated);
    EXPECT_EQ(table().eliminatedSeats, QList<int>{1});
    EXPECT_EQ(standings(), (QStringList{"P4", "P2", "P1"}));

    // ... and busts again: now the last one out.
    bust({4, 1});
    EXPECT_EQ(table().eliminatedSeats, (QList<int>{1, 4}));
    EXPECT_EQ(standings(), (QStringList{"P2", "P4", "P1"}));
}

} // namespace
