/*
 * Builds the public lobby page from a launch record. application and forServices fill the record
 * from the program's singletons. makePublicLobbyPage gives every empty hook its default and wraps
 * the WebSocket link in a lobby adapter. openPublicLobby pushes the page on the screen stack and
 * starts it. The adapter exposes only the link's connect, send and lobby-handler slot.
 */
#include "startup/public_lobby_launcher.h"

#include "engine/chips_table_state.h"
#include "platform/clock.h"
#include "public/camera_consent.h"
#include "public/public_lobby_page.h"
#include "public/public_session.h"
#include "startup/public_play_services.h"
#include "startup/table_screen_builder.h"
#include "startup/web_socket_manager.h"
#include "table/chips_table.h"
#include "ui/navigation_stack.h"

#include <QDebug>
#include <QPointer>

namespace {

const char *const kLobbyLinkName = "PublicLobbyLink";

// lobbyLinkOf finds this adapter again by its object name, so each link gets one adapter; being
// parented to the link, it is deleted with the link.
class WebSocketLobbyLink final : public QObject, public LobbyLink
{
public:
    explicit WebSocketLobbyLink(WebSocketManager &link)
        : QObject(&link)
        , m_link(link)
    {
        setObjectName(QLatin1String(kLobbyLinkName));
    }

    QCoro::Task<bool> connect() override { return m_link.connect(); }
    bool isConnected() const override { return m_link.isConnected(); }
    bool sendData(const QString &frame) override { return m_link.sendData(frame); }
    void installLobbyHandler(Handler handler) override { m_link.publicLobbyHandler = std::move(handler); }
    void clearLobbyHandler() override { m_link.publicLobbyHandler.reset(); }
    void clearLobbyHandlerIf(const Handler &handler) override { m_link.clearPublicLobbyHandlerIf(handler); }

private:
    WebSocketManager &m_link;
};

PreferenceStore *programStore()
{
    return TableScreenPorts::application().store;
}

void backToFirstScreen(QWidget *page)
{
    // Pops until only the stack's bottom screen is left; a page outside any stack does nothing.
    if (NavigationStack *stack = NavigationStack::of(page)) {
        while (stack->canPop())
            stack->pop();
    }
}

} // namespace

LobbyLink &lobbyLinkOf(WebSocketManager &link)
{
    if (auto *existing =
            link.findChild<WebSocketLobbyLink *>(QLatin1String(kLobbyLinkName), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new WebSocketLobbyLink(link);
}

PublicLobbyLaunch PublicLobbyLaunch::application()
{
    // Without public-play services the launch gets no session, so makePublicLobbyPage will refuse
    // it and return null.
    if (PublicPlayServices *services = PublicPlayServices::application())
        return forServices(*services);
    PublicLobbyLaunch launch;
    launch.link = &WebSocketManager::instance();
    launch.store = programStore();
    launch.clock = &Clock::instance();
    return launch;
}

PublicLobbyLaunch PublicLobbyLaunch::forServices(PublicPlayServices &services)
{
    PublicLobbyLaunch launch;
    launch.link = &WebSocketManager::instance();
    launch.store = programStore();
    launch.clock = &Clock::instance();
    launch.session = &services.session();
    launch.social = services.socialPorts();
    return launch;
}

PublicLobbyPage *makePublicLobbyPage(PublicLobbyLaunch launch)
{
    if (!launch.session || !launch.link) {
        qWarning().noquote() << "[lobby] the public lobby cannot open without a public session and a link";
        return nullptr;
    }
    PublicLobbyServices services;
    services.session = launch.session;
    services.link = &lobbyLinkOf(*launch.link);
    services.store = launch.store;
    // The lobby clock falls back to the program clock, while answerClock always comes from the
    // link, whatever clock the launch brought.
    services.clock = launch.clock ? launch.clock : &Clock::instance();
    services.answerClock = &launch.link->quietClock();
    // The social ports share the lobby's session and clock unless the launch set its own.
    if (!launch.social.session)
        launch.social.session = launch.session;
    if (!launch.social.clock)
        launch.social.clock = services.clock;

    PublicLobbyHooks hooks;
    hooks.cameraConsent = launch.cameraConsent;
    if (!hooks.cameraConsent) {
        hooks.cameraConsent = [](QWidget *host, std::function<void(CameraConsentChoice)> onChoice) {
            showSixMaxCameraConsent(host, std::move(onChoice));
        };
    }
    hooks.buildTable = launch.buildTable;
    if (!hooks.buildTable) {
        hooks.buildTable = [](const LobbyTableEntry &entry) -> QWidget * {
            PublicSeatAssignment seat;
            seat.gameCode = entry.assignment.gameCode;
            seat.seatNr = entry.assignment.seatNr;
            seat.smallBlind = entry.assignment.smallBlind;
            seat.buyIn = static_cast<double>(entry.assignment.buyIn);
            seat.maxSeats = entry.maxSeats;
            seat.withFaces = entry.withFaces;
            seat.requestedSeats = entry.requestedSeats;
            seat.seatName = entry.seatName;
            seat.cameraEnabled = entry.cameraEnabled;
            // The default builder ignores the launch's ports and always uses the program's.
            return buildTableScreen(ChipsTable::assignedPublicTable(seat), TableScreenPorts::application());
        };
    }
    // The default hooks are made before the page exists, so they reach it through a shared
    // QPointer that is filled in after construction. If the page is gone by then, they do nothing.
    auto pageRef = std::make_shared<QPointer<PublicLobbyPage>>();
    hooks.onPlayPrivate = launch.onPlayPrivate ? launch.onPlayPrivate : [pageRef] {
        if (*pageRef)
            backToFirstScreen(*pageRef);
    };
    hooks.onSignedOut = launch.onSignedOut ? launch.onSignedOut : [pageRef] {
        if (*pageRef)
            backToFirstScreen(*pageRef);
    };
    auto *page = new PublicLobbyPage(services, launch.social, std::move(hooks));
    *pageRef = page;
    return page;
}

PublicLobbyPage *openPublicLobby(QWidget *context, PublicLobbyLaunch launch)
{
    // A null context is treated like one with no stack.
    NavigationStack *stack = context ? NavigationStack::of(context) : nullptr;
    if (!stack) {
        qWarning().noquote() << "[lobby] the public lobby cannot open here (no screen stack)";
        return nullptr;
    }
    // A refused launch (no session or no link) pushes nothing onto the stack.
    PublicLobbyPage *page = makePublicLobbyPage(std::move(launch));
    if (!page)
        return nullptr;
    stack->push(page);
    page->start();
    return page;
}

PublicLobbyPage *openPublicLobby(QWidget *context)
{
    return openPublicLobby(context, PublicLobbyLaunch::application());
}
