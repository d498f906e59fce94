/*
 * Shows the logo in a splash screen centred where the window will come up, keeps a guarded pointer
 * to it in one function-local static, and closes it on remove(). keep() shows at most one splash
 * at a time, and remove() clears the kept state before anything else, so a second remove() does
 * nothing. remove() throws only when a splash was kept but has since been deleted by something
 * else. The last two functions build the log line for that failure and the calling thread's stack
 * trace.
 */
#include "startup/splash_screen.h"

#include "ui/lobby/lobby_images.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSplashScreen>
#include <QStringList>

#include <stdexcept>

#if defined(__GLIBC__)
#include <cstdlib>
#include <execinfo.h>
#endif

namespace SplashScreen {

namespace {

// The logo as the splash shows it, 240 pixels square, drawn at that size (tools/table_art): nothing
// to scale at start.
const QString kSplashLogo = QStringLiteral("assets/images/felthavenseptember_240.png");

// The splash as keep() left it. `kept` stays true after the QPointer has gone null, which is how
// remove() tells "none was kept" apart from "kept, but gone already".
struct Kept
{
    QPointer<QSplashScreen> splash;
    bool kept = false;
};

Kept &kept()
{
    static Kept state;
    return state;
}

} // namespace

void prefetchLogo()
{
    LobbyImages::prefetch(kSplashLogo);
}

void keep(QWidget *window)
{
    if (kept().splash)
        return;
    const QPixmap logo = QPixmap::fromImage(LobbyImages::load(kSplashLogo));
    auto *splash = new QSplashScreen(logo);
    splash->setObjectName(QStringLiteral("FelthavenSplash"));
    splash->setAccessibleName(QStringLiteral("Felthaven is starting"));
    // With WA_DeleteOnClose, the close() in remove() also deletes the widget, and that nulls every
    // QPointer to it.
    splash->setAttribute(Qt::WA_DeleteOnClose);
    // Where the window will come up: its own frame when it has one, else the middle of the screen.
    QRect area = window ? window->geometry() : QRect();
    // An empty rect (no window, or one not sized yet) falls back to the primary screen's available
    // area.
    if (area.isEmpty()) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
    }
    QRect frame = splash->geometry();
    frame.moveCenter(area.center());
    splash->setGeometry(frame);
    splash->show();
    kept() = {splash, true};
}

bool isUp()
{
    return kept().splash && kept().splash->isVisible();
}

void remove()
{
    Kept &state = kept();
    if (!state.kept)
        return;
    // The pointer is copied before the state is reset, so the state is cleared even when the throw
    // below fires, and a later remove() returns at once.
    const QPointer<QSplashScreen> splash = state.splash;
    state = {};
    if (!splash)
        throw std::runtime_error("the splash screen is gone already");
    splash->close();
}

QString removalFailure(const QString &error, const QString &stackTrace)
{
    return QStringLiteral("❌ Error in initState initialization: ") + error + QLatin1Char('\n') + stackTrace;
}

QString currentStackTrace()
{
#if defined(__GLIBC__)
    // Takes up to 48 frames. backtrace_symbols allocates one block for all the names, freed below
    // with std::free; when it returns null, the trace is empty.
    void *frames[48];
    const int count = backtrace(frames, 48);
    char **names = backtrace_symbols(frames, count);
    if (!names)
        return {};
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QString::fromLocal8Bit(names[i]));
    std::free(names);
    return lines.join(QLatin1Char('\n'));
#else
    return {};
#endif
}

} // namespace SplashScreen
