/*
 * Builds report file names from report ids, picks the folder a report goes to and writes the
 * report without replacing an existing file. The folder pair can be overridden process-wide
 * through setFolders, guarded by its own mutex. Writes are serialised by a second mutex that
 * covers both the choice of a free name and the write itself.
 */
#include "management/report_file.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QMutex &folderMutex()
{
    static QMutex mutex;
    return mutex;
}

ReportFile::Folders &overrideFolders()
{
    static ReportFile::Folders folders;
    return folders;
}

bool isPlainNameCharacter(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'_' || c == U'-';
}

// Serialises the choice of a free name and the write, so that two reports made at once never take
// the same name.
QMutex &writeMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

namespace ReportFile {

QString fileName(const QString &reportId)
{
    QString id;
    // One "_" per character, also for characters outside the basic plane.
    for (const char32_t c : reportId.toUcs4()) {
        if (c == U':' || c == U'.')
            id += QLatin1Char('-');
        else if (c == U' ')
            id += QLatin1Char('_');
        else if (isPlainNameCharacter(c))
            id += QChar(char16_t(c));
        else
            id += QLatin1Char('_');
        // The check follows each append, which adds exactly one UTF-16 unit, so the id stops at
        // exactly 100 units.
        if (id.size() >= kMaxIdLength)
            break;
    }
    return QStringLiteral("poker_game_report_") + id + QStringLiteral(".pdf");
}

Folders standardFolders()
{
    return {[] { return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation); },
            [] { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }};
}

Folders folders()
{
    QMutexLocker lock(&folderMutex());
    const Folders &set = overrideFolders();
    // An override counts when either function is set; clearing both returns to the standard
    // folders.
    return set.downloads || set.documents ? set : standardFolders();
}

void setFolders(Folders folders)
{
    QMutexLocker lock(&folderMutex());
    overrideFolders() = std::move(folders);
}

QString chooseFolder(const Folders &folders)
{
    const QString downloads = folders.downloads ? folders.downloads() : QString();
    if (!downloads.isEmpty())
        return downloads;
    const QString documents = folders.documents ? folders.documents() : QString();
    if (!documents.isEmpty())
        return documents;
    throw WriteError("no downloads or documents folder is known");
}

QString write(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QMutexLocker lock(&writeMutex());
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        throw WriteError(
            QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(folder)).toStdString());
    const QFileInfo nameInfo(name);
    const QString base = nameInfo.completeBaseName();
    const QString suffix = nameInfo.suffix().isEmpty() ? QString() : QLatin1Char('.') + nameInfo.suffix();
    QString path = dir.filePath(name);
    // A taken name gets a counter before its last suffix: with report.pdf present the next try is
    // report_2.pdf, then report_3.pdf; completeBaseName keeps earlier dots, so a.b.pdf becomes
    // a.b_2.pdf.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(base + QLatin1Char('_') + QString::number(n) + suffix);

    // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed write
    // leaves no partial report under the chosen path.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw WriteError(file.errorString().toStdString());
    if (file.write(bytes) != bytes.size()) {
        // The reason is read before cancelWriting so that the error thrown is the write's.
        const QString reason = file.errorString();
        file.cancelWriting();
        throw WriteError(reason.toStdString());
    }
    if (!file.commit())
        throw WriteError(file.errorString().toStdString());
    return path;
}

} // namespace ReportFile
