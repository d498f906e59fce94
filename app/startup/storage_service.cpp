#include "storage_service.h"

#include "platform/user_file_secret_store.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QSettings>
#include <QTemporaryFile>

#include <functional>
#include <memory>
#include <utility>

namespace {

// Whether the user has a folder for settings: an absolute XDG_CONFIG_HOME, or a home folder
// (without one, the platform's default would be a folder at the root of the file system).
bool hasSettingsFolder()
{
    if (QDir::isAbsolutePath(qEnvironmentVariable("XDG_CONFIG_HOME")))
        return true;
    const QString home = qEnvironmentVariable("HOME");
    return !home.isEmpty() && QDir::isAbsolutePath(home);
}

// Why the store's file cannot be written, as far as the file system tells.
QString writeFailure(const QString &path)
{
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return QStringLiteral("the folder %1 cannot be made").arg(QDir::toNativeSeparators(folder));
    // The file is written whole through a new file beside it, as here.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".felthaven-XXXXXX")));
    if (!probe.open())
        return QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(folder), probe.errorString());
    if (file.exists() && !file.isWritable())
        return QStringLiteral("%1 is read-only").arg(QDir::toNativeSeparators(path));
    return QStringLiteral("%1 could not be written").arg(QDir::toNativeSeparators(path));
}

// The first problem of the run and who tells the user of it: one notice per run, given as soon as
// someone can show it.
struct ProblemReport
{
    std::optional<QString> reason;
    bool told = false;
    QPointer<QObject> context;
    std::function<void(const QString &)> tell;

    void deliver()
    {
        if (!reason || told || !context || !tell)
            return;
        told = true;
        QMetaObject::invokeMethod(
            context, [tell = tell, reason = *reason] { tell(reason); }, Qt::QueuedConnection);
    }
};

ProblemReport &problems()
{
    static ProblemReport report;
    return report;
}

void reportProblem(const QString &reason)
{
    ProblemReport &report = problems();
    if (report.reason)
        return;
    qWarning().noquote() << QStringLiteral("[storage] settings could not be saved: ") + reason;
    report.reason = reason;
    report.deliver();
}

// The store of the run: QSettings on the per-user file, or, for a user without a settings folder,
// values in memory only.
class SettingsStore
{
public:
    static SettingsStore &instance()
    {
        static SettingsStore store;
        return store;
    }

    void reopen()
    {
        m_settings.reset();
        m_memory.clear();
        m_memoryOnly = false;
        open();
    }

    QVariant value(const QString &key) const { return m_memoryOnly ? m_memory.value(key) : m_settings->value(key); }

    bool contains(const QString &key) const
    {
        return m_memoryOnly ? m_memory.contains(key) : m_settings->contains(key);
    }

    void setValue(const QString &key, const QVariant &value)
    {
        if (m_memoryOnly)
            m_memory.insert(key, value);
        else
            m_settings->setValue(key, value);
    }

    void remove(const QString &key)
    {
        if (m_memoryOnly)
            m_memory.remove(key);
        else
            m_settings->remove(key);
    }

    // Writes what is not on disk yet. Throws StorageError when the file cannot be written.
    void sync()
    {
        if (m_memoryOnly)
            return;
        m_settings->sync();
        throwOnError();
    }

    // Throws StorageError when a write since the last check failed (QSettings writes the rest at
    // the end of the turn).
    void throwOnError()
    {
        if (m_memoryOnly)
            return;
        if (const std::optional<QString> failure = failureSinceLastCheck()) {
            reportProblem(*failure);
            throw StorageError("the preference store could not be written: " + failure->toStdString());
        }
    }

    QString fileName() const { return m_memoryOnly ? QString() : m_settings->fileName(); }

private:
    SettingsStore() { open(); }

    void open()
    {
        if (!hasSettingsFolder()) {
            m_memoryOnly = true;
            // The sign-in's secrets have no folder either then, and are kept in memory too.
            reportProblem(UserFileSecretStore::defaultFolder().isEmpty()
                              ? QStringLiteral("there is no home folder (HOME is not set); settings and the sign-in "
                                               "are kept only until the program closes")
                              : QStringLiteral("there is no home folder (HOME is not set); settings are kept only "
                                               "until the program closes"));
            return;
        }
        m_settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                 QStringLiteral("Felthaven"), QStringLiteral("Felthaven"));
        if (m_settings->status() == QSettings::FormatError) {
            qWarning().noquote() << QStringLiteral("[storage] the preference file %1 was damaged; what could be read "
                                                   "is kept and the file is written anew")
                                        .arg(m_settings->fileName());
            if (const std::optional<QString> failure = failureSinceLastCheck())
                reportProblem(*failure);
        }
    }

    // QSettings keeps the first error it meets for good (a damaged or unreadable file at the start
    // among them), so its status cannot tell one write from the next. After an error, what counts
    // is whether the file now holds what the store holds: the values are written once more and the
    // file is read by a fresh QSettings, which then stands in, holding the same values.
    std::optional<QString> failureSinceLastCheck()
    {
        if (m_settings->status() == QSettings::NoError)
            return std::nullopt;
        m_settings->sync();
        const QString path = m_settings->fileName();
        QHash<QString, QVariant> values;
        for (const QString &key : m_settings->allKeys())
            values.insert(key, m_settings->value(key));
        m_settings.reset();
        m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
        bool written = true;
        for (const QString &key : m_settings->allKeys()) {
            if (!values.contains(key)) {
                m_settings->remove(key);
                written = false;
            }
        }
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const QVariant onDisk = m_settings->value(it.key());
            if (onDisk.isValid() && onDisk.toString() == it.value().toString())
                continue;
            m_settings->setValue(it.key(), it.value());
            written = false;
        }
        if (written)
            return std::nullopt;
        return writeFailure(path);
    }

    bool m_memoryOnly = false;
    QHash<QString, QVariant> m_memory;
    std::unique_ptr<QSettings> m_settings;
};

SettingsStore &store()
{
    return SettingsStore::instance();
}

bool isSessionKey(const QString &key)
{
    using namespace SessionKeys;
    return key == gameCode || key == alias || key == gameCodeReceived || key == playerName || key == gameManager
           || key == publicMode || key == gamePaused || key == lastReconnectMs;
}

// Whether the store holds this value under the key already: writing it again changes nothing, and
// is not done (a burst of messages that repeat a value does not rewrite the file for each).
bool holds(const QString &key, const QVariant &value)
{
    const QVariant stored = store().value(key);
    return stored.isValid() && stored.toString() == value.toString();
}

// Writes of several session keys that belong together go to disk in one write, when the last of
// them is made (see gatheredSync).
int &syncsGathered()
{
    static int depth = 0;
    return depth;
}

bool &syncDue()
{
    static bool due = false;
    return due;
}

// After a write: the session keys go to disk now; the rest waits for the end of the turn, when
// QSettings writes all that changed at once. A failure of an earlier write is reported here.
void commit(const QString &key)
{
    if (isSessionKey(key) && syncsGathered() > 0) {
        syncDue() = true;
        store().throwOnError();
    } else if (isSessionKey(key)) {
        store().sync();
    } else {
        store().throwOnError();
    }
}

// Runs the writes; the session keys among them go to disk together once they are all made (each
// write of the file is a rewrite of it, made durable before the program goes on).
void gatheredSync(const std::function<void()> &writes)
{
    ++syncsGathered();
    try {
        writes();
    } catch (...) {
        --syncsGathered();
        throw;
    }
    if (--syncsGathered() > 0 || !std::exchange(syncDue(), false))
        return;
    store().sync();
}

} // namespace

void StorageService::flush()
{
    store().sync();
}

std::optional<QString> StorageService::getFromStorage(const QString &key) const
{
    const QVariant v = store().value(key);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

void StorageService::saveToStorage(const QString &key, const QString &value)
{
    if (holds(key, QVariant(value)))
        return;
    store().setValue(key, value);
    commit(key);
}

bool StorageService::getBoolFromStorage(const QString &key) const
{
    const QVariant v = store().value(key);
    if (!v.isValid())
        return false;
    const QString text = v.toString().trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("1");
}

void StorageService::saveBoolToStorage(const QString &key, bool value)
{
    if (holds(key, QVariant(value)))
        return;
    store().setValue(key, value);
    commit(key);
}

std::optional<qint64> StorageService::getIntFromStorage(const QString &key) const
{
    const QVariant v = store().value(key);
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

void StorageService::saveIntToStorage(const QString &key, qint64 value)
{
    if (holds(key, QVariant(value)))
        return;
    store().setValue(key, value);
    commit(key);
}

void StorageService::removeFromStorage(const QString &key)
{
    if (!store().contains(key))
        return;
    store().remove(key);
    commit(key);
}

QString StorageService::storeFilePath()
{
    return store().fileName();
}

void StorageService::onProblem(QObject *context, std::function<void(const QString &reason)> tell)
{
    ProblemReport &report = problems();
    report.context = context;
    report.tell = std::move(tell);
    report.deliver();
}

void StorageService::reopen()
{
    ProblemReport &report = problems();
    report.reason.reset();
    report.told = false;
    store().reopen();
}

void clearSessionKeys(PreferenceStore &storage)
{
    gatheredSync([&] {
        storage.saveToStorage(SessionKeys::gameCode, QString());
        storage.saveToStorage(SessionKeys::alias, QString());
        storage.saveBoolToStorage(SessionKeys::gameCodeReceived, false);
        storage.saveToStorage(SessionKeys::playerName, QString());
        storage.saveBoolToStorage(SessionKeys::publicMode, false);
        clearReplayGuardKeys(storage);
    });
}

void clearReplayGuardKeys(PreferenceStore &storage)
{
    gatheredSync([&] {
        storage.saveBoolToStorage(SessionKeys::gamePaused, false);
        storage.removeFromStorage(SessionKeys::lastReconnectMs);
    });
}
