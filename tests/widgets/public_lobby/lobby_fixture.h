#pragma once

#include "platform_doubles.h"
#include "public/public_lobby_page.h"
#include "public_lobby_script.h"
#include "social_fixture.h"
#include "startup/public_lobby_launcher.h"
#include "startup/web_socket_manager.h"

#include <QPointer>

namespace LobbyTesting {

using Json = AccountServiceDouble::Json;
using Response = AccountServiceDouble::Response;

// A signed-in player ("ava") with the account-service double behind the session, the game-server
// double behind a real link, and the lobby opened through the launcher on the window's screen stack.
// The camera question and the table screen are hooks that record what they were given.
class LobbyFixture : public SocialTesting::SocialFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The launch the lobby is opened with (the hooks below filled in).
    PublicLobbyLaunch launch();
    // Opens the lobby in a window `width` wide and waits until its first list request has gone out.
    PublicLobbyPage *open(int width = 440);
    // The reconcile answers with this profile from now on.
    void serveProfile(const Json &profile);
    static Json profileJson(qint64 balance, bool canFreeRefill = true, int refillsLeft = 2, qint64 mysteryBox = 0,
                            const QString &kind = QString());

    // The bottom notice on screen, empty when there is none.
    QString bottomNotice() const;
    // The requests to the wallet (or users) path ending in `suffix`, as JSON bodies.
    QList<Json> bodiesTo(const QString &suffix) const;
    // Closes the table the lobby opened with `result` (none: back).
    void closeTable(const QVariant &result = QVariant());
    // Lays the window out and saves a grab of it under the test-output folder.
    void picture(const QString &name);
    // A click in the middle of a tile of the table list.
    void clickTile(int index);

    GameServerDouble game;
    PublicLobbyScript lobby{game};
    std::unique_ptr<WebSocketManager> link;
    TestDoubles::MemoryStore store;

    CameraConsentChoice consentAnswer = CameraConsentChoice::share;
    int consentAsked = 0;
    QList<LobbyTableEntry> opened;
    QPointer<QWidget> tablePage;
    int signedOut = 0;
    QPointer<PublicLobbyPage> page;
};

} // namespace LobbyTesting
