/*
 * Forwards the engine's camera calls to a live table camera held through a QPointer. Each call
 * first copies that pointer, so when the camera is null or already destroyed the coroutines finish
 * at once without touching it, and isCameraBound reports false.
 */
#include "startup/public_camera_play.h"

#include "public/public_table_camera.h"

PublicCameraPlay::PublicCameraPlay(PublicTableCamera *camera)
    : m_camera(camera)
{}

QCoro::Task<void> PublicCameraPlay::bindCamera(bool cameraEnabled, QString gameCode, QString playerName)
{
    if (QPointer<PublicTableCamera> camera = m_camera)
        co_await camera->bind(cameraEnabled, gameCode, playerName);
}

QCoro::Task<void> PublicCameraPlay::enableCameraFeed()
{
    if (QPointer<PublicTableCamera> camera = m_camera)
        co_await camera->enableCameraFeed();
}

QCoro::Task<void> PublicCameraPlay::disableCameraFeed()
{
    if (QPointer<PublicTableCamera> camera = m_camera)
        co_await camera->disableCameraFeed();
}

QCoro::Task<void> PublicCameraPlay::unbindCamera()
{
    if (QPointer<PublicTableCamera> camera = m_camera)
        co_await camera->unbind();
}

bool PublicCameraPlay::isCameraBound() const
{
    return m_camera && m_camera->bound();
}
