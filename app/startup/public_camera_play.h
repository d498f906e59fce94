#pragma once

#include "engine/engine_ports.h"

#include <QPointer>

class PublicTableCamera;

// The program's table-camera port: the live table camera behind the engine's camera interface.
class PublicCameraPlay : public PublicCamera
{
public:
    // The camera may be null (no camera: the defaults).
    explicit PublicCameraPlay(PublicTableCamera *camera);

    QCoro::Task<void> bindCamera(bool cameraEnabled, QString gameCode, QString playerName) override;
    QCoro::Task<void> enableCameraFeed() override;
    QCoro::Task<void> disableCameraFeed() override;
    QCoro::Task<void> unbindCamera() override;
    bool isCameraBound() const override;

private:
    QPointer<PublicTableCamera> m_camera;
};
