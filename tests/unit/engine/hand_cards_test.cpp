// The board per street in both cards modes, the own hole cards, the showdown hands and switching the
// cards mode.

#include "hand_fixture.h"
#include "management/my_stopwatch.h"
#include "wire/incoming.h"

namespace {

using HandTest::RoundTest;

// Each test starts from three players with 500 chips in seats 1 to 3, with seat 1 as this device's
// own seat and the game marked as started.
class Cards : public RoundTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the seats below go into the round it has made.
        RoundTest::SetUp();
        seatPlayers();
    }
    // BoardModelsPerStreetAndCardsMode calls this again after each makeRound, so that every new
    // round is seated the same way.
    void seatPlayers()
    {
        for (int n : {1, 2, 3})
            sit(n, QStringLiteral("P%1").arg(n), 500);
        makeOwnSeat(1);
        gameRun().hasStarted = true;
    }
    // "shown" and the code of each of the six board models: normal flop, turn, river, then wide.
    QString board() const
    {
        QStringList parts;
        // A flop reads as F when shown or f when not, then the count of its codes, with an absent
        // list counting as 0. A shown Kd 7h 2c flop gives F3.
        auto flop = [](const Flop &f) {
            return (f.shown ? QStringLiteral("F") : QStringLiteral("f"))
                   + QString::number(f.codes.value_or(QStringList()).size());
        };
        // A single card reads as C when shown or c when not, then its code or _ when it has none.
        // A shown Th turn gives CTh, and a shown card back gives C_.
        auto card = [](const TinyCard &c) {
            return (c.shown ? QStringLiteral("C") : QStringLiteral("c")) + c.code.value_or(QStringLiteral("_"));
        };
        // All six model pointers are dereferenced without a check, so this helper needs every
        // board model to exist from the start of the hand.
        parts << flop(*hand().boardModels().flop) << card(*hand().boardModels().turn)
              << card(*hand().boardModels().river) << flop(*hand().boardModels().wideFlop)
              << card(*hand().boardModels().wideTurn) << card(*hand().boardModels().wideRiver);
        return parts.join(' ');
    }
    void dealBoard(const QString &street)
    {
        // The flop is always Kd 7h 2c. The turn Th goes with every street but "flop", and the
        // river 3s only with "river"; other slots get an empty string. The street name is passed
        // through as the frame's street.
        hand().updateBoardCards(
            HandFrames::board({"Kd", "7h", "2c"}, street == "flop" ? "" : "Th", street == "river" ? "3s" : "", street));
    }
};

// The six board models after each street's "new_round" and "board_cards", in each cards mode.
TEST_F(Cards, BoardModelsPerStreetAndCardsMode)
{
    // withCards is the table's cards mode (true for in-app cards), street is the street reached,
    // and board is the expected board() string.
    struct Case
    {
        bool withCards;
        const char *street;
        const char *board;
    };
    for (const Case &c : {
             // With in-app cards the flop count and the turn and river codes follow what dealBoard
             // sent, street by street.
             Case{true, "preflop", "f0 c_ c_ f0 c_ c_"},
             Case{true, "flop", "F3 c_ c_ F3 c_ c_"},
             Case{true, "turn", "F3 CTh c_ F3 CTh c_"},
             Case{true, "river", "F3 CTh C3s F3 CTh C3s"},
             // Real cards: card backs of the street, whatever cards the server names.
             Case{false, "preflop", "f0 c_ c_ f0 c_ c_"},
             Case{false, "flop", "F0 c_ c_ F0 c_ c_"},
             Case{false, "turn", "F0 C_ c_ F0 C_ c_"},
             Case{false, "river", "F0 C_ C_ F0 C_ C_"},
         }) {
        SCOPED_TRACE(std::string(c.street) + (c.withCards ? " in-app" : " real"));
        // Each case gets a fresh round, so no board from an earlier case remains, and it is then
        // seated again.
        makeRound(ChipsTable::homeTable());
        seatPlayers();
        table().withCards = c.withCards;
        // Every case starts at preflop. A later street then gets its own new round before its
        // board frame arrives.
        newRound("preflop", 3, 1, 2, 3);
        if (QString(c.street) != "preflop") {
            newRound(c.street, 3, 1, 2, 1, 60);
            dealBoard(c.street);
        }
        EXPECT_EQ(board(), c.board);
        // The stored street follows the frame in both modes, even when real cards show only backs.
        EXPECT_EQ(internals().handCards().street, c.street);
    }
}

TEST_F(Cards, TheActionPanelShowsTheBoardOfTheStreet)
{
    // The panel is shown before the hand starts, so it receives every street's board.
    GameActionState &panel = showPanel();
    newRound("preflop", 3, 1, 2, 3);
    newRound("flop", 3, 1, 2, 1, 60);
    dealBoard("flop");
    // boardStage counts the board cards on show: 3 after the flop, 4 after the turn.
    EXPECT_EQ(panel.model()->boardStage, 3);
    EXPECT_EQ(panel.flopCards, (QStringList{"Kd", "7h", "2c"}));
    EXPECT_TRUE(panel.model()->flopVisible);
    EXPECT_FALSE(panel.model()->turnVisible);
    EXPECT_FALSE(panel.model()->riverVisible);
    // The game action holds the same flop codes as the panel.
    EXPECT_EQ(gameAction().flopCards, (QStringList{"Kd", "7h", "2c"}));
    newRound("turn", 3, 1, 2, 1, 60);
    dealBoard("turn");
    EXPECT_EQ(panel.model()->boardStage, 4);
    EXPECT_EQ(panel.turnCard, "Th");
    EXPECT_TRUE(panel.model()->turnVisible);
    EXPECT_FALSE(panel.model()->riverVisible);
    // A new hand's preflop brings the stage back to 0 and hides the flop again.
    newRound("preflop", 2, 3, 1, 2);
    EXPECT_EQ(panel.model()->boardStage, 0);
    EXPECT_FALSE(panel.model()->flopVisible);
}

TEST_F(Cards, BoardCardsEdgeCases)
{
    // Five flop codes: only the first three are kept.
    hand().updateBoardCards(HandFrames::board({"Kd", "7h", "2c", "Th", "3s"}, "", "", "flop"));
    EXPECT_EQ(internals().handCards().serverFlop, (QStringList{"Kd", "7h", "2c"}));
    // "showdown" shows the whole board as the river.
    hand().updateBoardCards(HandFrames::board({"Kd", "7h", "2c"}, "Th", "3s", "showdown"));
    // The showdown frame is stored as the river street, and every board card is shown.
    EXPECT_EQ(internals().handCards().street, "river");
    EXPECT_EQ(board(), "F3 CTh C3s F3 CTh C3s");
    // An unknown street keeps the street but stores the cards.
    hand().updateBoardCards(HandFrames::board({"Ah", "Ad", "Ac"}, "", "", "fifth"));
    // The unknown street name leaves "river" from the showdown frame, yet the flop is replaced and
    // the frame's empty turn clears serverTurn.
    EXPECT_EQ(internals().handCards().street, "river");
    EXPECT_EQ(internals().handCards().serverFlop, (QStringList{"Ah", "Ad", "Ac"}));
    EXPECT_FALSE(internals().handCards().serverTurn.has_value());
}

TEST_F(Cards, HoleCardsOfTheOwnSeatFollowTheCardsMode)
{
    // Seat 2 is not this device's seat (seat 1 is), so its cards are dropped.
    hand().updateHoleCards(2, {"As", "Ks"});
    EXPECT_TRUE(internals().handCards().serverHoleCards.isEmpty()) << "another seat's cards are not kept";
    // Own seat 0 stands for a device without a seat.
    makeOwnSeat(0);
    hand().updateHoleCards(0, {"As", "Ks"});
    EXPECT_TRUE(internals().handCards().serverHoleCards.isEmpty()) << "a device without a seat shows no hole cards";
    makeOwnSeat(1);

    table().withCards = false;
    GameActionState &panel = showPanel();
    hand().updateHoleCards(1, {"As", "Ks"});
    // With real cards the hole cards are stored but the panel gets none.
    EXPECT_TRUE(gameAction().holeCards.isEmpty());
    EXPECT_EQ(internals().handCards().serverHoleCards, (QStringList{"As", "Ks"}));

    // Switching to in-app cards shows the stored cards at once, with no new frame needed.
    hand().applyWithCardsMode(true);
    EXPECT_EQ(gameAction().holeCards, (QStringList{"As", "Ks"}));
    EXPECT_EQ(internals().handCards().shownHoleCards, (QStringList{"As", "Ks"}));
    EXPECT_TRUE(panel.model()->withCards);
}

TEST_F(Cards, ShowdownHandsWithInAppCards)
{
    GameActionState &panel = showPanel();
    FakeSeatView seat3View(seat(3).key);
    newRound("preflop", 3, 1, 2, 3);
    hand().updateBoardCards(HandFrames::board({"Kd", "7h", "2c"}, "Th", "", "turn"));
    // An old hand on seat 2, which the showdown does not name, checks that the showdown clears
    // seats it does not list.
    seat(2).showdownCards = {"old", "hand"};
    hand().applyShowdownCards({{1, {"Ah", "Kh"}}, {3, {"9c", "9d"}}, {11, {"Qs", "Qd"}}});
    EXPECT_EQ(seat(1).showdownCards, (QStringList{"Ah", "Kh"}));
    EXPECT_EQ(seat(3).showdownCards, (QStringList{"9c", "9d"}));
    EXPECT_TRUE(seat(2).showdownCards.isEmpty());
    // Only the turn was dealt, yet the showdown moves the street to the river and shows all five
    // board places (stage 5).
    EXPECT_EQ(internals().handCards().street, "river");
    EXPECT_EQ(panel.model()->boardStage, 5);
    EXPECT_TRUE(panel.model()->flopVisible && panel.model()->turnVisible && panel.model()->riverVisible);
    // The next hand clears them.
    newRound("preflop", 1, 2, 3, 1);
    EXPECT_TRUE(seat(1).showdownCards.isEmpty());
    EXPECT_TRUE(seat(3).showdownCards.isEmpty());
}

TEST_F(Cards, ShowdownWithRealCardsRevealsBacksAndNoHands)
{
    table().withCards = false;
    newRound("preflop", 3, 1, 2, 3);
    hand().applyShowdownCards({{1, {"Ah", "Kh"}}});
    // With real cards no showdown hand is stored, and the board moves to the river as backs only.
    EXPECT_TRUE(seat(1).showdownCards.isEmpty());
    EXPECT_EQ(internals().handCards().street, "river");
    EXPECT_EQ(board(), "F0 C_ C_ F0 C_ C_");
}

TEST_F(Cards, RealCardsOnATableWithoutAGame)
{
    makeRound(ChipsTable::homeTable());
    // Clearing the game code leaves a table without a game.
    table().gameCode.clear();
    GameActionState &panel = showPanel();
    hand().updateBoardCards(HandFrames::board({"Kd", "7h", "2c"}, "Th", "3s", "river"));
    // Switching to real cards here also takes the street back to preflop and hides the board dealt
    // above.
    hand().applyWithCardsMode(false);
    EXPECT_FALSE(table().withCards);
    EXPECT_EQ(internals().handCards().street, "preflop");
    EXPECT_TRUE(internals().handCards().shownFlop.isEmpty());
    EXPECT_FALSE(hand().boardModels().flop->shown || hand().boardModels().turn->shown
                 || hand().boardModels().river->shown);
    EXPECT_TRUE(gameAction().flopCards.isEmpty());
    EXPECT_EQ(panel.model()->boardStage, 0);
    // The stopwatch follows the table's cards mode.
    EXPECT_FALSE(stopwatch().withCards());
}

// A switch to in-app cards in the middle of a hand shows the street's board on both layouts and on
// the action panel at once.
TEST_F(Cards, SwitchingToInAppCardsMidHandShowsTheBoardEverywhere)
{
    table().withCards = false;
    GameActionState &panel = showPanel();
    newRound("preflop", 3, 1, 2, 3);
    newRound("turn", 3, 1, 2, 1, 60);
    hand().updateBoardCards(HandFrames::board({"Kd", "7h", "2c"}, "Th", "", "turn")); // kept, not shown
    // Real cards: backs up to the turn, with no codes.
    EXPECT_EQ(board(), "F0 C_ c_ F0 C_ c_");
    hand().applyWithCardsMode(true);
    // The stored flop and turn are shown on both layouts.
    EXPECT_EQ(board(), "F3 CTh c_ F3 CTh c_");
    // The panel gets the turn's stage of 4 and the turn card.
    EXPECT_EQ(panel.model()->boardStage, 4);
    EXPECT_EQ(gameAction().turnCard, "Th");
    // And back: the backs of the street again, the panel cleared.
    hand().applyWithCardsMode(false);
    // Switching back shows the same backs as before the switch, not an empty board.
    EXPECT_EQ(board(), "F0 C_ c_ F0 C_ c_");
    EXPECT_TRUE(gameAction().flopCards.isEmpty());
    EXPECT_EQ(panel.model()->boardStage, 0);
}

// A board card view keeps its state under its key and takes each new model.
TEST_F(Cards, BoardViewsFollowTheirModels)
{
    // The views are bound to the models before the hand begins and must follow the models' later
    // changes.
    TinyCardState turnView(hand().boardModels().turn);
    FlopState flopView(hand().boardModels().flop);
    newRound("preflop", 3, 1, 2, 3);
    hand().updateBoardCards(HandFrames::board({"Kd", "7h", "2c"}, "Th", "", "turn"));
    // The turn frame activates the turn view and gives it its code.
    EXPECT_TRUE(turnView.activated());
    EXPECT_EQ(turnView.model().code, "Th");
    EXPECT_TRUE(flopView.activated());
    newRound("preflop", 1, 2, 3, 1);
    // A new hand deactivates both views.
    EXPECT_FALSE(turnView.activated());
    EXPECT_FALSE(flopView.activated());
    // The turn key still points to the view made at the start, so the view kept its place under
    // the new model.
    EXPECT_EQ(hand().boardModels().turnKey->get(), &turnView);
}

} // namespace
