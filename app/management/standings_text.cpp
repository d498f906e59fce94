/*
 * Turns figures and seat records into the text of the results page and the game report: chip
 * counts, whole numbers, compact labels with K, M, B or T, and the blinds and mode headings, and
 * picks the seats for each detail list. Every number formatter first returns a dash for a NaN or
 * infinite figure. compactNumber divides the magnitude by thousands, rounds it to three
 * significant digits through threeSignificant and trims it through trimmedFixed. The seat helpers
 * filter a seat list and keep its order, and the name helpers choose between the player name and
 * the name field.
 */
#include "management/standings_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

const QString kNotANumber = QStringLiteral("—");

// `value` rounded to `decimals` places in fixed notation, without trailing zeros or a bare point.
QString trimmedFixed(double value, int decimals)
{
    // Negative decimals count as zero. Zeros are trimmed only after a point, so 2.50 becomes "2.5"
    // and 3.00 becomes "3", while "100" keeps its zeros.
    QString text = QString::number(value, 'f', std::max(0, decimals));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A small negative figure can round to "-0.00", which the trimming above shortens to "-0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

// Rounds a positive `value` to three significant digits; gives the rounded value and the number of
// decimals it needs.
double threeSignificant(double value, int *decimals)
{
    // log10 needs a positive value; compactNumber passes only non-zero magnitudes. Example: 12.345
    // gives magnitude 1 and places 1, so rounded is 12.3 with one decimal; 0.0123 gives magnitude
    // -2 and places 4.
    const int magnitude = int(std::floor(std::log10(value)));
    int places = 2 - magnitude;
    double rounded = std::round(value * std::pow(10.0, places)) / std::pow(10.0, places);
    // 999.5 rounds up to 1000: one place fewer keeps three digits.
    if (rounded >= std::pow(10.0, magnitude + 1))
        places -= 1;
    *decimals = std::max(0, places);
    return rounded;
}

} // namespace

namespace StandingsText {

QString printedChips(double chips)
{
    if (!std::isfinite(chips))
        return kNotANumber;
    // to_chars in fixed format without a precision writes the shortest form that reads back
    // exactly. The largest doubles need over 300 digits in fixed notation, so the buffer holds
    // 400.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), chips, std::chars_format::fixed);
    // If to_chars fails, the figure falls back to Qt's text with one decimal.
    if (result.ec != std::errc())
        return QString::number(chips, 'f', 1);
    QString text = QString::fromLatin1(buffer.data(), int(result.ptr - buffer.data()));
    // Negative zero prints as "-0" and is shown as "0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    // Whole figures get ".0", so 500 prints as "500.0".
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString roundedWhole(double value)
{
    if (!std::isfinite(value))
        return kNotANumber;
    // std::round takes halves away from zero.
    return trimmedFixed(std::round(value), 0);
}

QString compactNumber(double value)
{
    if (!std::isfinite(value))
        return kNotANumber;
    if (value == 0.0)
        return QStringLiteral("0");
    static const char *const suffixes[] = {"", "K", "M", "B", "T"};
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    double magnitude = std::fabs(value);
    int unit = 0;
    // The loop stops at trillions, so a larger figure stays in T: 5e15 reads "5000T". 12345 leaves
    // the loop as 12.345 with unit 1.
    while (magnitude >= 1000.0 && unit < 4) {
        magnitude /= 1000.0;
        ++unit;
    }
    int decimals = 0;
    // 12.345 rounds to 12.3 with one decimal and reads "12.3K".
    double rounded = threeSignificant(magnitude, &decimals);
    // 999 950 is 999.95K, which rounds to 1000K: it reads 1M.
    if (rounded >= 1000.0 && unit < 4) {
        magnitude = rounded / 1000.0;
        ++unit;
        rounded = threeSignificant(magnitude, &decimals);
    }
    if (unit == 4 && rounded >= 1000.0)
        decimals = 0;
    const QString digits = trimmedFixed(rounded, decimals);
    // The sign and suffix are left off when the digits read "0".
    return digits == QLatin1String("0") ? digits : sign + digits + QLatin1String(suffixes[unit]);
}

QString blindsText(qint64 smallBlind)
{
    // Doubling is clamped to the qint64 range instead of overflowing: 25 gives "25 / 50", and a
    // small blind above half the maximum shows the maximum as the big blind.
    const qint64 big = smallBlind > std::numeric_limits<qint64>::max() / 2   ? std::numeric_limits<qint64>::max()
                       : smallBlind < std::numeric_limits<qint64>::min() / 2 ? std::numeric_limits<qint64>::min()
                                                                             : smallBlind * 2;
    return QStringLiteral("%1 / %2").arg(smallBlind).arg(big);
}

QString modeText(bool publicMode, bool cashGame)
{
    if (publicMode)
        return QStringLiteral("Corvane cash game");
    return cashGame ? QStringLiteral("Cash game") : QStringLiteral("Tournament");
}

QString resultsHeading(bool publicMode, bool cashGame, qint64 smallBlind)
{
    if (publicMode)
        return QStringLiteral("Corvane cash game results · %1").arg(blindsText(smallBlind));
    return cashGame ? QStringLiteral("Cash game results") : QStringLiteral("Tournament results");
}

bool hasIndividualBuyIn(const StandingsSeat &seat, double standardChips, double standardMoney)
{
    // A seat that never had a player is never listed, whatever its stack.
    if (!seat.occupied && !seat.departed)
        return false;
    // Exact comparisons: any difference in chips or money, even a fractional one, lists the seat.
    return seat.stack != standardChips || seat.buyInMoney != standardMoney;
}

QList<StandingsSeat> individualBuyIns(const QList<StandingsSeat> &seatList, double standardChips, double standardMoney)
{
    QList<StandingsSeat> out;
    for (const StandingsSeat &s : seatList) {
        if (hasIndividualBuyIn(s, standardChips, standardMoney))
            out.append(s);
    }
    return out;
}

QList<StandingsSeat> withRebuys(const QList<StandingsSeat> &seatList)
{
    QList<StandingsSeat> out;
    for (const StandingsSeat &s : seatList) {
        if (!s.rebuyChips.isEmpty())
            out.append(s);
    }
    return out;
}

QList<StandingsSeat> withBorrowing(const QList<StandingsSeat> &seatList)
{
    QList<StandingsSeat> out;
    for (const StandingsSeat &s : seatList) {
        if (!s.borrowList.isEmpty())
            out.append(s);
    }
    return out;
}

double totalBuyInChips(const StandingsSeat &seat)
{
    // Starts from the initial buy-in and adds each rebuy and add-on in stored order.
    double total = double(seat.initialBuyIn);
    for (const double rebuy : seat.rebuyChips)
        total += rebuy;
    return total;
}

QString borrowerName(const StandingsSeat &seat)
{
    // The name field is used only when the player name is blank; the result is trimmed either way.
    return (seat.playerName.trimmed().isEmpty() ? seat.nameFieldText : seat.playerName).trimmed();
}

QString seatName(const StandingsSeat &seat)
{
    // The chosen text is returned untrimmed; only the blank test trims.
    return seat.nameFieldText.trimmed().isEmpty() ? seat.playerName : seat.nameFieldText;
}

QString playerSeatLabel(const StandingsSeat &seat)
{
    const QString name = borrowerName(seat);
    // With both names blank the label is just the seat number.
    if (name.isEmpty())
        return QStringLiteral("Seat %1").arg(seat.seatNrInt);
    return QStringLiteral("%1 (Seat %2)").arg(name, QString::number(seat.seatNrInt));
}

int lenderSeat(const QString &lender, const QList<StandingsSeat> &seatList)
{
    for (const StandingsSeat &s : seatList) {
        // The player name must match exactly, the name field after trimming. The first matching
        // seat in list order wins.
        if (s.playerName == lender || s.nameFieldText.trimmed() == lender)
            return s.seatNrInt;
    }
    // 0 means no match, and lenderSeatLabel reads it as such.
    return 0;
}

QString lenderSeatLabel(const QString &lender, const QList<StandingsSeat> &seatList)
{
    const int seat = lenderSeat(lender, seatList);
    return seat ? QStringLiteral("%1 (Seat %2)").arg(lender, QString::number(seat)) : lender;
}

} // namespace StandingsText
