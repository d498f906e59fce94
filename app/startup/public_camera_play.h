#pragma once

#include "engine/engine_ports.h"

#include <QPointer>

#include <memory>

class PublicTableCamera;

// The program's public-play port: the camera operations go to the live table camera, everything
// else to the inner port.
class PublicCameraPlay : public EnginePublicPlay
{
public:
    // `inner` may be null (the defaults); the camera may be null (no camera: the defaults).
    PublicCameraPlay(std::shared_ptr<EnginePublicPlay> inner, PublicTableCamera *camera);

    std::optional<QString> signedInUsername() const override;
    void saveTableResume(const ResumeSeat &seat) override;
    void clearTableResume() override;
    QCoro::Task<bool> cashOutTableStack(TableCashOut cashOut) override;

    QCoro::Task<void> bindCamera(bool cameraEnabled, QString gameCode, QString playerName) override;
    QCoro::Task<void> enableCameraFeed() override;
    QCoro::Task<void> disableCameraFeed() override;
    QCoro::Task<void> unbindCamera() override;
    bool isCameraBound() const override;

private:
    std::shared_ptr<EnginePublicPlay> m_inner;
    QPointer<PublicTableCamera> m_camera;
};
