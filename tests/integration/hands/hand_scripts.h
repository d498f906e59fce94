#pragma once

#include "hand_script.h"

// Hands that more than one test plays.
namespace HandScripts {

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

} // namespace HandScripts
