/*
 * Tests how account replies are read: the lenient integer reader and body decoder in AccountJson,
 * UserProfile and SocialProfile built from JSON objects, and the seat defaults FriendTableJoin
 * fills in. Each case parses literal text and compares the result with an expected record, or
 * expects AccountReplyError where a reply must be rejected.
 */
#include "public/account_errors.h"
#include "public/account_json.h"
#include "public/social_profile.h"
#include "public/user_profile.h"
#include "qt_print.h"
#include <gtest/gtest.h>

namespace {

using Json = Wire::Json;

Json parse(const char *text)
{
    return Json::parse(text);
}

TEST(AccountRecords, TheNumberReaderTruncatesAndReadsSpelledWholeNumbers)
{
    struct Case
    {
        const char *value;
        qint64 read;
    };
    // Numbers truncate toward zero, so -7.9 gives -7; strings count only as whole numbers with an
    // optional sign and surrounding spaces, else 0. Other types give 0, and 1e30 saturates to the
    // qint64 maximum while an over-long digit string gives 0.
    const Case cases[] = {
        {"1500", 1500},
        {"1500.9", 1500},
        {"-7.9", -7},
        {"\"1500\"", 1500},
        {"\" -42 \"", -42},
        {"\"+8\"", 8},
        {"\"15.5\"", 0},
        {"\"12abc\"", 0},
        {"\"\"", 0},
        {"\"-\"", 0},
        {"null", 0},
        {"true", 0},
        {"[1]", 0},
        {"{}", 0},
        {"1e30", std::numeric_limits<qint64>::max()},
        {"\"99999999999999999999\"", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AccountJson::number(parse(c.value)), c.read) << c.value;
}

TEST(AccountRecords, AProfileWithMissingKeysReadsAsEmpty)
{
    EXPECT_EQ(UserProfile::fromJson(Json::object()), UserProfile{});
    // Username 42 becomes "42", "1500" reads 1500, 2.7 truncates to 2, the string "true" does not
    // set the flag, and a null kind gives an empty string; email and mustPurchase are not part of
    // the record.
    const UserProfile p = UserProfile::fromJson(parse(
        R"({"username": 42, "balance": "1500", "freeRefillsRemaining": 2.7, "canFreeRefill": "true",
            "mysteryBoxChips": 500, "mysteryBoxKind": null, "email": "a@b.c", "mustPurchase": true})"));
    EXPECT_EQ(p, (UserProfile{QStringLiteral("42"), 1500, 2, false, 500, QString()}));
}

TEST(AccountRecords, ASocialProfileFollowsItsDefaults)
{
    // displayName falls back to the username and avatarIndex to 1. In giftCounts the later rose
    // count of 5 replaces the earlier 2, junk is skipped, and the string "3" reads 0. A bare
    // friend string becomes a named summary, and the null displayName of cy falls back to cy.
    const SocialProfile p = SocialProfile::fromJson(parse(R"({"username": "annb", "smallBlind": "50",
        "maxSeats": 6.0, "photoBase64": null, "friends": ["bob", {"username": "cy", "displayName": null,
        "online": true, "gameCode": "PUB9", "smallBlind": 10, "maxSeats": "6", "withFaces": true}],
        "giftCounts": [{"giftType": "rose", "count": 2}, "junk", {"giftType": "rose", "count": 5},
        {"giftType": "cake", "count": "3"}], "gifts": [{"giftType": "rose", "fromUsername": "bob",
        "createdAt": "2025-01-01T10:00:00Z"}]})"));
    EXPECT_EQ(p.displayName, QStringLiteral("annb"));
    EXPECT_EQ(p.avatarIndex, 1);
    EXPECT_EQ(p.smallBlind, 0);
    EXPECT_EQ(p.maxSeats, 6);
    EXPECT_FALSE(p.photoBase64.has_value());
    EXPECT_EQ(p.giftCounts, (QMap<QString, qint64>{{QStringLiteral("rose"), 5}, {QStringLiteral("cake"), 0}}));
    ASSERT_EQ(p.friends.size(), 2);
    EXPECT_EQ(p.friends[0], FriendSummary::named(QStringLiteral("bob")));
    EXPECT_EQ(p.friends[0].gameCode, QString());
    EXPECT_FALSE(p.friends[0].online);
    EXPECT_EQ(p.friends[1],
              (FriendSummary{QStringLiteral("cy"), QStringLiteral("cy"), true, QStringLiteral("PUB9"), 10, 0, true}));
    EXPECT_FALSE(p.atTable());
    EXPECT_FALSE(p.joinRequest().has_value());
}

TEST(AccountRecords, AFriendOnlineAtATableCanBeJoined)
{
    const SocialProfile p = SocialProfile::fromJson(parse(
        R"({"username": "cy", "displayName": "Cy Ray", "online": true, "gameCode": " PUB9 ", "smallBlind": 20,
            "maxSeats": 0, "withFaces": true})"));
    // The join request keeps the gameCode untrimmed, and maxSeats 0 on a face table becomes 6.
    ASSERT_TRUE(p.joinRequest().has_value());
    EXPECT_EQ(*p.joinRequest(), (FriendTableJoin{QStringLiteral(" PUB9 "), 20, 6, true, QStringLiteral("Cy Ray")}));

    // A gameCode alone makes atTable true, but a join request also needs the friend online.
    const SocialProfile offline = SocialProfile::fromJson(parse(R"({"online": false, "gameCode": "PUB9"})"));
    EXPECT_TRUE(offline.atTable());
    EXPECT_FALSE(offline.joinRequest().has_value());
}

TEST(AccountRecords, ListsOfAnotherKindFailTheProfile)
{
    // A list field holding another JSON type rejects the whole profile, while null counts as
    // absent.
    for (const char *text : {R"({"friends": "bob"})", R"({"giftCounts": {}})", R"({"gifts": 3})"})
        EXPECT_THROW(SocialProfile::fromJson(parse(text)), AccountReplyError) << text;
    EXPECT_NO_THROW(SocialProfile::fromJson(parse(R"({"friends": null, "giftCounts": null, "gifts": null})")));
}

TEST(AccountRecords, FriendTableJoinFillsInTheTableSize)
{
    struct Case
    {
        int seats;
        bool faces;
        int maxSeats;
        bool withFaces;
    };
    // Zero or negative seats default to 10, or to 6 on a face table; six seats force faces on,
    // while 10 and 2 keep their count and faces flag.
    for (const Case &c : {Case{0, false, 10, false}, Case{0, true, 6, true}, Case{6, false, 6, true},
                          Case{-3, false, 10, false}, Case{10, true, 10, true}, Case{2, false, 2, false}}) {
        const FriendTableJoin join =
            FriendTableJoin::fromPresence(QStringLiteral("Cy"), QStringLiteral("pub1 "), c.seats, 0, c.faces);
        EXPECT_EQ(join.maxSeats, c.maxSeats) << c.seats << c.faces;
        EXPECT_EQ(join.withFaces, c.withFaces) << c.seats << c.faces;
        EXPECT_EQ(join.gameCode, QStringLiteral("pub1 "));
    }
}

TEST(AccountRecords, ReplyBodiesMustBeObjectsAndHonourTheirCharacterSet)
{
    // An empty body reads as an empty object, while arrays, markup, bare strings and truncated
    // JSON throw.
    EXPECT_EQ(AccountJson::decodeObject({}, "application/json"), Json::object());
    for (const char *body : {"[1,2]", "<html>oops</html>", "\"text\"", "{\"a\":"})
        EXPECT_THROW(AccountJson::decodeObject(body, "application/json"), AccountReplyError) << body;
    // "José" in ISO-8859-1.
    const QByteArray latin1("{\"username\":\"Jos\xe9\"}");
    // The quoted charset parameter decodes the Latin-1 byte into UTF-8; without it the same bytes
    // are rejected.
    EXPECT_EQ(AccountJson::decodeObject(latin1, "application/json; charset=\"ISO-8859-1\"")["username"], "Jos\xc3\xa9");
    EXPECT_THROW(AccountJson::decodeObject(latin1, "application/json"), AccountReplyError);
}

} // namespace
