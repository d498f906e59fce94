#pragma once

#include <QString>
#include <QtGlobal>

// Small text and number rules shared by the table's models and views.
namespace TableText {

// Longest player name a table shows or sends.
inline constexpr int kMaxPlayerNameLength = 12;

// The first `maxCodePoints` code points of `text`: never cuts a surrogate pair apart.
QString cutToCodePoints(const QString &text, int maxCodePoints);

// A table name: trimmed and cut to 12 code points.
QString tableName(const QString &text);

// The name a seat shows and says: without the characters a name from outside may not show
// (OutsideText::shownName), trimmed, cut to 12 code points, its first character upper-cased; a name
// of spaces gives an empty text.
QString hudPlayerName(const QString &playerName);

// A game code that, upper-cased, starts with "PUB" belongs to a public table.
bool isPublicGameCode(const QString &gameCode);

// Whole chips: rounded to the nearest chip, halves away from zero (37.5 gives 38). Values out of
// range or not finite give 0 or the nearest limit, never undefined behaviour.
qint64 wholeChips(double chips);

// The whole part of a chip amount (the fraction dropped), with the same guards.
qint64 truncatedChips(double chips);

// Chip arithmetic that saturates instead of overflowing (figures come from the server).
qint64 saturatingAdd(qint64 a, qint64 b);
qint64 saturatingSub(qint64 a, qint64 b);
inline qint64 doubled(qint64 a)
{
    return saturatingAdd(a, a);
}

} // namespace TableText
