/*
 * Loads the lobby's built-in pictures and draws them as cover-scaled backdrops, using several
 * static caches. They hold whole pictures by asset path, reads started ahead by prefetch, the last
 * scaled copy of each source image, and the last sized copy of each asset handed out by scaledTo.
 * When a loader is set, it does every read and nothing is read ahead; setLoader waits for reads
 * still running and empties every cache. Callers prefetch early, and load or scaledTo later take
 * the finished future, waiting only if it has not finished yet. drawCover works out the cover
 * rectangle, scales once to device pixels through keptScaled and clips to the target.
 */
#include "lobby_images.h"

#include "ui/built_in_image.h"

#include <QHash>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <future>

namespace LobbyImages {

namespace {

struct ScaledPicture
{
    // The cacheKey of the image the copy was made from; 0 until the first copy.
    qint64 sourceKey = 0;
    QSize size;
    QImage image;
};

Loader &loader()
{
    // An empty loader means pictures come from the built-in resources.
    static Loader current;
    return current;
}

QHash<QString, QImage> &cache()
{
    // Whole pictures by asset path. Whatever the read returned is kept and not read again until
    // setLoader clears it.
    static QHash<QString, QImage> pictures;
    return pictures;
}

// Pictures being read on a worker thread, until their first load() takes them. Only the UI thread
// touches this table; the worker only fills its future.
QHash<QString, std::shared_future<QImage>> &pending()
{
    static QHash<QString, std::shared_future<QImage>> reads;
    return reads;
}

// The last scaled copy of each picture: a backdrop is drawn at one size until the window changes.
QHash<qint64, ScaledPicture> &scaledCache()
{
    static QHash<qint64, ScaledPicture> pictures;
    return pictures;
}

struct SizedPicture
{
    QSize size;
    QImage image;
};

struct PendingSized
{
    QSize size;
    std::shared_future<QImage> read;
};

// The copies scaledTo() gives, by asset path: the one it gave last, and those being made on a worker
// thread until the first scaledTo() of their picture.
struct SizedCopies
{
    QHash<QString, SizedPicture> given;
    QHash<QString, PendingSized> making;
};

SizedCopies &sizedCopies()
{
    static SizedCopies copies;
    return copies;
}

// The built-in pictures that also come at half their size.
QString halfCopyOf(const QString &assetPath)
{
    // Any other path has no half-size copy.
    if (assetPath == QLatin1String("assets/images/mountainlobby.png"))
        return QStringLiteral("assets/images/mountainlobby_half.png");
    return {};
}

QImage scaledCopy(QImage image, QSize pixels)
{
    // A null image, or one already at the wanted size, is returned without scaling.
    if (image.isNull() || image.size() == pixels)
        return image;
    // Stretched to exactly `pixels`, whatever the proportions.
    return image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Reads the built-in picture at `assetPath` for showing it `pixels` big: from its half-size copy
// when that is big enough. Safe on a worker thread.
QImage readScaled(const QString &assetPath, QSize pixels)
{
    QString source = assetPath;
    if (const QString half = halfCopyOf(assetPath); !half.isEmpty()) {
        const QSize halfSize = BuiltInImage::sizeOf(QStringLiteral(":/") + half);
        // The half copy is used only when it is at least as large as the target both ways, so it
        // is only ever scaled down: a 1000 x 600 copy serves 900 x 500 but not 1100 x 500.
        if (halfSize.isValid() && halfSize.width() >= pixels.width() && halfSize.height() >= pixels.height())
            source = half;
    }
    return scaledCopy(BuiltInImage::read(QStringLiteral(":/") + source), pixels);
}

// A box blur of radius 1 over a small image, `passes` times (near enough to a Gaussian).
QImage boxBlur(QImage image, int passes)
{
    // RGB32 holds one QRgb per pixel, so scan lines can be read as arrays; alpha is dropped.
    image = image.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    for (int pass = 0; pass < passes; ++pass) {
        QImage out(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < w; ++x) {
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    // At the edges the nearest row and column are repeated, so n is always 9 and
                    // the borders do not darken.
                    const int yy = std::clamp(y + dy, 0, h - 1);
                    const auto *src = reinterpret_cast<const QRgb *>(image.constScanLine(yy));
                    for (int dx = -1; dx <= 1; ++dx) {
                        const QRgb px = src[std::clamp(x + dx, 0, w - 1)];
                        r += qRed(px);
                        g += qGreen(px);
                        b += qBlue(px);
                        ++n;
                    }
                }
                dst[x] = qRgb(r / n, g / n, b / n);
            }
        }
        image = out;
    }
    return image;
}

} // namespace

QImage frosted(const QImage &image)
{
    // Keyed by the source's cacheKey and kept for the life of the process.
    static QHash<qint64, QImage> blurred;
    if (image.isNull())
        return image;
    auto it = blurred.constFind(image.cacheKey());
    if (it != blurred.constEnd())
        return *it;
    // Shrinks to a sixteenth each way, but no smaller than 8 x 8: a 1920 x 1080 image is blurred
    // at 120 x 67.
    const QImage small = image.scaled(std::max(8, image.width() / 16), std::max(8, image.height() / 16),
                                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage result = boxBlur(small, 3);
    blurred.insert(image.cacheKey(), result);
    return result;
}

std::function<QImage(QSize)> scalingOf(const QString &assetPath)
{
    // The source is chosen now. With a loader the function calls it, with a cached whole picture
    // it scales that, and otherwise it reads the resources through readScaled.
    if (const Loader read = loader())
        return [read, assetPath](QSize pixels) { return scaledCopy(read(assetPath), pixels); };
    if (const auto whole = cache().constFind(assetPath); whole != cache().constEnd())
        return [image = *whole](QSize pixels) { return scaledCopy(image, pixels); };
    return [assetPath](QSize pixels) { return readScaled(assetPath, pixels); };
}

void prefetch(const QString &assetPath, QSize pixels)
{
    // With a size, a scaled copy is made ahead for scaledTo; with an empty size, the whole picture
    // is read ahead for load.
    if (!pixels.isEmpty()) {
        SizedCopies &copies = sizedCopies();
        const auto kept = copies.given.constFind(assetPath);
        // Nothing starts while a loader is set, while a copy of this asset is already being made
        // at any size, or when the copy given last already has this size.
        if (loader() || copies.making.contains(assetPath) || (kept != copies.given.constEnd() && kept->size == pixels))
            return;
        // launch::async starts a thread at once; the future is kept as a shared_future so scaledTo
        // can take a copy of it.
        copies.making.insert(assetPath, {pixels, std::async(std::launch::async, [assetPath, pixels] {
                                             return readScaled(assetPath, pixels);
                                         })});
        return;
    }
    if (loader() || cache().contains(assetPath) || pending().contains(assetPath))
        return;
    const QString resource = QStringLiteral(":/") + assetPath;
    pending().insert(assetPath, std::async(std::launch::async, [resource] { return BuiltInImage::read(resource); }));
}

bool prefetching(const QString &assetPath)
{
    // True from the time prefetch starts a read until load or scaledTo takes it, even after its
    // thread has finished.
    return pending().contains(assetPath) || sizedCopies().making.contains(assetPath);
}

QImage scaledTo(const QString &assetPath, QSize pixels)
{
    if (pixels.isEmpty())
        return {};
    SizedCopies &copies = sizedCopies();
    // A pending copy leaves the table whatever its size. One made at another size is dropped
    // without taking its image, and the asked size is made below.
    if (auto read = copies.making.find(assetPath); read != copies.making.end()) {
        const PendingSized made = *read;
        copies.making.erase(read);
        if (made.size == pixels) {
            // get waits if the worker thread has not finished.
            const QImage image = made.read.get();
            copies.given.insert(assetPath, {pixels, image});
            return image;
        }
    }
    // One sized copy per asset is kept, so asking for another size replaces it.
    if (const auto kept = copies.given.constFind(assetPath); kept != copies.given.constEnd() && kept->size == pixels)
        return kept->image;
    QImage image;
    if (loader())
        image = scaledCopy(loader()(assetPath), pixels);
    else if (const auto whole = cache().constFind(assetPath); whole != cache().constEnd())
        image = scaledCopy(*whole, pixels);
    else
        image = readScaled(assetPath, pixels);
    copies.given.insert(assetPath, {pixels, image});
    return image;
}

QImage load(const QString &assetPath)
{
    auto it = cache().constFind(assetPath);
    if (it != cache().constEnd())
        return *it;
    if (auto read = pending().find(assetPath); read != pending().end()) {
        // The first load takes the prefetched image, waiting for it if needed, and moves it into
        // the whole-picture cache.
        const QImage image = read->get();
        pending().erase(read);
        cache().insert(assetPath, image);
        return image;
    }
    // Read through the loader or from the resources, and cached whatever the result.
    QImage image = loader() ? loader()(assetPath) : BuiltInImage::read(QStringLiteral(":/") + assetPath);
    cache().insert(assetPath, image);
    return image;
}

void setLoader(Loader newLoader)
{
    loader() = std::move(newLoader);
    // Reads still running are waited for before their tables are cleared.
    for (const std::shared_future<QImage> &read : std::as_const(pending()))
        read.wait();
    for (const PendingSized &made : std::as_const(sizedCopies().making))
        made.read.wait();
    pending().clear();
    sizedCopies().making.clear();
    cache().clear();
    // Every cache is emptied, so images read before the loader changed are not given out
    // afterwards.
    scaledCache().clear();
    sizedCopies().given.clear();
}

void drawCover(QPainter &painter, const QRectF &target, const QImage &image, Qt::Alignment alignment)
{
    if (image.isNull() || target.isEmpty())
        return;
    const QRectF placed = coverRect(target, QSizeF(image.size()), alignment);
    const QSizeF drawn = placed.size();

    // Scale once to device pixels and reuse that copy while the size stays.
    const double deviceScale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // A drawn size of 1280.4 x 720 at a device scale of 2 becomes 2561 x 1440 pixels; each side is
    // at least 1.
    const QSize pixels(std::max(1, int(std::ceil(drawn.width() * deviceScale))),
                       std::max(1, int(std::ceil(drawn.height() * deviceScale))));
    // The copy carries the device pixel ratio, so drawImage draws it at the logical size of
    // placed.
    const QImage scaled = keptScaled(image, pixels, deviceScale);
    painter.save();
    // The clip removes the parts of the cover rectangle that lie outside the target; IntersectClip
    // keeps any clip the caller set.
    painter.setClipRect(target, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(placed.topLeft(), scaled);
    painter.restore();
}

QImage keptScaled(const QImage &image, QSize pixels, double deviceScale)
{
    if (image.isNull() || pixels.isEmpty())
        return {};
    // One entry per source image, keyed by its cacheKey; operator[] adds an empty entry the first
    // time.
    ScaledPicture &scaled = scaledCache()[image.cacheKey()];
    // Scaling happens again only when the size changes; the key check also catches a new entry,
    // whose key is still 0.
    if (scaled.sourceKey != image.cacheKey() || scaled.size != pixels) {
        scaled.sourceKey = image.cacheKey();
        scaled.size = pixels;
        scaled.image =
            pixels == image.size() ? image : image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // With the ratio set, the copy draws at pixels / deviceScale logical size.
        scaled.image.setDevicePixelRatio(deviceScale);
    }
    return scaled.image;
}

QRectF coverRect(const QRectF &target, const QSizeF &imageSize, Qt::Alignment alignment)
{
    if (imageSize.isEmpty() || target.isEmpty())
        return {};
    // The larger ratio makes the picture cover the whole target and overflow on the other axis: a
    // 2000 x 1000 image in an 800 x 600 target scales by max(0.4, 0.6) = 0.6 and draws at 1200 x
    // 600.
    const double scale = std::max(target.width() / imageSize.width(), target.height() / imageSize.height());
    const QSizeF drawn(imageSize.width() * scale, imageSize.height() * scale);
    // Centred unless the flags below say otherwise: 1200 x 600 centred in an 800 x 600 target at
    // the origin gives x = 400 − 600 = −200.
    double x = target.center().x() - drawn.width() / 2;
    double y = target.center().y() - drawn.height() / 2;
    // A top or bottom flag puts that edge of the picture on the target's edge, and likewise left
    // or right.
    if (alignment & Qt::AlignTop)
        y = target.top();
    else if (alignment & Qt::AlignBottom)
        y = target.bottom() - drawn.height();
    if (alignment & Qt::AlignLeft)
        x = target.left();
    else if (alignment & Qt::AlignRight)
        x = target.right() - drawn.width();
    return QRectF(x, y, drawn.width(), drawn.height());
}

} // namespace LobbyImages
