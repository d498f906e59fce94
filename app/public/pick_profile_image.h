#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class FilePicker;
class QObject;

// Lets the player choose a photo (the open-file dialog filtered to "Images") and gives it ready for
// upload as standard Base64 without a data-URI header: decoded, turned upright and encoded again
// without metadata, off the UI thread. None when nothing was chosen or the file is empty. Throws
// PhotoRefusal when the file is too large or no picture, and nothing is to be sent.
QCoro::Task<std::optional<QString>> pickProfileImageBase64(FilePicker &picker, QObject *context);
