/*
 * Builds the JSON messages the client sends to the game server, one function per message. Each
 * function starts from an empty Wire::Json, sets "type" and its fields, and returns the object;
 * Text arguments are always written through their utf8 member. Table moves in GameActionMessage
 * carry "type" "game_action" plus a "subtype". Small helpers in the anonymous namespaces (action,
 * gameControl, seatRequest, addAccountAndTable, seatArray) build the parts that several messages
 * share. No state is kept between calls, so the functions can be called in any order.
 */
#include "outgoing.h"

namespace Outgoing {

namespace {

// Floats are stored as floats so that the encoder writes their fraction (500.0).
Wire::Json asFloat(double value)
{
    // Callers pass whole values such as a starting stack of 500, and building the Json from a
    // double keeps them floats rather than integers.
    return Wire::Json(static_cast<double>(value));
}

// Writes the seats in list order; an empty list still gives an empty array, never null, because
// the array is created before the loop.
Wire::Json seatArray(const QList<int> &seats)
{
    Wire::Json out = Wire::Json::array();
    for (int seat : seats)
        out.push_back(seat);
    return out;
}

// The common start of a game action: callers add the seat, game code and other fields. Some
// actions below set the same two keys by hand instead.
Wire::Json action(const char *subtype)
{
    Wire::Json m;
    m["type"] = "game_action";
    m["subtype"] = subtype;
    return m;
}

} // namespace

// Holds only the type; no game or player is named.
Wire::Json ping()
{
    Wire::Json m;
    m["type"] = "ping";
    return m;
}

Wire::Json createGame(const Text &playerName, bool withCards)
{
    Wire::Json m;
    m["type"] = "create_game";
    m["playerName"] = playerName.utf8;
    m["withCards"] = withCards;
    return m;
}

// "username" is added only when one is given; otherwise the key is left out rather than sent as
// null.
Wire::Json joinGame(const Text &gameCode, const Text &playerName, bool reconnect, const std::optional<Text> &username)
{
    Wire::Json m;
    m["type"] = "join_game";
    m["gameCode"] = gameCode.utf8;
    m["playerName"] = playerName.utf8;
    m["reconnect"] = reconnect;
    if (username)
        m["username"] = username->utf8;
    return m;
}

Wire::Json setWithCards(const Text &gameCode, const Text &playerName, bool withCards)
{
    Wire::Json m;
    m["type"] = "set_with_cards";
    m["gameCode"] = gameCode.utf8;
    m["playerName"] = playerName.utf8;
    m["withCards"] = withCards;
    return m;
}

// The borrow list becomes an object keyed by the name's UTF-8 text, with float amounts. If a name
// appears twice, the later amount overwrites the earlier one. An empty list gives {}. Buy-in,
// rebuy and initial buy-in are sent as text, not numbers.
Wire::Json configPlayer(int seatNrInt, const Text &gameCode, const Text &playerName,
                        const std::vector<std::pair<Text, double>> &borrowlist, const Text &buyinchips,
                        const Text &rebuychips, bool eliminated, const Text &initialbuyin)
{
    Wire::Json m;
    m["seatNrInt"] = seatNrInt;
    m["type"] = "config_player";
    m["gameCode"] = gameCode.utf8;
    m["playerName"] = playerName.utf8;
    Wire::Json borrow = Wire::Json::object();
    for (const auto &[name, amount] : borrowlist)
        borrow[name.utf8] = asFloat(amount);
    m["borrowlist"] = std::move(borrow);
    m["buyinchips"] = buyinchips.utf8;
    m["rebuychips"] = rebuychips.utf8;
    m["eliminated"] = eliminated;
    m["initialbuyin"] = initialbuyin.utf8;
    return m;
}

// Only blindIncrease and startingChips go through asFloat; the other numbers are sent as the
// integers they are.
Wire::Json configuration(const Text &gameCode, const Text &playerName, const ConfigurationValues &values)
{
    Wire::Json m;
    m["type"] = "configuration";
    m["gameCode"] = gameCode.utf8;
    m["playerName"] = playerName.utf8;
    m["blindIncrease"] = asFloat(values.blindIncrease);
    m["blindIncreaseInterval"] = values.blindIncreaseInterval;
    m["startingChips"] = asFloat(values.startingChips);
    m["smallBlind"] = values.smallBlind;
    m["duration"] = values.duration;
    m["cashGame"] = values.cashGame;
    m["automatically"] = values.automatically;
    m["individualConfig"] = values.individualConfig;
    m["withCards"] = values.withCards;
    return m;
}

namespace {

// The shared skeleton of gameStart, gamePause and gameReset, which differ only in type; gameStart
// also adds "alone".
Wire::Json gameControl(const char *type, const Text &gameCode, const Text &playerName, int currentTurn)
{
    Wire::Json m;
    m["type"] = type;
    m["gameCode"] = gameCode.utf8;
    m["playerName"] = playerName.utf8;
    m["currentTurn"] = currentTurn;
    return m;
}

} // namespace

Wire::Json gameStart(const Text &gameCode, const Text &playerName, int currentTurn, bool alone)
{
    Wire::Json m = gameControl("game_start", gameCode, playerName, currentTurn);
    m["alone"] = alone;
    return m;
}

Wire::Json gamePause(const Text &gameCode, const Text &playerName, int currentTurn)
{
    return gameControl("game_pause", gameCode, playerName, currentTurn);
}

Wire::Json gameReset(const Text &gameCode, const Text &playerName, int currentTurn)
{
    return gameControl("game_reset", gameCode, playerName, currentTurn);
}

// The seat key here is "seat_nr", unlike leaveGame and the game actions, which use "seatNr".
Wire::Json seatTaken(const Text &gameCode, const Text &playerName, int seatNr, const std::optional<Text> &username)
{
    Wire::Json m;
    m["type"] = "seat_taken";
    m["gameCode"] = gameCode.utf8;
    m["playerName"] = playerName.utf8;
    m["seat_nr"] = seatNr;
    if (username)
        m["username"] = username->utf8;
    return m;
}

Wire::Json seatLeft(const Text &gameCode, const Text &playerName, int seatNr, bool gameManager, bool leave, bool fold)
{
    Wire::Json m;
    m["type"] = "seat_left";
    m["gameCode"] = gameCode.utf8;
    m["playerName"] = playerName.utf8;
    m["seat_nr"] = seatNr;
    m["gameManager"] = gameManager;
    m["leave"] = leave;
    m["fold"] = fold;
    return m;
}

Wire::Json leaveGame(int seatNr, const Text &playerName, const Text &gameCode)
{
    Wire::Json m;
    m["type"] = "leave_game";
    m["seatNr"] = seatNr;
    m["playerName"] = playerName.utf8;
    m["gameCode"] = gameCode.utf8;
    return m;
}

// As in joinGame, "username" appears only when one is given.
Wire::Json publicChangeSeat(const Text &gameCode, const Text &playerName, const std::optional<Text> &username,
                            int seatNr, int buyinchips)
{
    Wire::Json m;
    m["type"] = "public_change_seat";
    m["gameCode"] = gameCode.utf8;
    m["playerName"] = playerName.utf8;
    if (username)
        m["username"] = username->utf8;
    // The seat is sent under both spellings with the same value, so a reader of either key finds
    // it.
    m["seatNr"] = seatNr;
    m["seat_nr"] = seatNr;
    m["buyinchips"] = buyinchips;
    return m;
}

Wire::Json publicAddChips(const Text &gameCode, const Text &playerName, int seatNr, int amount)
{
    Wire::Json m;
    m["type"] = "public_add_chips";
    m["gameCode"] = gameCode.utf8;
    m["playerName"] = playerName.utf8;
    m["seat_nr"] = seatNr;
    m["amount"] = amount;
    return m;
}

Wire::Json listPublicTables()
{
    Wire::Json m;
    m["type"] = "list_public_tables";
    return m;
}

namespace {

// The shared start of publicAutoJoin and publicBotDuel; each adds its own field, then the optional
// account and table.
Wire::Json seatRequest(const char *type, const Text &playerName, int smallBlind, int buyIn, int balance)
{
    Wire::Json m;
    m["type"] = type;
    m["playerName"] = playerName.utf8;
    m["smallBlind"] = smallBlind;
    m["buyIn"] = buyIn;
    m["balance"] = balance;
    return m;
}

// Each key is added only when its value is present; a missing username or game code leaves that
// key out.
void addAccountAndTable(Wire::Json &m, const std::optional<Text> &username, const std::optional<Text> &gameCode)
{
    if (username)
        m["username"] = username->utf8;
    if (gameCode)
        m["gameCode"] = gameCode->utf8;
}

} // namespace

// "seats" is passed through as given; this function does not check it.
Wire::Json publicAutoJoin(const Text &playerName, int smallBlind, int buyIn, int balance, int seats,
                          const std::optional<Text> &username, const std::optional<Text> &gameCode)
{
    Wire::Json m = seatRequest("public_auto_join", playerName, smallBlind, buyIn, balance);
    m["seats"] = seats;
    addAccountAndTable(m, username, gameCode);
    return m;
}

Wire::Json publicBotDuel(const Text &playerName, int smallBlind, int buyIn, int balance, const Text &skill,
                         const std::optional<Text> &username, const std::optional<Text> &gameCode)
{
    Wire::Json m = seatRequest("public_bot_duel", playerName, smallBlind, buyIn, balance);
    m["skill"] = skill.utf8;
    addAccountAndTable(m, username, gameCode);
    return m;
}

namespace GameActionMessage {

Wire::Json fold(int seatNr, const Text &gameCode, const Text &playerName)
{
    Wire::Json m;
    // A seat below 1 is sent as 0: for example -1 and 0 both become 0, while 3 stays 3.
    m["seatNr"] = seatNr < 1 ? 0 : seatNr;
    m["type"] = "game_action";
    m["subtype"] = "fold";
    m["gameCode"] = gameCode.utf8;
    m["playerName"] = playerName.utf8;
    return m;
}

// Unlike fold, the seat is sent unchanged even when it is below 1, and an "amount" of 0 is
// included.
Wire::Json rotateTurnFold(int seatNr, const Text &gameCode, const Text &playerName)
{
    Wire::Json m = action("fold");
    m["seatNr"] = seatNr;
    m["gameCode"] = gameCode.utf8;
    m["playerName"] = playerName.utf8;
    m["amount"] = 0;
    return m;
}

// "sb" is always sent as false, since this function has no small-blind parameter; potsize is an
// integer here.
Wire::Json call(int seatNr, const Text &gameCode, const Text &playerName, int amount, int chipStack, bool allIn,
                bool bb, int potsize)
{
    Wire::Json m;
    m["seatNr"] = seatNr;
    m["type"] = "game_action";
    m["subtype"] = "call";
    m["gameCode"] = gameCode.utf8;
    m["playerName"] = playerName.utf8;
    m["amount"] = amount;
    m["chipStack"] = chipStack;
    m["allIn"] = allIn;
    m["sb"] = false;
    m["bb"] = bb;
    m["potsize"] = potsize;
    return m;
}

Wire::Json raise(int seatNr, int amount, bool allIn, const Text &gameCode, int chipStack, const Text &playerName,
                 bool sb, bool bb, int potsize)
{
    Wire::Json m;
    m["seatNr"] = seatNr;
    m["type"] = "game_action";
    m["subtype"] = "raise";
    m["amount"] = amount;
    m["allIn"] = allIn;
    m["gameCode"] = gameCode.utf8;
    m["chipStack"] = chipStack;
    m["playerName"] = playerName.utf8;
    m["sb"] = sb;
    m["bb"] = bb;
    m["potsize"] = potsize;
    return m;
}

// A sitout carries no player name, only the seat, the game code and whether to fold.
Wire::Json sitout(int seatNr, const Text &gameCode, bool fold)
{
    Wire::Json m = action("sitout");
    m["seatNr"] = seatNr;
    m["gameCode"] = gameCode.utf8;
    m["fold"] = fold;
    return m;
}

// Like sitout, a rejoin names only the seat and the game code.
Wire::Json rejoin(int seatNr, const Text &gameCode)
{
    Wire::Json m = action("rejoin");
    m["seatNr"] = seatNr;
    m["gameCode"] = gameCode.utf8;
    return m;
}

Wire::Json becomeGamemanager(int seatNr, const Text &gameCode, const Text &playerName)
{
    Wire::Json m;
    m["seatNr"] = seatNr;
    m["type"] = "game_action";
    m["subtype"] = "become_gamemanager";
    m["gameCode"] = gameCode.utf8;
    m["playerName"] = playerName.utf8;
    return m;
}

// The seat of the sender and the list of eliminated seats are separate fields; an empty list is
// sent as [].
Wire::Json eliminatedPlayers(int seatNr, const Text &gameCode, const Text &playerName, const QList<int> &players)
{
    Wire::Json m;
    m["seatNr"] = seatNr;
    m["type"] = "game_action";
    m["subtype"] = "eliminated_players";
    m["gameCode"] = gameCode.utf8;
    m["playerName"] = playerName.utf8;
    m["players"] = seatArray(players);
    return m;
}

// Carries no seat of its own, only the seats still in the hand.
Wire::Json autoShowdown(const Text &gameCode, const Text &playerName, const QList<int> &playersInHand)
{
    Wire::Json m = action("auto_showdown");
    m["gameCode"] = gameCode.utf8;
    m["playerName"] = playerName.utf8;
    m["playersInHand"] = seatArray(playersInHand);
    return m;
}

Wire::Json updateLastplayersChips(const Text &gameCode, const Text &playerName, std::optional<double> mychipstack)
{
    Wire::Json m = action("update_lastplayers_chips");
    m["gameCode"] = gameCode.utf8;
    m["playerName"] = playerName.utf8;
    // The key is always present: a missing stack is written as JSON null, and a given one as a
    // float.
    m["mychipstack"] = mychipstack ? asFloat(*mychipstack) : Wire::Json(nullptr);
    return m;
}

// The blind key is "small_blind", unlike "smallBlind" in the seat requests.
Wire::Json newBlinds(const Text &gameCode, int smallBlind, const Text &playerName)
{
    Wire::Json m = action("new_blinds");
    m["gameCode"] = gameCode.utf8;
    m["small_blind"] = smallBlind;
    m["playerName"] = playerName.utf8;
    return m;
}

// "currentTurn" is added only when given, so a turn of 0 is still sent but none leaves the key
// out.
Wire::Json removePlayers(const Text &gameCode, const QList<int> &seatNrs, std::optional<int> currentTurn)
{
    Wire::Json m = action("remove_players");
    m["gameCode"] = gameCode.utf8;
    m["seatNrs"] = seatArray(seatNrs);
    if (currentTurn)
        m["currentTurn"] = *currentTurn;
    return m;
}

// The pots are sent as a list under "MapWinnersSeatNrs", each pot written by its own toJson, and
// "splitPotBool" is always false.
Wire::Json selectedWinners(const QList<int> &winnersNoSplitPot, const QList<SplitPot> &pots, const Text &gameCode,
                           int potSize)
{
    Wire::Json m;
    m["winnersNoSplitPot"] = seatArray(winnersNoSplitPot);
    Wire::Json potList = Wire::Json::array();
    for (const SplitPot &pot : pots)
        potList.push_back(pot.toJson());
    m["MapWinnersSeatNrs"] = std::move(potList);
    m["type"] = "game_action";
    m["subtype"] = "selected_winners";
    m["gameCode"] = gameCode.utf8;
    m["potSize"] = potSize;
    m["splitPotBool"] = false;
    return m;
}

Wire::Json winnersSplitpot(const Text &gameCode, int rankCount, const QMap<int, int> &seatByRank)
{
    Wire::Json m = action("winners_splitpot");
    m["gameCode"] = gameCode.utf8;
    Wire::Json ranks = Wire::Json::object();
    // Ranks 1 through rankCount become string keys. A rank with no seat gets -1. For example,
    // rankCount 3 with {1: 4, 2: 7} gives {"1": 4, "2": 7, "3": -1}. A count of 0 or less gives
    // {}.
    for (int rank = 1; rank <= rankCount; ++rank)
        ranks[std::to_string(rank)] = seatByRank.value(rank, -1);
    m["rankToSeatNrMap"] = std::move(ranks);
    return m;
}

} // namespace GameActionMessage

} // namespace Outgoing
