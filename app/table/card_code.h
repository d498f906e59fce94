#pragma once

#include <QString>

#include <optional>

// Card codes: two characters, rank ("A", "K", "Q", "J", "T", "2" .. "9") then suit ("h", "d", "c",
// "s"); the rank is read upper-cased and the suit lower-cased, characters after the second are
// ignored.
namespace Cards {

struct ParsedCard
{
    QString rank;     // as drawn: "10" for T
    QString suit;     // "♥", "♦", "♣" or "♠"
    QChar suitLetter; // 'h', 'd', 'c' or 's'
    bool red = false; // hearts and diamonds
};

// The card of a code, or nothing when the code is not a card (too short, an unknown rank or suit).
// A code that is not a card is drawn as a card back, never as some other card.
std::optional<ParsedCard> parseCardCode(const QString &code);

// What a screen reader says for a code: "10 of diamonds", "Ace of hearts", or "unknown card".
QString cardName(const QString &code);

} // namespace Cards
