/*
 * Checks a chosen photo and re-encodes it for upload. encodeForUpload follows a fixed order: the
 * file's byte limit, the format read from the content, the header size, the decode, the decoded
 * size, a transparency scan, a copy of the pixels into a fresh image, the JPEG or PNG encoding,
 * and a final byte limit. Any failure throws PhotoRefusal carrying one of the two user texts. The
 * anonymous helpers keep no state.
 */
#include "public/profile_photo_encoder.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <cstring>

PhotoRefusal::PhotoRefusal(const QString &message)
    : std::runtime_error(message.toStdString())
{}

namespace ProfilePhotoEncoder {

namespace {

// The formats of the picker's filter, as the image reader names them.
bool acceptedFormat(const QByteArray &format)
{
    // The format is compared in lower case, so any spelling of the reader's format name matches.
    static const QList<QByteArray> formats{"jpeg", "jpg", "png", "bmp", "webp", "gif", "tiff", "tif"};
    return formats.contains(format.toLower());
}

bool hasTransparency(const QImage &image)
{
    // An image without an alpha channel counts as opaque with no scan.
    if (!image.hasAlphaChannel())
        return false;
    // After conversion each pixel is a QRgb whose alpha can be read directly. The scan stops at
    // the first pixel below 255, so a fully opaque alpha channel still counts as opaque.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) < 255)
                return true;
        }
    }
    return false;
}

// The pixels alone in a new image: no text keys, no colour space, default resolution.
QImage pixelsOnly(const QImage &decoded, bool transparent)
{
    QImage image = decoded;
    // Pixels tagged with another colour space are converted to sRGB before the tag is dropped, so
    // they keep their look without the profile.
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb))
        image.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    image = image.convertToFormat(transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // The new image carries none of the decoded image's text keys, colour space or resolution. A
    // null result means allocation failed, which is reported as too large.
    QImage clean(image.size(), image.format());
    if (clean.isNull())
        throw PhotoRefusal(tooLargeText());
    // The rows are copied one at a time because the two images may pad their lines differently,
    // and the shorter stride bounds each copy.
    const qsizetype lineBytes = qMin(image.bytesPerLine(), clean.bytesPerLine());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(clean.scanLine(y), image.constScanLine(y), size_t(lineBytes));
    return clean;
}

} // namespace

QString tooLargeText()
{
    return QStringLiteral("Image is too large. Pick a smaller photo.");
}

QString notAPictureText()
{
    return QStringLiteral("That file is not a picture. Pick a photo.");
}

const QStringList &pickerExtensions()
{
    static const QStringList extensions{
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
        QStringLiteral("bmp"), QStringLiteral("webp"), QStringLiteral("gif"),
        QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("apng"),
    };
    return extensions;
}

Encoded encodeForUpload(const QByteArray &file)
{
    // The file's size is checked before any decoding starts.
    if (file.size() > kMaxBytes)
        throw PhotoRefusal(tooLargeText());

    QBuffer source;
    source.setData(file);
    source.open(QIODevice::ReadOnly);
    // What the bytes are decides, never the file's name.
    QImageReader reader(&source);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // canRead and format are taken from the bytes, so a file renamed from another type is refused.
    if (!reader.canRead() || !acceptedFormat(reader.format()))
        throw PhotoRefusal(notAPictureText());
    // The size from the header, before any pixel memory is taken: this bounds what decoding can
    // allocate to kMaxSide x kMaxSide pixels.
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty())
        throw PhotoRefusal(notAPictureText());
    if (declared.width() > kMaxSide || declared.height() > kMaxSide)
        throw PhotoRefusal(tooLargeText());

    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull())
        throw PhotoRefusal(notAPictureText());
    // The size is checked again in case the decoded image differs from what the header declared.
    if (decoded.width() > kMaxSide || decoded.height() > kMaxSide)
        throw PhotoRefusal(tooLargeText());

    const bool transparent = hasTransparency(decoded);
    const QImage clean = pixelsOnly(decoded, transparent);

    Encoded out;
    // Transparent pictures are written as PNG to keep their alpha. Opaque ones become JPEG at
    // kJpegQuality.
    out.format = transparent ? QByteArrayLiteral("png") : QByteArrayLiteral("jpeg");
    out.size = clean.size();
    QBuffer target(&out.bytes);
    target.open(QIODevice::WriteOnly);
    QImageWriter writer(&target, out.format);
    if (!transparent)
        writer.setQuality(kJpegQuality);
    if (!writer.write(clean))
        throw PhotoRefusal(notAPictureText());
    target.close();
    // A re-encoding can be larger than the file it came from, so the byte limit is applied to the
    // output as well.
    if (out.bytes.size() > kMaxBytes)
        throw PhotoRefusal(tooLargeText());
    return out;
}

} // namespace ProfilePhotoEncoder
