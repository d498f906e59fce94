/*
 * Keeps the desktop screen saver off while enabled by calling Inhibit and UnInhibit on the
 * session's org.freedesktop.ScreenSaver service. setEnabled stores the wish; the first call checks
 * the session bus on a worker thread, records it as up or down, and then applies the latest wish.
 * apply sends Inhibit asynchronously and keeps the returned cookie, and a request serial drops
 * replies that a later call has overtaken. instance() returns a lock installed with setInstance,
 * otherwise one default lock made on first use.
 */
#include "wake_lock.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace {
WakeLock *g_lock = nullptr;

const QString kScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");
} // namespace

WakeLock::~WakeLock()
{
    // A cookie is held only after a successful Inhibit reply that was still current, so this
    // releases the one inhibition still in force.
    if (m_haveCookie && QDBusConnection::sessionBus().isConnected()) {
        QDBusMessage msg =
            QDBusMessage::createMethodCall(kScreenSaverService, kPath, kInterface, QStringLiteral("UnInhibit"));
        msg << m_cookie;
        // NoBlock sends the release without waiting for a reply while the object is being
        // destroyed.
        QDBusConnection::sessionBus().call(msg, QDBus::NoBlock);
    }
}

void WakeLock::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // Only the first call starts the probe; calls made while it runs just update m_enabled, and
    // apply returns early because the bus is not yet up.
    if (m_bus == Bus::unknown) {
        m_bus = Bus::connecting;
        auto *watcher = new QFutureWatcher<bool>(this);
        QObject::connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
            watcher->deleteLater();
            m_bus = watcher->result() ? Bus::up : Bus::down;
            // Applies only m_enabled as it stands when the probe ends; a disable before that needs
            // nothing, since no cookie can exist yet.
            if (m_enabled)
                apply();
        });
        watcher->setFuture(QtConcurrent::run([] { return QDBusConnection::sessionBus().isConnected(); }));
        return;
    }
    apply();
}

void WakeLock::apply()
{
    if (m_bus != Bus::up)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    const bool enabled = m_enabled;
    // Each request takes a new serial; a reply is kept only if no later request was made.
    const int serial = ++m_requestSerial;
    if (enabled) {
        QDBusMessage msg =
            QDBusMessage::createMethodCall(kScreenSaverService, kPath, kInterface, QStringLiteral("Inhibit"));
        msg << QStringLiteral("Felthaven") << QStringLiteral("A game is on the table");
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(msg), this);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, serial](QDBusPendingCallWatcher *w) {
            w->deleteLater();
            QDBusPendingReply<quint32> reply = *w;
            if (reply.isError())
                return; // no screen saver on this desktop: nothing to inhibit
            // Example: enable (serial 1), then disable before the reply (serial 2, no cookie,
            // nothing sent); the reply for serial 1 arrives, 1 != 2, so its cookie is released at
            // once.
            if (serial != m_requestSerial || !m_enabled) {
                QDBusMessage undo =
                    QDBusMessage::createMethodCall(kScreenSaverService, kPath, kInterface, QStringLiteral("UnInhibit"));
                undo << reply.value();
                QDBusConnection::sessionBus().call(undo, QDBus::NoBlock);
                return;
            }
            m_cookie = reply.value();
            m_haveCookie = true;
        });
    } else if (m_haveCookie) {
        QDBusMessage msg =
            QDBusMessage::createMethodCall(kScreenSaverService, kPath, kInterface, QStringLiteral("UnInhibit"));
        msg << m_cookie;
        // Cleared before the call so the destructor does not release the same cookie a second
        // time.
        m_haveCookie = false;
        bus.call(msg, QDBus::NoBlock);
    }
}

WakeLock &WakeLock::instance()
{
    static WakeLock *system = new WakeLock;
    // An installed lock takes precedence over the default one for as long as it is set.
    return g_lock ? *g_lock : *system;
}

void WakeLock::setInstance(WakeLock *lock)
{
    g_lock = lock;
}
