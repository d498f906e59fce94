/*
 * Reads a two-character card code into the rank, suit symbol and colour used for drawing, and
 * builds a spoken name on top of the same parse.
 */
#include "card_code.h"

namespace Cards {

std::optional<ParsedCard> parseCardCode(const QString &code)
{
    // An empty or one-character code is no card.
    if (code.size() < 2)
        return std::nullopt;
    const QChar rank = code.at(0).toUpper();
    const QChar suit = code.at(1).toLower();
    // The rank is upper-cased before this check, so "ah" and "Ah" are the same card.
    if (!QStringLiteral("AKQJT23456789").contains(rank))
        return std::nullopt;
    ParsedCard card;
    // T becomes "10", so both the drawn index and the spoken name use "10".
    card.rank = rank == QLatin1Char('T') ? QStringLiteral("10") : QString(rank);
    card.suitLetter = suit;
    switch (suit.unicode()) {
    case 'h':
        card.suit = QStringLiteral("♥");
        card.red = true;
        break;
    case 'd':
        card.suit = QStringLiteral("♦");
        card.red = true;
        break;
    case 'c':
        card.suit = QStringLiteral("♣");
        break;
    case 's':
        card.suit = QStringLiteral("♠");
        break;
    default:
        // A valid rank with an unknown suit, e.g. "Ax", is still no card.
        return std::nullopt;
    }
    return card;
}

QString cardName(const QString &code)
{
    const std::optional<ParsedCard> card = parseCardCode(code);
    if (!card)
        return QStringLiteral("unknown card");
    QString rank = card->rank;
    // Digit ranks and "10" are spoken as they are written.
    if (rank == QLatin1String("A"))
        rank = QStringLiteral("Ace");
    else if (rank == QLatin1String("K"))
        rank = QStringLiteral("King");
    else if (rank == QLatin1String("Q"))
        rank = QStringLiteral("Queen");
    else if (rank == QLatin1String("J"))
        rank = QStringLiteral("Jack");
    QString suit;
    switch (card->suitLetter.unicode()) {
    case 'h':
        suit = QStringLiteral("hearts");
        break;
    case 'd':
        suit = QStringLiteral("diamonds");
        break;
    case 'c':
        suit = QStringLiteral("clubs");
        break;
    // parseCardCode accepts only four suit letters, so the only letter that reaches this case is
    // 's'.
    default:
        suit = QStringLiteral("spades");
        break;
    }
    return rank + QStringLiteral(" of ") + suit;
}

} // namespace Cards
