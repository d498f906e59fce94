#include "outgoing.h"

namespace outgoing {

wire::Json joinGame(const std::string &gameCode, const std::string &playerName, bool reconnect,
                    const std::optional<std::string> &username)
{
    wire::Json m;
    m["type"] = "join_game";
    m["gameCode"] = gameCode;
    m["playerName"] = playerName;
    m["reconnect"] = reconnect;
    if (username)
        m["username"] = *username;
    return m;
}

wire::Json ping()
{
    wire::Json m;
    m["type"] = "ping";
    return m;
}

} // namespace outgoing
