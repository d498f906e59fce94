#pragma once

#include "game_server_double.h"

#include <QList>

// What the game-server double knows of the public lobby: it answers "list_public_tables" with the
// scripted "public_tables" and a seat request ("public_auto_join", "public_bot_duel") with an
// assignment, an assignment with an empty game code, or nothing (a late answer is sent by hand).
class PublicLobbyScript
{
public:
    using Json = GameServerDouble::Json;
    enum class SeatAnswer { assign, emptyCode, nothing };

    explicit PublicLobbyScript(GameServerDouble &server);

    // The "tables" list of every "public_tables" answer.
    Json tables = Json::array();
    SeatAnswer seatAnswer = SeatAnswer::assign;
    // The fields of the assignment after "type" (the game code, seat, blinds, buy-in, size, faces).
    Json assignment = {{"gameCode", "PUB1"}, {"seatNr", 3},    {"smallBlind", 25},  {"bigBlind", 50},
                       {"buyIn", 2500},      {"maxSeats", 10}, {"withFaces", false}};

    // A table entry as the server lists it.
    static Json table(const std::string &gameCode, int smallBlind, int humanCount, int maxSeats = 10, int seatsOpen = 5,
                      bool live = false, int botCount = 0);
    // Sends the assignment now (a late answer), to the newest connection.
    void sendAssignment();

    // The seat requests received, in order.
    QList<Json> seatRequests() const;
    int listRequests() const;

private:
    GameServerDouble &m_server;
};
