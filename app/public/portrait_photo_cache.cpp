/*
 * Keeps decoded portrait photos in one shared QCache, keyed by the photo's hash, the logical size
 * and the pixel ratio, so picture() decodes only on a miss. photoKey turns the photo text into a
 * SHA-256 hex key that callers hand back to picture(). decode bounds the work by byte count and
 * header size before reading straight to the drawn size. clear() empties the cache and resets the
 * decode counter.
 */
#include "public/portrait_photo_cache.h"

#include "public/profile_photo_encoder.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageReader>

#include <cmath>

// The total cost is 16 * 1024 kilobyte units, so about 16 MiB of decoded pixels, beyond which
// QCache drops its least recently used entries.
PortraitPhotoCache::PortraitPhotoCache()
    : m_cache(16 * 1024)
{}

PortraitPhotoCache &PortraitPhotoCache::instance()
{
    static PortraitPhotoCache cache;
    return cache;
}

QByteArray PortraitPhotoCache::photoKey(const QString &photoText)
{
    return QCryptographicHash::hash(photoText.toUtf8(), QCryptographicHash::Sha256).toHex();
}

QImage PortraitPhotoCache::picture(const QByteArray &photoKey, const QByteArray &bytes, int logicalSize,
                                   double pixelRatio)
{
    // These are the device pixels of the shorter side, at least 1. A fractional product rounds up,
    // so size 64 at ratio 1.5 gives 96 and size 33 at 1.5 gives 50.
    const int pixels = qMax(1, int(std::ceil(logicalSize * pixelRatio)));
    const QByteArray key = photoKey + '/' + QByteArray::number(logicalSize) + '/' + QByteArray::number(pixelRatio);
    if (const QImage *kept = m_cache.object(key))
        return *kept;
    // A null image from a failed decode is stored too, so the same bad bytes are not decoded again
    // for this key.
    QImage image = decode(bytes, pixels);
    const qsizetype cost = qMax<qsizetype>(1, image.sizeInBytes() / 1024);
    // The cache owns the heap copy, while the local image is still returned if QCache refuses an
    // entry costlier than its total.
    m_cache.insert(key, new QImage(image), cost);
    return image;
}

void PortraitPhotoCache::clear()
{
    m_cache.clear();
    m_decodes = 0;
}

QImage PortraitPhotoCache::decode(const QByteArray &bytes, int pixels)
{
    ++m_decodes;
    if (bytes.size() > kMaxPhotoBytes)
        return {};
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // The header's size, checked before any pixel memory is taken.
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty() || declared.width() > ProfilePhotoEncoder::kMaxSide
        || declared.height() > ProfilePhotoEncoder::kMaxSide)
        return {};
    // Straight to the drawn size: the shorter side becomes `pixels` (never enlarged).
    const double scale = double(pixels) / qMin(declared.width(), declared.height());
    // This only ever shrinks the read. For example, 1000x800 drawn at 96 gives a scale of 0.12 and
    // is read as 120x96.
    if (scale < 1.0)
        reader.setScaledSize(QSize(qMax(1, int(std::lround(declared.width() * scale))),
                                   qMax(1, int(std::lround(declared.height() * scale)))));
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}
