#pragma once

#include "wire/wire_json.h"

#include <string>

// Messages that the game clock sends itself. Built the same way as the builders in wire/outgoing.h
// (keys in the server's order, integers as integers); kept here until the catalogue there has them.
namespace clock_messages {

// {"type":"game_action","subtype":"new_blinds","gameCode":…,"small_blind":<int>,"playerName":…}
wire::Json newBlinds(const std::string &gameCode, int smallBlind, const std::string &playerName);

} // namespace clock_messages
