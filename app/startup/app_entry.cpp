#include "app_entry.h"

#include "platform/plugin_registry.h"
#include "platform/tls_trust.h"
#include "startup/app_lifecycle.h"
#include "startup/game_shell.h"
#include "startup/public_camera_services.h"
#include "startup/public_play_services.h"
#include "startup/root_screen.h"
#include "startup/web_socket_manager.h"
#include "ui/restartable_root.h"

#include <QCoreApplication>
#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

extern "C" int felthaven_app_main(int argc, const char *const *argv, QWidget *window)
{
    if (!window)
        return 1;
    // The link's TLS settings are read beside the start, not in the way of the first screen.
    TlsTrust::prepareInBackground();
    QStringList arguments;
    for (int i = 0; argv && i < argc; ++i)
        arguments.append(QString::fromUtf8(argv[i]));
    // A start that only brought a link for the running program ends here. The services live as long
    // as the application: the screens below the window still reach them while they are disposed.
    if (!PublicPlayServices::startForProgram(arguments, QCoreApplication::instance()))
        return 2;
    GameShell::initializeGameApp();

    QLayout *layout = window->layout();
    if (!layout) {
        layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // Leaving a private game restarts everything below this root; the steps above do not run again.
    layout->addWidget(new RestartableRoot([](QWidget *parent) { return new MyApp(parent); }, window));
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
