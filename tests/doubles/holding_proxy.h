#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

// A TCP relay on 127.0.0.1 in front of the game-server double. It passes connections through
// unchanged (TLS included), or holds new ones silent until they are released: an open that stays
// in flight for as long as a test needs, as a slow network makes it.
class HoldingProxy : public QObject
{
    Q_OBJECT
public:
    explicit HoldingProxy(quint16 targetPort, QObject *parent = nullptr);
    ~HoldingProxy() override;

    bool listen();
    QUrl url() const;

    // While set, connections that arrive are accepted and held without an answer.
    void holdNew(bool hold) { m_holdNew = hold; }
    // Passes every held connection through to the target; gives how many it passed (a held
    // connection the client gave up is not).
    int releaseHeld();
    // Connections held now (a held connection the client gave up is no longer counted).
    int held() const;
    // Connections that releaseHeld passed through whose client is still connected.
    int releasedConnected() const;
    int accepted() const { return m_accepted; }

private:
    void relay(QTcpSocket *client);

    QTcpServer *m_server;
    quint16 m_targetPort;
    bool m_holdNew = false;
    int m_accepted = 0;
    QList<QPointer<QTcpSocket>> m_held;
    QList<QPointer<QTcpSocket>> m_released;
};
