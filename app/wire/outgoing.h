#pragma once

#include "wire/split_pot.h"
#include "wire/wire_json.h"

#include <QList>
#include <QMap>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Builders of the messages the client sends. Each message is built here and only here, with its
// keys in the order the server expects and its number kinds: an integer is written as 5, a
// floating-point value always with a fraction (500.0). Text arguments take QString or UTF-8.
namespace Outgoing {

using Wire::Text;

// {"type":"ping"}
Wire::Json ping();

// {"type":"create_game","playerName":…,"withCards":…}; the name as typed, untrimmed.
Wire::Json createGame(const Text &playerName, bool withCards);

// {"type":"join_game","gameCode":…,"playerName":…,"reconnect":…[,"username":…]}; "username" only
// when a public account is signed in (never as null).
Wire::Json joinGame(const Text &gameCode, const Text &playerName, bool reconnect,
                    const std::optional<Text> &username = std::nullopt);

// {"type":"set_with_cards","gameCode":…,"playerName":…,"withCards":…}
Wire::Json setWithCards(const Text &gameCode, const Text &playerName, bool withCards);

// The player settings of one seat. "borrowlist" keeps the order given; its amounts are floats.
// "buyinchips", "rebuychips" and "initialbuyin" go out as text.
Wire::Json configPlayer(int seatNrInt, const Text &gameCode, const Text &playerName,
                        const std::vector<std::pair<Text, double>> &borrowlist, const Text &buyinchips,
                        const Text &rebuychips, bool eliminated, const Text &initialbuyin);

struct ConfigurationValues
{
    double blindIncrease = 0;      // float
    int blindIncreaseInterval = 0; // minutes
    double startingChips = 0;      // float on the way out (500.0)
    int smallBlind = 0;
    int duration = 0; // hours
    bool cashGame = false;
    bool automatically = false;
    bool individualConfig = false;
    bool withCards = true;
};
Wire::Json configuration(const Text &gameCode, const Text &playerName, const ConfigurationValues &values);

// {"type":"game_start","gameCode","playerName","currentTurn","alone"}
Wire::Json gameStart(const Text &gameCode, const Text &playerName, int currentTurn, bool alone);
Wire::Json gamePause(const Text &gameCode, const Text &playerName, int currentTurn);
Wire::Json gameReset(const Text &gameCode, const Text &playerName, int currentTurn);

// {"type":"seat_taken","gameCode","playerName","seat_nr"[,"username"]}
Wire::Json seatTaken(const Text &gameCode, const Text &playerName, int seatNr,
                     const std::optional<Text> &username = std::nullopt);
// {"type":"seat_left","gameCode","playerName","seat_nr","gameManager","leave","fold"}
Wire::Json seatLeft(const Text &gameCode, const Text &playerName, int seatNr, bool gameManager, bool leave, bool fold);
// {"type":"leave_game","seatNr","playerName","gameCode"}; seat 0 when a public player returns to the lobby.
Wire::Json leaveGame(int seatNr, const Text &playerName, const Text &gameCode);

// {"type":"public_change_seat","gameCode","playerName"[,"username"],"seatNr","seat_nr","buyinchips"}
Wire::Json publicChangeSeat(const Text &gameCode, const Text &playerName, const std::optional<Text> &username,
                            int seatNr, int buyinchips);
// {"type":"public_add_chips","gameCode","playerName","seat_nr","amount"}
Wire::Json publicAddChips(const Text &gameCode, const Text &playerName, int seatNr, int amount);

// Lobby requests.
Wire::Json listPublicTables();
// {"type":"public_auto_join","playerName","smallBlind","buyIn","balance","seats"[,"username"][,"gameCode"]}
Wire::Json publicAutoJoin(const Text &playerName, int smallBlind, int buyIn, int balance, int seats,
                          const std::optional<Text> &username = std::nullopt,
                          const std::optional<Text> &gameCode = std::nullopt);
// {"type":"public_bot_duel","playerName","smallBlind","buyIn","balance","skill"[,"username"][,"gameCode"]}
Wire::Json publicBotDuel(const Text &playerName, int smallBlind, int buyIn, int balance, const Text &skill,
                         const std::optional<Text> &username = std::nullopt,
                         const std::optional<Text> &gameCode = std::nullopt);

// Table actions: {"type":"game_action","subtype":…} with each subtype's keys in its own order.
namespace GameActionMessage {

// Own fold: "seatNr" first; a seat below 1 is sent as 0.
Wire::Json fold(int seatNr, const Text &gameCode, const Text &playerName);
// The manager's rotate-turn fold of the seat whose turn it is, with "amount" 0.
Wire::Json rotateTurnFold(int seatNr, const Text &gameCode, const Text &playerName);
// "sb" is always false; "potsize" is a whole number.
Wire::Json call(int seatNr, const Text &gameCode, const Text &playerName, int amount, int chipStack, bool allIn,
                bool bb, int potsize);
Wire::Json raise(int seatNr, int amount, bool allIn, const Text &gameCode, int chipStack, const Text &playerName,
                 bool sb, bool bb, int potsize);
Wire::Json sitout(int seatNr, const Text &gameCode, bool fold);
Wire::Json rejoin(int seatNr, const Text &gameCode);
Wire::Json becomeGamemanager(int seatNr, const Text &gameCode, const Text &playerName);
Wire::Json eliminatedPlayers(int seatNr, const Text &gameCode, const Text &playerName, const QList<int> &players);
Wire::Json autoShowdown(const Text &gameCode, const Text &playerName, const QList<int> &playersInHand);
// "mychipstack" is a float, or null when this client holds no seat.
Wire::Json updateLastplayersChips(const Text &gameCode, const Text &playerName, std::optional<double> mychipstack);
Wire::Json newBlinds(const Text &gameCode, int smallBlind, const Text &playerName);
// The engine's own sender adds "currentTurn"; the manager dialog's does not.
Wire::Json removePlayers(const Text &gameCode, const QList<int> &seatNrs,
                         std::optional<int> currentTurn = std::nullopt);
// "splitPotBool" is always false; the pots are the "splitPots" of "showdown".
Wire::Json selectedWinners(const QList<int> &winnersNoSplitPot, const QList<SplitPot> &pots, const Text &gameCode,
                           int potSize);
// "rankToSeatNrMap": ranks "1" to rankCount as text keys, each the seat given that rank or -1.
Wire::Json winnersSplitpot(const Text &gameCode, int rankCount, const QMap<int, int> &seatByRank);

} // namespace GameActionMessage

} // namespace Outgoing
