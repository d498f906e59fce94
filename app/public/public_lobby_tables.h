#pragma once

#include "wire/wire_json.h"

#include <QList>
#include <QString>

#include <optional>

// One row of the lobby's table list, read from one entry of "public_tables". Every number is read
// leniently (a whole number as it is, another number cut toward zero, decimal text parsed, anything
// else 0); "seatsTaken" is read and not kept.
struct PublicTable
{
    QString gameCode;
    qint64 smallBlind = 0;
    qint64 bigBlind = 0;
    int maxSeats = 0;
    // "withFaces" true, or a six-seat table.
    bool withFaces = false;
    int seatsOpen = 0;
    int humanCount = 0;
    int botCount = 0;
    // "live" true, or at least one person seated.
    bool live = false;
    bool running = false;

    static PublicTable fromJson(const Wire::Json &entry);
    bool operator==(const PublicTable &) const = default;
};

// The seat the game server granted ("public_join_assigned" with a game code).
struct SeatAssignment
{
    // Never empty.
    QString gameCode;
    int seatNr = 0;
    qint64 smallBlind = 0;
    qint64 buyIn = 0;
    // 10 when the message has 0 or none.
    int maxSeats = 10;
    // Only the JSON value true.
    bool withFaces = false;

    // None when the frame names no table (an empty or missing "gameCode"): no seat was found.
    static std::optional<SeatAssignment> fromJson(const Wire::Json &message);
    bool operator==(const SeatAssignment &) const = default;
};

namespace PublicLobbyTables {

// One lobby frame as the lobby's handler reads it.
struct LobbyFrame
{
    enum class Kind {
        dropped,  // not an object, an HTML page, "tables" not a list: nothing happens
        tables,   // "public_tables": `tables` holds the rows in display order
        assigned, // "public_join_assigned": `assignment` holds the seat, or none for no seat
        other,    // any other type: ignored
    };
    Kind kind = Kind::dropped;
    QList<PublicTable> tables;
    std::optional<SeatAssignment> assignment;
};

// Reads one frame: text that starts with "<" after leading blanks is dropped, and so is anything
// that is not a JSON object within the lobby's frame limits.
LobbyFrame readLobbyFrame(const QString &frame);
LobbyFrame readLobbyMessage(const Wire::Json &message);

// Display order: live tables first; then the smaller small blind; then more people seated.
void sortTables(QList<PublicTable> &tables);

// "10 / 20".
QString stakesText(const PublicTable &table);
// The line under the stakes ("3 players here · 6-max · camera optional", "10-max · Waiting",
// "2 skilled bots waiting").
QString statusLine(const PublicTable &table);
// "Full" with no seat open, else "Join".
QString actionText(const PublicTable &table);
bool isFull(const PublicTable &table);
// The heading of a live tile.
QString liveHeading();
// The medallion suit of the tile at `index` (0-based): ♠, ♥, ♦, ♣ in turn.
QString medallionSuit(int index);
// Hearts and diamonds are red.
bool isRedSuit(int index);
// What a tile says to a screen reader: the heading, the stakes, the status line and the action.
QString accessibleText(const PublicTable &table);

} // namespace PublicLobbyTables
