#pragma once

#include "public/friend_table_join.h"
#include "wire/wire_json.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// One entry of a friend list.
struct FriendSummary
{
    QString username;
    // "username" when the reply has no display name.
    QString displayName;
    bool online = false;
    QString gameCode;
    qint64 smallBlind = 0;
    int maxSeats = 0;
    bool withFaces = false;

    static FriendSummary fromJson(const Wire::Json &json);
    // A friend given only by name: offline, at no table.
    static FriendSummary named(const QString &name);
    bool operator==(const FriendSummary &) const = default;
};

// The public profile of one player as the asking player sees it.
struct SocialProfile
{
    QString username;
    QString displayName;
    QString description;
    int avatarIndex = 1;
    std::optional<QString> photoBase64;
    // The asking player has this player as a friend.
    bool isFriend = false;
    bool online = false;
    // The public table the player sits at; "" when none.
    QString gameCode;
    qint64 smallBlind = 0;
    int maxSeats = 0;
    bool withFaces = false;
    // Gift key to the number received.
    QMap<QString, qint64> giftCounts;
    QList<FriendSummary> friends;

    // "giftCounts", "gifts" and "friends" must be lists when present: another kind of value throws
    // AccountReplyError.
    static SocialProfile fromJson(const Wire::Json &json);

    bool atTable() const;
    // Joining this player's table: only when the player is online and at a table.
    std::optional<FriendTableJoin> joinRequest() const;
    bool operator==(const SocialProfile &) const = default;
};
