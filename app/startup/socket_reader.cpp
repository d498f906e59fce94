#include "startup/socket_reader.h"

#include <QMetaObject>
#include <QWebSocket>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <unordered_set>
#include <utility>
#include <vector>

// What the reading thread and the thread that made the reader share; every field but `owner` and
// `alive` under `mutex`.
struct SocketReader::Shared
{
    enum class Kind {
        connected,
        disconnected,
        error,
        frame,
    };
    struct Event
    {
        Kind kind = Kind::frame;
        quint64 tag = 0;
        // The frame, the close reason or the error's text.
        QString text;
        // The close code or the socket error.
        int code = 0;
        // What a frame counts against the bound (two bytes a character, as the queue counts it).
        qint64 bytes = 0;
    };

    explicit Shared(SocketReader *owner)
        : owner(owner)
    {}

    // On the reading thread: an event of a socket other than a frame.
    void push(Event event)
    {
        bool post = false;
        {
            std::lock_guard lock(mutex);
            if (stopping)
                return;
            events.push_back(std::move(event));
            post = !std::exchange(tellPosted, true);
        }
        if (post)
            postTell();
    }

    // On the reading thread, inside the socket's frame signal: takes the frame once it fits beside
    // what waits, or, while frames to send wait, past the bound within kPastBoundBytes (the thread
    // must get back to its event loop to send them). Until then the thread waits here. A frame of a
    // socket no longer heard, or read after the reader stopped, is dropped.
    void frameRead(quint64 tag, const QString &frame);

    // Whether a frame of `bytes` fits beside what waits with `slack` frames to spare. A frame always
    // fits when nothing waits.
    bool fitsLocked(qint64 bytes, qsizetype slack) const
    {
        const qsizetype frames = queuedFrames + incomingFrames + (tellingBytes > 0 ? 1 : 0);
        const qint64 total = queuedBytes + incomingBytes + tellingBytes;
        return frames == 0 || (frames + std::max<qsizetype>(1, slack) <= maxFrames && total + bytes <= maxBytes);
    }

    void wakeIfRoomLocked()
    {
        // A reader that waits is woken once a few frames fit, not for every frame handed on.
        if (readerWaiting && fitsLocked(waitingBytes, std::clamp<qsizetype>(maxFrames / 8, 1, 256)))
            room.notify_all();
    }

    void postTell()
    {
        SocketReader *reader = owner;
        QMetaObject::invokeMethod(
            reader, [reader] { reader->tell(); }, Qt::QueuedConnection);
    }

    SocketReader *const owner;
    std::atomic<int> alive{0};

    std::mutex mutex;
    std::condition_variable room;
    std::deque<Event> events;
    bool tellPosted = false;
    bool stopping = false;
    std::unordered_set<quint64> ignored;
    // Frames handed to the reading thread to send and not sent yet (their sending is queued there).
    int sendsPending = 0;
    // The frames taken past the bound, and their text, since what waits was last within it.
    qsizetype pastBoundFrames = 0;
    qint64 pastBoundBytes = 0;
    // A pass of telling stopped at a frame of a held socket.
    bool tellBlocked = false;
    qsizetype incomingFrames = 0;
    qint64 incomingBytes = 0;
    // The frame being told now: no longer incoming, and perhaps not queued yet.
    qint64 tellingBytes = 0;
    qsizetype queuedFrames = 0;
    qint64 queuedBytes = 0;
    qsizetype maxFrames = kMaxFrames;
    qint64 maxBytes = kMaxFrameBytes;
    bool readerWaiting = false;
    qint64 waitingBytes = 0;
};

// The sockets themselves, on the reading thread.
class SocketReader::Worker : public QObject
{
public:
    explicit Worker(std::shared_ptr<Shared> shared)
        : m_shared(std::move(shared))
    {}

    ~Worker() override
    {
        for (auto &[tag, socket] : m_sockets) {
            QObject::disconnect(socket, nullptr, this, nullptr);
            socket->abort();
            delete socket;
            --m_shared->alive;
        }
    }

    void open(quint64 tag, const QUrl &url, const QSslConfiguration &ssl, quint64 maxFrameBytes,
              quint64 maxMessageBytes)
    {
        auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        m_sockets[tag] = socket;
        ++m_shared->alive;
        socket->setMaxAllowedIncomingFrameSize(maxFrameBytes);
        socket->setMaxAllowedIncomingMessageSize(maxMessageBytes);
        socket->setSslConfiguration(ssl);
        // What the socket takes from the network beyond the frames that wait.
        socket->setReadBufferSize(kReadBufferBytes);
        Shared *shared = m_shared.get();
        QObject::connect(socket, &QWebSocket::connected, this, [shared, tag] {
            shared->push({Shared::Kind::connected, tag, {}, 0, 0});
        });
        QObject::connect(socket, &QWebSocket::disconnected, this, [shared, tag, socket] {
            shared->push({Shared::Kind::disconnected, tag, socket->closeReason(), int(socket->closeCode()), 0});
        });
        QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                         [shared, tag, socket](QAbstractSocket::SocketError error) {
                             shared->push({Shared::Kind::error, tag, socket->errorString(), int(error), 0});
                         });
        QObject::connect(socket, &QWebSocket::textMessageReceived, this,
                         [shared, tag](const QString &frame) { shared->frameRead(tag, frame); });
        socket->open(url);
    }

    void send(quint64 tag, const QString &frame)
    {
        // Written through to the network at once: the reading may wait again right after this
        // call, before the socket's own flush would have run.
        if (QWebSocket *socket = find(tag)) {
            socket->sendTextMessage(frame);
            socket->flush();
        }
        std::lock_guard lock(m_shared->mutex);
        --m_shared->sendsPending;
    }

    void close(quint64 tag)
    {
        if (QWebSocket *socket = find(tag))
            socket->close();
    }

    void abort(quint64 tag)
    {
        if (QWebSocket *socket = find(tag))
            socket->abort();
    }

    void release(quint64 tag)
    {
        const auto it = m_sockets.find(tag);
        if (it != m_sockets.end()) {
            QWebSocket *socket = it->second;
            m_sockets.erase(it);
            QObject::disconnect(socket, nullptr, this, nullptr);
            socket->abort();
            socket->deleteLater();
            --m_shared->alive;
        }
        // Nothing of the socket is read any more.
        std::lock_guard lock(m_shared->mutex);
        m_shared->ignored.erase(tag);
    }

private:
    QWebSocket *find(quint64 tag) const
    {
        const auto it = m_sockets.find(tag);
        return it == m_sockets.end() ? nullptr : it->second;
    }

    std::shared_ptr<Shared> m_shared;
    std::unordered_map<quint64, QWebSocket *> m_sockets;
};

void SocketReader::Shared::frameRead(quint64 tag, const QString &frame)
{
    const qint64 bytes = qint64(frame.size()) * qint64(sizeof(QChar));
    bool post = false;
    {
        std::unique_lock lock(mutex);
        for (;;) {
            if (stopping || ignored.count(tag) != 0)
                return;
            if (fitsLocked(bytes, 1)) {
                // Within the bound again: nothing waits past it.
                pastBoundFrames = 0;
                pastBoundBytes = 0;
                break;
            }
            if (sendsPending > 0 && pastBoundFrames < kPastBoundFrames && pastBoundBytes + bytes <= kPastBoundBytes) {
                ++pastBoundFrames;
                pastBoundBytes += bytes;
                break;
            }
            readerWaiting = true;
            waitingBytes = bytes;
            room.wait(lock);
            readerWaiting = false;
        }
        ++incomingFrames;
        incomingBytes += bytes;
        events.push_back(Event{Kind::frame, tag, frame, 0, bytes});
        post = !std::exchange(tellPosted, true);
    }
    if (post)
        postTell();
}

SocketReader::SocketReader(QObject *parent)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>(this))
    , m_worker(new Worker(m_shared))
{
    m_thread.setObjectName(QStringLiteral("link reader"));
    m_worker->moveToThread(&m_thread);
    // The worker, and with it every socket, goes on the reading thread when the thread ends.
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

SocketReader::~SocketReader()
{
    stop();
}

void SocketReader::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stopping = true;
        m_shared->room.notify_all();
    }
    m_thread.quit();
    m_thread.wait();
    m_worker = nullptr;
}

LinkSocket *SocketReader::createSocket(QObject *parent)
{
    const quint64 tag = ++m_nextTag;
    auto *socket = new LinkSocket(this, tag, parent);
    m_sockets[tag] = socket;
    return socket;
}

void SocketReader::setBounds(qsizetype maxFrames, qint64 maxBytes)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->maxFrames = maxFrames;
    m_shared->maxBytes = maxBytes;
    m_shared->wakeIfRoomLocked();
}

void SocketReader::setQueued(qsizetype frames, qint64 bytes)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->queuedFrames = frames;
    m_shared->queuedBytes = bytes;
    m_shared->wakeIfRoomLocked();
}

void SocketReader::resumeTelling()
{
    if (m_stopped)
        return;
    {
        std::lock_guard lock(m_shared->mutex);
        if (!m_shared->tellBlocked)
            return;
        m_shared->tellBlocked = false;
        // The blocked pass left tellPosted set: this is the pass it waited for.
        m_shared->tellPosted = true;
    }
    m_shared->postTell();
}

qsizetype SocketReader::framesIncoming() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->incomingFrames;
}

int SocketReader::socketsAlive() const
{
    return m_shared->alive.load();
}

bool SocketReader::waitingForRoom() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->readerWaiting;
}

void SocketReader::tell()
{
    std::deque<Shared::Event> batch;
    {
        std::lock_guard lock(m_shared->mutex);
        const std::size_t n = std::min<std::size_t>(m_shared->events.size(), std::size_t(kEventsPerPass));
        for (std::size_t i = 0; i < n; ++i) {
            batch.push_back(std::move(m_shared->events.front()));
            m_shared->events.pop_front();
        }
    }
    QPointer<SocketReader> self(this);
    bool blocked = false;
    while (!batch.empty()) {
        Shared::Event &event = batch.front();
        const auto it = m_sockets.find(event.tag);
        LinkSocket *socket = it == m_sockets.end() ? nullptr : it->second.data();
        if (event.kind == Shared::Kind::frame) {
            // Only what is read from a socket still heard is told; a held socket's frame stops the
            // telling, and the rest of the list waits behind it, in order. (The reading took the
            // frame only when it fitted: the queue has room for it.)
            std::lock_guard lock(m_shared->mutex);
            const bool heard = socket && m_shared->ignored.count(event.tag) == 0;
            if (heard && socket->m_held) {
                blocked = true;
                break;
            }
            --m_shared->incomingFrames;
            m_shared->incomingBytes -= event.bytes;
            m_shared->tellingBytes = heard ? std::max<qint64>(1, event.bytes) : 0;
            if (!heard)
                socket = nullptr;
        }
        const Shared::Event told = std::move(event);
        batch.pop_front();
        if (!socket)
            continue;
        switch (told.kind) {
        case Shared::Kind::connected:
            socket->m_state = QAbstractSocket::ConnectedState;
            emit socket->connected();
            break;
        case Shared::Kind::error:
            socket->m_error = QAbstractSocket::SocketError(told.code);
            socket->m_errorString = told.text;
            emit socket->errorOccurred(socket->m_error);
            break;
        case Shared::Kind::disconnected:
            socket->m_state = QAbstractSocket::UnconnectedState;
            socket->m_closeCode = QWebSocketProtocol::CloseCode(told.code);
            socket->m_closeReason = told.text;
            emit socket->disconnected();
            break;
        case Shared::Kind::frame:
            emit socket->textMessageReceived(told.text);
            break;
        }
        // A handler may have ended the whole link.
        if (!self)
            return;
        if (told.kind == Shared::Kind::frame) {
            // The frame is counted in the queue by now (or was not taken).
            std::lock_guard lock(m_shared->mutex);
            m_shared->tellingBytes = 0;
            m_shared->wakeIfRoomLocked();
        }
    }
    bool more = false;
    {
        std::lock_guard lock(m_shared->mutex);
        // What was not told goes back to the front, in its order.
        while (!batch.empty()) {
            m_shared->events.push_front(std::move(batch.back()));
            batch.pop_back();
        }
        more = !m_shared->events.empty();
        m_shared->tellBlocked = blocked;
        // Whoever finds the list empty next posts the next pass; a pass stopped at a held socket is
        // posted again by resumeTelling; otherwise this pass posts the next.
        m_shared->tellPosted = more;
        m_shared->wakeIfRoomLocked();
    }
    if (more && !blocked)
        m_shared->postTell();
    if (m_incomingListener)
        m_incomingListener(more);
}

void SocketReader::forget(quint64 tag)
{
    m_sockets.erase(tag);
    if (m_stopped)
        return;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->ignored.insert(tag);
        m_shared->room.notify_all();
    }
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker, tag] { worker->release(tag); }, Qt::QueuedConnection);
    // Telling may have stopped at a frame of this socket, held until the end.
    resumeTelling();
}

LinkSocket::LinkSocket(SocketReader *reader, quint64 tag, QObject *parent)
    : QObject(parent)
    , m_reader(reader)
    , m_tag(tag)
{}

LinkSocket::~LinkSocket()
{
    if (m_reader)
        m_reader->forget(m_tag);
}

void LinkSocket::open(const QUrl &url)
{
    m_state = QAbstractSocket::ConnectingState;
    if (!m_reader || m_reader->stopped())
        return;
    SocketReader::Worker *worker = m_reader->m_worker;
    QMetaObject::invokeMethod(
        worker,
        [worker, tag = m_tag, url, ssl = m_ssl, frameBytes = m_maxFrameBytes, messageBytes = m_maxMessageBytes] {
            worker->open(tag, url, ssl, frameBytes, messageBytes);
        },
        Qt::QueuedConnection);
}

qint64 LinkSocket::sendTextMessage(const QString &message)
{
    if (m_state != QAbstractSocket::ConnectedState || !m_reader || m_reader->stopped())
        return -1;
    // The sending is queued on the reading thread first, and only then is a reading thread that
    // waits for room let past the bound: the first time it gets back to its event loop, the frame
    // goes out (queued calls run before the sockets are read again), so what it takes past the
    // bound is what the socket holds already, never a further read of the network.
    SocketReader::Worker *worker = m_reader->m_worker;
    QMetaObject::invokeMethod(
        worker, [worker, tag = m_tag, message] { worker->send(tag, message); }, Qt::QueuedConnection);
    {
        std::lock_guard lock(m_reader->m_shared->mutex);
        ++m_reader->m_shared->sendsPending;
        m_reader->m_shared->room.notify_all();
    }
    return message.size();
}

void LinkSocket::setHeld(bool held)
{
    m_held = held;
    if (!held && m_reader)
        m_reader->resumeTelling();
}

void LinkSocket::stopHearing()
{
    if (!m_reader || m_reader->stopped())
        return;
    {
        std::lock_guard lock(m_reader->m_shared->mutex);
        m_reader->m_shared->ignored.insert(m_tag);
        m_reader->m_shared->room.notify_all();
    }
    // Telling may have stopped at a frame of this socket: its frames are dropped now.
    m_reader->resumeTelling();
}

void LinkSocket::close()
{
    if (m_state == QAbstractSocket::UnconnectedState)
        return;
    m_state = QAbstractSocket::ClosingState;
    stopHearing();
    if (!m_reader || m_reader->stopped())
        return;
    SocketReader::Worker *worker = m_reader->m_worker;
    QMetaObject::invokeMethod(
        worker, [worker, tag = m_tag] { worker->close(tag); }, Qt::QueuedConnection);
}

void LinkSocket::abort()
{
    m_state = QAbstractSocket::UnconnectedState;
    stopHearing();
    if (!m_reader || m_reader->stopped())
        return;
    SocketReader::Worker *worker = m_reader->m_worker;
    QMetaObject::invokeMethod(
        worker, [worker, tag = m_tag] { worker->abort(tag); }, Qt::QueuedConnection);
}
