/*
 * Reads fields out of received JSON messages in two families. Strict readers throw a ReadError
 * that names the key, the kind expected and the kind found. Lenient readers fall back to a default
 * or drop the entry instead. Missing keys read as the shared null, so a strict reader given an
 * absent key reports "got null". Whole numbers must fit in int, and floats must be finite.
 */
#include "read.h"

#include "wire/chip_figures.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace Wire::Read {

namespace {

// A single null that outlives every call, so `valueOr` can hand back a reference even when the key
// is absent.
const Json kNull;

const Json &valueOr(const Json &message, std::string_view key)
{
    const Json *v = find(message, key);
    return v ? *v : kNull;
}

// For example, "seat_nr" holding text gives: "seat_nr": expected a whole number, got string. Being
// noreturn lets the callers end without a return.
[[noreturn]] void fail(std::string_view what, std::string_view expected, const Json &got)
{
    std::string text;
    text.reserve(64);
    text += '"';
    text += what;
    text += "\": expected ";
    text += expected;
    text += ", got ";
    text += kindName(got);
    throw ReadError(text);
}

// 3.0 passes. 3.5 fails as not whole, 3e9 fails as past INT_MAX, and NaN or infinity fail at
// `isfinite`.
bool isWholeInIntRange(double d)
{
    return std::isfinite(d) && d == std::trunc(d) && d >= static_cast<double>(INT_MIN)
           && d <= static_cast<double>(INT_MAX);
}

std::string_view trimmed(std::string_view text)
{
    // ASCII whitespace only; other Unicode spaces stay and make the parse fail.
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// The whole number a JSON number stands for, if it is one within int.
std::optional<int> wholeValue(const Json &value)
{
    if (value.is_number_integer()) {
        // Unsigned values are compared as uint64 so that a large one is never read as a negative
        // int64.
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(INT_MAX))
                return std::nullopt;
            return static_cast<int>(u);
        }
        const auto i = value.get<std::int64_t>();
        if (i < INT_MIN || i > INT_MAX)
            return std::nullopt;
        return static_cast<int>(i);
    }
    // A float counts when it is whole: 7.0 gives 7, and 7.5 gives none.
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!isWholeInIntRange(d))
            return std::nullopt;
        return static_cast<int>(d);
    }
    return std::nullopt;
}

} // namespace

const char *kindName(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "boolean";
    case Json::value_t::string:
        return "string";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        // Signed and unsigned both read as "integer", and arrays as "list", to match the wording
        // of the error texts.
        return "integer";
    case Json::value_t::number_float:
        return "float";
    case Json::value_t::object:
        return "object";
    case Json::value_t::array:
        return "list";
    default:
        return "other";
    }
}

const Json *find(const Json &message, std::string_view key)
{
    // A message that is not an object reads as having no keys rather than throwing.
    if (!message.is_object())
        return nullptr;
    const auto it = message.find(key);
    return it == message.end() ? nullptr : &*it;
}

// Examples: "+12" gives 12 and " -3 " gives -3. "12abc" gives none through the end check, "1.0"
// gives none, and "3000000000" gives none as out of range.
std::optional<int> parseInt(std::string_view text)
{
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    long long n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n < INT_MIN || n > INT_MAX)
        return std::nullopt;
    return static_cast<int>(n);
}

std::optional<double> parseDecimal(std::string_view text)
{
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    // Only digits, a point, a sign and an exponent: no "inf", "nan" or hexadecimal forms.
    for (char c : text) {
        const bool ok = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        if (!ok)
            return std::nullopt;
    }
    double d = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<int> asWhole(const Json &value)
{
    return wholeValue(value);
}

int roundToInt(double value, std::string_view what)
{
    // Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3.
    const double r = std::round(value);
    if (!isWholeInIntRange(r))
        throw ReadError("\"" + std::string(what) + "\": number out of range");
    return static_cast<int>(r);
}

int cutToInt(double value, std::string_view what)
{
    // Cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
    const double c = std::trunc(value);
    if (!isWholeInIntRange(c))
        throw ReadError("\"" + std::string(what) + "\": number out of range");
    return static_cast<int>(c);
}

int wholeNumber(const Json &value, std::string_view what)
{
    // Accepts 5 and 5.0, but not 5.5 or the text "5".
    if (const auto n = wholeValue(value))
        return *n;
    fail(what, "a whole number", value);
}

double finiteNumber(const Json &value, std::string_view what)
{
    // Integer and float kinds both pass; only a non-finite value or a non-number fails.
    if (value.is_number()) {
        const double d = value.get<double>();
        if (std::isfinite(d))
            return d;
    }
    fail(what, "a number", value);
}

std::optional<int> parsedIntValue(const Json &value)
{
    // Numbers must be whole (7.5 gives none), while text goes through `parseInt` ("7" gives 7).
    // Any other kind gives none.
    if (value.is_number())
        return wholeValue(value);
    if (value.is_string())
        return parseInt(value.get_ref<const std::string &>());
    return std::nullopt;
}

int strictInt(const Json &message, std::string_view key)
{
    return wholeNumber(valueOr(message, key), key);
}

double strictFloat(const Json &message, std::string_view key)
{
    return finiteNumber(valueOr(message, key), key);
}

bool strictBool(const Json &message, std::string_view key)
{
    const Json &v = valueOr(message, key);
    if (!v.is_boolean())
        fail(key, "true or false", v);
    return v.get<bool>();
}

QString strictText(const Json &message, std::string_view key)
{
    const Json &v = valueOr(message, key);
    if (!v.is_string())
        fail(key, "a string", v);
    return toQString(v.get_ref<const std::string &>());
}

std::optional<QString> optionalText(const Json &message, std::string_view key)
{
    const Json &v = valueOr(message, key);
    // An absent key and an explicit null both give none; only another kind throws.
    if (v.is_null())
        return std::nullopt;
    if (!v.is_string())
        fail(key, "a string or null", v);
    return toQString(v.get_ref<const std::string &>());
}

const Json &strictList(const Json &message, std::string_view key)
{
    const Json &v = valueOr(message, key);
    if (!v.is_array())
        fail(key, "a list", v);
    return v;
}

const Json &strictObject(const Json &message, std::string_view key)
{
    const Json &v = valueOr(message, key);
    if (!v.is_object())
        fail(key, "an object", v);
    return v;
}

const Json *optionalList(const Json &message, std::string_view key)
{
    const Json &v = valueOr(message, key);
    // The pointer refers into `message`, so it is valid only while that message lives. Absent or
    // null gives nullptr.
    if (v.is_null())
        return nullptr;
    if (!v.is_array())
        fail(key, "a list or null", v);
    return &v;
}

double number(const Json &message, std::string_view key)
{
    return finiteNumber(valueOr(message, key), key);
}

int numberRounded(const Json &message, std::string_view key)
{
    // 2.5 gives 3; 3e9 throws as out of range.
    return roundToInt(number(message, key), key);
}

int numberCut(const Json &message, std::string_view key)
{
    // 2.9 gives 2; -0.5 gives 0.
    return cutToInt(number(message, key), key);
}

std::optional<double> optionalNumber(const Json &message, std::string_view key)
{
    const Json &v = valueOr(message, key);
    if (v.is_null())
        return std::nullopt;
    return finiteNumber(v, key);
}

// Never throws: a missing key, a wrong kind, a fraction, an overflow or unparsable text all give
// `d`.
int parsedInt(const Json &message, std::string_view key, int d)
{
    const Json *v = find(message, key);
    if (!v)
        return d;
    return parsedIntValue(*v).value_or(d);
}

double parsedFloat(const Json &message, std::string_view key, double d)
{
    const Json *v = find(message, key);
    if (!v)
        return d;
    if (v->is_number()) {
        const double n = v->get<double>();
        // Non-finite numbers and text that `parseDecimal` rejects give `d` too, so this never
        // throws.
        return std::isfinite(n) ? n : d;
    }
    if (v->is_string())
        return parseDecimal(v->get_ref<const std::string &>()).value_or(d);
    return d;
}

QString textForm(const Json &message, std::string_view key, const QString &d)
{
    const Json *v = find(message, key);
    // Only an absent key or null gives `d`; any other kind is turned to text.
    if (!v || v->is_null())
        return d;
    return toQString(Wire::textForm(*v));
}

std::optional<QString> trimmedText(const Json &message, std::string_view key)
{
    // Text that is blank after trimming counts as none, just like a missing key.
    const QString text = textForm(message, key).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

bool flag(const Json &message, std::string_view key)
{
    const Json *v = find(message, key);
    // Only a real boolean true counts; the text "true" or the number 1 reads as false.
    return v && v->is_boolean() && v->get<bool>();
}

double numberOrNumericText(const Json &message, std::string_view key)
{
    const Json &v = valueOr(message, key);
    // 12 and the text "12.5" both pass. The text "abc" and any non-number, non-text kind throw.
    if (v.is_number())
        return finiteNumber(v, key);
    if (v.is_string()) {
        if (const auto d = parseDecimal(v.get_ref<const std::string &>()))
            return *d;
        fail(key, "a number or numeric text", v);
    }
    fail(key, "a number or numeric text", v);
}

int checkedSeat(int seat, std::string_view what)
{
    // Both ends are inclusive, so a seat from 0 to kMaxSeat passes.
    if (seat < 0 || seat > kMaxSeat)
        throw ReadError("\"" + std::string(what) + "\": seat " + std::to_string(seat) + " is outside 0 to 10");
    return seat;
}

int strictSeat(const Json &message, std::string_view key)
{
    return checkedSeat(strictInt(message, key), key);
}

int parsedSeat(const Json &message, std::string_view key)
{
    const int seat = parsedInt(message, key, 0);
    // Out-of-range or unreadable seats become 0 instead of throwing.
    return (seat >= 0 && seat <= kMaxSeat) ? seat : 0;
}

QList<int> seatList(const Json &list, std::string_view what)
{
    if (!list.is_array())
        fail(what, "a list", list);
    QList<int> out;
    out.reserve(static_cast<qsizetype>(list.size()));
    for (const Json &element : list) {
        // A non-whole element throws, but a whole number that `isSeat` rejects is simply dropped.
        const int seat = wholeNumber(element, what);
        if (isSeat(seat))
            out.append(seat);
    }
    return out;
}

QMap<int, double> lenientStacks(const Json &object, std::string_view what)
{
    QMap<int, double> out;
    if (!object.is_object())
        return out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // The value is checked before the key, so a non-number throws even under a key that is
        // then dropped.
        const double value = finiteNumber(it.value(), what);
        const int seat = parseInt(it.key()).value_or(0);
        // A negative stack is dropped. A key that does not parse becomes seat 0 and is then kept
        // only if `isSeat` accepts it.
        if (isSeat(seat) && value >= 0)
            out.insert(seat, value);
    }
    return out;
}

QMap<int, int> lenientRounded(const Json &object, std::string_view what)
{
    QMap<int, int> out;
    if (!object.is_object())
        return out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const int seat = parseInt(it.key()).value_or(0);
        // Unlike `lenientStacks`, the key is checked first, so values under non-seat keys are
        // never read and cannot throw.
        if (!isSeat(seat))
            continue;
        const int value = roundToInt(finiteNumber(it.value(), what), what);
        // -0.4 rounds to 0 and is kept; -0.6 rounds to -1 and is dropped.
        if (value >= 0)
            out.insert(seat, value);
    }
    return out;
}

namespace {

int strictKey(const std::string &key, std::string_view what)
{
    const auto n = parseInt(key);
    // Keys must be whole-number text such as "3" or " 3 ". "3.0" and "a" throw.
    if (!n)
        throw ReadError("\"" + std::string(what) + "\": key \"" + key + "\" is not a whole number");
    return *n;
}

} // namespace

QMap<int, double> strictSeatMapFloat(const Json &object, std::string_view what)
{
    if (!object.is_object())
        fail(what, "an object", object);
    QMap<int, double> out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const int seat = strictKey(it.key(), what);
        // Every key and value is validated through `chips` before the seat filter. A bad entry
        // under a non-seat key still throws; only then is it dropped.
        const double value = chips(finiteNumber(it.value(), what), what);
        if (isSeat(seat))
            out.insert(seat, value);
    }
    return out;
}

QMap<int, int> strictSeatMapInt(const Json &object, std::string_view what)
{
    if (!object.is_object())
        fail(what, "an object", object);
    QMap<int, int> out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const int seat = strictKey(it.key(), what);
        // Same as the float map, but each value must be whole: 5.0 passes and 5.5 throws.
        const int value = chips(wholeNumber(it.value(), what), what);
        if (isSeat(seat))
            out.insert(seat, value);
    }
    return out;
}

QString elementText(const Json &value)
{
    // Null becomes an empty string, not the text "null".
    if (value.is_null())
        return QString();
    return toQString(Wire::textForm(value));
}

QStringList textList(const Json *list)
{
    QStringList out;
    // A null list pointer, as `optionalList` returns, gives an empty list. Each element keeps its
    // position, with nulls as empty strings.
    if (!list)
        return out;
    out.reserve(static_cast<qsizetype>(list->size()));
    for (const Json &element : *list)
        out.append(elementText(element));
    return out;
}

} // namespace Wire::Read
