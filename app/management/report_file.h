#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <stdexcept>

// Where a game report is written and under which name. The name is built from the report id, but
// only letters, digits, "_" and "-" reach the file system, so a game code can never point the file
// anywhere but the chosen folder; and no report ever replaces another.
namespace ReportFile {

// The longest report-id part of a file name.
inline constexpr int kMaxIdLength = 100;

// "poker_game_report_", the report id with ":" and "." turned into "-" and blanks into "_" and every
// other character outside A–Z, a–z, 0–9, "_" and "-" into "_" (cut to 100 characters), then ".pdf".
QString fileName(const QString &reportId);

// The report folders of the machine: the downloads folder and the application documents folder. An
// empty text means the platform has none.
struct Folders
{
    std::function<QString()> downloads;
    std::function<QString()> documents;
};
// The user's downloads and documents folders (QStandardPaths).
Folders standardFolders();
// The folders reports go to: the standard ones unless a test set others (an empty value restores them).
Folders folders();
void setFolders(Folders folders);

// The downloads folder, or the documents folder when there is no downloads folder. Throws
// WriteError when neither is known.
QString chooseFolder(const Folders &folders);

class WriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Writes `bytes` as `name` in `folder` (created when missing) and gives the path written. When a file
// of that name exists, "_2", "_3", … goes before the extension. The file appears whole or not at
// all. Safe to call from several threads at once. Throws WriteError with the reason.
QString write(const QString &folder, const QString &name, const QByteArray &bytes);

} // namespace ReportFile
