// What the engine tells the hand, on the hand's fakes: a reset of each kind, the table state kept
// across a restart, the changes at the seats and a new game joined.

#include "hand_fixture.h"
#include "management/my_stopwatch.h"
#include "table/game_action_state.h"

#include <functional>
#include <vector>

namespace {

using HandTest::HandPartTest;
using HandTest::RoundTest;

// Resets means the reset kind brings a HandItem back to its reset value; Keeps means the dirtied
// value survives.
enum Effect { Keeps, Resets };

// Declared ahead so that HandItem's lambdas can take the fixture.
class HandEvents;

// One of the hand's figures: how the test dirties it, whether it is at its reset value, and what
// each reset does to it.
struct HandItem
{
    const char *name;
    // dirty must move the figure away from its reset value; the test asserts this before any
    // reset.
    std::function<void(HandEvents &)> dirty;
    // atResetValue is true only when the figure has its value after a reset that clears it.
    std::function<bool(HandEvents &)> atResetValue;
    // runtime, server and all give the expected effect of TableReset::Runtime, Server and All, in
    // that order.
    Effect runtime;
    Effect server;
    Effect all;
};

// A home table with players in seats 2, 3, 4, 5 and 9, each holding 500 chips.
class HandEvents : public RoundTest
{
protected:
    // makeTable alone forms the set-up, and tests call it again to start afresh in each loop pass.
    void SetUp() override { makeTable(); }
    void makeTable()
    {
        makeRound(ChipsTable::homeTable());
        for (int n : {2, 3, 4, 5, 9})
            sit(n, QStringLiteral("P%1").arg(n), 500);
    }
    static const std::vector<HandItem> &handItems();
};

const std::vector<HandItem> &HandEvents::handItems()
{
    using T = HandEvents;
    // The list is built once and shared by every test and loop pass. Items are dirtied in list
    // order, so the turn goes first and the later items set their own values over what it changed.
    static const std::vector<HandItem> items = {
        // First, as a turn changes items below.
        {"hand under way", [](T &t) { t.hand().playersTurnFunc(4, false); },
         [](T &t) { return !t.hand().turn().handUnderWay; }, Resets, Resets, Resets},
        {"turn seat", [](T &t) { t.table().currentTurnseatNr = 4; },
         [](T &t) { return t.table().currentTurnseatNr == 0; }, Resets, Keeps, Resets},
        {"bet to match, own put-in",
         [](T &t) {
             t.table().currentBet = 40;
             t.table().chipsPutIn = 20;
         },
         [](T &t) { return t.table().currentBet == 0 && t.table().chipsPutIn == 0; }, Resets, Resets, Resets},
        {"pot", [](T &t) { t.internals()._updateGameActionPot(90.0); },
         [](T &t) { return t.table().potSize == 0.0 && t.gameAction().pot == 0; }, Resets, Resets, Resets},
        {"street and cards",
         [](T &t) {
             t.hand().updateBoardCards(HandFrames::board({"Ah", "Kd", "2c"}, "9s", QString(), "turn"));
             t.hand().updateHoleCards(2, {"Qs", "Qh"});
         },
         [](T &t) {
             const HandCards &cards = t.internals().handCards();
             return cards.street == QLatin1String("preflop") && cards.serverFlop.isEmpty()
                    && cards.shownHoleCards.isEmpty();
         },
         Resets, Keeps, Keeps},
        {"board on show",
         [](T &t) {
             t.hand().updateBoardCards(HandFrames::board({"Ah", "Kd", "2c"}, "9s", QString(), "turn"));
         },
         [](T &t) { return !t.hand().boardModels().flop->shown && !t.hand().boardModels().turn->shown; }, Resets,
         Resets, Keeps},
        {"showdown cards",
         [](T &t) {
             t.seat(2).showdownCards = {"Ah", "Kd"};
         },
         [](T &t) { return t.seat(2).showdownCards.isEmpty(); }, Resets, Resets, Keeps},
        {"panel: bet to match, can-only-call, hole cards",
         [](T &t) {
             t.gameAction().currentBet = 40;
             t.gameAction().canOnlyCall = true;
             t.gameAction().holeCards = {"Qs", "Qh"};
         },
         [](T &t) {
             const GameAction &p = t.gameAction();
             return p.currentBet == 0 && !p.canOnlyCall && p.holeCards.isEmpty();
         },
         Resets, Resets, Keeps},
        {"panel: stack, blind unit",
         [](T &t) {
             t.gameAction().stack = 300;
             t.gameAction().smallBlind = 10;
         },
         [](T &t) { return t.gameAction().stack == 0 && t.gameAction().smallBlind == 0; }, Keeps, Resets, Keeps},
        {"panel: preflop flag, own put-in, board",
         [](T &t) {
             t.gameAction().firstRound = false;
             t.gameAction().chipsPutIn = 20;
             t.gameAction().showBoard(true, true, false);
         },
         [](T &t) {
             const GameAction &p = t.gameAction();
             return p.firstRound && p.chipsPutIn == 0 && !p.flopVisible && !p.turnVisible;
         },
         Resets, Keeps, Keeps},
        {"seat: turn, acted, put-in, winner, action",
         [](T &t) {
             Seats &s = t.seat(3);
             s.isTurn = s.acted = s.winner = true;
             s.chipsPutIn = 40;
             s.action = QStringLiteral("Raise to 40");
         },
         [](T &t) {
             const Seats &s = t.seat(3);
             return !s.isTurn && !s.acted && !s.winner && s.chipsPutIn == 0 && s.action.isEmpty();
         },
         Resets, Resets, Resets},
        {"seat: folded", [](T &t) { t.seat(3).folded = true; }, [](T &t) { return !t.seat(3).folded; }, Resets, Resets,
         Keeps},
        {"seat: blinds", [](T &t) { t.seat(3).isSmallBlind = t.seat(4).isBigBlind = true; },
         [](T &t) { return !t.seat(3).isSmallBlind && !t.seat(4).isBigBlind; }, Resets, Keeps, Keeps},
        {"markers",
         [](T &t) {
             // Only a full reset clears the markers.
             t.marker(2).dealerButton = true;
             t.marker(3).chips = true;
         },
         [](T &t) { return !t.marker(2).dealerButton && !t.marker(3).chips; }, Keeps, Keeps, Resets},
        // The server reset closes the game's book: nobody who left the finished game is ranked.
        {"departed players", [](T &t) { t.standings().recordDeparture(t.seat(9)); },
         [](T &t) { return t.standings().state().departedSeats.empty(); }, Keeps, Resets, Keeps},
        // What is not the hand's is left to the engine's rows: who sits where, and with what.
        {"seat: occupant and stack", [](T &t) { t.seat(5).buyInChips = 740.0; },
         [](T &t) { return t.seat(5).occupied && t.seat(5).buyInChips == 500.0; }, Keeps, Keeps, Keeps},
    };
    return items;
}

TEST_F(HandEvents, EachResetClearsItsRowsOfTheHandAndLeavesTheRest)
{
    // SCOPED_TRACE prints the reset kind as a number: 0, 1 or 2 in this loop's order only if the
    // enum has those values, so the loop order is the guide.
    for (const TableReset kind : {TableReset::Runtime, TableReset::Server, TableReset::All}) {
        SCOPED_TRACE(int(kind));
        makeTable();
        // Seat 2 is this device's own seat, so the hole cards dirtied for seat 2 are kept and can
        // be checked.
        makeOwnSeat(2);
        for (const HandItem &item : handItems())
            item.dirty(*this);
        // Without this check, an item whose dirty step did nothing would pass every Keeps row by
        // accident.
        for (const HandItem &item : handItems())
            ASSERT_FALSE(item.atResetValue(*this)) << item.name << " is not dirty";

        hand().reset(kind);

        for (const HandItem &item : handItems()) {
            // The column for the reset kind just applied is chosen.
            const Effect expected = kind == TableReset::Runtime  ? item.runtime
                                    : kind == TableReset::Server ? item.server
                                                                 : item.all;
            EXPECT_EQ(item.atResetValue(*this), expected == Resets) << item.name;
        }
    }
}

TEST_F(HandEvents, TheStoredTurnAndBetComeBackAndATurnShowsAgainOnlyForAHandUnderWay)
{
    struct Case
    {
        const char *what;
        StoredTable stored;
        int turnSeat;
        qint64 bet;
        bool underWay;
    };
    const Case cases[] = {
        {"a hand under way", {4, 40, 2}, 4, 40, true},
        {"between hands", {0, 0, 2}, 0, 0, false},
        {"nothing readable", {std::nullopt, std::nullopt, std::nullopt}, 6, 10, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        makeTable();
        // The values 6 and 10 are set before restore, so the "nothing readable" case shows that
        // restore leaves them as they were.
        table().currentTurnseatNr = 6;
        table().currentBet = 10;

        hand().restore(c.stored);
        EXPECT_EQ(table().currentTurnseatNr, c.turnSeat);
        EXPECT_EQ(table().currentBet, c.bet);
        EXPECT_EQ(hand().turn().handUnderWay, c.underWay);
        // restore never sets the own seat, in any case.
        EXPECT_EQ(table().seatNr, 0) << "the own seat is the engine's to restore";

        // This device takes the seat that holds the stored turn: it shows only for a hand under way.
        makeOwnSeat(4);
        hand().seatsChanged(SeatsChange::OwnSeatTaken);
        // The turn seat's turn shows, and this device's turn is active, only when the hand is
        // under way and seat 4 holds the turn. Only the first case matches.
        EXPECT_EQ(seat(4).isTurn, c.underWay && c.turnSeat == 4);
        EXPECT_EQ(ownSeat().myTurnActive, c.underWay && c.turnSeat == 4);
        EXPECT_EQ(gameAction().seatNr, 4);
    }
}

TEST_F(HandEvents, TheOwnSeatBindsThePanelAndShowsItTheTablesPot)
{
    table().potSize = 40.0;
    makeOwnSeat(3);
    hand().seatsChanged(SeatsChange::OwnSeatTaken);
    EXPECT_EQ(gameAction().seatNr, 3);
    EXPECT_EQ(gameAction().pot, 40);
    // The clock gets the table's pot as well as the panel.
    EXPECT_EQ(currentClock().pot(), 40.0);
    EXPECT_FALSE(ownSeat().myTurnActive) << "no hand is under way";

    table().seatNr = 0;
    table().potSize = 12.0;
    // After the own seat is left, the table's pot of 12.0 still reaches the panel and potInt.
    hand().seatsChanged(SeatsChange::OwnSeatLeft);
    EXPECT_EQ(gameAction().pot, 12);
    EXPECT_EQ(table().potInt, 12);
}

TEST_F(HandEvents, ARegainedSeatShowsTheTurnOfAHandUnderWayWithTheClockRunning)
{
    makeOwnSeat(3);
    // A turn of seat 4 starts a hand under way; its turn flag and the clock are then cleared, to
    // check that regaining the seat restores both.
    hand().playersTurnFunc(4, true);
    seat(4).isTurn = false;
    stopwatch().setIsRunning(false);

    hand().seatsChanged(SeatsChange::OwnSeatRegained);
    EXPECT_TRUE(seat(4).isTurn);
    EXPECT_TRUE(stopwatch().isRunning());

    // After the hand's result the last turn is not shown again.
    hand().onePlayerWins(20.0, 4);
    seat(4).isTurn = false;
    stopwatch().setIsRunning(false);
    hand().seatsChanged(SeatsChange::OwnSeatRegained);
    EXPECT_FALSE(seat(4).isTurn);
    EXPECT_FALSE(stopwatch().isRunning());
}

// At a public table the wait for players follows what happened at the seats.
class PublicSeats : public HandPartTest
{
protected:
    void SetUp() override
    {
        PublicTableOptions options;
        options.publicMode = true;
        options.publicGameCode = "PUBX";
        options.publicMaxSeats = 6;
        // A public table with six seats; this device takes seat 1 and holds 500 chips.
        makeHand(std::make_unique<ChipsTable>(2, 20, 6, 2, 20.0, 500.0, options));
        makeOwnSeat(1);
        sit(1, "Ava", 500);
    }
};

TEST_F(PublicSeats, TheWaitForPlayersFollowsTheSeats)
{
    struct Case
    {
        const char *what;
        bool waitingBefore;
        // seated lists the seats filled with players, and sittingOut those of them marked as
        // sitting out before the change.
        QList<int> seated;
        QList<int> sittingOut;
        SeatsChange change;
        bool waitingAfter;
    };
    const Case cases[] = {
        {"an opponent sits down", true, {1, 2}, {}, SeatsChange::PlayerSeated, false},
        {"a seat is taken while alone", true, {1}, {}, SeatsChange::PlayerSeated, true},
        {"the last opponent leaves", false, {1}, {}, SeatsChange::PlayerLeft, true},
        {"a player leaves two behind", false, {1, 2}, {}, SeatsChange::PlayerLeft, false},
        {"the only opponent sits out, one seat taken", false, {1}, {}, SeatsChange::PlayerSatOut, true},
        {"a player sits out, two seats taken", false, {1, 2}, {}, SeatsChange::PlayerSatOut, false},
        {"the server says one is left in play", false, {1, 2}, {}, SeatsChange::PlayerSatOutLeavingOne, true},
        {"a player plays again with another", true, {1, 2}, {}, SeatsChange::PlayerRejoined, false},
        {"a player plays again, the other sits out", true, {1, 2}, {2}, SeatsChange::PlayerRejoined, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The table is rebuilt for each case, so no seat or wait carries over.
        SetUp();
        for (int n : c.seated)
            sit(n, QStringLiteral("P%1").arg(n), 500);
        for (int n : c.sittingOut)
            seat(n).sittingOut = true;
        if (c.waitingBefore)
            hand().onePlayerError();
        ASSERT_EQ(hand().turn().waitingForMorePlayers, c.waitingBefore);

        // Only the change and the seats decide the wait. For example, PlayerRejoined with seats 1
        // and 2 still waits when seat 2 sits out.
        hand().seatsChanged(c.change);
        EXPECT_EQ(hand().turn().waitingForMorePlayers, c.waitingAfter);
    }
}

TEST_F(PublicSeats, AnOpponentWhoSitsDownInTimePlaysTheHeldBackTurn)
{
    hand().playersTurnFunc(1, true);
    // Alone at the public table, this device's turn is held back rather than shown.
    ASSERT_TRUE(hand().turn().pendingPublicTurn.has_value());
    // The clock moves 1000 ms before the opponent sits down, and the held turn is still played.
    clock.clock.advance(1000);
    sit(2, "Bo", 500);
    hand().seatsChanged(SeatsChange::PlayerSeated);
    EXPECT_TRUE(seat(1).isTurn);
    EXPECT_TRUE(ownSeat().myTurnActive);

    // The opponent leaves again: the table waits, and the turn is hidden.
    seat(2).occupied = false;
    // The opponent leaving hides the turn again and restarts the wait.
    hand().seatsChanged(SeatsChange::PlayerLeft);
    EXPECT_FALSE(seat(1).isTurn);
    EXPECT_FALSE(ownSeat().myTurnActive);
    EXPECT_TRUE(hand().turn().waitingForMorePlayers);
}

TEST_F(HandEvents, ANewGameNoLongerShowsTheLastGamesBoard)
{
    for (const bool withCards : {true, false}) {
        SCOPED_TRACE(withCards);
        makeTable();
        table().withCards = true;
        hand().updateBoardCards(HandFrames::board({"Ah", "Kd", "2c"}, "9s", QString(), "turn"));
        // Shown under in-app cards before the mode is set for this case.
        ASSERT_TRUE(hand().boardModels().flop->shown);
        table().withCards = withCards;

        // The new game must hide the last game's board whichever mode the table has now.
        hand().newGameJoined();
        if (withCards) {
            // In-app cards: the board is hidden until the new game deals.
            EXPECT_FALSE(hand().boardModels().flop->shown);
            EXPECT_FALSE(hand().boardModels().turn->shown);
        } else {
            // Real cards: the cards mode is applied afresh, and no card received is on show.
            EXPECT_TRUE(internals().handCards().shownFlop.isEmpty());
            EXPECT_TRUE(hand().boardModels().flop->codes.value_or(QStringList()).isEmpty());
        }
    }
}

} // namespace
