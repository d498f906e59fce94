#include "startup/sliced_steps.h"

#include "platform/clock.h"
#include "platform/throttled_log.h"

#include <QDebug>
#include <QMetaObject>

#include <exception>
#include <utility>

SlicedSteps::SlicedSteps(const Clock &clock, QObject *parent)
    : FrameBacklog(parent)
    , m_clock(clock)
{}

SlicedSteps::~SlicedSteps() = default;

void SlicedSteps::pushFrame(quint64 channel, const QString &frame)
{
    const qint64 bytes = bytesOf(frame);
    Entry entry;
    entry.isFrame = true;
    entry.channel = channel;
    entry.arrivedAt = m_clock.monotonicMs();
    entry.frame = frame;
    m_entries.push_back(std::move(entry));
    ++m_framesWaiting;
    m_frameBytesWaiting += bytes;
    framesChanged();
    updateWaiting();
    schedule();
}

bool SlicedSteps::push(Step step, QObject *owner)
{
    if (!step)
        return false;
    if (m_stepsWaiting >= kMaxSteps) {
        qWarning().noquote() << "[steps] too many steps wait: a step was refused";
        return false;
    }
    Entry entry;
    entry.step = std::move(step);
    entry.owned = owner != nullptr;
    entry.owner = owner;
    ++m_stepsWaiting;
    if (m_handingOn)
        m_frameSteps.push_back(std::move(entry));
    else
        m_entries.push_back(std::move(entry));
    updateWaiting();
    schedule();
    return true;
}

void SlicedSteps::setFramesListener(FramesListener listener)
{
    m_framesListener = std::move(listener);
    framesChanged();
}

void SlicedSteps::framesChanged()
{
    if (m_framesListener)
        m_framesListener(m_framesWaiting, m_frameBytesWaiting);
}

void SlicedSteps::setIncoming(bool incoming)
{
    m_incoming = incoming;
    updateWaiting();
}

void SlicedSteps::setSliceRunner(QObject *owner, SliceRunner runner)
{
    m_sliceRunnerOwner = owner;
    m_sliceRunner = owner ? std::move(runner) : SliceRunner();
}

void SlicedSteps::clearSliceRunner(const QObject *owner)
{
    if (m_sliceRunnerOwner != owner)
        return;
    m_sliceRunnerOwner = nullptr;
    m_sliceRunner = {};
}

std::optional<quint64> SlicedSteps::handingOnChannel() const
{
    if (!m_handingOn)
        return std::nullopt;
    return m_handingOnChannel;
}

std::optional<qint64> SlicedSteps::handingOnArrival() const
{
    if (!m_handingOn)
        return std::nullopt;
    return m_handingOnArrival;
}

void SlicedSteps::updateWaiting()
{
    // A frame being handed on, or a step running, still counts: it is over once it has run.
    setWaiting(!m_entries.empty() || !m_frameSteps.empty() || m_incoming);
}

void SlicedSteps::schedule()
{
    if (m_scheduled || m_entries.empty())
        return;
    m_scheduled = true;
    // A queued call: the entries start after the caller returns, and a slice that follows another
    // waits behind whatever the event loop has gathered meanwhile. Dropped with the queue.
    QMetaObject::invokeMethod(this, &SlicedSteps::runSlice, Qt::QueuedConnection);
}

void SlicedSteps::runSlice()
{
    // What the frames and their steps log is paid from the frames' budget of the log.
    const ThrottledLog::FrameWork frameWork;
    const qint64 start = m_clock.monotonicMs();
    ++m_slicesRun;
    QPointer<SlicedSteps> alive(this);
    bool queueAlive = true;
    try {
        // The runner of an owner that is gone is not used.
        if (m_sliceRunner && m_sliceRunnerOwner) {
            const SliceRunner runner = m_sliceRunner;
            runner([&] { queueAlive = runEntries(start); });
        } else {
            queueAlive = runEntries(start);
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "[steps] the end of a slice failed:" << e.what();
    } catch (...) {
        qWarning().noquote() << "[steps] the end of a slice failed";
    }
    if (!queueAlive || !alive)
        return;
    m_scheduled = false;
    updateWaiting();
    schedule();
}

bool SlicedSteps::runEntries(qint64 sliceStart)
{
    // At least one entry a slice; every look at the queue checks that something is left.
    while (!m_entries.empty()) {
        if (!runFront())
            return false;
        if (m_clock.monotonicMs() - sliceStart >= kSliceMs)
            break;
    }
    return true;
}

bool SlicedSteps::runFront()
{
    QPointer<SlicedSteps> alive(this);
    // Taken off the queue first: an entry may queue others, drop frames, or end the queue's owner.
    Entry entry = std::move(m_entries.front());
    m_entries.pop_front();
    try {
        if (entry.isFrame) {
            --m_framesWaiting;
            m_frameBytesWaiting -= bytesOf(entry.frame);
            ++m_framesHandedOn;
            framesChanged();
            if (m_frameHandler) {
                const FrameHandler handler = m_frameHandler;
                m_handingOn = true;
                m_handingOnChannel = entry.channel;
                m_handingOnArrival = entry.arrivedAt;
                try {
                    handler(entry.channel, entry.frame);
                } catch (...) {
                    if (alive)
                        m_handingOn = false;
                    throw;
                }
                if (!alive)
                    return false;
                m_handingOn = false;
            }
        } else {
            --m_stepsWaiting;
            if (!entry.owned || entry.owner)
                entry.step();
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "[steps] a queued step failed:" << e.what();
    } catch (...) {
        qWarning().noquote() << "[steps] a queued step failed";
    }
    if (!alive)
        return false;
    return runFrameSteps();
}

bool SlicedSteps::runFrameSteps()
{
    // The frame's work runs now, in the frame's turn, in the order the handler queued it: the frame
    // is done only when its work is. A step that one of these queues is queued anywhere else, behind
    // everything that waits.
    QPointer<SlicedSteps> alive(this);
    while (!m_frameSteps.empty()) {
        Entry step = std::move(m_frameSteps.front());
        m_frameSteps.pop_front();
        --m_stepsWaiting;
        try {
            if (!step.owned || step.owner)
                step.step();
        } catch (const std::exception &e) {
            qWarning().noquote() << "[steps] a queued step failed:" << e.what();
        } catch (...) {
            qWarning().noquote() << "[steps] a queued step failed";
        }
        if (!alive)
            return false;
    }
    return true;
}
