// The Linux host: creates the top-level window, loads the application library from the folder
// "data" beside the program, hands it the UTF-8 arguments, registers the native plug-ins and runs
// the event loop.
#include "host_plugins.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using AppMain = int (*)(int, const char *const *, QWidget *);
using RegisterPlugin = void (*)(const char *, void (*)());

int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT close the window the same way the window's close button does.
void closeWindowOnTermination(QWidget *window)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &byte, 1);
        window->close();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication::setApplicationName(QStringLiteral("Felthaven"));
    QApplication::setOrganizationName(QStringLiteral("Felthaven"));
    QApplication app(argc, argv);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Felthaven"));
    window.setGeometry(10, 10, 1280, 720);

    // Only the library beside the program is loaded, never one found through the search path.
    const QString libraryPath = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/app.so"));
    QLibrary library(libraryPath);
    if (!library.load()) {
        std::fprintf(stderr, "Felthaven: cannot load %s: %s\n", qPrintable(libraryPath),
                     qPrintable(library.errorString()));
        return 1;
    }
    auto appMain = reinterpret_cast<AppMain>(library.resolve("felthaven_app_main"));
    auto registerPlugin = reinterpret_cast<RegisterPlugin>(library.resolve("felthaven_register_plugin"));
    if (!appMain || !registerPlugin) {
        std::fprintf(stderr, "Felthaven: %s has no application entry\n", qPrintable(libraryPath));
        return 1;
    }

    // The arguments after the program name, as UTF-8.
    std::vector<QByteArray> utf8Args;
    for (int i = 1; i < argc; ++i)
        utf8Args.push_back(QString::fromLocal8Bit(argv[i]).toUtf8());
    std::vector<const char *> args;
    for (const QByteArray &a : utf8Args)
        args.push_back(a.constData());
    args.push_back(nullptr);

    registerHostPlugins(registerPlugin);

    const int started = appMain(static_cast<int>(utf8Args.size()), args.data(), &window);
    // 2: this start only handed its link to the program that already runs. 3: that program does
    // not answer, and this start ends without a window (the library has said why).
    if (started == 2)
        return 0;
    if (started != 0)
        return 1;
    closeWindowOnTermination(&window);
    window.show();
    return app.exec();
}
