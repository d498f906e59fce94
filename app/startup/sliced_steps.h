#pragma once

#include "platform/quiet_clock.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

class Clock;

// The one queue from the socket to the table: the frames the link received, each with the channel it
// came on, and the steps the handlers queue for them. A pass of the event loop runs the entries in
// order until the slice's time is used up, then hands the loop back (input, painting, closing,
// signals) and carries on in a later pass; no entry is skipped or merged. However long a burst of
// frames from the server, the window answers between slices.
//
// Running a frame hands it to the frame handler (the link's routing to the handler installed at that
// moment). The steps that handler queues are the frame's work: they run once the handler has
// returned, in the frame's own turn and in the order they were queued, never queued a second time; a
// step queued anywhere else (a frame's work among them) goes to the back. A step belongs to an owner
// and is dropped when its owner is gone.
//
// What waits is bounded: the frames by the link's reading, which takes no more than there is room
// for (the queue tells it what waits through the frames listener), and the steps here: a step that
// would take the steps waiting over kMaxSteps is refused and logged. Frames keep their place
// whatever happens to their channel.
//
// The slice's time is read on the clock it is given (the monotonic clock of the run); a slice runs
// at least one entry, so the queue always moves.
class SlicedSteps : public FrameBacklog
{
    Q_OBJECT
public:
    using Step = std::function<void()>;
    // Runs one slice's entries as a whole (the table's engine makes them one step: the screen is
    // redrawn and laid out once per slice, not once per frame).
    using SliceRunner = std::function<void(const std::function<void()> &slice)>;
    // Hands one frame on; `channel` is the channel it came on.
    using FrameHandler = std::function<void(quint64 channel, const QString &frame)>;
    // Told the frames that wait and their text whenever they change.
    using FramesListener = std::function<void(qsizetype frames, qint64 frameBytes)>;

    // How long a slice runs its entries before the event loop has its turn: short enough that the
    // window answers at once, long enough that handing the loop back costs little.
    static constexpr qint64 kSliceMs = 5;
    // The most steps that wait. Each frame's steps run in its turn, so only a fault of the program
    // itself comes near this.
    static constexpr qsizetype kMaxSteps = 100'000;

    // The clock outlives the queue.
    explicit SlicedSteps(const Clock &clock, QObject *parent = nullptr);
    ~SlicedSteps() override;

    void setFrameHandler(FrameHandler handler) { m_frameHandler = std::move(handler); }
    // The link follows what waits here, so that it reads no more than the queue has room for.
    void setFramesListener(FramesListener listener);
    // Whether frames have been received that are not queued yet: they wait as much as the queued
    // ones do (waiting() says so).
    void setIncoming(bool incoming);
    // Queues a received frame after everything queued.
    void pushFrame(quint64 channel, const QString &frame);
    // Queues a step: as the work of the frame being handed on, after the steps it queued already
    // (run once the handler has returned, in the frame's turn), or else after everything queued.
    // The step runs after the caller has returned, unless `owner` is gone by then. False (nothing
    // queued) at the bound of steps.
    bool push(Step step, QObject *owner);
    // The runner of the slices, for as long as `owner` lives or until another is set; owner null:
    // none.
    void setSliceRunner(QObject *owner, SliceRunner runner);
    // Forgets the runner if `owner` set it.
    void clearSliceRunner(const QObject *owner);

    // The channel of the frame being handed on now, if one is.
    std::optional<quint64> handingOnChannel() const;
    // When the frame being handed on now was queued (received), on the queue's clock, if one is.
    std::optional<qint64> handingOnArrival() const;

    // Entries queued and not run yet: frames and steps.
    qsizetype pending() const { return qsizetype(m_entries.size()) + qsizetype(m_frameSteps.size()); }
    qsizetype framesWaiting() const { return m_framesWaiting; }
    qint64 frameBytesWaiting() const { return m_frameBytesWaiting; }
    // Frames handed on so far.
    quint64 framesHandedOn() const { return m_framesHandedOn; }
    // Slices run so far.
    quint64 slicesRun() const { return m_slicesRun; }

private:
    struct Entry
    {
        // A frame (with its channel and when it came) or a step (with its owner).
        bool isFrame = false;
        quint64 channel = 0;
        qint64 arrivedAt = 0;
        QString frame;
        Step step;
        bool owned = false;
        QPointer<QObject> owner;
    };

    static qint64 bytesOf(const QString &frame) { return qint64(frame.size()) * qint64(sizeof(QChar)); }
    void schedule();
    void runSlice();
    // Runs entries until the slice's time is up or none is left; false when the queue went away.
    bool runEntries(qint64 sliceStart);
    // Runs the entry at the front, and a frame's work with it; false when the queue went away.
    bool runFront();
    // Runs the steps the handler of the frame just handed on queued; false when the queue went away.
    bool runFrameSteps();
    void updateWaiting();
    void framesChanged();

    const Clock &m_clock;
    std::deque<Entry> m_entries;
    // The steps queued by the frame being handed on: its work, run as soon as the handler returns.
    std::deque<Entry> m_frameSteps;
    bool m_handingOn = false;
    quint64 m_handingOnChannel = 0;
    qint64 m_handingOnArrival = 0;
    FrameHandler m_frameHandler;
    FramesListener m_framesListener;
    bool m_incoming = false;
    SliceRunner m_sliceRunner;
    QPointer<QObject> m_sliceRunnerOwner;
    bool m_scheduled = false;
    qsizetype m_framesWaiting = 0;
    qint64 m_frameBytesWaiting = 0;
    qsizetype m_stepsWaiting = 0;
    quint64 m_framesHandedOn = 0;
    quint64 m_slicesRun = 0;
};
