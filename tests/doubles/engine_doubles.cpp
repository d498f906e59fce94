/*
 * Test doubles for the engine. The sound player appends one line per call to a shared log.
 * FakeHost applies state changes at once and queues post-frame steps until runPostFrame().
 * TestPorts::make() wires the owned doubles into EnginePorts, so TestPorts must outlive the engine
 * built from them.
 */
#include "engine_doubles.h"

#include <stdexcept>

namespace TestDoubles {

FakeSoundPlayer::FakeSoundPlayer(std::shared_ptr<QStringList> log)
    : m_log(std::move(log))
{}

void FakeSoundPlayer::setAssetPrefix(const QString &prefix)
{
    m_log->append("prefix:" + prefix);
}

void FakeSoundPlayer::setReleaseModeStop()
{
    m_log->append("releaseMode:stop");
}

void FakeSoundPlayer::setVolume(double v)
{
    m_log->append("volume:" + QString::number(v));
}

void FakeSoundPlayer::preload(const QStringList &names)
{
    // Throws before logging, so a failed preload leaves no "preload:" line.
    if (failPreload)
        throw std::runtime_error("no audio");
    m_log->append("preload:" + names.join(','));
}

void FakeSoundPlayer::stop()
{
    m_log->append("stop");
}

void FakeSoundPlayer::play(const QString &name)
{
    // Any name containing "missing" throws, to stand for an absent asset; nothing is logged for
    // it.
    if (name.contains("missing"))
        throw std::runtime_error("asset not found");
    m_log->append("play:" + name);
}

void FakeSoundPlayer::release()
{
    m_log->append("release");
}

FakeHost::FakeHost(std::unique_ptr<ChipsTable> table, EnginePorts ports)
    : ChipsTableStateBackend(std::move(table), std::move(ports))
{}

void FakeHost::setState(const std::function<void()> &change)
{
    if (change)
        change();
    // Counts a redraw even when no change is given.
    ++redraws;
}

void FakeHost::addPostFrameCallback(std::function<void()> step)
{
    if (runPostFrameAtOnce)
        step();
    else
        postFrame.push_back(std::move(step));
}

void FakeHost::runPostFrame()
{
    // Moving the queue out first means steps that a step adds during this run wait for the next
    // call.
    auto steps = std::move(postFrame);
    postFrame.clear();
    for (auto &step : steps)
        step();
}

EnginePorts TestPorts::make(Clock &clock)
{
    EnginePorts ports;
    ports.link = &link;
    ports.store = &store;
    ports.lifecycle = &lifecycle;
    ports.notices = notices;
    // The player logs into the shared soundLog, which outlives the player once the engine drops
    // it.
    ports.sounds = std::make_unique<FakeSoundPlayer>(soundLog);
    ports.clock = &clock;
    // No frame of a test waits in a queue: its quiet clock is its clock.
    ports.quietClock = &clock;
    // Captures `this`, so lines logged after TestPorts is gone would be written to freed memory.
    ports.debugLog = [this](const QString &line) { log.append(line); };
    return ports;
}

} // namespace TestDoubles
