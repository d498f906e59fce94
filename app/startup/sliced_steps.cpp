#include "startup/sliced_steps.h"

#include "platform/clock.h"

#include <QDebug>
#include <QMetaObject>
#include <QPointer>

#include <exception>

SlicedSteps::SlicedSteps(const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{}

void SlicedSteps::push(Step step)
{
    if (!step)
        return;
    m_steps.push_back(std::move(step));
    schedule();
}

void SlicedSteps::schedule()
{
    if (m_scheduled || m_steps.empty())
        return;
    m_scheduled = true;
    // A queued call: the steps start after the caller returns, and a slice that follows another
    // waits behind whatever the event loop has gathered meanwhile. Dropped with the queue.
    QMetaObject::invokeMethod(this, &SlicedSteps::runSlice, Qt::QueuedConnection);
}

void SlicedSteps::runSlice()
{
    const qint64 start = m_clock.monotonicMs();
    ++m_slicesRun;
    QPointer<SlicedSteps> alive(this);
    bool queueAlive = true;
    try {
        if (m_sliceRunner) {
            const SliceRunner runner = m_sliceRunner;
            runner([&] { queueAlive = runSteps(start); });
        } else {
            queueAlive = runSteps(start);
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "[steps] the end of a slice failed:" << e.what();
    } catch (...) {
        qWarning().noquote() << "[steps] the end of a slice failed";
    }
    if (!queueAlive || !alive)
        return;
    m_scheduled = false;
    schedule();
}

bool SlicedSteps::runSteps(qint64 sliceStart)
{
    QPointer<SlicedSteps> alive(this);
    do {
        // Taken off the queue first: a step may queue others, or end the queue's owner.
        const Step step = std::move(m_steps.front());
        m_steps.pop_front();
        try {
            step();
        } catch (const std::exception &e) {
            qWarning().noquote() << "[steps] a queued step failed:" << e.what();
        } catch (...) {
            qWarning().noquote() << "[steps] a queued step failed";
        }
        if (!alive)
            return false;
    } while (!m_steps.empty() && m_clock.monotonicMs() - sliceStart < kSliceMs);
    return true;
}
