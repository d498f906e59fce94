#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

class QObject;

// Lets the player choose one file to open. The desktop shows its open-file dialog; tests give a
// fixed answer.
class FilePicker
{
public:
    struct Filter
    {
        // The filter's name as shown ("Images").
        QString name;
        // The file-name extensions it lets through, without the dot ("jpg", "png", ...).
        QStringList extensions;
    };

    virtual ~FilePicker();

    // The path of the chosen file, or none when the player chose nothing. `context` names the
    // screen the question belongs to (the dialog's window); it may be null.
    virtual QCoro::Task<std::optional<QString>> pickFile(QObject *context, QString title, Filter filter) = 0;
};
