#pragma once

// A table engine on a fake host with fake ports: no display, no network, no audio, no waiting.

#include "engine/chips_table_state_backend.h"
#include "manual_clock.h"
#include "table/seat_port.h"
#include "table/view_key.h"
#include "wire/wire_json.h"
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace EngineTest {

class FakeLink : public EngineLink
{
public:
    bool sendData(const QString &frame) override
    {
        if (!up) {
            dropped.append(frame);
            return false;
        }
        frames.append(frame);
        return true;
    }
    Wire::Json last() const { return *Wire::parseObject(frames.last()); }
    bool up = true;
    QStringList frames;
    QStringList dropped;
};

class FakeNotices : public EngineNotices
{
public:
    void showSnackBar(int seconds, const QString &text) override { shown.append({seconds, text}); }
    QList<std::pair<int, QString>> shown;
};

// Records what the engine asks of its sound player, into a log that outlives the player.
class FakeSoundPlayer : public ActionSoundPlayer
{
public:
    explicit FakeSoundPlayer(std::shared_ptr<QStringList> log)
        : m_log(std::move(log))
    {}
    void setAssetPrefix(const QString &prefix) override { m_log->append("prefix:" + prefix); }
    void setReleaseModeStop() override { m_log->append("releaseMode:stop"); }
    void setVolume(double v) override { m_log->append("volume:" + QString::number(v)); }
    void preload(const QStringList &names) override
    {
        if (failPreload)
            throw std::runtime_error("no audio");
        m_log->append("preload:" + names.join(','));
    }
    void stop() override { m_log->append("stop"); }
    void play(const QString &name) override
    {
        if (name.contains("missing"))
            throw std::runtime_error("asset not found");
        m_log->append("play:" + name);
    }
    void release() override { m_log->append("release"); }
    bool failPreload = false;

private:
    std::shared_ptr<QStringList> m_log;
};

// A seat view attached to a seat's key for as long as it lives.
class FakeSeatView : public SeatPort
{
public:
    explicit FakeSeatView(SeatKey key)
        : m_attachment(std::move(key), this)
    {}
    void refreshState() override { ++refreshes; }
    void resetTimer() override
    {
        ++timerResets;
        running = true;
    }
    void pauseTimer() override
    {
        ++pauses;
        running = false;
    }
    void removeTimer() override {}
    void sitout(bool) override {}
    void resetAll(bool, bool) override {}
    void setIDontHaveASeat() override {}
    void thisDeviceSitAlready(bool) override {}
    void setShowdownCards(const QStringList &) override {}
    QCoro::Task<> navigateAndDisplaySelection() override { co_return; }
    bool countdownRunning() const override { return running; }
    int secondsLeft() const override { return 30; }
    double buyInChips() override { return 0.0; }

    int refreshes = 0;
    int timerResets = 0;
    int pauses = 0;
    bool running = false;

private:
    ViewKeyAttachment<SeatPort> m_attachment;
};

class FakeHost : public ChipsTableStateBackend
{
public:
    FakeHost(std::unique_ptr<ChipsTable> table, EnginePorts ports)
        : ChipsTableStateBackend(std::move(table), std::move(ports))
    {}
    void setState(const std::function<void()> &change) override
    {
        change();
        ++redraws;
    }
    bool isMounted() const override { return mounted; }
    void addPostFrameCallback(std::function<void()> step) override { postFrame.push_back(std::move(step)); }
    void unfocus() override { ++unfocused; }

    bool mounted = true;
    int redraws = 0;
    int unfocused = 0;
    std::vector<std::function<void()>> postFrame;
};

class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override { makeEngine(ChipsTable::homeTable()); }

    void makeEngine(std::unique_ptr<ChipsTable> table)
    {
        engine.reset();
        link = std::make_shared<FakeLink>();
        notices = std::make_shared<FakeNotices>();
        soundLog = std::make_shared<QStringList>();
        EnginePorts ports;
        ports.link = link;
        ports.notices = notices;
        auto player = std::make_unique<FakeSoundPlayer>(soundLog);
        sounds = player.get();
        ports.sounds = std::move(player);
        ports.clock = &clock.clock;
        ports.debugLog = [this](const QString &line) { log.append(line); };
        engine = std::make_unique<FakeHost>(std::move(table), std::move(ports));
        engine->initState();
    }

    ChipsTable &table() { return engine->widget(); }
    Seats &seat(int n) { return *engine->seat(n); }

    // Seats a player: occupied, named, with a stack.
    void sit(int n, const QString &name, double stack)
    {
        Seats &s = seat(n);
        s.occupied = true;
        s.playerName = name;
        s.buyInChips = stack;
    }
    void makeOwnSeat(int n)
    {
        table().seatNr = n;
        table().hasSeat = true;
    }
    // Echo checks run once the step that delivered the echo is over: let them run first.
    QStringList linesWith(const QString &tag) const
    {
        QCoreApplication::sendPostedEvents();
        return log.filter(tag);
    }
    QStringList plays() const { return soundLog->filter("play:"); }

    ScopedManualClock clock;
    std::shared_ptr<FakeLink> link;
    std::shared_ptr<FakeNotices> notices;
    std::shared_ptr<QStringList> soundLog;
    FakeSoundPlayer *sounds = nullptr;
    QStringList log;
    std::unique_ptr<FakeHost> engine;
};

} // namespace EngineTest
