/*
 * Opens a folder through a handle that does not follow a final symbolic link, then checks the
 * handle itself: a folder, owned by the effective user, closed to group and others. On success the
 * handle is kept in a PrivateFolder, which closes it when destroyed. File paths lead through
 * /proc/self/fd when that path reaches the same folder. On failure the handle is closed and a
 * status with a reason is returned; refusedAfterOpen looks at the name again to tell a missing
 * folder from a link or a file.
 */
#include "private_folder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why opening the folder failed, read from what stands at its name.
PrivateFolder::Opened refusedAfterOpen(const QByteArray &name, int openError)
{
    struct stat st = {};
    // lstat does not follow links, so a link at the name is reported as a link rather than by what
    // it points to.
    if (::lstat(name.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            return {PrivateFolder::Status::refused, nullptr, QStringLiteral("is a symbolic link")};
        if (!S_ISDIR(st.st_mode))
            return {PrivateFolder::Status::refused, nullptr, QStringLiteral("is not a folder")};
    } else if (errno == ENOENT) {
        return {PrivateFolder::Status::missing, nullptr, QStringLiteral("does not exist")};
    }
    // Any other case, including lstat failing other than with ENOENT, reports the error that open
    // gave.
    return {PrivateFolder::Status::refused, nullptr,
            QStringLiteral("cannot be opened (%1)").arg(systemError(openError))};
}

} // namespace

PrivateFolder::PrivateFolder(QString path, int fd, bool throughHandle)
    : m_path(std::move(path))
    , m_fd(fd)
    , m_throughHandle(throughHandle)
{}

PrivateFolder::~PrivateFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

PrivateFolder::Opened PrivateFolder::open(const QString &path, bool make)
{
    const QString folder = QDir::cleanPath(path);
    const QByteArray name = QFile::encodeName(folder);
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return {Status::refused, nullptr, QStringLiteral("is not an absolute path")};
    // EEXIST is accepted: an existing folder is then checked below like any other.
    if (make && ::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return {Status::refused, nullptr, QStringLiteral("cannot be made (%1)").arg(systemError(errno))};

    // The last step of the path is not followed: a symbolic link fails here, and what is checked
    // below is the folder itself.
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return refusedAfterOpen(name, errno);
    // From here on each refusal must close fd, which this helper does before returning.
    auto refuse = [fd](QString problem) {
        ::close(fd);
        return Opened{Status::refused, nullptr, std::move(problem)};
    };
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        return refuse(QStringLiteral("cannot be read (%1)").arg(systemError(errno)));
    if (!S_ISDIR(st.st_mode))
        return refuse(QStringLiteral("is not a folder"));
    if (st.st_uid != ::geteuid())
        return refuse(QStringLiteral("belongs to another user"));
    // For example mode 0750 is refused, not narrowed, while 0500 passes here and is widened to
    // 0700 below.
    if ((st.st_mode & 077) != 0)
        return refuse(
            QStringLiteral("may be entered by other users (mode %1)").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0')));
    if ((st.st_mode & 0700) != 0700 && ::fchmod(fd, 0700) != 0)
        return refuse(QStringLiteral("cannot be made usable (%1)").arg(systemError(errno)));

    // The handle's own path leads to this very folder where the system offers one.
    const QByteArray handlePath = QByteArray("/proc/self/fd/") + QByteArray::number(fd);
    struct stat viaHandle = {};
    // Device and inode must both match; otherwise filePath falls back to the plain path.
    const bool throughHandle = ::stat(handlePath.constData(), &viaHandle) == 0 && viaHandle.st_dev == st.st_dev
                               && viaHandle.st_ino == st.st_ino;
    return {Status::ok, std::unique_ptr<PrivateFolder>(new PrivateFolder(folder, fd, throughHandle)), QString()};
}

QString PrivateFolder::filePath(const QString &name) const
{
    if (m_throughHandle)
        return QStringLiteral("/proc/self/fd/%1/%2").arg(m_fd).arg(name);
    return QDir(m_path).filePath(name);
}
