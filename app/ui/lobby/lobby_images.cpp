#include "lobby_images.h"

#include <QHash>
#include <QPainter>
#include <QPaintDevice>

#include <cmath>

namespace LobbyImages {

namespace {

struct ScaledPicture
{
    qint64 sourceKey = 0;
    QSize size;
    QImage image;
};

Loader &loader()
{
    static Loader current;
    return current;
}

QHash<QString, QImage> &cache()
{
    static QHash<QString, QImage> pictures;
    return pictures;
}

// The last scaled copy of each picture: a backdrop is drawn at one size until the window changes.
QHash<qint64, ScaledPicture> &scaledCache()
{
    static QHash<qint64, ScaledPicture> pictures;
    return pictures;
}

} // namespace

QImage load(const QString &assetPath)
{
    auto it = cache().constFind(assetPath);
    if (it != cache().constEnd())
        return *it;
    QImage image = loader() ? loader()(assetPath) : QImage(QStringLiteral(":/") + assetPath);
    cache().insert(assetPath, image);
    return image;
}

void setLoader(Loader newLoader)
{
    loader() = std::move(newLoader);
    cache().clear();
    scaledCache().clear();
}

void drawCover(QPainter &painter, const QRectF &target, const QImage &image, Qt::Alignment alignment)
{
    if (image.isNull() || target.isEmpty())
        return;
    const double scale = std::max(target.width() / image.width(), target.height() / image.height());
    const QSizeF drawn(image.width() * scale, image.height() * scale);
    double x = target.center().x() - drawn.width() / 2;
    double y = target.center().y() - drawn.height() / 2;
    if (alignment & Qt::AlignTop)
        y = target.top();
    else if (alignment & Qt::AlignBottom)
        y = target.bottom() - drawn.height();
    if (alignment & Qt::AlignLeft)
        x = target.left();
    else if (alignment & Qt::AlignRight)
        x = target.right() - drawn.width();
    const QRectF placed(x, y, drawn.width(), drawn.height());

    // Scale once to device pixels and reuse that copy while the size stays.
    const double deviceScale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(std::max(1, int(std::ceil(drawn.width() * deviceScale))),
                       std::max(1, int(std::ceil(drawn.height() * deviceScale))));
    ScaledPicture &scaled = scaledCache()[image.cacheKey()];
    if (scaled.sourceKey != image.cacheKey() || scaled.size != pixels) {
        scaled.sourceKey = image.cacheKey();
        scaled.size = pixels;
        scaled.image = pixels == image.size() ? image
                                              : image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.image.setDevicePixelRatio(deviceScale);
    }
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(placed.topLeft(), scaled.image);
    painter.restore();
}

} // namespace LobbyImages
