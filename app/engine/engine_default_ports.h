#pragma once

#include "engine/engine_ports.h"

// The engine's ports where a screen gives none.
namespace EngineDefaults {

// Notices written to the developer log, for an engine without a screen to show them on.
class LoggedNotices final : public EngineNotices
{
public:
    void showSnackBar(int seconds, const QString &text) override;
};

// Fills every empty optional port with its default. Throws std::invalid_argument when the link or
// the preference store is missing: an engine never reaches the application's by itself.
void fillDefaults(EnginePorts &ports);

} // namespace EngineDefaults
