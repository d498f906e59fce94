#include "engine/engine_ports.h"

QCoro::Task<std::optional<ResultData>> EnginePages::openGameSettings(GameSettingsRequest request)
{
    (void)request;
    co_return std::nullopt;
}

// Table screen start-up

QCoro::Task<void> EnginePublicPlay::bindCamera(bool cameraEnabled, QString gameCode, QString playerName)
{
    (void)cameraEnabled, (void)gameCode, (void)playerName;
    co_return;
}

QCoro::Task<void> EnginePublicPlay::unbindCamera()
{
    co_return;
}

QCoro::Task<void> EnginePublicPlay::enableCameraFeed()
{
    co_return;
}

QCoro::Task<void> EnginePublicPlay::disableCameraFeed()
{
    co_return;
}

QCoro::Task<bool> EnginePublicPlay::cashOutTableStack(TableCashOut cashOut)
{
    (void)cashOut;
    co_return false;
}
