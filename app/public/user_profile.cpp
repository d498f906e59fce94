/*
 * Builds the wallet-side records from the account service's JSON, reading each field by key
 * through AccountJson. The refill count is read as a number like the others and passed through
 * clampToInt before it is stored in its int field.
 */
#include "user_profile.h"

#include "public/account_json.h"

UserProfile UserProfile::fromJson(const Wire::Json &json)
{
    UserProfile p;
    p.username = AccountJson::text(json, "username");
    p.balance = AccountJson::number(json, "balance");
    p.freeRefillsRemaining = AccountJson::clampToInt(AccountJson::number(json, "freeRefillsRemaining"));
    p.canFreeRefill = AccountJson::flag(json, "canFreeRefill");
    p.mysteryBoxChips = AccountJson::number(json, "mysteryBoxChips");
    p.mysteryBoxKind = AccountJson::text(json, "mysteryBoxKind");
    return p;
}

BuyInResult BuyInResult::fromJson(const Wire::Json &json)
{
    return BuyInResult{AccountJson::number(json, "buyIn"), AccountJson::number(json, "balance")};
}

AutoBuyInPreview AutoBuyInPreview::fromJson(const Wire::Json &json)
{
    return AutoBuyInPreview{AccountJson::number(json, "smallBlind")};
}
