#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace Wire {

// Every frame on the game-server link is one JSON object. ordered_json keeps the key order
// of outgoing messages and tells 500 from 500.0.
using Json = nlohmann::ordered_json;

// Largest text frame the client accepts from or hands to the link.
inline constexpr qsizetype kMaxFrameBytes = 1024 * 1024;

// Decodes a frame within the frame limits (frame_parser.h); gives nothing when the text is not a
// JSON object or goes beyond the limits.
std::optional<Json> parseObject(std::string_view text);
std::optional<Json> parseObject(const QString &text);
// The same within the lobby's limits (lobbyFrameLimits in frame_parser.h).
std::optional<Json> parseLobbyObject(std::string_view text);
std::optional<Json> parseLobbyObject(const QString &text);

// Encodes a message as compact text, floats always with a fraction (500.0).
std::string dump(const Json &message);
QString dumpQ(const Json &message);

// "type" of a decoded message, or an empty string.
std::string typeOf(const Json &message);

QString toQString(const std::string &utf8);
std::string toStd(const QString &text);

// A text argument of a message builder: accepts QString, std::string and literals alike and
// keeps the text as UTF-8.
struct Text
{
    Text(const char *text)
        : utf8(text ? text : "")
    {}
    Text(std::string text)
        : utf8(std::move(text))
    {}
    Text(std::string_view text)
        : utf8(text)
    {}
    Text(const QString &text)
        : utf8(toStd(text))
    {}
    std::string utf8;
};

// The plain text form of a value: a string is itself, an integer has no point, a float always
// has one (5.0), booleans and null are true, false and null; lists and objects are rendered.
std::string textForm(const Json &value);

// The rendering of a decoded value in the developer log: objects as {key: value, ...}, lists as
// [a, b], strings bare, numbers in their text form.
std::string render(const Json &value);
void renderTo(std::string &out, const Json &value);
// The rendering, stopped once `out` holds `maxBytes` bytes (at the start of a character): the work
// stays bounded by what is kept, whatever the value's size. False when it was stopped short.
bool renderTo(std::string &out, const Json &value, std::size_t maxBytes);

} // namespace Wire
