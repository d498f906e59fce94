#include "built_in_image.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QResource>

#include <png.h>

namespace BuiltInImage {

namespace {

// A PNG built into the library, decoded straight by libpng: QImageReader would first read the
// metadata of every installed image plug-in, on the way of the first picture the program shows.
// The built-in pictures are 8-bit RGB or RGBA; they come out as Qt's own reader gives them
// (RGB32 or ARGB32, straight alpha). A null image when the data is no PNG.
QImage decodePng(const uchar *data, qsizetype size)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size_t(size)))
        return {};
    const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // Qt's 32-bit formats hold 0xAARRGGBB words: B, G, R, A in memory on a little-endian machine.
    png.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    QImage image(int(png.width), int(png.height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull() || !png_image_finish_read(&png, nullptr, image.bits(), image.bytesPerLine(), nullptr)) {
        png_image_free(&png);
        return {};
    }
    return image;
}

QImage readBuiltInPng(const QString &path)
{
    const QResource resource(path);
    if (!resource.isValid())
        return {};
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return decodePng(resource.data(), resource.size());
    const QByteArray data = resource.uncompressedData();
    return decodePng(reinterpret_cast<const uchar *>(data.constData()), data.size());
}

} // namespace

QImage read(const QString &path)
{
    const QString format = QFileInfo(path).suffix().toLower();
    if (path.startsWith(QLatin1String(":/")) && format == QLatin1String("png"))
        return readBuiltInPng(path);
    QImageReader reader(path, format.toLatin1());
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
