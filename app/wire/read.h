#pragma once

#include "wire/wire_json.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// The reading rules of incoming fields. Every reader takes a decoded message and a key; a missing
// key reads like null. A failed read throws ReadError, which abandons the whole message.
//
// Numbers are read by their value, not by how the server wrote them: where a whole number is
// required, 300 and 300.0 are both accepted and 300.5 fails; where a floating-point value is
// required, 300 reads as 300.0. Non-finite values never get through.
namespace Wire::Read {

class ReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The value under key, or nullptr when the key is missing.
const Json *find(const Json &message, std::string_view key);

// strict integer: a whole number in the range of int; anything else fails.
int strictInt(const Json &message, std::string_view key);
// strict float: any finite number; anything else fails.
double strictFloat(const Json &message, std::string_view key);
// strict boolean / strict text.
bool strictBool(const Json &message, std::string_view key);
QString strictText(const Json &message, std::string_view key);
// optional text: a string, or null / missing (none); any other kind fails.
std::optional<QString> optionalText(const Json &message, std::string_view key);
// strict list / strict object: the value itself; any other kind fails.
const Json &strictList(const Json &message, std::string_view key);
const Json &strictObject(const Json &message, std::string_view key);
// optional list: an array, or nullptr for null / missing; any other kind fails.
const Json *optionalList(const Json &message, std::string_view key);

// number: an integer or a floating-point value; anything else (also missing) fails.
double number(const Json &message, std::string_view key);
// number, rounded half away from zero / cut to its whole part, into int (out of range fails).
int numberRounded(const Json &message, std::string_view key);
int numberCut(const Json &message, std::string_view key);
// optional number: a number, or none for null / missing; any other kind fails.
std::optional<double> optionalNumber(const Json &message, std::string_view key);

// parsed integer (d): a whole number, or text that parses as a decimal integer (white space and a
// sign allowed); anything else gives d. A float with a fraction (300.5) gives d.
int parsedInt(const Json &message, std::string_view key, int d);
// parsed float (d): a finite number, or text that parses as a finite decimal number; else d.
double parsedFloat(const Json &message, std::string_view key, double d);
// text form (d): any value turned into text; null or missing gives d.
QString textForm(const Json &message, std::string_view key, const QString &d = QString());
// trimmed text: the text form, trimmed; null, missing or blank is none.
std::optional<QString> trimmedText(const Json &message, std::string_view key);
// flag: exactly the literal true.
bool flag(const Json &message, std::string_view key);
// number or numeric text: a finite number or text that parses as one; anything else fails.
double numberOrNumericText(const Json &message, std::string_view key);

// Value-level forms of the rules above, for list elements and map values.
int wholeNumber(const Json &value, std::string_view what);
// The whole number a JSON number stands for (300 or 300.0), if it is one within int.
std::optional<int> asWhole(const Json &value);
double finiteNumber(const Json &value, std::string_view what);
std::optional<int> parseInt(std::string_view text);
std::optional<double> parseDecimal(std::string_view text);
std::optional<int> parsedIntValue(const Json &value);

// Rounding into int with a range check (a failed read outside int).
int roundToInt(double value, std::string_view what);
int cutToInt(double value, std::string_view what);

// Seats. A seat number is 1 to 10, and 0 means no seat. Nothing outside 0 to 10 gets past these:
// - a seat read strictly fails the message outside 0..10;
// - a seat read leniently (parsed integer) falls back to 0 outside 0..10;
// - seat lists and seat-keyed maps drop entries outside 1..10.
inline constexpr int kMaxSeat = 10;
inline bool isSeat(int seat)
{
    return seat >= 1 && seat <= kMaxSeat;
}
int strictSeat(const Json &message, std::string_view key);
int parsedSeat(const Json &message, std::string_view key);
int checkedSeat(int seat, std::string_view what);
// A strict list of whole numbers (every element must be one); elements outside 1..10 are dropped.
QList<int> seatList(const Json &list, std::string_view what);

// The two lenient seat maps of the stack sync: stacks (floats) and put-in (rounded).
struct SeatMaps
{
    QMap<int, double> stacks;
    QMap<int, int> putIn;
};
// Lenient seat map, float values: every value must be a number; keys that are not seats are dropped.
QMap<int, double> lenientStacks(const Json &object, std::string_view what);
// Lenient seat map, rounded values: only entries whose key is a seat are read.
QMap<int, int> lenientRounded(const Json &object, std::string_view what);
// Strict seat map: every key must parse as a decimal integer; keys that are not seats are dropped.
QMap<int, double> strictSeatMapFloat(const Json &object, std::string_view what);
QMap<int, int> strictSeatMapInt(const Json &object, std::string_view what);

// A list element or field taken in its text form; null reads as the empty text.
QString elementText(const Json &value);
QStringList textList(const Json *list);

// A short description of a value's kind for error texts ("string", "float", ...).
const char *kindName(const Json &value);

} // namespace Wire::Read
