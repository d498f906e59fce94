/*
 * Decodes one JSON text into a Json value with a recursive-descent Parser that walks the raw bytes
 * between m_p and m_end. parseFrame first checks the byte limit, then runs a Parser that writes
 * its value, status, error and message type straight into the caller's ParsedFrame. On the first
 * syntax error (invalid) or limit breach (refuse), the Parser records the reason and throws Stop,
 * which parseFrame catches to drop the partial value. Counters for depth and for the number of
 * values are kept across the whole recursion. The top-level "type" string is copied into the
 * result as soon as it is read, so even a frame refused later can be logged by its type.
 */
#include "frame_parser.h"

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>

namespace Wire {

namespace {

// Ends the parse; the reason is already in the result.
struct Stop
{};

// Bytes that stand for themselves inside a text: printable ASCII but the quote and the backslash.
constexpr std::array<bool, 256> kPlainTextBytes = [] {
    // Built at compile time. Bytes below 0x20 and from 0x80 up stay false, so parseString sends
    // them to the control-character error and to UTF-8 checking.
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c)
        plain[static_cast<size_t>(c)] = c != '"' && c != '\\';
    return plain;
}();

// Numbers are read the same way whatever the user's locale says about the decimal point.
locale_t cLocale()
{
    // One C locale, made on first use and kept for the process, so strtod_l always takes '.' as
    // the decimal point.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void appendUtf8(std::string &out, std::uint32_t cp)
{
    // Writes a code point as one to four bytes. Example: U+00E9 gives 0xC0|0x03 = 0xC3, then
    // 0x80|0x29 = 0xA9.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A message type fit for the log: printable ASCII only, at most 64 bytes.
std::string loggableType(const std::string &type)
{
    std::string out;
    for (char c : type) {
        // Stops at 64 bytes. Each byte outside printable ASCII, each byte of a multi-byte
        // character included, becomes '?'.
        if (out.size() == 64)
            break;
        out += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return out;
}

class Parser
{
public:
    // The parser keeps references to the limits and the result, which must outlive it; parseFrame
    // uses it as a temporary within a single statement.
    Parser(std::string_view text, const FrameLimits &limits, ParsedFrame &result)
        : m_begin(reinterpret_cast<const unsigned char *>(text.data()))
        , m_p(m_begin)
        , m_end(m_begin + text.size())
        , m_limits(limits)
        , m_result(result)
    {}

    void run()
    {
        // A byte-order mark is allowed at the very start.
        if (m_end - m_p >= 3 && m_p[0] == 0xEF && m_p[1] == 0xBB && m_p[2] == 0xBF)
            m_p += 3;
        skipSpace();
        parseValue(m_result.value);
        skipSpace();
        // Anything but whitespace after the single top-level value is an error, so a text holding
        // two values is invalid.
        if (m_p != m_end)
            invalid("expected the end of the text");
    }

private:
    [[noreturn]] void invalid(const char *what)
    {
        m_result.status = ParsedFrame::Status::invalid;
        // The byte offset counts from the very first byte of the text, a skipped byte-order mark
        // included.
        m_result.error = "syntax error at byte " + std::to_string(m_p - m_begin) + ": " + what;
        throw Stop{};
    }

    [[noreturn]] void refuse(std::string why)
    {
        m_result.status = ParsedFrame::Status::refused;
        m_result.error = std::move(why);
        throw Stop{};
    }

    void skipSpace()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    void expect(unsigned char c, const char *what)
    {
        if (m_p == m_end || *m_p != c)
            invalid(what);
        ++m_p;
    }

    void parseValue(Json &out)
    {
        // The count covers the whole frame, not one level, and rises before the value is looked
        // at. Example: with the default 10,000, the 10,001st value is refused.
        if (++m_values > m_limits.maxValues)
            refuse("more than " + std::to_string(m_limits.maxValues) + " values");
        if (m_p == m_end)
            invalid("expected a value");
        switch (*m_p) {
        case '{':
            // Each enter is paired with the decrement after the container, so m_depth is the
            // number of open containers; while the top-level object's keys are read it is 1, which
            // the "type" check relies on.
            enter();
            parseObject(out);
            --m_depth;
            break;
        case '[':
            enter();
            parseArray(out);
            --m_depth;
            break;
        case '"': {
            std::string text;
            parseString(text);
            out = std::move(text);
            break;
        }
        case 't':
            literal("true");
            out = true;
            break;
        case 'f':
            literal("false");
            out = false;
            break;
        case 'n':
            literal("null");
            out = nullptr;
            break;
        default:
            if (*m_p == '-' || isDigit(*m_p))
                parseNumber(out);
            else
                invalid("expected a value");
        }
    }

    void enter()
    {
        if (++m_depth > m_limits.maxDepth)
            refuse("nested deeper than " + std::to_string(m_limits.maxDepth) + " levels");
    }

    void literal(std::string_view word)
    {
        // The length is checked first, so the comparison never reads past m_end.
        if (static_cast<size_t>(m_end - m_p) < word.size()
            || std::string_view(reinterpret_cast<const char *>(m_p), word.size()) != word)
            invalid("expected a value");
        m_p += word.size();
    }

    void parseObject(Json &out)
    {
        ++m_p; // '{'
        out = Json::object();
        // object_t supports emplace_back and back here, so entries keep the order in which they
        // arrive.
        Json::object_t &object = *out.get_ptr<Json::object_t *>();
        skipSpace();
        if (m_p != m_end && *m_p == '}') {
            ++m_p;
            return;
        }
        for (;;) {
            // Keys must be quoted, so a trailing comma before '}' fails here.
            if (m_p == m_end || *m_p != '"')
                invalid("expected a key");
            std::string key;
            parseString(key);
            skipSpace();
            expect(':', "expected ':' after a key");
            skipSpace();
            // Only the top-level message's "type" is taken; a "type" key inside a nested object is
            // ignored.
            const bool isType = m_depth == 1 && key == "type";
            // A repeated key keeps its first place and takes the last value. The search is bounded
            // by the number of keys an object may have.
            Json *slot = nullptr;
            for (auto &entry : object) {
                if (entry.first == key) {
                    slot = &entry.second;
                    break;
                }
            }
            if (slot) {
                // A repeated key's value is parsed into a temporary and then moved over the
                // earlier one.
                Json value;
                parseValue(value);
                *slot = std::move(value);
            } else {
                // Only distinct keys are counted; a repeated key never reaches this check.
                if (object.size() >= static_cast<size_t>(m_limits.maxKeys))
                    refuse("more than " + std::to_string(m_limits.maxKeys) + " keys in one object");
                // Appended directly: the key is known to be new.
                object.emplace_back(std::move(key), Json());
                slot = &object.back().second;
                parseValue(*slot);
            }
            // Set after every value of "type", so a repeated "type" ends with its last string
            // value, while a later non-string value leaves the earlier name in place.
            if (isType && slot->is_string())
                m_result.type = loggableType(slot->get_ref<const std::string &>());
            skipSpace();
            if (m_p != m_end && *m_p == ',') {
                ++m_p;
                skipSpace();
                continue;
            }
            expect('}', "expected ',' or '}' in an object");
            return;
        }
    }

    void parseArray(Json &out)
    {
        ++m_p; // '['
        out = Json::array();
        Json::array_t &array = *out.get_ptr<Json::array_t *>();
        skipSpace();
        if (m_p != m_end && *m_p == ']') {
            ++m_p;
            return;
        }
        for (;;) {
            // An empty element is appended first and then parsed in place, so nested values are
            // built without a copy.
            array.emplace_back();
            parseValue(array.back());
            skipSpace();
            if (m_p != m_end && *m_p == ',') {
                ++m_p;
                skipSpace();
                continue;
            }
            expect(']', "expected ',' or ']' in a list");
            return;
        }
    }

    void parseString(std::string &out)
    {
        ++m_p; // '"'
        for (;;) {
            // Plain bytes and well-formed UTF-8 are taken over as they are, a whole run at a time.
            const unsigned char *run = m_p;
            while (m_p != m_end) {
                // Bytes from 0x80 up jump by their validated sequence length, so a whole run of
                // text, multi-byte characters included, is copied with one append.
                if (kPlainTextBytes[*m_p])
                    ++m_p;
                else if (*m_p >= 0x80)
                    m_p += utf8SequenceLength();
                else
                    break;
            }
            out.append(reinterpret_cast<const char *>(run), static_cast<size_t>(m_p - run));
            if (m_p == m_end)
                invalid("unterminated text");
            const unsigned char c = *m_p;
            if (c == '"') {
                ++m_p;
                return;
            }
            // The byte that stops a run is the quote, a backslash or a raw control character below
            // 0x20, which JSON does not allow inside texts.
            if (c == '\\')
                parseEscape(out);
            else
                invalid("control character in a text");
        }
    }

    std::uint32_t hex4()
    {
        // All four digits must be present before the end of the text.
        if (m_end - m_p < 4)
            invalid("expected four hexadecimal digits after \\u");
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(m_p[i]);
            if (digit < 0)
                invalid("expected four hexadecimal digits after \\u");
            // Example: "00e9" gives the digits 0, 0, 14 and 9, which combine to 0xE9.
            value = (value << 4) | static_cast<std::uint32_t>(digit);
        }
        m_p += 4;
        return value;
    }

    void parseEscape(std::string &out)
    {
        ++m_p; // '\\'
        if (m_p == m_end)
            invalid("unterminated text");
        const unsigned char c = *m_p++;
        switch (c) {
        case '"':
            out += '"';
            return;
        case '\\':
            out += '\\';
            return;
        case '/':
            out += '/';
            return;
        case 'b':
            out += '\b';
            return;
        case 'f':
            out += '\f';
            return;
        case 'n':
            out += '\n';
            return;
        case 'r':
            out += '\r';
            return;
        case 't':
            out += '\t';
            return;
        case 'u':
            break;
        default:
            invalid("unknown escape in a text");
        }
        std::uint32_t cp = hex4();
        if (cp >= 0xDC00 && cp <= 0xDFFF)
            invalid("a low surrogate without a high one");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u')
                invalid("a high surrogate without a low one");
            m_p += 2;
            const std::uint32_t low = hex4();
            if (low < 0xDC00 || low > 0xDFFF)
                invalid("a high surrogate without a low one");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, cp);
    }

    // The length of the multi-byte UTF-8 character at the current byte, checked as strictly as the
    // standard asks (no overlong forms, no surrogates, nothing above U+10FFFF).
    int utf8SequenceLength()
    {
        const unsigned char lead = *m_p;
        int length = 0;
        // low and high bound the second byte: after E0 it must be from A0 (no overlong forms),
        // after ED at most 9F (no surrogates), after F0 from 90, after F4 at most 8F (nothing
        // above U+10FFFF). Leads C0, C1, F5 and up, and stray continuation bytes, all fall to the
        // error.
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            invalid("invalid UTF-8 in a text");
        }
        // A sequence cut off by the end of the text is rejected before any of its bytes are read.
        if (m_end - m_p < length)
            invalid("invalid UTF-8 in a text");
        if (m_p[1] < low || m_p[1] > high)
            invalid("invalid UTF-8 in a text");
        for (int i = 2; i < length; ++i) {
            if (m_p[i] < 0x80 || m_p[i] > 0xBF)
                invalid("invalid UTF-8 in a text");
        }
        return length;
    }

    void digits()
    {
        while (m_p != m_end && isDigit(*m_p))
            ++m_p;
    }

    void parseNumber(Json &out)
    {
        const unsigned char *start = m_p;
        const bool negative = *m_p == '-';
        if (negative)
            ++m_p;
        if (m_p == m_end || !isDigit(*m_p))
            invalid("expected a digit");
        // A leading zero is taken alone, so "012" stops after the 0 and the '1' is then rejected
        // by the caller that expects a separator or the end.
        if (*m_p == '0')
            ++m_p;
        else
            digits();
        bool isFloat = false;
        if (m_p != m_end && *m_p == '.') {
            ++m_p;
            if (m_p == m_end || !isDigit(*m_p))
                invalid("expected a digit after the decimal point");
            digits();
            isFloat = true;
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (m_p == m_end || !isDigit(*m_p))
                invalid("expected a digit in the exponent");
            digits();
            isFloat = true;
        }
        const size_t length = static_cast<size_t>(m_p - start);
        // The length is checked after the token is scanned; the frame's byte limit bounds that
        // scan. Example: the default allows 64 characters.
        if (length > static_cast<size_t>(m_limits.maxNumberChars))
            refuse("a number longer than " + std::to_string(m_limits.maxNumberChars) + " characters");
        const char *first = reinterpret_cast<const char *>(start);
        const char *last = reinterpret_cast<const char *>(m_p);
        // Whole numbers are integers while they fit 64 bits (unsigned when not negative), else floats.
        if (!isFloat) {
            // Example: "-5" becomes an int64. "18446744073709551615" fits uint64, but
            // "18446744073709551616" overflows from_chars and goes on to be read as a double.
            if (negative) {
                std::int64_t value = 0;
                const auto [ptr, ec] = std::from_chars(first, last, value);
                if (ec == std::errc() && ptr == last) {
                    out = value;
                    return;
                }
            } else {
                std::uint64_t value = 0;
                const auto [ptr, ec] = std::from_chars(first, last, value);
                if (ec == std::errc() && ptr == last) {
                    out = value;
                    return;
                }
            }
        }
        // The token is copied because strtod_l needs a text ending in a null byte.
        const std::string token(first, length);
        const double value = strtod_l(token.c_str(), nullptr, cLocale());
        if (!std::isfinite(value)) {
            // Rewinds so the error's byte offset points at the start of the number. Example:
            // "1e400" reads as infinity and is rejected.
            m_p = start;
            invalid("number out of range");
        }
        out = value;
    }

    const unsigned char *m_begin;
    const unsigned char *m_p;
    const unsigned char *m_end;
    const FrameLimits &m_limits;
    ParsedFrame &m_result;
    // m_depth counts the objects and lists open right now; m_values counts every value begun so
    // far.
    int m_depth = 0;
    int m_values = 0;
};

} // namespace

ParsedFrame parseFrame(std::string_view text, const FrameLimits &limits)
{
    ParsedFrame result;
    // Refused before any byte is read, so type stays empty for such a frame.
    if (text.size() > static_cast<size_t>(kMaxFrameBytes)) {
        result.status = ParsedFrame::Status::refused;
        result.error = "larger than " + std::to_string(kMaxFrameBytes) + " bytes";
        return result;
    }
    try {
        Parser(text, limits, result).run();
        // Reached only when run returns normally; each error path has already set its own status
        // and error.
        result.status = ParsedFrame::Status::ok;
    } catch (const Stop &) {
        // Drops the partial tree, so value is null whenever the status is not ok, while error and
        // type stay for the log.
        result.value = Json();
    }
    return result;
}

FrameLimits lobbyFrameLimits()
{
    FrameLimits limits;
    // Only the value count is raised; depth, keys and number length keep their defaults.
    limits.maxValues = 400'000;
    return limits;
}

} // namespace Wire
