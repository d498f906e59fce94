/*
 * Registers an observer on the server double that sees every message it receives, learns seats
 * from "join_game", and relays "public_cam" frames through the server's sendTo to the other
 * connections at the sender's game code. Each send that sendTo accepts is logged in m_relayed, in
 * the order of the seats map, by connection number.
 */
#include "public_cam_relay.h"

PublicCamRelay::PublicCamRelay(GameServerDouble &server, QObject *parent)
    : QObject(parent)
    , m_server(server)
{
    server.addObserver([this](int connection, const Json &message) { onMessage(connection, message); });
}

void PublicCamRelay::seat(int connection, const QString &gameCode, const QString &playerName)
{
    m_seats[connection] = Seat{gameCode, playerName};
}

void PublicCamRelay::onMessage(int connection, const Json &message)
{
    const std::string type = message.value("type", std::string());
    // A "join_game" without a code or a name is ignored; a second join from the same connection
    // replaces its seat.
    if (type == "join_game") {
        const std::string code = message.value("gameCode", std::string());
        const std::string name = message.value("playerName", std::string());
        if (!code.empty() && !name.empty())
            seat(connection, QString::fromStdString(code), QString::fromStdString(name));
        return;
    }
    if (type != "public_cam")
        return;
    const auto sender = m_seats.find(connection);
    if (sender == m_seats.end())
        return;
    Json out = message;
    // "from" always comes from the sender's seat, overwriting any "from" the client put in.
    out["from"] = sender->second.playerName.toStdString();
    const std::string action = message.value("action", std::string());
    const bool toAll = action == "hello" || action == "bye";
    // A "to" that is missing or not a string reads as empty, so such a signal is dropped.
    const std::string to = message.contains("to") && message["to"].is_string() ? message["to"].get<std::string>() : "";
    if (!toAll && (action != "signal" || to.empty()))
        return;
    for (const auto &[index, seat] : m_seats) {
        // Never echoes back to the sender, and never crosses to another game code.
        if (index == connection || seat.gameCode != sender->second.gameCode)
            continue;
        if (!toAll && seat.playerName.toStdString() != to)
            continue;
        // A frame that sendTo refuses is not logged as relayed.
        if (m_server.sendTo(index, out))
            m_relayed.append(Relayed{index, out});
    }
}
