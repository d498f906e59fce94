#pragma once

// What the fuzz targets share: a quiet Qt core application, the frame-time bound and its clock, the
// separator of the sequence mode, and the report of a broken invariant.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace Fuzz {

// The most CPU time one frame may take on the UI thread, from the link handing it on to the end of
// its queued steps. Ordinary frames take microseconds and the largest hostile frame the link lets
// through a few milliseconds; a frame near this bound would stall the table's redraws.
inline constexpr double kFrameTimeBoundMs = 100.0;
// A frame over the bound is run again, up to this many times, before it counts: a machine busy with
// other work can hold back one run of a frame, not every run of it. Only a frame that stays over fails.
inline constexpr int kFrameTimeReruns = 2;

// Frames of a sequence are separated by a line holding "=" alone. No JSON text contains it: a
// line break cannot stand inside a JSON text and "=" cannot stand outside one.
inline constexpr std::string_view kFrameSeparator = "\n=\n";
// A sequence longer than this is cut: later frames add nothing a shorter sequence cannot reach.
inline constexpr int kMaxFramesPerSequence = 48;

// The input's frames: one frame, or the frames of a sequence when the input holds the separator.
std::vector<std::string_view> splitFrames(std::string_view input);

// Makes the Qt core application the targets need (posted steps, timers) once, with the developer
// log silenced so that the run measures the product and not the console.
void ensureApplication();

// CPU time of the calling thread, in milliseconds.
double threadCpuMs();
// Puts another clock in the place of the thread's CPU time (a test of the bound); an empty one
// brings the thread's own back.
void setCpuClock(std::function<double()> clock);

// The time a frame counts for the bound: `firstMs`, or, when that is over the bound, the least time
// of it and of up to kFrameTimeReruns further runs (`runAgain` runs the frame once more and returns
// its time), stopping at the first run within the bound.
double settledFrameTime(double firstMs, const std::function<double()> &runAgain);

// Collects the invariant breaks of one check.
class Violations
{
public:
    void add(const QString &what) { m_lines.append(what); }
    bool empty() const { return m_lines.isEmpty(); }
    const QStringList &lines() const { return m_lines; }

private:
    QStringList m_lines;
};

// Writes the breaks with the input that caused them and ends the process (abort, which libFuzzer
// and the replay both report as a crash of this input).
[[noreturn]] void fail(const QString &target, const Violations &violations, std::string_view input);

// Whether the program runs under libFuzzer's own main (set by the replay main to false).
extern bool underLibFuzzer;

} // namespace Fuzz
