#include "startup/table_screen_builder.h"

#include "engine/chips_table_state.h"
#include "engine/table_screen_pages.h"
#include "management/configure_player_state.h"
#include "platform/clock.h"
#include "startup/app_lifecycle.h"
#include "startup/create_game_state.h"
#include "startup/game_shell.h"
#include "startup/public_camera_play.h"
#include "startup/public_camera_services.h"
#include "startup/public_login_wiring.h"
#include "startup/public_play_services.h"
#include "startup/public_sign_in_access.h"
#include "startup/public_table_play.h"
#include "startup/start_panel_overlays.h"
#include "startup/start_panel_placement.h"
#include "startup/start_panel_screen.h"
#include "startup/storage_service.h"
#include "startup/table_screen_shell.h"
#include "startup/web_socket_manager.h"
#include "table/chips_table.h"
#include "table/seat_services.h"

#include <QPointer>

#include <stdexcept>

namespace {

constexpr const char *kStartPanelStateName = "CreateGameState";
constexpr const char *kStartPanelScreenName = "StartPanelScreen";

bool &applicationAnimations()
{
    static bool on = false;
    return on;
}

// The table screen's start-up over the link and its start panel's state.
class TableStartUp final : public TableStartUpPort
{
public:
    TableStartUp(WebSocketManager &link, CreateGameState *panel, ChipsTableState *screen)
        : m_link(link)
        , m_panel(panel)
        , m_attachment(screen->tableKeys().createGameKey, panel)
        , m_joinMark(GameShell::joinConfirmationMark())
    {}

    QCoro::Task<bool> connect() override { return m_link.connect(); }
    bool isConnected() const override { return m_link.isConnected(); }
    bool startPanelReady() const override { return m_panel && m_panel->mounted(); }
    void listenToServer() override
    {
        if (m_panel)
            m_panel->listenToServer(m_panel->installationContext() ? m_panel->installationContext()
                                                                   : m_panel->parent());
    }
    void fillStartPanel(const QString &playerName, const QString &gameCode) override
    {
        CreateGameState::playerNameController().set(playerName);
        CreateGameState::gameCodeController().set(gameCode);
        if (!m_panel)
            return;
        m_panel->widget().gameCode = gameCode;
        m_panel->setState([&] {
            m_panel->gameCode = gameCode;
            m_panel->playerName = playerName;
            m_panel->alias = playerName;
        });
    }
    void clearGameCodeField(const QString &gameCode) override
    {
        if (CreateGameState::gameCodeController().value() == gameCode)
            CreateGameState::gameCodeController().set(QString());
    }
    bool joinGame(bool rejoin) override { return m_panel && m_panel->joinGame(rejoin); }
    bool joinConfirmed(const QString &gameCode) const override
    {
        return GameShell::joinConfirmedSince(m_link, m_joinMark, gameCode);
    }
    void resumeLink() override
    {
        m_link.setManualReconnect(false);
        m_link.onAppResumed();
    }

private:
    WebSocketManager &m_link;
    QPointer<CreateGameState> m_panel;
    ViewKeyAttachment<CreateGameState> m_attachment;
    // Joins confirmed before this screen was built are not its own.
    quint64 m_joinMark;
};

} // namespace

PreferenceStore &TableScreenPorts::applicationStore()
{
    static StorageService store;
    return store;
}

TableScreenPorts TableScreenPorts::application()
{
    TableScreenPorts ports;
    ports.link = &WebSocketManager::instance();
    ports.store = &applicationStore();
    ports.lifecycle = &AppLifecycle::instance();
    ports.clock = &Clock::instance();
    ports.animations = applicationAnimations();
    if (PublicPlayServices *services = PublicPlayServices::application()) {
        ports.publicSignIn = services->signInAccess();
        ports.publicSignInForm = PublicLoginWiring::embeddedForm(services);
    }
    // The results page opens over the screen, on the window's page stack.
    ports.pages = std::make_shared<TableScreenPages>();
    // Public tables: the session's wallet and presence, the resume record, the pages and the link;
    // the live table camera in front of them.
    PublicTablePlay::Services play;
    play.store = ports.store;
    play.link = ports.link;
    if (PublicPlayServices *services = PublicPlayServices::application()) {
        play.session = &services->session();
        play.socialPorts = [services] { return services->socialPorts(); };
    }
    play.makePrivateHome = [] { return static_cast<QWidget *>(buildHomeTableScreen(TableScreenPorts::application())); };
    ports.camera = &PublicCameraServices::applicationCamera();
    ports.publicPlay = PublicPlayPorts::of(std::make_shared<PublicTablePlay>(std::move(play)));
    ports.publicPlay.camera = std::make_shared<PublicCameraPlay>(ports.camera);
    return ports;
}

void TableScreenPorts::animateApplicationScreens(bool on)
{
    applicationAnimations() = on;
}

ChipsTableState *buildTableScreen(std::unique_ptr<ChipsTable> table, TableScreenPorts ports, QWidget *parent)
{
    if (!ports.link || !ports.store || !ports.clock)
        throw std::invalid_argument("a table screen needs a link, a preference store and a clock");
    WebSocketManager &link = *ports.link;
    PreferenceStore &store = *ports.store;
    Clock &clock = *ports.clock;

    // A seat's settings open the player settings page over the table, unless another is in place.
    if (!seatServices().openPlayerSettings)
        seatServices().openPlayerSettings = &openConfigurePlayer;

    EnginePorts engine;
    engine.link = &link;
    engine.store = &store;
    engine.lifecycle = ports.lifecycle;
    engine.clock = &clock;
    engine.quietClock = &link.quietClock();
    engine.dialogs = std::move(ports.dialogs);
    engine.pages = std::move(ports.pages);
    engine.publicPlay = std::move(ports.publicPlay);
    engine.sounds = std::move(ports.sounds);
    engine.debugLog = std::move(ports.debugLog);
    // Leaving a game reaches the start panel and the restartable root through the shell.
    auto shell = std::make_shared<TableScreenShell>();
    engine.appShell = shell;
    auto *screen = new ChipsTableState(std::move(table), std::move(engine), parent);
    screen->setAnimationsEnabled(ports.animations);
    shell->setScreen(screen);

    // The start panel's state lives as long as the screen and is the game-table handler of the link.
    // Its replies show over the screen; at its start it restores the stored session and rejoins it.
    auto *panel = new CreateGameState(screen->cg(), link, store, clock, screen);
    panel->setObjectName(QLatin1String(kStartPanelStateName));
    panel->presenter = std::make_shared<StartPanelOverlays>();
    QPointer<ChipsTableState> host(screen);
    panel->signedInUsername = [host]() -> std::optional<QString> {
        return host ? host->publicTableFlow().presence().signedInUsername() : std::nullopt;
    };
    if (auto *play = dynamic_cast<PublicTablePlay *>(&screen->publicTableFlow().navigation()))
        play->attach(screen, panel);
    panel->setLifecycleSource(ports.lifecycle);
    shell->setStartPanel(panel);
    panel->initState(screen);

    // The start panel's screen rides on the table screen, kept alive for the table's whole life.

    auto *panelScreen = new StartPanelScreen(*panel, std::move(ports.publicSignIn), clock, screen);
    panelScreen->setObjectName(QLatin1String(kStartPanelScreenName));
    panelScreen->setSignInForm(std::move(ports.publicSignInForm));
    new StartPanelPlacement(*screen, *panelScreen);

    // At face tables: the camera's seat source, the remote-audio bridge, unbinding on disposal.
    if (ports.camera)
        PublicCameraServices::attachToTableScreen(*ports.camera, *screen);
    // The screen's own start-up (a public seat's join, the resume) goes through the link and this
    // start panel.
    screen->setStartUpPort(std::make_unique<TableStartUp>(link, panel, screen));
    return screen;
}

ChipsTableState *buildHomeTableScreen(TableScreenPorts ports, QWidget *parent)
{
    return buildTableScreen(ChipsTable::homeTable(), std::move(ports), parent);
}

CreateGameState *startPanelStateOf(const ChipsTableState *screen)
{
    if (!screen)
        return nullptr;
    return screen->findChild<CreateGameState *>(QLatin1String(kStartPanelStateName), Qt::FindDirectChildrenOnly);
}

StartPanelScreen *startPanelScreenOf(const ChipsTableState *screen)
{
    if (!screen)
        return nullptr;
    return screen->findChild<StartPanelScreen *>(QLatin1String(kStartPanelScreenName), Qt::FindDirectChildrenOnly);
}
