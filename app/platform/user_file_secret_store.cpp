/*
 * Keeps secrets as string values of one JSON object in a file under the given folder, rewriting
 * the whole file on each change. readAll() yields an empty object for a missing file and throws
 * for an unreadable or malformed one. writeAll() writes a 0600 temporary file beside the target
 * and renames it over the target, so a reader sees either the old file or the new one whole.
 * Writing tolerates a damaged file, and removing tolerates both a missing key and a damaged file.
 */
#include "user_file_secret_store.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kFileName = QStringLiteral("secrets.json");

QJsonObject readAll(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw SecretStoreError("the private secrets file cannot be read");
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw SecretStoreError("the private secrets file is damaged");
    return document.object();
}

// Writes the whole file as a new file of mode 0600 and renames it into place.
void writeAll(const QString &folder, const QString &path, const QJsonObject &secrets)
{
    if (!QDir().mkpath(folder))
        throw SecretStoreError("the folder of the private secrets file cannot be made");
    const QByteArray folderName = QFile::encodeName(folder);
    ::chmod(folderName.constData(), 0700);

    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".new";
    // O_NOFOLLOW makes the open fail if the temporary name is a symbolic link; O_TRUNC discards
    // the leftovers of an earlier failed write.
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw SecretStoreError("the private secrets file cannot be written");
    // The file may have existed with a wider mode.
    bool ok = ::fchmod(fd, 0600) == 0;
    const QByteArray data = QJsonDocument(secrets).toJson(QJsonDocument::Compact);
    qsizetype written = 0;
    // Handles short writes and retries after EINTR; a write of zero bytes or any other error ends
    // the loop with failure.
    while (ok && written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, static_cast<size_t>(data.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += n;
    }
    // The data is flushed to disk before the rename, so the rename does not publish contents held
    // only in memory.
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        throw SecretStoreError("the private secrets file cannot be written");
    }
}

} // namespace

UserFileSecretStore::UserFileSecretStore(QString folder)
    : m_folder(std::move(folder))
{}

QString UserFileSecretStore::defaultFolder()
{
    // Without a home folder the platform's default would be a folder at the root of the file
    // system, shared by every user without one.
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // Relative values of either variable are ignored; an empty result means that no usable folder
    // was found.
    if (QDir::isAbsolutePath(dataHome))
        return QDir::cleanPath(dataHome) + QStringLiteral("/Felthaven");
    const QString home = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(home))
        return QDir::cleanPath(home) + QStringLiteral("/.local/share/Felthaven");
    return QString();
}

QString UserFileSecretStore::filePath() const
{
    return QDir(m_folder).filePath(kFileName);
}

QCoro::Task<std::optional<QString>> UserFileSecretStore::readSecret(QString key)
{
    const QJsonObject secrets = readAll(filePath());
    const QJsonValue value = secrets.value(key);
    // A missing key, or a value that is not a string, reads as no secret.
    if (!value.isString())
        co_return std::nullopt;
    co_return value.toString();
}

QCoro::Task<> UserFileSecretStore::writeSecret(QString key, QString secret)
{
    QJsonObject secrets;
    try {
        secrets = readAll(filePath());
    } catch (const SecretStoreError &) {
        // A damaged file is replaced by one that holds the new secret.
    }
    secrets.insert(key, secret);
    writeAll(m_folder, filePath(), secrets);
    co_return;
}

QCoro::Task<> UserFileSecretStore::removeSecret(QString key)
{
    QJsonObject secrets;
    try {
        secrets = readAll(filePath());
    } catch (const SecretStoreError &) {
        // A damaged file keeps nothing worth keeping.
        if (!QFile::remove(filePath()))
            throw;
        co_return;
    }
    // A missing file reads as an empty object, so removing a key from it changes nothing.
    if (!secrets.contains(key))
        co_return;
    secrets.remove(key);
    // Removing the last key deletes the file rather than leaving an empty object on disk.
    if (secrets.isEmpty()) {
        if (!QFile::remove(filePath()))
            throw SecretStoreError("the private secrets file cannot be removed");
        co_return;
    }
    writeAll(m_folder, filePath(), secrets);
}
