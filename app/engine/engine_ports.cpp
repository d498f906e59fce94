#include "engine/engine_ports.h"

QCoro::Task<std::optional<ResultData>> EnginePages::openGameSettings(GameSettingsRequest request)
{
    (void)request;
    co_return std::nullopt;
}

// Table screen start-up

QCoro::Task<bool> EnginePublicPlay::cashOutTableStack(TableCashOut cashOut)
{
    (void)cashOut;
    co_return false;
}
