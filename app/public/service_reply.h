#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkReply>
#include <QObject>

class Clock;
class QString;

// Reading a reply of the account service or the sign-in service. Neither is trusted to end its
// reply in time or to keep it small: a request gets a fixed time from start to end, and a reply
// that grows past a fixed size is cut off as it arrives.
namespace ServiceReply {

// Connect, send and read together. A deadline that started over whenever a byte moved would let a
// service that trickles its reply hold a screen busy for as long as it liked.
inline constexpr int kDeadlineMs = 30'000;
// The largest reply read. The longest real reply is a social profile with a photo (under 200 kB
// before Base64) and its friend list; anything far beyond is not an answer worth holding in memory.
inline constexpr qint64 kMaxBytes = 4 * 1024 * 1024;

enum class Outcome {
    Finished,
    // The deadline passed first; the request was aborted.
    TimedOut,
    // More than kMaxBytes came (or were announced); the request was aborted.
    TooLarge,
};

struct Read
{
    Outcome outcome = Outcome::Finished;
    // The whole body when finished; empty otherwise.
    QByteArray body;
};

// Owns a reply and lets it go from the event loop, never from inside one of its own signals.
struct DeleteLater
{
    void operator()(QObject *object) const
    {
        if (object)
            object->deleteLater();
    }
};

// Errors below the HTTP layer (network and proxy): the reply, if any, is not to be read.
bool isTransportError(QNetworkReply::NetworkError error);

// Whether a host names this machine ("localhost" or a loopback address): only there may a service
// be spoken to over plain http.
bool isLoopbackHost(const QString &host);

// Waits for `reply` to finish under the deadline (on `clock`) and the size limit, reading its body
// as it arrives. The reply's network error and status are the caller's to read afterwards.
QCoro::Task<Read> read(QNetworkReply *reply, Clock &clock);

} // namespace ServiceReply
