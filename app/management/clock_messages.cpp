/*
 * Builds the new-blinds game action as a JSON object, with the small blind as an integer and the
 * game code and player name as strings.
 */
#include "clock_messages.h"

namespace clock_messages {

wire::Json newBlinds(const std::string &gameCode, int smallBlind, const std::string &playerName)
{
    wire::Json m;
    m["type"] = "game_action";
    m["subtype"] = "new_blinds";
    m["gameCode"] = gameCode;
    m["small_blind"] = smallBlind;
    m["playerName"] = playerName;
    return m;
}

} // namespace clock_messages
