/*
 * Shows the desktop's open-file dialog without blocking and returns the chosen path from a
 * coroutine. The dialog's signals write the selection into a shared slot and settle a separate
 * waiter. The coroutine resumes when the waiter settles, then reads the slot, which is still empty
 * (nullopt) if nothing was chosen.
 */
#include "desktop_file_picker.h"

#include "platform/async.h"

#include <QFileDialog>
#include <QPointer>

#include <memory>

QString DesktopFilePicker::nameFilter(const Filter &filter)
{
    QStringList patterns;
    for (const QString &extension : filter.extensions) {
        // Each extension is listed in lower and upper case, so "jpg" yields "*.jpg *.JPG".
        patterns.append(QStringLiteral("*.") + extension.toLower());
        patterns.append(QStringLiteral("*.") + extension.toUpper());
    }
    return QStringLiteral("%1 (%2)").arg(filter.name, patterns.join(QLatin1Char(' ')));
}

QCoro::Task<std::optional<QString>> DesktopFilePicker::pickFile(QObject *context, QString title, Filter filter)
{
    auto *owner = qobject_cast<QWidget *>(context);
    auto *dialog = new QFileDialog(owner ? owner->window() : nullptr, title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(nameFilter(filter));

    // Shared with the lambda so the selection stays readable after the dialog and its connections
    // are gone.
    auto chosen = std::make_shared<std::optional<QString>>();
    // A waiter of its own: it outlives the dialog, which deletes itself when it closes.
    auto *waiter = new SignalWaiter;
    QObject::connect(dialog, &QFileDialog::fileSelected, waiter, [chosen](const QString &path) {
        if (!path.isEmpty())
            *chosen = path;
    });
    QObject::connect(dialog, &QDialog::finished, waiter, [waiter] { waiter->settle(true); });
    // A dialog destroyed without finishing still settles the waiter, so the coroutine does not
    // hang.
    QObject::connect(dialog, &QObject::destroyed, waiter, [waiter] { waiter->settle(false); });
    // open(): window-modal and answered through signals; nothing waits in a nested loop.
    dialog->open();
    co_await qCoro(waiter, &SignalWaiter::settled);
    waiter->deleteLater();
    // Copied out before returning; empty when no non-empty path was selected.
    const std::optional<QString> result = *chosen;
    co_return result;
}
