#include "platform_doubles.h"

namespace TestDoubles {

bool FakeGameLink::sendData(const QString &frame)
{
    // A frame sent while down is kept in `dropped` and reported as not sent.
    if (!up) {
        dropped.append(frame);
        return false;
    }
    frames.append(frame);
    return true;
}

void FakeGameLink::setUp(bool value)
{
    // No signal when the state does not change, so calling setUp(true) twice emits once.
    if (up == value)
        return;
    up = value;
    emit connectionStateChanged(value);
}

void FakeGameLink::setManualReconnect(bool value)
{
    manualOnly = value;
    // The flag is stored and noted only; establishConnection does not read it.
    controls.append(value ? QStringLiteral("manual on") : QStringLiteral("manual off"));
}

void FakeGameLink::establishConnection()
{
    controls.append(QStringLiteral("open"));
    // With opensOnRequest false the open is only noted, and the link stays down until the test
    // calls setUp(true).
    if (opensOnRequest)
        setUp(true);
}

void FakeGameLink::closeConnection()
{
    controls.append(QStringLiteral("close"));
    setUp(false);
}

Wire::Json FakeGameLink::last() const
{
    // Reads only `frames`, so dropped frames never count; with nothing sent the answer is an empty
    // Json.
    return frames.isEmpty() ? Wire::Json() : *Wire::parseObject(frames.last());
}

QList<Wire::Json> FakeGameLink::sentOfType(const QString &type, const QString &subtype) const
{
    QList<Wire::Json> out;
    for (const QString &frame : frames) {
        // Frames that do not parse as objects are skipped; a missing "type" reads as an empty
        // string, which no non-empty type matches.
        const std::optional<Wire::Json> message = Wire::parseObject(frame);
        if (!message || message->value("type", std::string()) != type.toStdString())
            continue;
        if (!subtype.isEmpty() && message->value("subtype", std::string()) != subtype.toStdString())
            continue;
        out.append(*message);
    }
    return out;
}

std::optional<QString> MemoryStore::getFromStorage(const QString &key) const
{
    if (!values.contains(key))
        return std::nullopt;
    // Values are kept as QVariants, so a bool saved through saveBoolToStorage reads back here as
    // "true" and an int as its digits.
    return values.value(key).toString();
}

void MemoryStore::write(const QString &key, const QVariant &value)
{
    // The throw comes before the count, so `writes` counts only writes that took effect.
    if (failWrites)
        throw StorageError("the preference store could not be written");
    ++writes;
    values.insert(key, value);
}

void MemoryStore::saveToStorage(const QString &key, const QString &value)
{
    write(key, value);
}

bool MemoryStore::getBoolFromStorage(const QString &key) const
{
    // A missing key gives empty text and so false; " TRUE " and "1" read as true.
    const QString text = values.value(key).toString().trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("1");
}

void MemoryStore::saveBoolToStorage(const QString &key, bool value)
{
    write(key, value);
}

std::optional<qint64> MemoryStore::getIntFromStorage(const QString &key) const
{
    if (!values.contains(key))
        return std::nullopt;
    bool ok = false;
    // A key that holds non-numeric text such as "abc", or a saved bool, gives nullopt just like a
    // missing key.
    const qint64 n = values.value(key).toString().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

void MemoryStore::saveIntToStorage(const QString &key, qint64 value)
{
    write(key, value);
}

void MemoryStore::removeFromStorage(const QString &key)
{
    // A removal throws like a write but is never counted in `writes`.
    if (failWrites)
        throw StorageError("the preference store could not be written");
    values.remove(key);
}

void FakeLifecycle::notify(AppLifecycleState state)
{
    // Iterates over a copy so an observer may add or remove observers while being told; ones
    // removed by an earlier observer are skipped, and ones added now are not told this time.
    const QList<LifecycleObserver *> now = observers;
    for (LifecycleObserver *observer : now) {
        if (observers.contains(observer))
            observer->didChangeAppLifecycleState(state);
    }
}

} // namespace TestDoubles
