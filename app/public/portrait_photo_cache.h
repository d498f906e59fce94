#pragma once

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QString>

// Other players' photos as the portraits draw them: each decoded once, straight to the size it is
// drawn at, and kept by a hash of the photo's text, that size and the screen's pixel ratio, so a
// refresh that brings the same photo decodes nothing. A photo beyond the bounds (too many bytes,
// a side longer than ProfilePhotoEncoder::kMaxSide) or bytes that are no picture give a null image.
class PortraitPhotoCache
{
public:
    // The most bytes of a photo the portraits decode.
    static constexpr qsizetype kMaxPhotoBytes = 1024 * 1024;

    static PortraitPhotoCache &instance();

    // A key for the photo's text (a hash of it).
    static QByteArray photoKey(const QString &photoText);
    // The photo drawn to cover a square of `logicalSize` at `pixelRatio`; `bytes` are decoded only
    // when nothing is kept for the key, size and ratio.
    QImage picture(const QByteArray &photoKey, const QByteArray &bytes, int logicalSize, double pixelRatio);

    // How many photos were decoded so far.
    int decodeCount() const { return m_decodes; }
    void clear();

private:
    PortraitPhotoCache();
    QImage decode(const QByteArray &bytes, int pixels);

    // Cost: kilobytes of the decoded picture.
    QCache<QByteArray, QImage> m_cache;
    int m_decodes = 0;
};
