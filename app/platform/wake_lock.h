#pragma once

#include <QObject>

// Keeps the screen awake while the table is in front. On this desktop it asks the session's
// screen saver over D-Bus to stay off; without a session bus it silently does nothing. The session
// bus is reached on a worker thread the first time (the desktop may have to start a bus for it), and
// the latest wish is applied once it is known.
class WakeLock : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~WakeLock() override;

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    static WakeLock &instance();
    static void setInstance(WakeLock *lock); // tests install a recording lock; nullptr restores

protected:
    bool m_enabled = false;

private:
    enum class Bus { unknown, connecting, up, down };
    // Asks the screen saver for what m_enabled says, when the bus is up.
    void apply();

    Bus m_bus = Bus::unknown;
    quint32 m_cookie = 0;
    bool m_haveCookie = false;
    int m_requestSerial = 0;
};
