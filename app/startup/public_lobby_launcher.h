#pragma once

#include "public/camera_consent_choice.h"
#include "public/public_lobby_page_state.h"
#include "public/social_ports.h"

#include <functional>
#include <memory>

class Clock;
class PreferenceStore;
class PublicLobbyPage;
class PublicPlayServices;
class PublicSession;
class QWidget;
class WebSocketManager;

// What the public lobby is opened with. application() gives the program's own; tests fill in their
// doubles. Every hook left empty takes its default.
struct PublicLobbyLaunch
{
    PublicSession *session = nullptr;
    WebSocketManager *link = nullptr;
    PreferenceStore *store = nullptr;
    Clock *clock = nullptr;
    SocialPorts social;
    // The camera question before a face table. Empty: the camera consent dialog.
    std::function<void(QWidget *host, std::function<void(CameraConsentChoice)> onChoice)> cameraConsent;
    // Builds the public table screen for a granted seat. Empty: the table screen of the composition
    // root (buildTableScreen) in public mode with the program's ports.
    std::function<QWidget *(const LobbyTableEntry &entry)> buildTable;
    // "Play private game instead"; empty: back to the first screen.
    std::function<void()> onPlayPrivate;
    // After a sign-out from the lobby. Empty: back to the first screen.
    std::function<void()> onSignedOut;

    // The program's session, link, preference store, clock and profile ports; the session is null
    // when the program made no public-play services.
    static PublicLobbyLaunch application();
    // The same with these services.
    static PublicLobbyLaunch forServices(PublicPlayServices &services);
};

// Makes the public lobby page without placing it (the sign-in page puts it in its own place); it
// starts when it is first shown. Null without a session or a link.
PublicLobbyPage *makePublicLobbyPage(PublicLobbyLaunch launch);
// Pushes the public lobby on the screen stack that holds `context` and starts it. Null when there is
// no screen stack or no session.
PublicLobbyPage *openPublicLobby(QWidget *context, PublicLobbyLaunch launch);
// The same with the program's services.
PublicLobbyPage *openPublicLobby(QWidget *context);

// The lobby's view of the program's link: the link's lobby-handler slot. One for each link, living as
// long as the link.
LobbyLink &lobbyLinkOf(WebSocketManager &link);
