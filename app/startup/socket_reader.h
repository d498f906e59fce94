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
// What the sockets hear (their opening, their frames, their errors and their end) comes back to
// the thread that made the reader as one list, in the order it happened on the sockets, and is
// told there by each socket's LinkSocket, up to kEventsPerPass events a pass of the event loop.
//
// What waits is bounded with the link's queue: the frames read and not yet told, and those told
// and still queued (setQueued) together never go over the queue's bound. At the bound the reading
// thread stops taking frames until the queue has room again, so that a socket reads no more than
// its small buffer (kReadBufferBytes) and the server's sending waits (TCP holds it back). Nothing
// read is dropped for it, and sending goes on.
class SocketReader : public QObject
{
    Q_OBJECT
public:
    // What a socket reads from the network ahead of its frames being taken: a whole frame of the
    // largest size the link takes (the socket needs it whole), and a little more.
    static constexpr qint64 kReadBufferBytes = 1024 * 1024 + 64 * 1024;
    // While a frame to send waits behind the reading, what waits may go over the queue's bound by
    // at most this (frames read, as the queue counts them): the socket's buffer, read to its end so
    // that the frame can go out (only a buffer of frames shorter than 22 characters holds more).
    static constexpr qsizetype kOverflowFrames = 50'000;
    static constexpr qint64 kOverflowBytes = 2 * kReadBufferBytes;
    // The most events told in one pass of the event loop.
    static constexpr int kEventsPerPass = 1024;

    explicit SocketReader(QObject *parent = nullptr);
    ~SocketReader() override;

    // A socket, not open yet, owned by `parent`. One made once the reader has stopped never opens.
    LinkSocket *createSocket(QObject *parent);

    // What waits in the queue the frames go to, and its bounds; told by the queue whenever it changes.
    void setQueued(qsizetype frames, qint64 bytes, qsizetype maxFrames, qint64 maxBytes);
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
