#pragma once

#include "platform/file_picker.h"

// Lets the player choose a file through the desktop's open-file dialog, shown over the context's
// window without blocking it.
class DesktopFilePicker final : public FilePicker
{
public:
    QCoro::Task<std::optional<QString>> pickFile(QObject *context, QString title, Filter filter) override;

    // The dialog's name filter: "Images (*.jpg *.JPG *.png *.PNG)".
    static QString nameFilter(const Filter &filter);
};
