#pragma once

#include "wire/wire_json.h"

#include <optional>
#include <string>

// Builders of the messages the client sends. Each message is built here and only here, with its
// keys in the order the server expects and its number kinds (a float is written as 500.0).
namespace outgoing {

// {"type":"join_game","gameCode":…,"playerName":…,"reconnect":…[,"username":…]}
wire::Json joinGame(const std::string &gameCode, const std::string &playerName, bool reconnect,
                    const std::optional<std::string> &username = std::nullopt);

// {"type":"ping"}
wire::Json ping();

} // namespace outgoing
