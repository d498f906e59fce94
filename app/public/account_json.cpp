/*
 * Reads the account service's JSON replies leniently, so a missing or odd value gives 0 or a
 * default rather than an exception. Numbers of any JSON kind, and text that spells a whole number,
 * become qint64 and saturate instead of overflowing. decodeObject turns a body into an object
 * using the content type's character set. It is the one function here that throws:
 * AccountReplyError when the body cannot be decoded or is not an object.
 */
#include "account_json.h"

#include "public/account_errors.h"
#include "wire/read.h"

#include <QStringDecoder>

#include <cmath>
#include <limits>

namespace AccountJson {

namespace {

// Saturating conversion toward zero: -2.7 gives -2, 1e30 gives the qint64 maximum, NaN gives 0.
qint64 truncated(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<qint64>::min());
    // The qint64 maximum has no exact double, so hi rounds up to 2^63; the >= test below therefore
    // catches 2^63 itself, which the cast could not represent.
    constexpr double hi = static_cast<double>(std::numeric_limits<qint64>::max());
    if (value <= lo)
        return std::numeric_limits<qint64>::min();
    if (value >= hi)
        return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(std::trunc(value));
}

// A whole number spelt in text: an optional sign and decimal digits, blanks around them allowed.
qint64 spelledNumber(const QString &raw)
{
    const QString text = raw.trimmed();
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    // A bare sign or an empty text reads as 0.
    if (i == text.size())
        return 0;
    // Digits only, so "12.5", "1e3" and "0x10" all give 0.
    for (qsizetype j = i; j < text.size(); ++j) {
        if (text[j] < u'0' || text[j] > u'9')
            return 0;
    }
    bool ok = false;
    const qint64 n = text.toLongLong(&ok, 10);
    // Too many digits for qint64 makes toLongLong fail, so the result is 0 rather than a saturated
    // value.
    return ok ? n : 0;
}

// Skips the media type and returns the first charset parameter, with its name matched in any case
// and quotes removed: `application/json; Charset="ISO-8859-1"` gives `ISO-8859-1`.
QByteArray charsetOf(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts[i].trimmed();
        const qsizetype eq = part.indexOf('=');
        if (eq < 0 || part.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = part.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

} // namespace

QString text(const Json &object, std::string_view key)
{
    return Wire::Read::textForm(object, key);
}

bool flag(const Json &object, std::string_view key)
{
    return Wire::Read::flag(object, key);
}

qint64 number(const Json &value)
{
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto u = value.get<quint64>();
            // An unsigned value above the qint64 maximum, such as 2^64-1, saturates at that
            // maximum.
            return u > static_cast<quint64>(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                                : static_cast<qint64>(u);
        }
        return value.get<qint64>();
    }
    if (value.is_number_float())
        return truncated(value.get<double>());
    if (value.is_string())
        return spelledNumber(Wire::toQString(value.get<std::string>()));
    // Booleans, null, arrays and objects read as 0.
    return 0;
}

qint64 number(const Json &object, std::string_view key)
{
    const Json *value = Wire::Read::find(object, key);
    return value ? number(*value) : 0;
}

qint64 numberOr(const Json &object, std::string_view key, qint64 d)
{
    const Json *value = Wire::Read::find(object, key);
    // Unlike number(), text such as "5" and null give d here.
    if (!value || !value->is_number())
        return d;
    return number(*value);
}

int numberOrInt(const Json &object, std::string_view key, int d)
{
    // A number outside int is clamped: 3e9 gives the int maximum.
    return clampToInt(numberOr(object, key, d));
}

int clampToInt(qint64 value)
{
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

Json decodeObject(const QByteArray &body, const QByteArray &contentType)
{
    // An empty body, such as a 204 reply, reads as an empty object.
    if (body.isEmpty())
        return Json::object();
    std::string utf8;
    const QByteArray charset = charsetOf(contentType).toLower();
    if (charset.isEmpty() || charset == "utf-8" || charset == "utf8") {
        utf8 = body.toStdString();
    } else {
        // An unknown charset name falls back to UTF-8 rather than failing; bytes that are invalid
        // in the chosen charset still fail at hasError.
        QStringDecoder decoder(charset.constData());
        if (!decoder.isValid())
            decoder = QStringDecoder(QStringDecoder::Utf8);
        const QString decoded = decoder.decode(body);
        if (decoder.hasError())
            throw AccountReplyError(QStringLiteral("The account server's reply could not be read."));
        utf8 = decoded.toStdString();
    }
    // With exceptions off, a syntax error yields a discarded value instead of throwing, and that
    // is reported as an AccountReplyError below.
    Json parsed = Json::parse(utf8, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        throw AccountReplyError(QStringLiteral("The account server's reply could not be read."));
    return parsed;
}

} // namespace AccountJson
