#pragma once

#include "wire/read.h"
#include "wire/split_pot.h"
#include "wire/wire_json.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>

// The messages the game server sends, one record per message type with the fields the client
// reads. Each record's fromJson applies the reading rule of every field (wire/read.h) and throws
// Wire::Read::ReadError when a field that is read strictly is wrong; a message that fails is
// dropped as a whole.
//
// Card codes are kept as the server sent them; isValidCardCode tells the views whether a code
// names a card (a code that does not is drawn as a card back).
namespace Incoming {

using Wire::Json;
using Wire::Read::SeatMaps;

// The types of the game-table dispatcher, in the order it tests them.
enum class Type {
    game_created,
    player_taken_seat,
    player_left_seat,
    client_game_start,
    client_game_pause,
    game_code_not_found,
    recreate_app,
    username_taken,
    game_code_exists,
    late_reg_player,
    client_game_reset,
    max_connections_reached,
    waiting_for_rebuy,
    rebuy_prompt,
    game_reset_client,
    joined_game,
    configuration,
    board_cards,
    hole_cards,
    showdown_cards,
    with_cards,
    configure_player,
    players_turn,
    public_chips_added,
    current_dealer,
    call,
    fold,
    raise,
    chipsPutInDifference,
    new_round,
    winners,
    showdown,
    one_player_wins,
    selected_winners_splitpot,
    public_cam,
    public_seat_released,
    public_seat_changed,
    public_seat_action_error,
    remove_players,
    one_player_error, // "1_player_error"
    sitout,
    rejoin,
    new_gamemanager,
    new_small_blind,
    reconnect,
    error,
};
inline constexpr int kDispatchTypeCount = 46;

// The wire names of the dispatcher's types, indexed by Type.
extern const std::array<std::string_view, kDispatchTypeCount> kDispatchTypeNames;
// The two types the public lobby reads.
inline constexpr std::array<std::string_view, 2> kLobbyTypeNames = {"public_tables", "public_join_assigned"};

// The dispatcher's type of a wire name; none for a type it does not handle.
std::optional<Type> typeFromName(std::string_view name);
std::string_view nameOf(Type type);

// Whether text is a card code: rank "A", "K", "Q", "J", "T" or "2"-"9", then suit "h", "d", "c", "s".
bool isValidCardCode(const QString &code);

struct GameCreated
{
    QString gameCode; // strict text
    static GameCreated fromJson(const Json &m);
};

struct PlayerTakenSeat
{
    int seatNr = 0;                  // strict; 0 means the message does nothing
    QString playerName;              // strict text
    int buyinchips = 500;            // parsed integer (500)
    std::optional<QString> username; // trimmed text
    bool bot = false;                // flag
    static PlayerTakenSeat fromJson(const Json &m);
};

struct PlayerLeftSeat
{
    QString playerName;          // text form ("")
    int seatNr = 0;              // parsed (0)
    bool newGameManager = false; // flag
    int newGameManagerInt = 0;   // parsed (0)
    bool alone = false;          // flag
    bool leave = false;          // flag
    static PlayerLeftSeat fromJson(const Json &m);
};

struct ClientGameReset
{
    QString resetBy; // text form (""), trimmed
    static ClientGameReset fromJson(const Json &m);
};

struct RebuyPrompt
{
    int seatNr = 0; // parsed (0)
    static RebuyPrompt fromJson(const Json &m);
};

struct JoinedGame
{
    QString playerName;            // strict text
    QString gameCode;              // strict text
    bool reconnect = false;        // strict boolean
    std::optional<bool> withCards; // a flag when the key is present
    static JoinedGame fromJson(const Json &m);
};

struct Configuration
{
    double blindIncrease = 0;      // strict float
    int blindIncreaseInterval = 0; // strict integer
    int startingChips = 0;         // strict integer
    int smallBlind = 0;            // strict integer
    int duration = 0;              // strict integer
    bool cashGame = false;         // strict boolean
    bool automatically = false;    // strict boolean
    bool individualConfig = false; // strict boolean
    bool withCards = true;         // null/missing true; true; else text form "true"
    static Configuration fromJson(const Json &m);
};

struct BoardCards
{
    QStringList flop; // optional list, text forms
    QString turn;     // text form ("")
    QString river;    // text form ("")
    QString street;   // text form ("")
    static BoardCards fromJson(const Json &m);
};

struct HoleCards
{
    int seatNr = 0;    // parsed (0)
    QStringList cards; // optional list, text forms
    static HoleCards fromJson(const Json &m);
};

struct ShowdownHand
{
    int seatNr = 0;
    QStringList holeCards;
    bool operator==(const ShowdownHand &other) const = default;
};

struct ShowdownCards
{
    // Elements that are not objects, or whose "seatNr" is not a seat, are skipped; a "holeCards"
    // that is neither a list nor null fails the message.
    QList<ShowdownHand> hands;
    static ShowdownCards fromJson(const Json &m);
};

struct WithCards
{
    bool withCards = false; // flag
    static WithCards fromJson(const Json &m);
};

struct ConfigurePlayer
{
    int seatNr = 0;                   // strict
    double rebuyChips = 0;            // number or numeric text
    double buyinchips = 0;            // number or numeric text
    QMap<QString, double> borrowList; // optional object: name to amount
    bool eliminated = false;          // strict boolean
    static ConfigurePlayer fromJson(const Json &m);
};

struct PlayersTurn
{
    int seatNr = 0;               // strict
    bool canOnlyCall = false;     // strict boolean
    int currentBet = 0;           // optional number, rounded (0)
    std::optional<double> pot;    // "potsize", else "potSize"; a number, else none
    std::optional<SeatMaps> maps; // present when both seat maps are objects
    static PlayersTurn fromJson(const Json &m);
};

struct PublicChipsAdded
{
    std::optional<SeatMaps> maps; // present when both seat maps are objects
    static PublicChipsAdded fromJson(const Json &m);
};

struct CurrentDealer
{
    int seatNr = 0; // strict
    static CurrentDealer fromJson(const Json &m);
};

struct Call
{
    bool me = false;              // flag
    int seatNr = 0;               // strict
    int amount = 0;               // strict integer
    int chipStack = 0;            // strict integer
    bool allIn = false;           // strict boolean
    bool sb = false;              // strict boolean
    bool bb = false;              // strict boolean
    double potsize = 0;           // strict float (any number by value)
    int currentBet = 0;           // number, rounded
    std::optional<SeatMaps> maps; // present when "seatStacks" is an object
    QString allInText;            // the text form of "allIn", for the console
    static Call fromJson(const Json &m);
};

struct Fold
{
    int seatNr = 0;        // a number rounded, else parsed (0); 0 when not a seat
    bool timedOut = false; // flag
    static Fold fromJson(const Json &m);
};

struct Raise
{
    bool allIn = false;
    int seatNr = 0;
    int amount = 0;
    int chipStack = 0;
    bool sb = false;
    bool bb = false;
    double potsize = 0;           // number
    int currentBet = 0;           // number, rounded
    std::optional<SeatMaps> maps; // present when "seatStacks" is an object
    static Raise fromJson(const Json &m);
};

struct ChipsPutInDifference
{
    int seatNr = 0;    // strict
    double amount = 0; // strict float
    static ChipsPutInDifference fromJson(const Json &m);
};

struct NewRound
{
    QString subtype;                        // strict text
    std::optional<int> currentDealerSeatNr; // optional number, cut; null stays null
    int smallBlindSeatNr = 0;               // strict
    int smallBlind = 0;                     // strict integer
    std::optional<int> bigBlindSeatNr;      // optional number, cut
    int bigBlind = 0;                       // optional number, cut (0)
    std::optional<int> currentTurnseatNr;   // optional number, cut
    int currentBetSize = 0;                 // optional number, rounded (0)
    int pot = 0;                            // "potsize" else "potSize", rounded (0)
    int playersTotal = 0;                   // optional number, cut (0)
    std::optional<SeatMaps> maps;           // present when "seatStacks" is an object
    static NewRound fromJson(const Json &m);
};

struct Winners
{
    QMap<int, double> seatChipsMap; // strict object, strict seat map
    QList<int> winnersNoSplitPot;   // strict list of whole numbers
    QMap<int, SplitPot> pots;       // "MapWinnersSeatNrs" when it is an object, else empty
    QMap<int, int> winningsBySeat;  // lenient seat map, rounded
    double potSize = 0;             // number
    int amount = 0;                 // number, rounded
    bool splitPot = false;          // strict boolean
    static Winners fromJson(const Json &m);
};

struct Showdown
{
    QList<SplitPot> splitPots; // strict list of pot objects
    QList<int> playersInHand;  // strict list of whole numbers
    double potSize = 0;        // number
    bool splitPot = false;     // strict boolean
    static Showdown fromJson(const Json &m);
};

struct OnePlayerWins
{
    int seatNr = 0;     // number rounded, else parsed (0); 0 when not a seat
    double potSize = 0; // number, else parsed float (0)
    static OnePlayerWins fromJson(const Json &m);
};

struct SelectedWinnersSplitpot
{
    QMap<int, int> seatNrToPrize;                  // strict object, strict seat map, whole values
    std::optional<QMap<int, double>> seatChipsMap; // when present and an object
    static SelectedWinnersSplitpot fromJson(const Json &m);
};

struct PublicSeatReleased
{
    int seatNr = 0;                              // parsed (0)
    QString playerName;                          // text form ("")
    QString reason = QStringLiteral("spectate"); // text form ("spectate")
    double stack = 0;                            // parsed float (0)
    static PublicSeatReleased fromJson(const Json &m);
};

struct PublicSeatChanged
{
    int oldSeat = 0;                 // parsed (0)
    int seatNr = 0;                  // parsed (0)
    QString playerName;              // text form ("")
    double stack = 0;                // parsed float (0)
    std::optional<QString> username; // trimmed text
    static PublicSeatChanged fromJson(const Json &m);
};

struct PublicSeatActionError
{
    // Server text shown to the player: always rendered as plain text.
    QString message = QStringLiteral("Could not change seat.");
    static PublicSeatActionError fromJson(const Json &m);
};

struct RemovePlayers
{
    QList<int> seatNrs; // strict list of whole numbers
    bool alone = false; // strict boolean
    static RemovePlayers fromJson(const Json &m);
};

struct Sitout
{
    int seatNr = 0;
    bool alone = false;
    static Sitout fromJson(const Json &m);
};

struct Rejoin
{
    int seatNr = 0;
    static Rejoin fromJson(const Json &m);
};

struct NewGamemanager
{
    int seatNr = 0;
    static NewGamemanager fromJson(const Json &m);
};

struct NewSmallBlind
{
    int smallBlind = 0;
    static NewSmallBlind fromJson(const Json &m);
};

struct Reconnect
{
    std::optional<QString> gameCode;   // optional text; none means the panel's current code
    std::optional<QString> playerName; // optional text; none means the panel's player name
    int seatNr = 0;                    // missing/null 0, else strict
    bool manager = false;              // strict boolean
    std::optional<bool> withCards;     // a flag when the key is present
    double buyinchips = 0;             // number; string parsed (0); else 0
    bool eliminated = false;           // strict boolean
    bool isRunning = false;            // strict boolean
    bool sittingOut = false;           // flag
    static Reconnect fromJson(const Json &m);
};

struct ErrorReport
{
    bool gameGone = false; // "message" is "gamecode"
    static ErrorReport fromJson(const Json &m);
};

// Lobby frames.

// One row of "public_tables". Every number is read leniently: a whole number as it is, another
// number cut toward zero, decimal text parsed, anything else 0.
struct PublicTableEntry
{
    QString gameCode;
    int smallBlind = 0;
    int bigBlind = 0;
    int maxSeats = 0;
    bool withFaces = false; // "withFaces" true, or maxSeats 6
    int seatsOpen = 0;
    int humanCount = 0;
    int botCount = 0;
    bool live = false; // "live" true, or humanCount at least 1
    bool running = false;
    static PublicTableEntry fromJson(const Json &entry);
};

struct PublicTables
{
    // "tables": null or missing is an empty list; another kind fails. Entries that are not
    // objects are skipped.
    QList<PublicTableEntry> tables;
    static PublicTables fromJson(const Json &m);
};

struct PublicJoinAssigned
{
    QString gameCode; // empty: no seat was found
    int seatNr = 0;   // 0 when not a seat
    int smallBlind = 0;
    int buyIn = 0;
    int maxSeats = 10; // 0 or none gives 10
    bool withFaces = false;
    static PublicJoinAssigned fromJson(const Json &m);
};

// The pot of "players_turn" and "new_round": "potsize" when it holds a non-null value, else
// "potSize"; a number becomes floating point, anything else means no pot.
std::optional<double> _optionalPotSizeFromPayload(const Json &message);

// A list of pot objects (the "splitPots" of "showdown"): every element must be a pot.
QList<SplitPot> splitPotList(const Json &list, std::string_view what);

// The lenient integer of the lobby and the account records.
int lenientInt(const Json *value);

} // namespace Incoming
