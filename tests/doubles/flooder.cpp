/*
 * Keeps every connected socket of a GameServerDouble stocked with frames until about a megabyte
 * waits to go out on it. pump refills on three triggers: a new client, a 1 ms timer, and each
 * socket's bytesWritten, so writing resumes as soon as the network takes data. Frame indices come
 * from m_sent and rise by one per frame across all connections.
 */
#include "flooder.h"

#include "game_server_double.h"
#include "wire/wire_json.h"

#include <QSslSocket>
#include <QWebSocket>

Flooder::Flooder(GameServerDouble &server, Frame frame, QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_frame(std::move(frame))
{
    QObject::connect(&m_server, &GameServerDouble::clientConnected, this, [this] { pump(); });
    m_timer.setInterval(1);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { pump(); });
    m_timer.start();
    pump();
}

QString Flooder::smallFrame(quint64 i)
{
    // Only the pot varies: it is 30 + i, so frame 0 carries 30 and frame 5 carries 35.
    return QStringLiteral(R"({"type":"new_round","subtype":"preflop","currentDealerSeatNr":5,"smallBlindSeatNr":1,)"
                          R"("smallBlind":10,"bigBlindSeatNr":3,"bigBlind":20,"currentTurnseatNr":5,)"
                          R"("currentBetSize":20,"potsize":%1,"playersTotal":3})")
        .arg(30 + i);
}

QString Flooder::largeFrame(quint64)
{
    // Built once and shared by every call. With a head of H characters the pad is kMaxFrameBytes −
    // H − 16, and the closing quote and brace add 2, so the frame is 14 characters under
    // kMaxFrameBytes whatever H is.
    static const QString frame = [] {
        const QString head =
            QStringLiteral(R"({"type":"player_taken_seat","seat_nr":5,"playerName":"Cy","buyinchips":500,"pad":")");
        return head + QString(int(Wire::kMaxFrameBytes) - int(head.size()) - 16, QLatin1Char('p'))
               + QStringLiteral("\"}");
    }();
    return frame;
}

void Flooder::pump()
{
    for (QWebSocket *socket : m_server.findChildren<QWebSocket *>()) {
        if (socket->state() != QAbstractSocket::ConnectedState)
            continue;
        // Each socket is hooked only once; entries turn null when their socket is deleted.
        if (!m_hooked.contains(socket)) {
            m_hooked.append(socket);
            QObject::connect(socket, &QWebSocket::bytesWritten, this, [this] { pump(); });
        }
        QSslSocket *tls = nullptr;
        // The TLS socket under this web socket is found by equal local and peer ports; with none
        // found, only the web socket's own queue counts.
        for (QSslSocket *candidate : m_server.findChildren<QSslSocket *>())
            if (candidate->localPort() == socket->localPort() && candidate->peerPort() == socket->peerPort())
                tls = candidate;
        const auto waiting = [socket, tls] {
            return socket->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
        };
        // Adds frames while less than 1 MiB (1048576 bytes) waits, so the queue stops just past
        // that mark.
        while (waiting() < 1024 * 1024)
            socket->sendTextMessage(m_frame(m_sent++));
    }
}
