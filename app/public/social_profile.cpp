/*
 * Reads the account service's profile JSON into SocialProfile and FriendSummary values. Most
 * fields go through AccountJson's readers. The list-valued keys are checked by listOrNone, which
 * throws AccountReplyError on a value of the wrong kind, so a malformed list fails the whole
 * profile. joinRequest builds on the parsed presence fields.
 */
#include "social_profile.h"

#include "public/account_errors.h"
#include "public/account_json.h"
#include "wire/read.h"

namespace {

using Json = Wire::Json;

QString displayNameOf(const Json &json)
{
    const Json *name = Wire::Read::find(json, "displayName");
    // A display name that is absent or null falls back to the username; one that is present is
    // read as given.
    if (!name || name->is_null())
        return AccountJson::text(json, "username");
    return AccountJson::text(json, "displayName");
}

// The list under key: none when absent or null; a value of another kind fails the record.
const Json *listOrNone(const Json &json, std::string_view key)
{
    const Json *value = Wire::Read::find(json, key);
    if (!value || value->is_null())
        return nullptr;
    if (!value->is_array())
        throw AccountReplyError(QStringLiteral("The account server sent a profile that could not be read."));
    return value;
}

} // namespace

FriendSummary FriendSummary::fromJson(const Json &json)
{
    FriendSummary f;
    f.username = AccountJson::text(json, "username");
    f.displayName = displayNameOf(json);
    f.online = AccountJson::flag(json, "online");
    f.gameCode = AccountJson::text(json, "gameCode");
    f.smallBlind = AccountJson::numberOr(json, "smallBlind", 0);
    f.maxSeats = AccountJson::numberOrInt(json, "maxSeats", 0);
    f.withFaces = AccountJson::flag(json, "withFaces");
    return f;
}

FriendSummary FriendSummary::named(const QString &name)
{
    FriendSummary f;
    f.username = name;
    f.displayName = name;
    return f;
}

SocialProfile SocialProfile::fromJson(const Json &json)
{
    SocialProfile p;
    p.username = AccountJson::text(json, "username");
    p.displayName = displayNameOf(json);
    p.description = AccountJson::text(json, "description");
    // With no avatarIndex the profile uses avatar 1, not 0.
    p.avatarIndex = AccountJson::numberOrInt(json, "avatarIndex", 1);
    const Json *photo = Wire::Read::find(json, "photoBase64");
    // Absent or null leaves photoBase64 as nullopt, which stays distinct from a present but empty
    // string.
    if (photo && !photo->is_null())
        p.photoBase64 = AccountJson::text(json, "photoBase64");
    p.isFriend = AccountJson::flag(json, "isFriend");
    p.online = AccountJson::flag(json, "online");
    p.gameCode = AccountJson::text(json, "gameCode");
    p.smallBlind = AccountJson::numberOr(json, "smallBlind", 0);
    p.maxSeats = AccountJson::numberOrInt(json, "maxSeats", 0);
    p.withFaces = AccountJson::flag(json, "withFaces");

    if (const Json *gifts = listOrNone(json, "giftCounts")) {
        for (const Json &entry : *gifts) {
            // Entries that are not objects are skipped. When two entries share a giftType, the
            // later count wins, because QMap::insert replaces.
            if (entry.is_object())
                p.giftCounts.insert(AccountJson::text(entry, "giftType"), AccountJson::numberOr(entry, "count", 0));
        }
    }
    // The received gifts themselves are not kept: the client shows only the counts.
    listOrNone(json, "gifts");
    // A friend may come as a full object or as a bare value. A bare value becomes a name-only
    // entry built from its text form, and null gives an entry with an empty name.
    if (const Json *friends = listOrNone(json, "friends")) {
        for (const Json &entry : *friends) {
            if (entry.is_object())
                p.friends.append(FriendSummary::fromJson(entry));
            else
                p.friends.append(
                    FriendSummary::named(entry.is_null() ? QString() : Wire::toQString(Wire::textForm(entry))));
        }
    }
    return p;
}

bool SocialProfile::atTable() const
{
    // A code of only spaces counts as no table.
    return !gameCode.trimmed().isEmpty();
}

std::optional<FriendTableJoin> SocialProfile::joinRequest() const
{
    if (!online || !atTable())
        return std::nullopt;
    return FriendTableJoin::fromPresence(displayName, gameCode, maxSeats, smallBlind, withFaces);
}
