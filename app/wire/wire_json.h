#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include <QString>

namespace wire {

// Every frame on the game-server link is one JSON object. ordered_json keeps the key order
// of outgoing messages and tells 500 from 500.0.
using Json = nlohmann::ordered_json;

// Largest text frame the client accepts from or hands to the link.
inline constexpr qsizetype kMaxFrameBytes = 1024 * 1024;

// Decodes a frame; gives nothing when the text is not a JSON object.
std::optional<Json> parseObject(std::string_view text);
std::optional<Json> parseObject(const QString &text);

// Encodes a message as compact text, floats always with a fraction (500.0).
std::string dump(const Json &message);
QString dumpQ(const Json &message);

// "type" of a decoded message, or an empty string.
std::string typeOf(const Json &message);

QString toQString(const std::string &utf8);
std::string toStd(const QString &text);

} // namespace wire
