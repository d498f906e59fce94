#pragma once

#include <QString>

#include <memory>

// A folder of the user's own: it belongs to this user, nobody else may enter it (mode 0700) and it
// is not a symbolic link. It is checked through a handle that stays open while the folder is used,
// and paths into it lead through that handle (/proc/self/fd/N/NAME where the system offers it), so
// what is made or reached in it lands in the folder that was checked, even if another folder takes
// its name in the meantime.
class PrivateFolder
{
public:
    enum class Status {
        ok,
        // The folder is not there (and was not to be made).
        missing,
        // It is there but is not the user's own, or it cannot be made or opened; `problem` says why.
        refused,
    };
    struct Opened
    {
        Status status = Status::refused;
        std::unique_ptr<PrivateFolder> folder;
        // Why the folder cannot be used, as the end of a sentence that begins with its path ("is a
        // symbolic link", "belongs to another user"); empty when it can.
        QString problem;
    };

    // Opens path and checks it. With `make`, a missing folder is made first, with mode 0700 (its
    // parent must exist). A folder of the user's own that lacks some of the owner's rights gets
    // them; one that others may enter is refused, never narrowed.
    static Opened open(const QString &path, bool make);

    ~PrivateFolder();
    PrivateFolder(const PrivateFolder &) = delete;
    PrivateFolder &operator=(const PrivateFolder &) = delete;

    // The folder as it was named.
    const QString &path() const { return m_path; }
    // The path of `name` in the folder, through the open handle.
    QString filePath(const QString &name) const;

private:
    PrivateFolder(QString path, int fd, bool throughHandle);

    QString m_path;
    int m_fd = -1;
    bool m_throughHandle = false;
};
