#pragma once

#include <QObject>

#include <deque>
#include <functional>

class Clock;

// The table's queued steps, run in slices. A pass of the event loop runs the steps in the order
// they were queued until the slice's time is used up, then hands the loop back (input, painting,
// closing, signals) and carries on in a later pass; no step is skipped or merged. However long a
// burst of frames from the server, the window answers between slices.
//
// The slice's time is read on the clock it is given (the monotonic clock of the run); a slice runs
// at least one step, so the queue always moves.
class SlicedSteps : public QObject
{
    Q_OBJECT
public:
    using Step = std::function<void()>;
    // Runs one slice's steps as a whole (the table's engine makes them one step: the screen is
    // redrawn and laid out once per slice, not once per frame).
    using SliceRunner = std::function<void(const std::function<void()> &slice)>;

    // How long a slice runs its steps before the event loop has its turn: short enough that the
    // window answers at once, long enough that handing the loop back costs little.
    static constexpr qint64 kSliceMs = 5;

    // The clock outlives the queue.
    explicit SlicedSteps(const Clock &clock, QObject *parent = nullptr);

    // Queues a step after those already queued; the steps run after the caller has returned.
    void push(Step step);
    void setSliceRunner(SliceRunner runner) { m_sliceRunner = std::move(runner); }

    // Steps queued and not run yet.
    qsizetype pending() const { return qsizetype(m_steps.size()); }
    // Slices run so far.
    quint64 slicesRun() const { return m_slicesRun; }

private:
    void schedule();
    void runSlice();
    // Runs steps until the slice's time is up or none is left; false when the queue went away.
    bool runSteps(qint64 sliceStart);

    const Clock &m_clock;
    std::deque<Step> m_steps;
    SliceRunner m_sliceRunner;
    bool m_scheduled = false;
    quint64 m_slicesRun = 0;
};
