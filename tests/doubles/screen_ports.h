#pragma once

#include "engine_doubles.h"
#include "startup/table_screen_builder.h"

#include <QStringList>

#include <memory>

namespace TestDoubles {

// The ports a test's device gives a table screen, as the program's composition root would: its
// link, preference store, window life cycle and clock, silent action sounds, and the debug lines
// into `log` (dropped without one).
inline TableScreenPorts screenPorts(WebSocketManager *link, PreferenceStore *store, LifecycleSource *lifecycle,
                                    Clock &clock, QStringList *log = nullptr)
{
    TableScreenPorts ports;
    ports.link = link;
    ports.store = store;
    ports.lifecycle = lifecycle;
    ports.clock = &clock;
    ports.sounds = std::make_unique<FakeSoundPlayer>();
    if (log)
        ports.debugLog = [log](const QString &line) { log->append(line); };
    else
        ports.debugLog = [](const QString &) {};
    return ports;
}

} // namespace TestDoubles
