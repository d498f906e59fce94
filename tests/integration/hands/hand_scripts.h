#pragma once

#include "hand_script.h"

// Hands that more than one test plays.
namespace HandScripts {

// Heads-up: Ava raises to 60, Bo re-raises to 180 and Ava folds; Bo takes the 240.
inline HandScript::Script headsUpFoldPreflop()
{
    using HandScript::Move;
    HandScript::Script s;
    s.seats = {{1, "Ava", 500}, {2, "Bo", 500}};
    s.dealer = 1;
    s.smallBlindSeat = 1;
    s.bigBlindSeat = 2;
    s.holeCards = {{1, {"As", "Kd"}}, {2, {"7c", "2d"}}};
    s.streets = {{"preflop", {{1, Move::BetTo, 60}, {2, Move::BetTo, 180}, {1, Move::Fold}}}};
    s.expected = {{1, 440}, {2, 560}};
    return s;
}

// Four players; Cy calls and folds preflop, Di folds, Ava and Bo go to showdown and Ava wins.
inline HandScript::Script fourHanded()
{
    using HandScript::Move;
    HandScript::Script s;
    s.seats = {{1, "Ava", 500}, {3, "Bo", 500}, {5, "Cy", 500}, {8, "Di", 500}};
    s.dealer = 8;
    s.smallBlindSeat = 1;
    s.bigBlindSeat = 3;
    s.holeCards = {{1, {"Ah", "Kh"}}, {3, {"9c", "9d"}}, {5, {"2s", "7d"}}, {8, {"Qs", "Js"}}};
    s.board = {"Kd", "7h", "2c", "Th", "3s"};
    s.streets = {
        {"preflop", {{5, Move::Call}, {8, Move::Fold}, {1, Move::BetTo, 60}, {3, Move::Call}, {5, Move::Fold}}},
        {"flop", {{1, Move::BetTo, 80}, {3, Move::Call}}},
        {"turn", {{1, Move::Check}, {3, Move::Check}}},
        {"river", {{1, Move::BetTo, 100}, {3, Move::Call}}},
    };
    s.ranking = {{1}, {3}};
    // 60 + 60 + 20 (Cy's call) + 80 + 80 + 100 + 100 = 500; Ava paid 240 and takes 500.
    s.expected = {{1, 760}, {3, 260}, {5, 480}, {8, 500}};
    return s;
}

// Real cards, three players; Cy folds on the flop, Ava and Bo check to showdown and the game manager
// picks Bo.
inline HandScript::Script realCardsManagersPick()
{
    using HandScript::Move;
    HandScript::Script s;
    s.withCards = false;
    s.seats = {{1, "Ava", 500}, {3, "Bo", 500}, {6, "Cy", 500}};
    s.dealer = 6;
    s.smallBlindSeat = 1;
    s.bigBlindSeat = 3;
    s.streets = {
        {"preflop", {{6, Move::Call}, {1, Move::Call}, {3, Move::Check}}},
        {"flop", {{1, Move::BetTo, 40}, {3, Move::Call}, {6, Move::Fold}}},
        {"turn", {{1, Move::Check}, {3, Move::Check}}},
        {"river", {{1, Move::Check}, {3, Move::Check}}},
    };
    s.managerPicks = {3};
    // 3 x 20 + 2 x 40 = 140 to Bo, who put in 60 of it.
    s.expected = {{1, 440}, {3, 580}, {6, 480}};
    return s;
}

// Real cards with a side pot: Ava is all-in preflop for 300, Bo and Cy play on; the game manager
// ranks Ava, then Cy, then Bo.
inline HandScript::Script realCardsSidePotRanked()
{
    using HandScript::Move;
    HandScript::Script s;
    s.withCards = false;
    s.seats = {{1, "Ava", 300}, {4, "Bo", 500}, {7, "Cy", 500}};
    s.dealer = 1;
    s.smallBlindSeat = 4;
    s.bigBlindSeat = 7;
    s.streets = {
        {"preflop", {{1, Move::AllIn}, {4, Move::Call}, {7, Move::Call}}},
        {"flop", {{4, Move::BetTo, 100}, {7, Move::Call}}},
        {"turn", {{4, Move::Check}, {7, Move::Check}}},
        {"river", {{4, Move::Check}, {7, Move::Check}}},
    };
    s.managerRanking = {1, 7, 4};
    // Main pot 900 to Ava, side pot 200 to Cy.
    s.expected = {{1, 900}, {4, 100}, {7, 300}};
    return s;
}

} // namespace HandScripts
