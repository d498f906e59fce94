#pragma once

#include <QAbstractSocket>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QThread>
#include <QUrl>
#include <QWebSocketProtocol>

#include <functional>
#include <memory>
#include <unordered_map>

class LinkSocket;

// The link's sockets, read on a thread of their own: however fast a server sends and however busy
// the machine, reading, decrypting and cutting frames never takes the window's time.
//
// Threads. The reader, every LinkSocket and the queue the frames go to belong to the thread that
// made the reader (the UI thread); the QWebSockets and the Worker that holds them belong to the
// reading thread. What crosses: the reading thread hands the events of its sockets (opened, a frame,
// an error, the end) to the UI thread as one list under one lock (Shared), with a queued call to
// tell them; the UI thread hands opening, sending, closing and freeing a socket to the reading thread
// as queued calls, and the counts of what waits (the bound, the queue's frames, the frames to send,
// the sockets no longer heard) under the same lock. No handler runs under the lock.
//
// Order. The events come back to the UI thread as one list, in the order they happened on the
// sockets, and are told there by each socket's LinkSocket, up to kEventsPerPass a pass of the event
// loop. A held socket's first frame stops the telling (its events and everything behind them wait)
// until the socket is let go, stops being heard or is freed; each of these resumes the telling.
//
// Bound. The reader alone bounds what waits: the frames read and not yet told, and those told and
// still queued (the queue tells how many with setQueued), together never go over the bound
// (kMaxFrames frames, kMaxFrameBytes of their text; a frame always fits when nothing waits). At the
// bound the reading thread waits inside the socket's frame signal until there is room, so the socket
// reads no more than its buffers (kReadBufferBytes each) and TCP holds the server back. Nothing read
// is dropped for it, and sending goes on: a frame to send is queued on the reading thread and then
// wakes it; it takes what the socket already holds, past the bound by at most kPastBoundBytes and
// kPastBoundFrames, gets back to its event loop, sends, and waits again at the bound.
//
// End. A socket closed, aborted or freed is no longer heard: its frames not yet told are dropped
// and a reading thread waiting on one of its frames lets go at once. stop() (the destructor at the
// latest, the link at the application's end) wakes the reading thread, drops whatever waits, ends
// every socket and the thread; nothing is read or sent afterwards.
class SocketReader : public QObject
{
    Q_OBJECT
public:
    // What a socket reads from the network ahead of its frames being taken: a whole frame of the
    // largest size the link takes (the socket needs it whole), and a little more.
    static constexpr qint64 kReadBufferBytes = 1024 * 1024 + 64 * 1024;
    // The most frames that wait, and the most text they hold (in memory, two bytes a character):
    // twice the longest burst a game sends, and room for thirty-two frames of the largest size.
    static constexpr qsizetype kMaxFrames = 100'000;
    static constexpr qint64 kMaxFrameBytes = qint64(64) * 1024 * 1024;
    // While frames to send wait, the most text the reading takes past the bound (in memory, two
    // bytes a character): what the socket holds already when the reading is let past it, its read
    // buffer and the frame it has begun (no larger than the buffer).
    // And the most frames: a buffer of frames shorter than 20 characters holds more, and those wait,
    // and the frames to send with them, until there is room.
    static constexpr qint64 kPastBoundBytes = 2 * (2 * kReadBufferBytes);
    static constexpr qsizetype kPastBoundFrames = 50'000;
    // The most events told in one pass of the event loop.
    static constexpr int kEventsPerPass = 1024;

    explicit SocketReader(QObject *parent = nullptr);
    ~SocketReader() override;

    // A socket, not open yet, owned by `parent`. One made once the reader has stopped never opens.
    LinkSocket *createSocket(QObject *parent);

    // A smaller bound (what happens at the bound is tested with one).
    void setBounds(qsizetype maxFrames, qint64 maxBytes);
    // What waits in the queue the frames go to; told by the queue whenever it changes.
    void setQueued(qsizetype frames, qint64 bytes);
    // Frames read and not told yet.
    qsizetype framesIncoming() const;
    // Sockets that live on the reading thread (an ended socket lives until its LinkSocket goes).
    int socketsAlive() const;
    // Whether the reading thread waits for room: a socket has read a frame that does not fit.
    bool waitingForRoom() const;
    // Told after each pass with whether events still wait to be told.
    void setIncomingListener(std::function<void(bool waiting)> listener) { m_incomingListener = std::move(listener); }

    // Ends every socket and the reading thread; nothing is read or sent afterwards. Called by the
    // destructor at the latest.
    void stop();
    bool stopped() const { return m_stopped; }

    struct Shared;
    class Worker;

private:
    friend class LinkSocket;
    void tell();
    // Telling stopped at a held socket's frame: a pass goes on once that may have changed.
    void resumeTelling();
    void forget(quint64 tag);

    std::shared_ptr<Shared> m_shared;
    QThread m_thread;
    Worker *m_worker = nullptr;
    bool m_stopped = false;
    quint64 m_nextTag = 0;
    std::unordered_map<quint64, QPointer<LinkSocket>> m_sockets;
    std::function<void(bool)> m_incomingListener;
};

// One socket of the link as the thread that made it sees it: its state as far as its events have
// been told, and the signals of a web socket, in the order the socket raised them. The socket
// itself lives on the reading thread and goes when this object goes.
class LinkSocket : public QObject
{
    Q_OBJECT
public:
    ~LinkSocket() override;

    void setMaxAllowedIncomingFrameSize(quint64 bytes) { m_maxFrameBytes = bytes; }
    void setMaxAllowedIncomingMessageSize(quint64 bytes) { m_maxMessageBytes = bytes; }
    void setSslConfiguration(const QSslConfiguration &configuration) { m_ssl = configuration; }
    void open(const QUrl &url);
    // Hands the frame to the socket; the characters handed on, or -1 when the socket is not open.
    qint64 sendTextMessage(const QString &message);
    // Closing and aborting end the frames heard from the socket at once.
    void close();
    void abort();
    // While held, what the socket has read waits, and everything read after it (of any socket)
    // waits behind it, until it is let go.
    void setHeld(bool held);

    QAbstractSocket::SocketState state() const { return m_state; }
    QAbstractSocket::SocketError error() const { return m_error; }
    QString errorString() const { return m_errorString; }
    QWebSocketProtocol::CloseCode closeCode() const { return m_closeCode; }
    QString closeReason() const { return m_closeReason; }

signals:
    void connected();
    void disconnected();
    void errorOccurred(QAbstractSocket::SocketError error);
    void textMessageReceived(const QString &message);

private:
    friend class SocketReader;
    LinkSocket(SocketReader *reader, quint64 tag, QObject *parent);
    // Stops the frames that have not been read yet.
    void stopHearing();

    QPointer<SocketReader> m_reader;
    quint64 m_tag;
    bool m_held = false;
    quint64 m_maxFrameBytes = 0;
    quint64 m_maxMessageBytes = 0;
    QSslConfiguration m_ssl;
    QAbstractSocket::SocketState m_state = QAbstractSocket::UnconnectedState;
    QAbstractSocket::SocketError m_error = QAbstractSocket::UnknownSocketError;
    QString m_errorString;
    QWebSocketProtocol::CloseCode m_closeCode = QWebSocketProtocol::CloseCodeNormal;
    QString m_closeReason;
};
