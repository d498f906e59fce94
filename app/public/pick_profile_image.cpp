#include "public/pick_profile_image.h"

#include "platform/file_picker.h"
#include "public/profile_photo_encoder.h"

#include <QCoroFuture>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <variant>

namespace {

using Prepared = std::variant<std::monostate, QByteArray, QString>;

// Reads the file (never more than one byte over the limit) and prepares it; runs on a worker
// thread. None for an empty file, the encoded bytes, or the refusal's text.
Prepared prepare(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const QByteArray bytes = file.read(ProfilePhotoEncoder::kMaxBytes + 1);
    if (bytes.isEmpty())
        return file.error() == QFileDevice::NoError ? Prepared() : Prepared(file.errorString());
    try {
        return ProfilePhotoEncoder::encodeForUpload(bytes).bytes;
    } catch (const PhotoRefusal &refusal) {
        return refusal.message();
    }
}

} // namespace

QCoro::Task<std::optional<QString>> pickProfileImageBase64(FilePicker &picker, QObject *context)
{
    // Named first: a temporary built inside a co_await expression is not safe with this compiler.
    const QString title = QStringLiteral("Choose a photo");
    const FilePicker::Filter images{QStringLiteral("Images"), ProfilePhotoEncoder::pickerExtensions()};
    const std::optional<QString> path = co_await picker.pickFile(context, title, images);
    if (!path)
        co_return std::nullopt;
    const QString chosen = *path;
    // The work is named before it is awaited: this compiler destroys a closure built inside a
    // co_await expression twice.
    QFuture<Prepared> work = QtConcurrent::run([chosen] { return prepare(chosen); });
    const Prepared prepared = co_await work;
    if (const auto *refusal = std::get_if<QString>(&prepared))
        throw PhotoRefusal(*refusal);
    if (const auto *bytes = std::get_if<QByteArray>(&prepared)) {
        const QString base64 = QString::fromLatin1(bytes->toBase64());
        co_return base64;
    }
    co_return std::nullopt;
}
