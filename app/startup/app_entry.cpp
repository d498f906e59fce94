#include "app_entry.h"

#include "platform/clock.h"
#include "platform/deep_link_source.h"
#include "platform/local_deep_link_channel.h"
#include "platform/plugin_registry.h"
#include "platform/throttled_log.h"
#include "platform/tls_trust.h"
#include "startup/app_lifecycle.h"
#include "startup/game_session_gate.h"
#include "startup/game_shell.h"
#include "startup/public_camera_services.h"
#include "startup/public_play_services.h"
#include "startup/root_screen.h"
#include "startup/splash_screen.h"
#include "startup/start_warm_up.h"
#include "startup/table_screen_builder.h"
#include "startup/web_socket_manager.h"
#include "ui/restartable_root.h"

#include <QGuiApplication>
#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {

// The app's own routes given as links ("felthaven:/delete-account", "felthaven:/privacypolicy"):
// the one the program was started with, and every later one a second start hands over, open over
// whatever the window shows.
void openRouteLinks(RestartableRoot &root, DeepLinkSource *links)
{
    if (!links)
        return;
    const auto open = [&root](const QUrl &link) {
        const std::optional<QString> route = MyApp::routeOfLink(link);
        if (!route)
            return;
        if (auto *app = qobject_cast<MyApp *>(root.child()))
            app->openRoute(*route);
    };
    if (const std::optional<QUrl> initial = links->initialLink())
        open(*initial);
    QObject::connect(links, &DeepLinkSource::linkReceived, &root, open);
}

// A later start of the program asked for this one: its window comes to the front.
void bringToFrontOnRequest(DeepLinkSource &links, QWidget *window)
{
    QObject::connect(&links, &DeepLinkSource::raiseRequested, window, [window] {
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window->show();
        window->raise();
        window->activateWindow();
    });
}

} // namespace

extern "C" int felthaven_app_main(int argc, const char *const *argv, QWidget *window)
{
    if (!window)
        return 1;
    // From here on every line of the log, the plug-ins' and Qt's own included, is bounded in length
    // and in rate.
    ThrottledLog::installForProgram();
    QStringList arguments;
    for (int i = 0; argv && i < argc; ++i)
        arguments.append(QString::fromUtf8(argv[i]));
    // One program per user: a later start hands over to the one already running (which comes to
    // the front and takes its link, if any) and ends here, before it has done anything else.
    LocalDeepLinkChannel::ProgramClaim claim = LocalDeepLinkChannel::claimForProgram(arguments, Clock::instance());
    switch (claim.outcome) {
    case LocalDeepLinkChannel::ProgramClaim::Outcome::run:
        break;
    case LocalDeepLinkChannel::ProgramClaim::Outcome::handedOver:
        return 2;
    case LocalDeepLinkChannel::ProgramClaim::Outcome::notAnswering:
        std::fputs("Felthaven is already running for this user but does not answer (it may be stopped or busy); "
                   "this start ends. Try again when it answers, or end it first.\n",
                   stderr);
        return 3;
    }
    std::unique_ptr<LocalDeepLinkChannel> links = std::move(claim.channel);
    bringToFrontOnRequest(*links, window);
    // The link's TLS settings, the fonts and the session bus are read beside the start, not in the
    // way of the first screen.
    TlsTrust::prepareInBackground();
    StartWarmUp::begin();
    SplashScreen::prefetchLogo();
    PublicPlayServices *services = PublicPlayServices::startForProgram(std::move(links), window);
    // The splash stays up through the start-up steps; the root screen removes it after its first frame.
    // The home table's picture is decoded on a worker from here on, not in the table's first frame.
    GameSessionGate::prefetchHomePicture(TableScreenPorts::applicationStore(), window->size(),
                                         window->devicePixelRatioF());
    SplashScreen::keep(window);
    GameShell::initializeGameApp();
    // The program's table screens slide and fade their layers.
    TableScreenPorts::animateApplicationScreens(true);

    QLayout *layout = window->layout();
    if (!layout) {
        layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // Leaving a private game restarts everything below this root; the steps above do not run again.
    auto *root = new RestartableRoot([](QWidget *parent) { return new MyApp(parent); }, window);
    layout->addWidget(root);
    // One owner, one order: the screens (a public table with its public-play port among them) go
    // before the services they use. The services belong to the root, which deletes its screen tree
    // first. Closing the window takes the screens down at once, while the event loop still runs, so
    // that what they start on their way out (a public table's cash-out) reaches the service; the
    // program ends when that is done (PublicTablePlay keeps the loop running until then).
    services->setParent(root);
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QObject::connect(application, &QGuiApplication::lastWindowClosed, root, [root] { root->tearDown(); });
    openRouteLinks(*root, services->deepLinkSource());
    AppLifecycle::instance().watchWindow(window);
    return 0;
}

extern "C" void felthaven_register_plugin(const char *name, void (*registerFn)())
{
    if (!name)
        return;
    const QString pluginName = QString::fromUtf8(name);
    PluginRegistry::instance().registerPlugin(pluginName, [registerFn] {
        if (registerFn)
            registerFn();
    });
    PublicCameraServices::pluginRegistered(pluginName);
}
