#include "engine/engine_default_ports.h"

#include "platform/clock.h"
#include "platform/throttled_log.h"

#include <QDebug>

#include <stdexcept>

namespace EngineDefaults {

void LoggedNotices::showSnackBar(int seconds, const QString &text)
{
    qInfo().noquote() << "[notice" << seconds << "s]" << text;
}

void fillDefaults(EnginePorts &ports)
{
    if (!ports.link)
        throw std::invalid_argument("a table engine needs a game-server link");
    if (!ports.store)
        throw std::invalid_argument("a table engine needs a preference store");
    // The time-outs about the server's frames run on the link's own clock, which stands still while
    // frames wait: the ordinary clock in its place would let a busy queue decide them.
    if (!ports.quietClock)
        throw std::invalid_argument("a table engine needs the link's quiet clock");
    if (!ports.notices)
        ports.notices = std::make_shared<LoggedNotices>();
    if (!ports.dialogs)
        ports.dialogs = std::make_shared<EngineDialogs>();
    if (!ports.pages)
        ports.pages = std::make_shared<EnginePages>();
    if (!ports.publicPlay.wallet)
        ports.publicPlay.wallet = std::make_shared<PublicWallet>();
    if (!ports.publicPlay.presence)
        ports.publicPlay.presence = std::make_shared<PublicPresence>();
    if (!ports.publicPlay.navigation)
        ports.publicPlay.navigation = std::make_shared<PublicNavigation>();
    if (!ports.publicPlay.camera)
        ports.publicPlay.camera = std::make_shared<PublicCamera>();
    if (!ports.appShell)
        ports.appShell = std::make_shared<EngineAppShell>();
    if (!ports.clock)
        ports.clock = &Clock::instance();
    if (!ports.checkLog && ports.debugLog)
        ports.checkLog = ports.debugLog;
    if (!ports.checkLog) {
        ports.checkLog = [](const QString &line) {
            const ThrottledLog::Kept kept;
            qDebug().noquote() << line;
        };
    }
    // Lines written while the link works off frames are paid from the frames' budget of the log.
    if (!ports.debugLog)
        ports.debugLog = [](const QString &line) { qDebug().noquote() << line; };
}

} // namespace EngineDefaults
