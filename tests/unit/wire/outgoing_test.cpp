// The text of every outgoing message: key order and number kinds are part of the protocol.
#include "wire/outgoing.h"

#include <gtest/gtest.h>

namespace {

// One case: a label for the trace, the message as built, and the exact text it must dump to.
struct Expected
{
    const char *what;
    Wire::Json message;
    const char *text;
};

// Comparing whole strings makes key order and number kinds part of each check. For example,
// startingChips 500 must dump as 500.0 and the borrow amount 50 as 50.0, while currentTurn stays
// an integer.
TEST(Outgoing, EveryMessageKeepsItsKeyOrderAndNumberKinds)
{
    namespace ga = Outgoing::GameActionMessage;
    // Builders take game codes and names as QString, while the expected texts are plain UTF-8.
    const QString code = QStringLiteral("AB12");
    const QString name = QStringLiteral("Ava");
    // Some cases pin down edge behaviour. createGame keeps the trailing space of "Ava ". A fold
    // for seat -3 is sent as seat 0. publicChangeSeat writes the seat under both seatNr and
    // seat_nr. A missing chip stack is sent as null. winnersSplitpot fills rank 3, which has no
    // seat, with -1. "Zoë" goes out as raw UTF-8 with only its quotes escaped.
    const std::vector<Expected> all = {
        {"ping", Outgoing::ping(), R"({"type":"ping"})"},
        {"create_game, name untrimmed", Outgoing::createGame("Ava ", false),
         R"({"type":"create_game","playerName":"Ava ","withCards":false})"},
        {"join_game", Outgoing::joinGame(code, name, true),
         R"({"type":"join_game","gameCode":"AB12","playerName":"Ava","reconnect":true})"},
        {"join_game signed in", Outgoing::joinGame(code, name, false, QStringLiteral("ava_1")),
         R"({"type":"join_game","gameCode":"AB12","playerName":"Ava","reconnect":false,"username":"ava_1"})"},
        {"set_with_cards", Outgoing::setWithCards(code, name, true),
         R"({"type":"set_with_cards","gameCode":"AB12","playerName":"Ava","withCards":true})"},
        {"config_player",
         Outgoing::configPlayer(4, code, "Bo", {{"Ann", 50}, {QStringLiteral("Cy"), 12.5}}, "750", "500", false, "500"),
         R"({"seatNrInt":4,"type":"config_player","gameCode":"AB12","playerName":"Bo","borrowlist":{"Ann":50.0,"Cy":12.5},"buyinchips":"750","rebuychips":"500","eliminated":false,"initialbuyin":"500"})"},
        {"config_player, no borrowing", Outgoing::configPlayer(1, code, "Bo", {}, "0", "", true, "0"),
         R"({"seatNrInt":1,"type":"config_player","gameCode":"AB12","playerName":"Bo","borrowlist":{},"buyinchips":"0","rebuychips":"","eliminated":true,"initialbuyin":"0"})"},
        {"configuration", Outgoing::configuration(code, name, {2, 20, 500, 5, 6, true, false, true, false}),
         R"({"type":"configuration","gameCode":"AB12","playerName":"Ava","blindIncrease":2.0,"blindIncreaseInterval":20,"startingChips":500.0,"smallBlind":5,"duration":6,"cashGame":true,"automatically":false,"individualConfig":true,"withCards":false})"},
        {"game_start", Outgoing::gameStart(code, name, 3, false),
         R"({"type":"game_start","gameCode":"AB12","playerName":"Ava","currentTurn":3,"alone":false})"},
        {"game_pause", Outgoing::gamePause(code, name, 0),
         R"({"type":"game_pause","gameCode":"AB12","playerName":"Ava","currentTurn":0})"},
        {"game_reset", Outgoing::gameReset(code, name, 7),
         R"({"type":"game_reset","gameCode":"AB12","playerName":"Ava","currentTurn":7})"},
        {"seat_taken", Outgoing::seatTaken(code, name, 5),
         R"({"type":"seat_taken","gameCode":"AB12","playerName":"Ava","seat_nr":5})"},
        {"seat_taken signed in", Outgoing::seatTaken(code, name, 5, "ava_1"),
         R"({"type":"seat_taken","gameCode":"AB12","playerName":"Ava","seat_nr":5,"username":"ava_1"})"},
        {"seat_left", Outgoing::seatLeft(code, name, 5, true, false, true),
         R"({"type":"seat_left","gameCode":"AB12","playerName":"Ava","seat_nr":5,"gameManager":true,"leave":false,"fold":true})"},
        {"leave_game", Outgoing::leaveGame(0, name, code),
         R"({"type":"leave_game","seatNr":0,"playerName":"Ava","gameCode":"AB12"})"},
        {"public_change_seat", Outgoing::publicChangeSeat("PUB1", name, std::nullopt, 6, 200),
         R"({"type":"public_change_seat","gameCode":"PUB1","playerName":"Ava","seatNr":6,"seat_nr":6,"buyinchips":200})"},
        {"public_change_seat signed in", Outgoing::publicChangeSeat("PUB1", name, QStringLiteral("ava_1"), 6, 200),
         R"({"type":"public_change_seat","gameCode":"PUB1","playerName":"Ava","username":"ava_1","seatNr":6,"seat_nr":6,"buyinchips":200})"},
        {"public_add_chips", Outgoing::publicAddChips("PUB1", name, 6, 300),
         R"({"type":"public_add_chips","gameCode":"PUB1","playerName":"Ava","seat_nr":6,"amount":300})"},
        {"list_public_tables", Outgoing::listPublicTables(), R"({"type":"list_public_tables"})"},
        {"public_auto_join", Outgoing::publicAutoJoin(name, 5, 500, 1200, 6, QStringLiteral("ava_1")),
         R"({"type":"public_auto_join","playerName":"Ava","smallBlind":5,"buyIn":500,"balance":1200,"seats":6,"username":"ava_1"})"},
        {"public_auto_join, one table",
         Outgoing::publicAutoJoin(name, 5, 500, 1200, 10, std::nullopt, QStringLiteral("PUB9")),
         R"({"type":"public_auto_join","playerName":"Ava","smallBlind":5,"buyIn":500,"balance":1200,"seats":10,"gameCode":"PUB9"})"},
        {"public_bot_duel", Outgoing::publicBotDuel(name, 5, 500, 1200, "pro"),
         R"({"type":"public_bot_duel","playerName":"Ava","smallBlind":5,"buyIn":500,"balance":1200,"skill":"pro"})"},
        {"fold", ga::fold(4, code, name),
         R"({"seatNr":4,"type":"game_action","subtype":"fold","gameCode":"AB12","playerName":"Ava"})"},
        {"fold without a seat", ga::fold(-3, code, name),
         R"({"seatNr":0,"type":"game_action","subtype":"fold","gameCode":"AB12","playerName":"Ava"})"},
        {"rotate turn", ga::rotateTurnFold(7, code, name),
         R"({"type":"game_action","subtype":"fold","seatNr":7,"gameCode":"AB12","playerName":"Ava","amount":0})"},
        {"call", ga::call(3, code, name, 0, 450, false, false, 300),
         R"({"seatNr":3,"type":"game_action","subtype":"call","gameCode":"AB12","playerName":"Ava","amount":0,"chipStack":450,"allIn":false,"sb":false,"bb":false,"potsize":300})"},
        {"raise", ga::raise(3, 100, true, code, 0, name, true, false, 400),
         R"({"seatNr":3,"type":"game_action","subtype":"raise","amount":100,"allIn":true,"gameCode":"AB12","chipStack":0,"playerName":"Ava","sb":true,"bb":false,"potsize":400})"},
        {"sitout", ga::sitout(3, code, true),
         R"({"type":"game_action","subtype":"sitout","seatNr":3,"gameCode":"AB12","fold":true})"},
        {"rejoin", ga::rejoin(3, code), R"({"type":"game_action","subtype":"rejoin","seatNr":3,"gameCode":"AB12"})"},
        {"become_gamemanager", ga::becomeGamemanager(3, code, name),
         R"({"seatNr":3,"type":"game_action","subtype":"become_gamemanager","gameCode":"AB12","playerName":"Ava"})"},
        {"eliminated_players", ga::eliminatedPlayers(3, code, name, {4, 9}),
         R"({"seatNr":3,"type":"game_action","subtype":"eliminated_players","gameCode":"AB12","playerName":"Ava","players":[4,9]})"},
        {"auto_showdown", ga::autoShowdown(code, name, {1, 2, 5}),
         R"({"type":"game_action","subtype":"auto_showdown","gameCode":"AB12","playerName":"Ava","playersInHand":[1,2,5]})"},
        {"update_lastplayers_chips", ga::updateLastplayersChips(code, name, 480),
         R"({"type":"game_action","subtype":"update_lastplayers_chips","gameCode":"AB12","playerName":"Ava","mychipstack":480.0})"},
        {"update_lastplayers_chips without a seat", ga::updateLastplayersChips(code, name, std::nullopt),
         R"({"type":"game_action","subtype":"update_lastplayers_chips","gameCode":"AB12","playerName":"Ava","mychipstack":null})"},
        {"new_blinds", ga::newBlinds(code, 20, name),
         R"({"type":"game_action","subtype":"new_blinds","gameCode":"AB12","small_blind":20,"playerName":"Ava"})"},
        {"remove_players (dialog)", ga::removePlayers(code, {2, 3}),
         R"({"type":"game_action","subtype":"remove_players","gameCode":"AB12","seatNrs":[2,3]})"},
        {"remove_players (engine)", ga::removePlayers(code, {}, 4),
         R"({"type":"game_action","subtype":"remove_players","gameCode":"AB12","seatNrs":[],"currentTurn":4})"},
        {"selected_winners", ga::selectedWinners({2}, {SplitPot{{2, 3}, 120}, SplitPot{{2}, 40}}, code, 160),
         R"({"winnersNoSplitPot":[2],"MapWinnersSeatNrs":[{"players":[2,3],"potSize":120},{"players":[2],"potSize":40}],"type":"game_action","subtype":"selected_winners","gameCode":"AB12","potSize":160,"splitPotBool":false})"},
        {"winners_splitpot, third rank unassigned", ga::winnersSplitpot(code, 3, {{1, 4}, {2, 7}}),
         R"({"type":"game_action","subtype":"winners_splitpot","gameCode":"AB12","rankToSeatNrMap":{"1":4,"2":7,"3":-1}})"},
        {"non-ASCII text as it is", Outgoing::joinGame("AB12", QStringLiteral("Zoë \"Z\""), false),
         "{\"type\":\"join_game\",\"gameCode\":\"AB12\",\"playerName\":\"Zo\xc3\xab \\\"Z\\\"\",\"reconnect\":false}"},
    };
    for (const Expected &e : all) {
        SCOPED_TRACE(e.what);
        // Wire::dump gives the compact text with no spaces, which the expected strings match byte
        // for byte.
        EXPECT_EQ(Wire::dump(e.message), e.text);
    }
}

TEST(Outgoing, SplitPotRoundTrips)
{
    const SplitPot pot{{1, 4}, 250};
    // Converting to JSON and back gives an equal pot.
    EXPECT_EQ(SplitPot::fromJson(pot.toJson()), pot);
    // Seats outside 1 to 10 never get into a pot; kinds are strict.
    EXPECT_EQ(SplitPot::fromJson(Wire::Json::parse(R"({"players":[0,4,11],"potSize":250.0})")), (SplitPot{{4}, 250}));
    // A player seat given as text throws instead of being parsed.
    EXPECT_THROW(SplitPot::fromJson(Wire::Json::parse(R"({"players":["4"],"potSize":250})")), Wire::Read::ReadError);
    // The pot size is required; without it fromJson throws.
    EXPECT_THROW(SplitPot::fromJson(Wire::Json::parse(R"({"players":[4]})")), Wire::Read::ReadError);
    // A list in place of an object throws.
    EXPECT_THROW(SplitPot::fromJson(Wire::Json::parse(R"([4])")), Wire::Read::ReadError);
}

} // namespace
