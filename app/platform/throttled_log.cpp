#include "platform/throttled_log.h"

#include "platform/clock.h"

#include <QMessageLogContext>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// What the installed log is; read by the message handler on every thread.
std::atomic<ThrottledLog *> g_installed{nullptr};

// The scopes that live on this thread.
thread_local int t_frameWork = 0;
thread_local int t_kept = 0;

// A budget must hold at least this much for a caller to build a line: under a flood, no more than
// a few lines a second are built only to be left out.
constexpr double kTakeAtLeastBytes = 512.0;

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (ThrottledLog *log = g_installed.load())
        log->message(type, context, text);
}

} // namespace

ThrottledLog::ThrottledLog(const Clock &clock, Sink sink)
    : m_clock(clock)
    , m_sink(std::move(sink))
{
    const qint64 now = m_clock.monotonicMs();
    m_server.refilledAt = now;
    m_program.refilledAt = now;
}

ThrottledLog::~ThrottledLog() = default;

ThrottledLog::FrameWork::FrameWork()
{
    ++t_frameWork;
}

ThrottledLog::FrameWork::~FrameWork()
{
    --t_frameWork;
}

bool ThrottledLog::inFrameWork()
{
    return t_frameWork > 0;
}

ThrottledLog::Kept::Kept()
{
    ++t_kept;
}

ThrottledLog::Kept::~Kept()
{
    --t_kept;
}

ThrottledLog::Budget &ThrottledLog::budgetOf(const char *category)
{
    if (t_kept > 0)
        return m_program;
    if (t_frameWork > 0)
        return m_server;
    return category && std::strcmp(category, kServerCategory) == 0 ? m_server : m_program;
}

void ThrottledLog::refill(Budget &budget, qint64 now)
{
    const qint64 elapsed = std::max<qint64>(0, now - budget.refilledAt);
    budget.refilledAt = now;
    budget.bytes = std::min(double(kBurstBytes), budget.bytes + double(elapsed) * double(kBytesPerSecond) / 1000.0);
}

QString ThrottledLog::cut(const QString &line)
{
    if (line.size() <= kMaxLineChars)
        return line;
    qsizetype keep = kMaxLineChars;
    // A character outside the basic plane is kept whole or not at all.
    if (line.at(keep - 1).isHighSurrogate())
        --keep;
    return line.left(keep) + QStringLiteral("\u2026 [cut: the line had %1 characters]").arg(line.size());
}

QByteArray ThrottledLog::leftOutNote(const Budget &budget) const
{
    if (budget.linesLeftOut == 0)
        return {};
    const QString prefix =
        &budget == &m_server ? QStringLiteral("%1: ").arg(QLatin1String(kServerCategory)) : QString();
    return (prefix
            + QStringLiteral("[log] lines left out: %1 (the log keeps to %2 bytes a second)")
                  .arg(budget.linesLeftOut)
                  .arg(kBytesPerSecond)
            + QLatin1Char('\n'))
        .toUtf8();
}

bool ThrottledLog::paysLocked(Budget &budget, double cost)
{
    // A budget that ran out writes again once it holds a second's worth: the lines come in runs,
    // each after one note of what was left out, not one at a time with a note before each.
    if (budget.linesLeftOut > 0 && budget.bytes < double(kBytesPerSecond))
        return false;
    return cost <= budget.bytes;
}

void ThrottledLog::writeLocked(Budget &budget, const QByteArray &line, bool always)
{
    const QByteArray note = leftOutNote(budget);
    const qint64 cost = note.size() + line.size();
    if (!always && !paysLocked(budget, double(cost))) {
        ++budget.linesLeftOut;
        ++m_linesLeftOut;
        return;
    }
    budget.bytes -= double(cost);
    budget.linesLeftOut = 0;
    m_bytesWritten += cost;
    if (m_sink)
        m_sink(note + line);
}

void ThrottledLog::message(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const bool fatal = type == QtFatalMsg;
    std::lock_guard lock(m_mutex);
    Budget &budget = budgetOf(context.category);
    refill(budget, m_clock.monotonicMs());
    if (!fatal && !paysLocked(budget, 1.0)) {
        // Nothing could be paid for: the line is not even formatted.
        ++budget.linesLeftOut;
        ++m_linesLeftOut;
        return;
    }
    writeLocked(budget, (cut(qFormatLogMessage(type, context, text)) + QLatin1Char('\n')).toUtf8(), fatal);
}

bool ThrottledLog::takes(const char *category)
{
    std::lock_guard lock(m_mutex);
    Budget &budget = budgetOf(category);
    refill(budget, m_clock.monotonicMs());
    if (paysLocked(budget, kTakeAtLeastBytes))
        return true;
    ++budget.linesLeftOut;
    ++m_linesLeftOut;
    return false;
}

void ThrottledLog::flush()
{
    std::lock_guard lock(m_mutex);
    for (Budget *budget : {&m_server, &m_program}) {
        const QByteArray note = leftOutNote(*budget);
        if (note.isEmpty())
            continue;
        budget->linesLeftOut = 0;
        m_bytesWritten += note.size();
        if (m_sink)
            m_sink(note);
    }
}

qint64 ThrottledLog::linesLeftOut() const
{
    std::lock_guard lock(m_mutex);
    return m_linesLeftOut;
}

qint64 ThrottledLog::bytesWritten() const
{
    std::lock_guard lock(m_mutex);
    return m_bytesWritten;
}

void ThrottledLog::install(ThrottledLog *log)
{
    g_installed.store(log);
    qInstallMessageHandler(log ? handleMessage : nullptr);
}

void ThrottledLog::installForProgram()
{
    static ThrottledLog *program = nullptr;
    if (program)
        return;
    // Kept to the very end of the run: Qt may still log while the process's statics go.
    static SystemClock *clock = new SystemClock;
    program = new ThrottledLog(*clock, [](const QByteArray &text) {
        std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
        std::fflush(stderr);
    });
    install(program);
    std::atexit([] { program->flush(); });
}

bool ThrottledLog::wouldTake(const char *category)
{
    ThrottledLog *log = g_installed.load();
    return !log || log->takes(category);
}
