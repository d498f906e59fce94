#include "public/service_reply.h"

#include "platform/clock.h"

#include <QCoroNetworkReply>
#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace ServiceReply {

namespace {

// What the network layer may hold for us between two reads: the reply stops reading from the
// socket when this much waits unread.
constexpr qint64 kReadChunk = 64 * 1024;

} // namespace

bool isTransportError(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QCoro::Task<Read> read(QNetworkReply *reply, Clock &clock)
{
    Read out;
    // Aborted from the event loop, not from inside the signal that decided it.
    const auto stop = [reply, &out](Outcome why) {
        if (out.outcome != Outcome::Finished)
            return;
        out.outcome = why;
        out.body.clear();
        out.body.squeeze();
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    const auto drain = [reply, &out, stop] {
        // An aborted reply is closed: nothing more to read.
        if (out.outcome != Outcome::Finished || !reply->isOpen())
            return;
        out.body += reply->read(kMaxBytes + 1 - out.body.size());
        if (out.body.size() > kMaxBytes)
            stop(Outcome::TooLarge);
    };
    reply->setReadBufferSize(kReadChunk);
    // The handlers point into this frame: they go before it does.
    const QMetaObject::Connection reading = QObject::connect(reply, &QNetworkReply::readyRead, reply, drain);
    const QMetaObject::Connection announcing =
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, stop] {
            const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
            if (announced.isValid() && announced.toLongLong() > kMaxBytes)
                stop(Outcome::TooLarge);
        });

    std::unique_ptr<Timer> deadline = clock.createTimer();
    deadline->setSingleShot(true);
    QObject::connect(deadline.get(), &Timer::timeout, reply, [stop] { stop(Outcome::TimedOut); });
    deadline->start(kDeadlineMs);

    co_await qCoro(reply).waitForFinished();
    deadline->stop();
    drain();
    QObject::disconnect(reading);
    QObject::disconnect(announcing);
    co_return out;
}

} // namespace ServiceReply
