#pragma once

// The doubles of the platform interfaces that every test shares: a link, a preference store and a
// life-cycle source.

#include "platform/game_link.h"
#include "platform/lifecycle_observer.h"
#include "platform/preference_store.h"
#include "wire/wire_json.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace TestDoubles {

// A link that records what is sent. While `up` is false every frame is dropped (and recorded as such).
class FakeGameLink : public GameLink
{
    Q_OBJECT
public:
    bool sendData(const QString &frame) override;
    bool isConnected() const override { return up; }
    // Brings the link up or down and tells the listeners.
    void setUp(bool value);
    Wire::Json last() const;
    // The frames sent with this "type" (and "subtype" when given).
    QList<Wire::Json> sentOfType(const QString &type, const QString &subtype = {}) const;

    // The link controls: each call is noted in `controls` ("manual on", "manual off", "open",
    // "close"). An open brings the link up unless `opensOnRequest` is false; a close takes it down.
    void setManualReconnect(bool manualOnly) override;
    void establishConnection() override;
    void closeConnection() override;

    bool up = true;
    bool manualOnly = false;
    bool opensOnRequest = true;
    QStringList frames;
    QStringList dropped;
    QStringList controls;
};

// The preference store in memory. With `failWrites` every write throws StorageError.
class MemoryStore : public PreferenceStore
{
public:
    std::optional<QString> getFromStorage(const QString &key) const override;
    void saveToStorage(const QString &key, const QString &value) override;
    bool getBoolFromStorage(const QString &key) const override;
    void saveBoolToStorage(const QString &key, bool value) override;
    std::optional<qint64> getIntFromStorage(const QString &key) const override;
    void saveIntToStorage(const QString &key, qint64 value) override;
    void removeFromStorage(const QString &key) override;
    void flush() override { ++flushes; }

    QMap<QString, QVariant> values;
    bool failWrites = false;
    int writes = 0;
    // How often the store was asked to make its writes durable.
    int flushes = 0;

private:
    void write(const QString &key, const QVariant &value);
};

// Observers registered in order; notify() tells them all.
class FakeLifecycle : public LifecycleSource
{
public:
    void addObserver(LifecycleObserver *observer) override { observers.append(observer); }
    void removeObserver(LifecycleObserver *observer) override { observers.removeAll(observer); }
    void notify(AppLifecycleState state);

    QList<LifecycleObserver *> observers;
};

} // namespace TestDoubles
