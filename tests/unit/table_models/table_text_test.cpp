/*
 * Tests the free text and number helpers used at the table: cutting names by code points, the
 * seat-name form, the public-code check, and chip rounding and saturating arithmetic on qint64.
 * None of these helpers keeps state, so the tests call them directly.
 */
#include "table/table_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace TableText;

namespace {

TEST(TableText, NamesAreCutOnCodePointsNeverInsideASurrogatePair)
{
    struct Case
    {
        QString in;
        int max;
        QString out;
    };
    const QString face = QStringLiteral("😀"); // two UTF-16 units
    // Each emoji counts as one code point, so "abcdefghijk" plus the emoji makes 12 and the
    // trailing z is dropped. A max of 0 gives an empty string.
    const Case cases[] = {
        {QStringLiteral("Ava"), 12, QStringLiteral("Ava")},
        {QStringLiteral("Bartholomew_Jr"), 12, QStringLiteral("Bartholomew_")},
        {QStringLiteral("abcdefghijk") + face + QStringLiteral("z"), 12, QStringLiteral("abcdefghijk") + face},
        {face.repeated(13), 12, face.repeated(12)},
        {QStringLiteral("Zoë"), 2, QStringLiteral("Zo")},
        {QString(), 12, QString()},
        {QStringLiteral("abc"), 0, QString()},
    };
    for (const Case &c : cases) {
        const QString cut = cutToCodePoints(c.in, c.max);
        EXPECT_EQ(cut, c.out) << c.in.toStdString();
        if (!cut.isEmpty()) {
            // Whatever is kept, the last unit is never the first half of a surrogate pair.
            EXPECT_FALSE(cut.back().isHighSurrogate()) << c.in.toStdString();
        }
    }
    // A lone high surrogate at the end of the input is one code point of its own.
    const QString broken = QStringLiteral("ab") + QChar(0xD83D);
    // "ab" plus the lone unit is three code points, so a max of 3 keeps all of it.
    EXPECT_EQ(cutToCodePoints(broken, 3), broken);
}

TEST(TableText, SeatNameIsTrimmedCutAndCapitalised)
{
    EXPECT_EQ(hudPlayerName(QStringLiteral("  ava  ")), QStringLiteral("Ava"));
    // The name is cut to 12 code points and its first letter is raised.
    EXPECT_EQ(hudPlayerName(QStringLiteral("christophersen")), QStringLiteral("Christophers"));
    EXPECT_EQ(hudPlayerName(QStringLiteral("   ")), QString());
    // A leading emoji has no case, so the name is left unchanged.
    EXPECT_EQ(hudPlayerName(QStringLiteral("😀ava")), QStringLiteral("😀ava"));
    EXPECT_EQ(hudPlayerName(QStringLiteral("élodie")), QStringLiteral("Élodie"));
}

TEST(TableText, PublicCodesStartWithPubInAnyCase)
{
    EXPECT_TRUE(isPublicGameCode(QStringLiteral("PUB123")));
    EXPECT_TRUE(isPublicGameCode(QStringLiteral("pubabc")));
    // PUB counts only at the start of the code.
    EXPECT_FALSE(isPublicGameCode(QStringLiteral("XPUB")));
    EXPECT_FALSE(isPublicGameCode(QString()));
}

TEST(TableText, WholeChipsRoundHalvesAwayFromZeroAndNeverOverflow)
{
    EXPECT_EQ(wholeChips(37.5), 38);
    EXPECT_EQ(wholeChips(-37.5), -38);
    EXPECT_EQ(wholeChips(37.49), 37);
    EXPECT_EQ(truncatedChips(487.9), 487);
    // NaN gives 0, and values out of range clamp to the qint64 limits.
    EXPECT_EQ(wholeChips(std::nan("")), 0);
    EXPECT_EQ(wholeChips(std::numeric_limits<double>::infinity()), std::numeric_limits<qint64>::max());
    EXPECT_EQ(wholeChips(-1e300), std::numeric_limits<qint64>::min());
    // Doubling max / 2 + 1 would pass max, so the result saturates.
    EXPECT_EQ(doubled(std::numeric_limits<qint64>::max() / 2 + 1), std::numeric_limits<qint64>::max());
    EXPECT_EQ(saturatingSub(std::numeric_limits<qint64>::min(), 1), std::numeric_limits<qint64>::min());
    EXPECT_EQ(saturatingSub(5, 7), -2);
}

} // namespace
