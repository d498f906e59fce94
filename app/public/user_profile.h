#pragma once

#include "wire/wire_json.h"

#include <QString>

// The account service's record of a player and the wallet replies built on it. Missing keys do not
// fail: text is "", numbers 0, flags false.

struct UserProfile
{
    QString username;
    qint64 balance = 0;
    int freeRefillsRemaining = 0;
    bool canFreeRefill = false;
    // 0 means no mystery box.
    qint64 mysteryBoxChips = 0;
    QString mysteryBoxKind;

    static UserProfile fromJson(const Wire::Json &json);
    bool operator==(const UserProfile &) const = default;
};

// The reply to a buy-in: the chips taken from the wallet for the seat and the wallet after it.
struct BuyInResult
{
    qint64 buyIn = 0;
    qint64 balance = 0;

    static BuyInResult fromJson(const Wire::Json &json);
    bool operator==(const BuyInResult &) const = default;
};

// The small blind of the stakes the service suggests for this player.
struct AutoBuyInPreview
{
    qint64 smallBlind = 0;

    static AutoBuyInPreview fromJson(const Wire::Json &json);
    bool operator==(const AutoBuyInPreview &) const = default;
};
