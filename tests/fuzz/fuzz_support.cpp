/*
 * Shared helpers of the fuzz targets: cutting an input into frames, making one quiet Qt core
 * application, timing a frame on a replaceable processor-time clock and settling that time against
 * the bound, and reporting a broken invariant by aborting. The clock is one function-local
 * std::function: setCpuClock fills it and threadCpuMs reads it on each call, so a test sets it
 * before running a target and empties it afterwards. settledFrameTime calls back into the target's
 * own rerun.
 */
#include "fuzz_support.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace Fuzz {

bool underLibFuzzer = true;

std::vector<std::string_view> splitFrames(std::string_view input)
{
    std::vector<std::string_view> frames;
    for (;;) {
        // The cap is checked before each search, so at 48 frames the rest of the input is dropped,
        // separators and all.
        if (static_cast<int>(frames.size()) == kMaxFramesPerSequence)
            break;
        const size_t at = input.find(kFrameSeparator);
        // Input without a separator, even an empty one, gives one frame; a trailing separator
        // gives a last empty frame, so "a\n=\n" yields "a" and "".
        if (at == std::string_view::npos) {
            frames.push_back(input);
            break;
        }
        frames.push_back(input.substr(0, at));
        input.remove_prefix(at + kFrameSeparator.size());
    }
    return frames;
}

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "felthaven_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = [] {
        // The developer log would dominate the run: every frame writes a line.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtFatalMsg)
                std::fprintf(stderr, "%s\n", qPrintable(text));
        });
        return new QCoreApplication(argc, argv);
    }();
    (void)app;
}

namespace {

std::function<double()> &cpuClock()
{
    static std::function<double()> clock;
    return clock;
}

} // namespace

void setCpuClock(std::function<double()> clock)
{
    cpuClock() = std::move(clock);
}

double settledFrameTime(double firstMs, const std::function<double()> &runAgain)
{
    double least = firstMs;
    // With a first time of 150 ms, up to two reruns follow; the first rerun within 100 ms stops
    // the loop, and the least time seen is returned.
    for (int run = 0; run < kFrameTimeReruns && least > kFrameTimeBoundMs; ++run)
        least = std::min(least, runAgain());
    return least;
}

double threadCpuMs()
{
    // A set test clock replaces the real reading entirely.
    if (cpuClock())
        return cpuClock()();
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

void fail(const QString &target, const Violations &violations, std::string_view input)
{
    std::fprintf(stderr, "\n==== %s: invariant broken ====\n", qPrintable(target));
    for (const QString &line : violations.lines())
        std::fprintf(stderr, "  %s\n", qPrintable(line));
    const size_t shown = input.size() < 2000 ? input.size() : 2000;
    std::fprintf(stderr, "---- input (%zu bytes%s) ----\n%.*s\n----\n", input.size(),
                 shown < input.size() ? ", first 2000 shown" : "", static_cast<int>(shown), input.data());
    std::fflush(stderr);
    std::abort();
}

} // namespace Fuzz
