#include "startup/start_warm_up.h"

#include <QDBusConnection>
#include <QFontDatabase>
#include <QThreadPool>
#include <QtGlobal>

namespace StartWarmUp {

void begin()
{
    static bool begun = false;
    if (begun)
        return;
    begun = true;
    // Without a session bus address D-Bus would start a bus for the program (a launcher forked from
    // this threaded process): the worker leaves that to whatever first needs the bus.
    const bool sessionBus = !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
    QThreadPool::globalInstance()->start([sessionBus] {
        (void)QFontDatabase::families();
        if (sessionBus)
            (void)QDBusConnection::sessionBus().isConnected();
    });
}

} // namespace StartWarmUp
