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

// Fills every empty optional port with its default. Throws std::invalid_argument when the link, the
// preference store or the link's quiet clock is missing: an engine never reaches the application's
// by itself, and no other clock stands in for the quiet one.
void fillDefaults(EnginePorts &ports);

} // namespace EngineDefaults
