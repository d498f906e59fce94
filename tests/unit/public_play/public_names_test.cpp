// The names public play makes: the username sent at the first login and the seat name.
#include "public/public_display_name.h"
#include "public/public_session.h"
#include "qt_print.h"
#include <gtest/gtest.h>

namespace {

TEST(PublicNames, UsernameFromEmail)
{
    // Per the rows: the part before '@' is trimmed, ends at '.', '-' or '+', drops 'ö' without
    // ending, and is cut to 12 characters. When it is shorter than three characters, "player" is
    // appended, so "jo" becomes "joplayer" and an empty part becomes "player". An input without
    // '@', an empty input or no input gives nullopt.
    const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> cases = {
        {"anna.berg@example.com", "anna"},
        {"anna_b.erg@example.com", "anna_b"},
        {"jo@example.com", "joplayer"},
        {"@example.com", "player"},
        {"maximilianwinter@example.com", "maximilianwi"},
        {"_anna@example.com", "_anna"},
        {"  ab@example.com  ", "abplayer"},
        {"a-b+c@example.com", "aplayer"},
        {"jörg.x@example.com", "jrg"},
        {"no-at-sign", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto &[email, expected] : cases)
        EXPECT_EQ(PublicSession::_usernameFromEmail(email), expected) << email.value_or("(none)").toStdString();
}

TEST(PublicNames, UsableUsername)
{
    // A usable name, after trimming, has 3 to 12 characters, all letters, digits or '_'. A space
    // or '-' inside makes it unusable.
    EXPECT_EQ(PublicSession::_usableUsername(QStringLiteral("  anna_b ")), QStringLiteral("anna_b"));
    EXPECT_EQ(PublicSession::_usableUsername(QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_EQ(PublicSession::_usableUsername(QStringLiteral("abcdefghijkl")), QStringLiteral("abcdefghijkl"));
    EXPECT_EQ(PublicSession::_usableUsername(QStringLiteral("abcdefghijklm")), std::nullopt);
    EXPECT_EQ(PublicSession::_usableUsername(QStringLiteral("ab")), std::nullopt);
    EXPECT_EQ(PublicSession::_usableUsername(QStringLiteral("anna b")), std::nullopt);
    EXPECT_EQ(PublicSession::_usableUsername(QStringLiteral("anna-b")), std::nullopt);
    EXPECT_EQ(PublicSession::_usableUsername(std::nullopt), std::nullopt);
}

TEST(PublicNames, SeatName)
{
    struct Case
    {
        std::optional<QString> provider;
        std::optional<QString> displayName;
        QString username;
        QString expected;
    };
    // With a social provider and a non-blank display name, the result is the first word
    // capitalised plus the next word's initial: "anna berg" becomes "Anna B". Otherwise the
    // username is used, with its first letter capitalised and the rest lower-cased, so "ANNA"
    // becomes "Anna", and a blank username gives "Player". Results are cut to 12 characters:
    // "Maximiliano Q" is 13, so it ends as "Maximiliano ".
    const std::vector<Case> cases = {
        {"google", "Anna Berg", "annab", "Anna B"},
        {"facebook", "anna berg", "annab", "Anna B"},
        {"google", "anna", "x", "Anna"},
        {"google", "  ", "anna_b", "Anna_b"},
        {"email", "Anna Berg", "annab", "Annab"},
        {"email", std::nullopt, "ANNA", "Anna"},
        {"email", std::nullopt, "", "Player"},
        {"email", std::nullopt, "   ", "Player"},
        {std::nullopt, std::nullopt, "x", "X"},
        {"google", "Maximiliano Quinn", "mq", "Maximiliano "},
        {"email", std::nullopt, "abcdefghijklmnop", "Abcdefghijkl"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatPublicTableName(c.provider, c.displayName, c.username), c.expected)
            << c.provider.value_or("-").toStdString() << " / " << c.displayName.value_or("-").toStdString();
}

} // namespace
