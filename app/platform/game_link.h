#pragma once

#include <QObject>
#include <QString>

// The one link to the game server, as every part of the library below the start-up code sees it.
// The real link is WebSocketManager; tests hand screens a fake.
class GameLink : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Hands one text frame to the link; true when it went to an open link, false when it was
    // dropped (the link is down). Nothing is queued or retried.
    virtual bool sendData(const QString &frame) = 0;
    // Whether the link is open now.
    virtual bool isConnected() const = 0;

    // Leaving a game closes and reopens the link itself: while manual reconnect is on, a link that
    // closes stays down until it is opened on request. A link without these controls ignores them.
    virtual void setManualReconnect(bool manualOnly) { (void)manualOnly; }
    // Opens the link unless it is up or an open is under way; returns at once.
    virtual void establishConnection() {}
    // Closes the link; it does not reopen by itself from this close.
    virtual void closeConnection() {}

signals:
    // The link came up (true) or went down (false).
    void connectionStateChanged(bool connected);
};
