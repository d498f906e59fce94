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

    QCoro::Task<void> bindCamera(bool cameraEnabled, QString gameCode, QString playerName) override;
    QCoro::Task<void> enableCameraFeed() override;
    QCoro::Task<void> disableCameraFeed() override;
    QCoro::Task<void> unbindCamera() override;
    bool isCameraBound() const override;

    // Everything else goes to the inner port.
    EnginePublicPlay *inner() const { return m_inner.get(); }
    qint64 balance() const override { return m_inner->balance(); }
    QCoro::Task<void> purchase(QString product) override { return m_inner->purchase(product); }
    QCoro::Task<void> buyIn(qint64 amount) override { return m_inner->buyIn(amount); }
    QCoro::Task<void> cashOut(qint64 amount, std::optional<QString> roomId) override
    {
        return m_inner->cashOut(amount, roomId);
    }
    void publishPresence(const TablePresence &presence) override { m_inner->publishPresence(presence); }
    void clearPresence() override { m_inner->clearPresence(); }
    void saveResumeSeatNr(int seatNr) override { m_inner->saveResumeSeatNr(seatNr); }
    std::optional<int> storedResumeSeatNr() const override { return m_inner->storedResumeSeatNr(); }
    bool canGoBack() const override { return m_inner->canGoBack(); }
    void goBack() override { m_inner->goBack(); }
    void openPrivateHome() override { m_inner->openPrivateHome(); }
    void goBackWithResult(const QString &result) override { m_inner->goBackWithResult(result); }
    bool isSignedIn() const override { return m_inner->isSignedIn(); }
    QCoro::Task<bool> tryRestore() override { return m_inner->tryRestore(); }
    QCoro::Task<void> openPublicGames(bool signedIn) override { return m_inner->openPublicGames(signedIn); }
    bool openPublicLobby(std::function<void()> onClosed) override
    {
        return m_inner->openPublicLobby(std::move(onClosed));
    }
    QCoro::Task<ProfileResult> openOwnProfile() override { return m_inner->openOwnProfile(); }
    QCoro::Task<ProfileResult> openPlayerSheet(std::optional<QString> username, QString playerName,
                                               QString currentGameCode) override
    {
        return m_inner->openPlayerSheet(username, playerName, currentGameCode);
    }
    QCoro::Task<void> signOut() override { return m_inner->signOut(); }
    QCoro::Task<void> clearStartPanelSession() override { return m_inner->clearStartPanelSession(); }
    void removeGameTableHandler() override { m_inner->removeGameTableHandler(); }
    void restoreStartPanelHandler() override { m_inner->restoreStartPanelHandler(); }
    void setManualReconnect(bool manual) override { m_inner->setManualReconnect(manual); }
    void reconnectIfDown() override { m_inner->reconnectIfDown(); }

private:
    std::shared_ptr<EnginePublicPlay> m_inner;
    QPointer<PublicTableCamera> m_camera;
};
