#include "built_in_image.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace BuiltInImage {

QImage read(const QString &path)
{
    QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QSize sizeOf(const QString &path)
{
    // Signature (8 bytes), then the IHDR chunk: length (4), type (4), width (4), height (4), big-endian.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(24);
    if (head.size() < 24 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR")
        return {};
    const auto number = [&head](int at) {
        const auto *bytes = reinterpret_cast<const uchar *>(head.constData() + at);
        return (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) | quint32(bytes[3]);
    };
    const quint32 width = number(16);
    const quint32 height = number(20);
    if (width == 0 || height == 0 || width > 1u << 20 || height > 1u << 20)
        return {};
    return QSize(int(width), int(height));
}

} // namespace BuiltInImage
