/*
 * Registers responders on the server double for the table list and both seat requests. The
 * responders read the public fields when each request comes, so a test may change tables,
 * seatAnswer or assignment between requests. The query methods read the server's log of received
 * messages.
 */
#include "public_lobby_script.h"

PublicLobbyScript::PublicLobbyScript(GameServerDouble &server)
    : m_server(server)
{
    m_server.onType("list_public_tables", [this](const Json &) -> std::vector<Json> {
        return {Json{{"type", "public_tables"}, {"tables", tables}}};
    });
    // One responder serves both seat request types alike.
    const auto seat = [this](const Json &) -> std::vector<Json> {
        if (seatAnswer == SeatAnswer::nothing)
            return {};
        Json answer{{"type", "public_join_assigned"}};
        // Every assignment field is copied after "type", so the answer carries whatever the test
        // put in `assignment`.
        for (const auto &[key, value] : assignment.items())
            answer[key] = value;
        // emptyCode keeps all the other fields and blanks only the game code.
        if (seatAnswer == SeatAnswer::emptyCode)
            answer["gameCode"] = "";
        return {answer};
    };
    m_server.onType("public_auto_join", seat);
    m_server.onType("public_bot_duel", seat);
}

PublicLobbyScript::Json PublicLobbyScript::table(const std::string &gameCode, int smallBlind, int humanCount,
                                                 int maxSeats, int seatsOpen, bool live, int botCount)
{
    // Derived fields: table("A", 25, 2) gives bigBlind 50, maxSeats 10, seatsOpen 5, seatsTaken 5,
    // withFaces false (only six seats show faces) and running true because humanCount is above
    // zero.
    return Json{{"humanCount", humanCount},
                {"gameCode", gameCode},
                {"smallBlind", smallBlind},
                {"bigBlind", smallBlind * 2},
                {"maxSeats", maxSeats},
                {"withFaces", maxSeats == 6},
                {"seatsTaken", maxSeats - seatsOpen},
                {"seatsOpen", seatsOpen},
                {"botCount", botCount},
                {"live", live},
                {"running", humanCount > 0}};
}

void PublicLobbyScript::sendAssignment()
{
    Json answer{{"type", "public_join_assigned"}};
    for (const auto &[key, value] : assignment.items())
        answer[key] = value;
    // Ignores seatAnswer: the full assignment goes out even while the scripted answer is nothing
    // or emptyCode.
    m_server.send(answer);
}

QList<PublicLobbyScript::Json> PublicLobbyScript::seatRequests() const
{
    QList<Json> found;
    for (const auto &r : m_server.received()) {
        // A received message that is not an object counts as having no type.
        const std::string type = r.message.is_object() ? r.message.value("type", "") : "";
        if (type == "public_auto_join" || type == "public_bot_duel")
            found.append(r.message);
    }
    return found;
}

int PublicLobbyScript::listRequests() const
{
    return static_cast<int>(m_server.receivedOfType("list_public_tables").size());
}
