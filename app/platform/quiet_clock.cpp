/*
 * Builds a clock whose monotonic time stands still while a FrameBacklog waits, and timers that
 * count only that quiet time. The clock and each timer share one Quiet record through a
 * shared_ptr, so timers keep working after the clock is gone. The record adds up the stretches
 * spent waiting and subtracts them from the base clock's time. Each timer drives a single-shot
 * base timer toward its quiet deadline, stops it while the backlog waits and re-arms it whenever
 * the waiting flag changes. Epoch time passes through unchanged.
 */
#include "platform/quiet_clock.h"

#include <QPointer>

#include <algorithm>
#include <limits>
#include <optional>

FrameBacklog::~FrameBacklog()
{
    // Emitting false here closes any open waiting stretch in clocks that follow this backlog, so
    // their time does not stay frozen once it is gone.
    setWaiting(false);
}

void FrameBacklog::setWaiting(bool waiting)
{
    if (m_waiting == waiting)
        return;
    m_waiting = waiting;
    emit waitingChanged(waiting);
}

// What the clock and its timers share: the timers may outlive the clock.
struct QuietClock::Quiet
{
    Quiet(Clock &base, const FrameBacklog *backlog)
        : base(base)
        , backlog(backlog)
    {}

    bool busy() const { return backlog && backlog->waiting(); }

    // Time in which the backlog waited, up to the stretch that runs now (if it does).
    qint64 now() const
    {
        const qint64 at = base.monotonicMs();
        // While waiting, time stays at the stretch's start: base 1000, waited 200 and busy since
        // 900 give 700; after waiting ends at 1000, waited is 300 and time is still 700.
        return (busySince ? *busySince : at) - waited;
    }

    void waitingChanged(bool waiting)
    {
        const qint64 at = base.monotonicMs();
        // A repeated signal with the same value changes nothing, so each stretch is counted once.
        if (waiting && !busySince) {
            busySince = at;
        } else if (!waiting && busySince) {
            waited += at - *busySince;
            busySince.reset();
        }
    }

    Clock &base;
    // QPointer becomes null when the backlog is destroyed, and busy() then reads false.
    QPointer<const FrameBacklog> backlog;
    qint64 waited = 0;
    std::optional<qint64> busySince;
    // Follows the backlog for the clock's own time.
    std::unique_ptr<QObject> listener;
};

namespace {

// A timer on quiet time: a single-shot timer of the base clock covers the quiet time left, and is
// stopped while the backlog waits.
class QuietTimer final : public Timer
{
public:
    explicit QuietTimer(std::shared_ptr<QuietClock::Quiet> quiet)
        : m_quiet(std::move(quiet))
        , m_base(m_quiet->base.createTimer())
    {
        m_base->setSingleShot(true);
        QObject::connect(m_base.get(), &Timer::timeout, this, [this] { baseFired(); });
        // Qt calls slots in connection order, and the clock's own listener was connected in its
        // constructor before any timer, so the waited time is already updated when arm() runs.
        if (m_quiet->backlog)
            QObject::connect(m_quiet->backlog.data(), &FrameBacklog::waitingChanged, this, [this] { arm(); });
    }

    void start(int intervalMs) override
    {
        m_interval = std::max(0, intervalMs);
        // The deadline is in quiet time, so it moves later by however long the backlog waits.
        m_deadline = m_quiet->now() + m_interval;
        m_active = true;
        arm();
    }
    void stop() override
    {
        m_active = false;
        m_base->stop();
    }
    bool isActive() const override { return m_active; }

private:
    void arm()
    {
        if (!m_active)
            return;
        if (m_quiet->busy()) {
            m_base->stop();
            return;
        }
        // Clamped because the base timer takes an int: a deadline already past fires at once, and
        // a longer one is re-armed when the base fires early.
        m_base->start(int(std::clamp<qint64>(m_deadline - m_quiet->now(), 0, std::numeric_limits<int>::max())));
    }

    void baseFired()
    {
        if (!m_active || m_quiet->busy())
            return;
        // The base timer can fire before quiet time reaches the deadline, for instance after a
        // clamped interval; it is re-armed for what remains.
        if (m_quiet->now() < m_deadline) {
            arm();
            return;
        }
        if (isSingleShot()) {
            m_active = false;
        } else {
            // A repeating timer steps from its old deadline, not from now, so a late firing does
            // not push later ones back; an interval of 0 steps by 1 ms.
            m_deadline += std::max(1, m_interval);
            arm();
        }
        // Emitted after the state is updated, so a slot may stop or restart this timer.
        emit timeout();
    }

    std::shared_ptr<QuietClock::Quiet> m_quiet;
    std::unique_ptr<Timer> m_base;
    bool m_active = false;
    int m_interval = 0;
    qint64 m_deadline = 0;
};

} // namespace

QuietClock::QuietClock(Clock &base, const FrameBacklog *backlog)
    : m_quiet(std::make_shared<Quiet>(base, backlog))
{
    if (!backlog)
        return;
    m_quiet->listener = std::make_unique<QObject>();
    // A backlog already waiting at construction sends no signal for it, so the stretch is started
    // here.
    if (backlog->waiting())
        m_quiet->busySince = base.monotonicMs();
    // The lambda holds a raw pointer, but the listener lives in the Quiet record, so the
    // connection ends together with the record.
    Quiet *quiet = m_quiet.get();
    QObject::connect(backlog, &FrameBacklog::waitingChanged, m_quiet->listener.get(),
                     [quiet](bool waiting) { quiet->waitingChanged(waiting); });
}

QuietClock::~QuietClock() = default;

qint64 QuietClock::monotonicMs() const
{
    return m_quiet->now();
}

qint64 QuietClock::epochMs() const
{
    return m_quiet->base.epochMs();
}

std::unique_ptr<Timer> QuietClock::createTimer()
{
    return std::make_unique<QuietTimer>(m_quiet);
}
