/*
 * Turns the game server's lobby frames into table rows and seat grants, and builds the texts a
 * table tile shows. readLobbyFrame drops text that looks like an HTML page and any frame that does
 * not parse, then hands the object to readLobbyMessage, which chooses by the message type. A table
 * list is read entry by entry through PublicTable::fromJson and put in display order by
 * sortTables. A seat grant goes through SeatAssignment::fromJson. The text helpers only read a
 * PublicTable, and accessibleText joins the heading, stakes, status line and action into one
 * string.
 */
#include "public/public_lobby_tables.h"

#include "public/account_json.h"

#include <algorithm>

namespace {

using Wire::Json;

// Passes the key's number through AccountJson::clampToInt before it is stored in an int field.
int intOf(const Json &object, std::string_view key)
{
    return AccountJson::clampToInt(AccountJson::number(object, key));
}

// Indexed by medallionSuit. Its order matches isRedSuit, where positions 1 and 2 are the red
// suits.
const QString kSuits[4] = {QStringLiteral("\u2660"), QStringLiteral("\u2665"), QStringLiteral("\u2666"),
                           QStringLiteral("\u2663")};

} // namespace

// One pass over the entry's keys: a list of many tables is read often (every 4 s).
PublicTable PublicTable::fromJson(const Json &entry)
{
    // Keys that are missing keep these defaults, so a non-object entry gives a default row with
    // withFaces and live both false.
    PublicTable t;
    // These two are gathered during the loop and decided after it, because each also depends on
    // another key (maxSeats, humanCount) that may come later in the object's key order.
    bool withFaces = false;
    bool live = false;
    if (entry.is_object()) {
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string &key = it.key();
            const Json &value = it.value();
            // Keys are compared one by one. Any key not listed here, such as "seatsTaken", falls
            // through and is ignored.
            if (key == "gameCode") {
                // A string code is taken as it is. Any other non-null value is wrapped in a
                // one-key object so that it goes through AccountJson::text's own conversion. Null
                // leaves the code empty.
                if (value.is_string())
                    t.gameCode = QString::fromStdString(value.get_ref<const std::string &>());
                else if (!value.is_null())
                    t.gameCode = AccountJson::text(Json{{"v", value}}, "v");
            } else if (key == "smallBlind") {
                t.smallBlind = AccountJson::number(value);
            } else if (key == "bigBlind") {
                t.bigBlind = AccountJson::number(value);
            } else if (key == "maxSeats") {
                t.maxSeats = AccountJson::clampToInt(AccountJson::number(value));
            } else if (key == "withFaces") {
                // Only a JSON true counts; the text "true" or the number 1 reads as false. The
                // same applies to "live" and "running".
                withFaces = value.is_boolean() && value.get<bool>();
            } else if (key == "seatsOpen") {
                t.seatsOpen = AccountJson::clampToInt(AccountJson::number(value));
            } else if (key == "humanCount") {
                t.humanCount = AccountJson::clampToInt(AccountJson::number(value));
            } else if (key == "botCount") {
                t.botCount = AccountJson::clampToInt(AccountJson::number(value));
            } else if (key == "live") {
                live = value.is_boolean() && value.get<bool>();
            } else if (key == "running") {
                t.running = value.is_boolean() && value.get<bool>();
            }
        }
    }
    // For example, maxSeats 6 with withFaces false still gives true, while maxSeats 10 with no
    // withFaces key gives false.
    t.withFaces = withFaces || t.maxSeats == 6;
    // For example, "live" false with humanCount 2 still gives a live row.
    t.live = live || t.humanCount >= 1;
    return t;
}

std::optional<SeatAssignment> SeatAssignment::fromJson(const Json &message)
{
    SeatAssignment a;
    a.gameCode = AccountJson::text(message, "gameCode");
    // A missing or empty code is the server's "no seat found". Returning none here is what lets
    // callers tell that apart from a grant.
    if (a.gameCode.isEmpty())
        return std::nullopt;
    a.seatNr = intOf(message, "seatNr");
    a.smallBlind = AccountJson::number(message, "smallBlind");
    a.buyIn = AccountJson::number(message, "buyIn");
    a.maxSeats = intOf(message, "maxSeats");
    // A missing maxSeats reads as 0 and becomes 10. A negative value is kept as read.
    if (a.maxSeats == 0)
        a.maxSeats = 10;
    a.withFaces = AccountJson::flag(message, "withFaces");
    return a;
}

namespace PublicLobbyTables {

LobbyFrame readLobbyFrame(const QString &frame)
{
    qsizetype i = 0;
    // Skips leading whitespace so that a frame such as " <html>" is also caught by the check
    // below.
    while (i < frame.size() && frame.at(i).isSpace())
        ++i;
    // A frame that begins with '<' is taken as an HTML page and dropped before any JSON parsing.
    if (i < frame.size() && frame.at(i) == QLatin1Char('<'))
        return {};
    const std::optional<Json> message = Wire::parseLobbyObject(frame);
    if (!message)
        return {};
    return readLobbyMessage(*message);
}

LobbyFrame readLobbyMessage(const Json &message)
{
    LobbyFrame read;
    if (!message.is_object())
        return read;
    const std::string type = Wire::typeOf(message);
    if (type == "public_tables") {
        const auto found = message.find("tables");
        // A "tables" value that exists but is neither null nor an array drops the whole frame.
        // Null or a missing key still gives a tables frame, with an empty list.
        if (found != message.end() && !found->is_null() && !found->is_array())
            return read;
        read.kind = LobbyFrame::Kind::tables;
        if (found != message.end() && found->is_array()) {
            read.tables.reserve(static_cast<qsizetype>(found->size()));
            for (const Json &entry : *found) {
                // Entries that are not objects are skipped, and the rest of the list is kept.
                if (entry.is_object())
                    read.tables.append(PublicTable::fromJson(entry));
            }
        }
        sortTables(read.tables);
        return read;
    }
    if (type == "public_join_assigned") {
        read.kind = LobbyFrame::Kind::assigned;
        read.assignment = SeatAssignment::fromJson(message);
        return read;
    }
    read.kind = LobbyFrame::Kind::other;
    return read;
}

void sortTables(QList<PublicTable> &tables)
{
    // The stable sort keeps the server's order among rows that tie on all three keys. For example,
    // a live 10/20 row comes before a non-live 5/10 row; two live rows with small blinds 5 and 10
    // put 5 first; with equal blinds, 3 people seated come before 1.
    std::stable_sort(tables.begin(), tables.end(), [](const PublicTable &a, const PublicTable &b) {
        if (a.live != b.live)
            return a.live;
        if (a.smallBlind != b.smallBlind)
            return a.smallBlind < b.smallBlind;
        return a.humanCount > b.humanCount;
    });
}

QString stakesText(const PublicTable &table)
{
    return QString::number(table.smallBlind) + QStringLiteral(" / ") + QString::number(table.bigBlind);
}

QString statusLine(const PublicTable &table)
{
    const QString camera = table.withFaces ? QStringLiteral(" \u00b7 camera optional") : QString();
    if (table.live) {
        const QString players = table.humanCount == 1 ? QStringLiteral("1 player")
                                                      : QString::number(table.humanCount) + QStringLiteral(" players");
        // For example, a live row with humanCount 3, maxSeats 6 and withFaces gives "3 players
        // here · 6-max · camera optional".
        return players + QStringLiteral(" here \u00b7 ") + QString::number(table.maxSeats) + QStringLiteral("-max")
               + camera;
    }
    // A non-live row with no bots shows the seat count and "In play" or "Waiting" from running.
    // This branch never adds the camera note.
    if (table.botCount == 0) {
        return QString::number(table.maxSeats) + QStringLiteral("-max \u00b7 ")
               + (table.running ? QStringLiteral("In play") : QStringLiteral("Waiting"));
    }
    // For example, 2 bots at a six-seat table gives "2 skilled bots waiting". A row from fromJson
    // with maxSeats 6 always has withFaces, so it also gets the camera note.
    return QString::number(table.botCount) + QStringLiteral(" ")
           + (table.maxSeats == 6 ? QStringLiteral("skilled ") : QString()) + QStringLiteral("bots waiting") + camera;
}

bool isFull(const PublicTable &table)
{
    // A zero or negative seat count both count as full.
    return table.seatsOpen <= 0;
}

QString actionText(const PublicTable &table)
{
    return isFull(table) ? QStringLiteral("Full") : QStringLiteral("Join");
}

QString liveHeading()
{
    return QStringLiteral("PLAYERS AT THIS TABLE");
}

QString medallionSuit(int index)
{
    // The double modulo keeps negative indexes in range. For example, -1 % 4 is -1, plus 4 is 3,
    // so index -1 gets the last suit; index 5 gets 1.
    return kSuits[((index % 4) + 4) % 4];
}

bool isRedSuit(int index)
{
    // Uses the same wrap as medallionSuit, so colour and suit agree for every index.
    const int suit = ((index % 4) + 4) % 4;
    return suit == 1 || suit == 2;
}

QString accessibleText(const PublicTable &table)
{
    QString text;
    if (table.live)
        text = liveHeading() + QStringLiteral(", ");
    text += QStringLiteral("Stakes ") + stakesText(table) + QStringLiteral(", ") + statusLine(table)
            + QStringLiteral(", ") + actionText(table);
    return text;
}

} // namespace PublicLobbyTables
