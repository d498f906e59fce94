#pragma once

#include "wire/wire_json.h"

#include <QByteArray>
#include <QString>

#include <string_view>

// How the account service's replies are read. A missing key reads like null.
namespace AccountJson {

using Json = Wire::Json;

// Text form: the value as text (a number its decimal text, true "true"); absent or null is "".
QString text(const Json &object, std::string_view key);
// Flag: only the literal true is true.
bool flag(const Json &object, std::string_view key);
// Number reader: a whole number gives itself, another number its value truncated toward zero, a
// text that spells a whole number (optional sign, blanks around it) that number; anything else 0.
qint64 number(const Json &value);
qint64 number(const Json &object, std::string_view key);
// Number or default: a JSON number truncated toward zero; anything else, text included, gives d.
qint64 numberOr(const Json &object, std::string_view key, qint64 d);
int numberOrInt(const Json &object, std::string_view key, int d);

// A reply body as a JSON object: an empty body is an empty object; any other body must decode as
// a JSON object, else AccountReplyError. The character set named in the content type is honoured
// (UTF-8 when none is named).
Json decodeObject(const QByteArray &body, const QByteArray &contentType);

// Clamps a whole number into int.
int clampToInt(qint64 value);

} // namespace AccountJson
