#pragma once

#include "platform/clock.h"

#include <QObject>

#include <memory>

// Work that waits its turn on the UI thread: the frames the server sent that have not been handled
// yet, and the steps they queued.
class FrameBacklog : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // A backlog that goes away waits no more.
    ~FrameBacklog() override;

    // Whether anything waits now.
    bool waiting() const { return m_waiting; }

signals:
    // Something started to wait (true), or the last of it has been handled (false).
    void waitingChanged(bool waiting);

protected:
    void setWaiting(bool waiting);

private:
    bool m_waiting = false;
};

// A clock that stands still while a backlog waits. A time-out that decides something about the
// server's frames (whether a frame still belongs to an answer, whether an answer came in time) is
// measured on it: a frame's meaning then never depends on how long it waited behind others, only on
// the time in which nothing waited.
//
// Its timers count only that quiet time: a timer due while frames wait fires once they have been
// handled and the rest of its time has passed. Without a backlog (or once the backlog is gone) it
// is the clock it wraps.
class QuietClock final : public Clock
{
public:
    // The base clock outlives this clock and every timer made by it; the backlog may go first.
    QuietClock(Clock &base, const FrameBacklog *backlog);
    ~QuietClock() override;

    // The base clock's time less every stretch in which the backlog waited.
    qint64 monotonicMs() const override;
    qint64 epochMs() const override;
    std::unique_ptr<Timer> createTimer() override;

    struct Quiet;

private:
    std::shared_ptr<Quiet> m_quiet;
};
