/*
 * Text and chip-number rules for the table: cutting names by code point, the seat's shown name,
 * the public game-code test, and chip conversions and sums that stop at the qint64 limits. The
 * name functions build on cutToCodePoints, the chip conversions on one shared clamp.
 */
#include "table_text.h"

#include "wire/outside_text.h"

#include <cmath>
#include <limits>

namespace TableText {

QString cutToCodePoints(const QString &text, int maxCodePoints)
{
    if (maxCodePoints <= 0)
        return QString();
    qsizetype units = 0;
    int points = 0;
    const qsizetype size = text.size();
    // A high surrogate followed by a low one counts as one code point but two units; a lone
    // surrogate counts as one of each. "a", an emoji and "b" cut to 2 keeps three units: the "a"
    // and the whole emoji.
    while (units < size && points < maxCodePoints) {
        const bool pair = text.at(units).isHighSurrogate() && units + 1 < size && text.at(units + 1).isLowSurrogate();
        units += pair ? 2 : 1;
        ++points;
    }
    return text.left(units);
}

QString tableName(const QString &text)
{
    return cutToCodePoints(text.trimmed(), kMaxPlayerNameLength);
}

QString hudPlayerName(const QString &playerName)
{
    const QString name = tableName(OutsideText::shownName(playerName));
    if (name.isEmpty())
        return name;
    // Upper-case the first code point, which may be a surrogate pair.
    const qsizetype firstLength = cutToCodePoints(name, 1).size();
    return name.left(firstLength).toUpper() + name.mid(firstLength);
}

bool isPublicGameCode(const QString &gameCode)
{
    return gameCode.toUpper().startsWith(QLatin1String("PUB"));
}

namespace {

qint64 clampToInt64(double value)
{
    // NaN gives 0; the infinities fall under the two range tests below.
    if (std::isnan(value))
        return 0;
    // 2^63 as a double; every double below it converts exactly.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value < -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

} // namespace

qint64 wholeChips(double chips)
{
    // std::round takes halves away from zero, so -2.5 gives -3; truncatedChips turns -2.7 into -2.
    return clampToInt64(std::round(chips));
}

qint64 truncatedChips(double chips)
{
    return clampToInt64(std::trunc(chips));
}

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 out = 0;
    // A sum can only overflow when both operands share a sign, so the sign of b tells which limit
    // was passed.
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return out;
}

qint64 saturatingSub(qint64 a, qint64 b)
{
    qint64 out = 0;
    // a - b can only pass the top limit when b is negative, and the bottom one when b is positive.
    if (__builtin_sub_overflow(a, b, &out))
        return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return out;
}

} // namespace TableText
