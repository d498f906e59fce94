#include "public/public_lobby_tables.h"

#include "public/account_json.h"

#include <algorithm>

namespace {

using Wire::Json;

int intOf(const Json &object, std::string_view key)
{
    return AccountJson::clampToInt(AccountJson::number(object, key));
}

const QString kSuits[4] = {QStringLiteral("\u2660"), QStringLiteral("\u2665"), QStringLiteral("\u2666"),
                           QStringLiteral("\u2663")};

} // namespace

PublicTable PublicTable::fromJson(const Json &entry)
{
    PublicTable t;
    t.gameCode = AccountJson::text(entry, "gameCode");
    t.smallBlind = AccountJson::number(entry, "smallBlind");
    t.bigBlind = AccountJson::number(entry, "bigBlind");
    t.maxSeats = intOf(entry, "maxSeats");
    t.withFaces = AccountJson::flag(entry, "withFaces") || t.maxSeats == 6;
    t.seatsOpen = intOf(entry, "seatsOpen");
    t.humanCount = intOf(entry, "humanCount");
    t.botCount = intOf(entry, "botCount");
    t.live = AccountJson::flag(entry, "live") || t.humanCount >= 1;
    t.running = AccountJson::flag(entry, "running");
    return t;
}

std::optional<SeatAssignment> SeatAssignment::fromJson(const Json &message)
{
    SeatAssignment a;
    a.gameCode = AccountJson::text(message, "gameCode");
    if (a.gameCode.isEmpty())
        return std::nullopt;
    a.seatNr = intOf(message, "seatNr");
    a.smallBlind = AccountJson::number(message, "smallBlind");
    a.buyIn = AccountJson::number(message, "buyIn");
    a.maxSeats = intOf(message, "maxSeats");
    if (a.maxSeats == 0)
        a.maxSeats = 10;
    a.withFaces = AccountJson::flag(message, "withFaces");
    return a;
}

namespace PublicLobbyTables {

LobbyFrame readLobbyFrame(const QString &frame)
{
    qsizetype i = 0;
    while (i < frame.size() && frame.at(i).isSpace())
        ++i;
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
        if (found != message.end() && !found->is_null() && !found->is_array())
            return read;
        read.kind = LobbyFrame::Kind::tables;
        if (found != message.end() && found->is_array()) {
            read.tables.reserve(static_cast<qsizetype>(found->size()));
            for (const Json &entry : *found) {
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
        return players + QStringLiteral(" here \u00b7 ") + QString::number(table.maxSeats) + QStringLiteral("-max")
               + camera;
    }
    if (table.botCount == 0) {
        return QString::number(table.maxSeats) + QStringLiteral("-max \u00b7 ")
               + (table.running ? QStringLiteral("In play") : QStringLiteral("Waiting"));
    }
    return QString::number(table.botCount) + QStringLiteral(" ")
           + (table.maxSeats == 6 ? QStringLiteral("skilled ") : QString()) + QStringLiteral("bots waiting") + camera;
}

bool isFull(const PublicTable &table)
{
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
    return kSuits[((index % 4) + 4) % 4];
}

bool isRedSuit(int index)
{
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
