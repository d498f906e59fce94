#pragma once

// A table engine on a fake host with fake ports: no display, no network, no audio, no waiting.

#include "engine/chips_table_state_backend.h"
#include "engine_doubles.h"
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

using TestDoubles::FakeGameLink;
using TestDoubles::FakeHost;
using TestDoubles::FakeNotices;
using TestDoubles::FakeSeatView;
using TestDoubles::FakeSoundPlayer;
using TestDoubles::MemoryStore;

class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override { makeEngine(ChipsTable::homeTable()); }

    void makeEngine(std::unique_ptr<ChipsTable> table)
    {
        engine.reset();
        doubles = std::make_unique<TestDoubles::TestPorts>();
        link = &doubles->link;
        store = &doubles->store;
        notices = doubles->notices;
        soundLog = doubles->soundLog;
        EnginePorts ports = doubles->make(clock.clock);
        sounds = static_cast<FakeSoundPlayer *>(ports.sounds.get());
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
        return doubles->log.filter(tag);
    }
    QStringList plays() const { return soundLog->filter("play:"); }

    ScopedManualClock clock;
    std::unique_ptr<TestDoubles::TestPorts> doubles;
    FakeGameLink *link = nullptr;
    MemoryStore *store = nullptr;
    std::shared_ptr<FakeNotices> notices;
    std::shared_ptr<QStringList> soundLog;
    FakeSoundPlayer *sounds = nullptr;
    std::unique_ptr<FakeHost> engine;
};

} // namespace EngineTest
