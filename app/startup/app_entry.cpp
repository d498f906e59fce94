#include "app_entry.h"

#include "platform/plugin_registry.h"
#include "startup/app_lifecycle.h"
#include "startup/game_shell.h"
#include "startup/root_screen.h"
#include "startup/web_socket_manager.h"

#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

extern "C" int felthaven_app_main(int argc, const char *const *argv, QWidget *window)
{
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    if (!window)
        return 1;
    GameShell::initializeGameApp();

    QLayout *layout = window->layout();
    if (!layout) {
        layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(new MyApp(window));
    AppLifecycle::instance().watchWindow(window);
    return 0;
}

extern "C" void felthaven_register_plugin(const char *name, void (*registerFn)())
{
    if (!name)
        return;
    PluginRegistry::instance().registerPlugin(QString::fromUtf8(name), [registerFn] {
        if (registerFn)
            registerFn();
    });
}
