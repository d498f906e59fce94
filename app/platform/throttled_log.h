#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <mutex>

class Clock;

// The program's developer log: every Qt message of the process (qDebug, qInfo, qWarning and their
// categories, from the library, its plug-ins and Qt itself) goes through one of these once it is
// installed, so that nothing a server or a peer sends can fill a disk.
//
// Bounds:
// - A line is cut after kMaxLineChars characters; what is left says how long it was.
// - Lines are written from two budgets of bytes: the frames' budget and the program's. The frames'
//   budget pays for what the server's frames cause: the lines of the category "felthaven.server"
//   (the frames as they come), and every line written on a thread while it works off frames (a
//   FrameWork scope: the link's queue, a frame and the steps it causes). The program's budget pays
//   for every other line, and for the lines written in a Kept scope wherever they are written (the
//   link's changes of state, the chip check), so that no flood of frames leaves one of them out.
//   Each budget holds at most kBurstBytes and fills up again at kBytesPerSecond: at most 16 KiB a
//   second on average in all, after a start of at most 256 KiB.
// - A line its budget cannot pay for is left out and counted, and so is every line after it until
//   the budget holds a second's worth again; the next line written from that budget is preceded by
//   one line saying how many lines were left out, and so is the end of the run (flush()).
// A fatal message is always written (the program ends right after it).
//
// Time is read on the clock it is given; every member may be called from any thread.
class ThrottledLog
{
public:
    static constexpr qsizetype kMaxLineChars = 2000;
    static constexpr qint64 kBytesPerSecond = 8 * 1024;
    static constexpr qint64 kBurstBytes = 128 * 1024;
    // The category whose lines have a budget of their own.
    static constexpr const char *kServerCategory = "felthaven.server";

    // Receives what is written: whole lines, each ending in a line break.
    using Sink = std::function<void(const QByteArray &text)>;

    // While one lives, the lines written on its thread are the work of the server's frames: paid
    // from the frames' budget (a Kept scope inside it still pays from the program's).
    class FrameWork
    {
    public:
        FrameWork();
        ~FrameWork();
        FrameWork(const FrameWork &) = delete;
        FrameWork &operator=(const FrameWork &) = delete;
    };
    // Whether a FrameWork scope lives on this thread: work queued from it (a step run after the next
    // frame) is the frames' work too, and runs in a scope of its own.
    static bool inFrameWork();
    // While one lives, the lines written on its thread are paid from the program's budget, of
    // whatever category and inside frame work or not: lines that are never written per frame and
    // that a flood must not leave out.
    class Kept
    {
    public:
        Kept();
        ~Kept();
        Kept(const Kept &) = delete;
        Kept &operator=(const Kept &) = delete;
    };

    // The clock outlives the log.
    ThrottledLog(const Clock &clock, Sink sink);
    ~ThrottledLog();
    ThrottledLog(const ThrottledLog &) = delete;
    ThrottledLog &operator=(const ThrottledLog &) = delete;

    // One message as Qt hands it over: formatted as Qt formats it (QT_MESSAGE_PATTERN), cut, and
    // written if its budget pays for it.
    void message(QtMsgType type, const QMessageLogContext &context, const QString &text);
    // Whether a line of the category would be written now. A line it would not write is counted
    // as left out here: the caller builds nothing and logs nothing for it.
    bool takes(const char *category);
    // Writes what is still to be said about lines left out.
    void flush();

    // Lines left out so far, and bytes written so far.
    qint64 linesLeftOut() const;
    qint64 bytesWritten() const;

    // The line itself if it is short enough, else its first kMaxLineChars characters and its length.
    static QString cut(const QString &line);

    // Makes `log` the handler of every Qt message of the process (null: Qt's own handler again).
    // The log must stay until another is installed.
    static void install(ThrottledLog *log);
    // The log of the whole run, writing to the standard error stream on the system clock; installed
    // once, kept to the end of the run, and flushed when the process exits.
    static void installForProgram();
    // For callers that build long lines: whether the installed log would write a line of the
    // category now (true when none is installed).
    static bool wouldTake(const char *category);

private:
    struct Budget
    {
        double bytes = double(kBurstBytes);
        qint64 refilledAt = 0;
        qint64 linesLeftOut = 0;
    };

    Budget &budgetOf(const char *category);
    bool paysLocked(Budget &budget, double cost);
    void refill(Budget &budget, qint64 now);
    // Writes the line (and first the note of what was left out) if the budget pays for both.
    void writeLocked(Budget &budget, const QByteArray &line, bool always);
    QByteArray leftOutNote(const Budget &budget) const;

    const Clock &m_clock;
    Sink m_sink;
    mutable std::mutex m_mutex;
    Budget m_server;
    Budget m_program;
    qint64 m_linesLeftOut = 0;
    qint64 m_bytesWritten = 0;
};
