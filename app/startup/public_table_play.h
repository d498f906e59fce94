#pragma once

#include "engine/engine_ports.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class CreateGameState;
class PreferenceStore;
class PublicSession;
class WebSocketManager;
struct SocialPorts;

// The public-play services as the running program gives them to a table: the signed-in session
// with its wallet and presence, the public-table resume record, the pages on the window's screen
// stack and the game-server link. The live camera stands in front of it (PublicCameraPlay).
class PublicTablePlay : public PublicWallet, public PublicPresence, public PublicNavigation
{
public:
    struct Services
    {
        PublicSession *session = nullptr; // null: nobody can sign in
        PreferenceStore *store = nullptr;
        WebSocketManager *link = nullptr;
        std::function<SocialPorts()> socialPorts; // for the profile pages; empty: none open
        std::function<QWidget *()> makePrivateHome;
    };
    explicit PublicTablePlay(Services services);

    // The table screen these services serve and its start panel (buildTableScreen sets them).
    void attach(QWidget *screen, CreateGameState *panel);

    std::optional<QString> signedInUsername() const override;
    void saveTableResume(const ResumeSeat &seat) override;
    void clearTableResume() override;

    qint64 balance() const override;
    QCoro::Task<void> purchase(QString product) override;
    QCoro::Task<void> buyIn(qint64 amount) override;
    QCoro::Task<void> cashOut(qint64 amount, std::optional<QString> roomId) override;
    void publishPresence(const TablePresence &presence) override;
    void clearPresence() override;
    void saveResumeSeatNr(int seatNr) override;
    std::optional<int> storedResumeSeatNr() const override;

    bool canGoBack() const override;
    void goBack() override;
    void openPrivateHome() override;
    QCoro::Task<void> openPublicGames(bool signedIn) override;
    bool openPublicLobby(std::function<void()> onClosed) override;
    void goBackWithResult(const QString &result) override;
    bool isSignedIn() const override;
    QCoro::Task<bool> tryRestore() override;
    QCoro::Task<ProfileResult> openOwnProfile() override;
    QCoro::Task<ProfileResult> openPlayerSheet(std::optional<QString> username, QString playerName,
                                               QString currentGameCode) override;
    QCoro::Task<void> signOut() override;
    QCoro::Task<void> clearStartPanelSession() override;

    void removeGameTableHandler() override;
    void restoreStartPanelHandler() override;
    void setManualReconnect(bool manual) override;
    void reconnectIfDown() override;

private:
    Services m_services;
    QPointer<QWidget> m_screen;
    QPointer<CreateGameState> m_panel;
};
