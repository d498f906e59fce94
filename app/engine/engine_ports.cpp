#include "engine/engine_ports.h"

QCoro::Task<std::optional<ResultData>> EnginePages::openGameSettings(GameSettingsRequest request)
{
    (void)request;
    co_return std::nullopt;
}

QCoro::Task<> EngineAppShell::resetStartPanelSession()
{
    co_return;
}
