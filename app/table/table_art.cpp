#include "table_art.h"

#include "suit_shapes.h"
#include "table/table_style.h"
#include "ui/built_in_image.h"

#include <QHash>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <vector>

namespace TableArt {

namespace {

QImage loadOrDraw(const QString &resource, void (*standIn)(QPainter &, const QRectF &))
{
    QImage image = BuiltInImage::read(resource);
    if (!image.isNull())
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image = QImage(128, 128, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    standIn(p, QRectF(0, 0, 128, 128));
    return image;
}

void chipsStandIn(QPainter &p, const QRectF &r)
{
    // Four ellipses, each 10% of the height above the one before; the lowest is drawn first, so
    // higher chips overlap lower ones.
    for (int i = 0; i < 4; ++i) {
        const QRectF chip(r.left() + r.width() * 0.15, r.top() + r.height() * (0.55 - i * 0.1), r.width() * 0.7,
                          r.height() * 0.28);
        p.setPen(QPen(QColor(0xFA, 0xF7, 0xF0), r.width() * 0.02));
        p.setBrush(QColor(0xC6, 0x28, 0x28));
        p.drawEllipse(chip);
    }
}

void logoStandIn(QPainter &p, const QRectF &r)
{
    p.fillRect(r, TableStyle::navyLight());
    p.setPen(Qt::NoPen);
    p.setBrush(TableStyle::gold());
    // The inset box is 50% of the width and 56% of the height; suitPath keeps the spade square, at
    // the smaller of the two.
    p.drawPath(suitPath(QLatin1Char('s'),
                        r.adjusted(r.width() * 0.25, r.height() * 0.22, -r.width() * 0.25, -r.height() * 0.22)));
}

const QImage &scaledCached(QHash<int, QImage> &cache, const QImage &source, int pixels)
{
    // A zero, negative or very large request is served at 1 or 1024 pixels.
    pixels = std::clamp(pixels, 1, 1024);
    auto it = cache.find(pixels);
    if (it == cache.end()) {
        // Past 32 sizes the whole cache is dropped instead of evicting a single entry, which keeps
        // the cache bounded.
        if (cache.size() > 32)
            cache.clear();
        // `pixels` is the longer side, so a non-square source comes out shorter on its other side.
        it = cache.insert(pixels, source.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    return *it;
}

const QImage &chipsSource()
{
    // Loaded on first use and then kept for the rest of the program.
    static const QImage image = loadOrDraw(QStringLiteral(":/assets/images/chipsnew.png"), chipsStandIn);
    return image;
}

const QImage &logoSource()
{
    static const QImage image = loadOrDraw(QStringLiteral(":/assets/images/felthavenseptember.png"), logoStandIn);
    return image;
}

void drawScaled(QPainter &painter, const QRectF &target, double opacity, const QImage &(*fetch)(int))
{
    // The target's longer side in device pixels picks the cached size: a 40 x 30 target at scale
    // 1.5 asks for 60 pixels.
    const int pixels = int(std::ceil(std::max(target.width(), target.height()) * deviceScale(painter)));
    blit(painter, target, fetch(pixels), opacity);
}

QPainterPath placed(const QPainterPath &unit, const QRectF &box)
{
    // Units span [-1, 1]; keep the shape's aspect inside the box.
    const double half = std::min(box.width(), box.height()) / 2;
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    // Example: a 40 x 20 box gives a half of 10, so the shape is 20 x 20 and centred in the box.
    t.scale(half, half);
    return t.map(unit);
}

} // namespace

const QImage &chipsImage(int pixels)
{
    // One cache per picture, so sizes of the chips and of the logo never evict each other.
    static QHash<int, QImage> cache;
    return scaledCached(cache, chipsSource(), pixels);
}

const QImage &logoImage(int pixels)
{
    static QHash<int, QImage> cache;
    return scaledCached(cache, logoSource(), pixels);
}

void drawChips(QPainter &painter, const QRectF &target, double opacity)
{
    drawScaled(painter, target, opacity, &chipsImage);
}

void drawLogo(QPainter &painter, const QRectF &target, double opacity)
{
    drawScaled(painter, target, opacity, &logoImage);
}

QPainterPath suitPath(QChar suitLetter, const QRectF &box)
{
    static const QPainterPath spade = SuitShapes::unitSpade();
    static const QPainterPath heart = SuitShapes::unitHeart();
    static const QPainterPath diamond = SuitShapes::unitDiamond();
    static const QPainterPath club = SuitShapes::unitClub();
    // The letter is lowercased, so 'H' and 'h' both give a heart; any letter other than h, d or c
    // gives a spade.
    switch (suitLetter.toLower().unicode()) {
    case 'h':
        return placed(heart, box);
    case 'd':
        return placed(diamond, box);
    case 'c':
        return placed(club, box);
    default:
        return placed(spade, box);
    }
}

QChar suitLetterOf(const QString &glyph)
{
    // Maps the seat suit signs to the letters suitPath takes; any other string counts as a spade.
    if (glyph == QStringLiteral("♥"))
        return QLatin1Char('h');
    if (glyph == QStringLiteral("♦"))
        return QLatin1Char('d');
    if (glyph == QStringLiteral("♣"))
        return QLatin1Char('c');
    return QLatin1Char('s');
}

namespace {

QPainterPath unitTrophy()
{
    // Drawn in a 24 x 24 grid.
    QPainterPath p;
    p.setFillRule(Qt::WindingFill);
    QPainterPath cup;
    cup.moveTo(6, 3);
    cup.lineTo(18, 3);
    cup.cubicTo(18, 10, 16, 14, 12, 15);
    cup.cubicTo(8, 14, 6, 10, 6, 3);
    cup.closeSubpath();
    p.addPath(cup);
    // Handles.
    QPainterPath handles;
    handles.addEllipse(QRectF(2.5, 4, 5.5, 6));
    handles.addEllipse(QRectF(16, 4, 5.5, 6));
    QPainterPath holes;
    holes.addEllipse(QRectF(4.2, 5.5, 2.4, 3));
    holes.addEllipse(QRectF(17.4, 5.5, 2.4, 3));
    // The holes are cut from the rings before they join the cup, because under winding fill an
    // added hole would simply be filled.
    p.addPath(handles.subtracted(holes));
    p.addRect(QRectF(11, 14.5, 2, 4));
    p.addRoundedRect(QRectF(7.5, 18.5, 9, 3), 1, 1);
    // Merges the cup, the handles, the stem and the base into one outline.
    return p.simplified();
}

} // namespace

QPainterPath trophyPath(const QRectF &box)
{
    static const QPainterPath p = unitTrophy();
    QTransform t;
    // s fits the 24-unit grid into the box's shorter side, and the translate puts the grid's
    // middle (12, 12) on the box's centre. Example: a 48 x 48 box at the origin gives s = 2 and a
    // zero translate.
    const double s = std::min(box.width(), box.height()) / 24.0;
    t.translate(box.center().x() - 12 * s, box.center().y() - 12 * s);
    t.scale(s, s);
    return t.map(p);
}

QPainterPath personPath(const QRectF &box)
{
    // Built once, on first call: a head circle and a rounded body in the same 24-unit grid as the
    // trophy.
    static const QPainterPath p = [] {
        QPainterPath person;
        person.setFillRule(Qt::WindingFill);
        person.addEllipse(QRectF(8, 3, 8, 8));
        QPainterPath body;
        body.moveTo(4, 21);
        body.cubicTo(4, 15, 8, 13, 12, 13);
        body.cubicTo(16, 13, 20, 15, 20, 21);
        body.closeSubpath();
        person.addPath(body);
        return person.simplified();
    }();
    QTransform t;
    const double s = std::min(box.width(), box.height()) / 24.0;
    t.translate(box.center().x() - 12 * s, box.center().y() - 12 * s);
    t.scale(s, s);
    return t.map(p);
}

double deviceScale(const QPainter &painter)
{
    const QTransform &t = painter.deviceTransform();
    // The square root of the determinant is the geometric mean of the x and y scales: a uniform 2x
    // scale gives 2, and a 2 x 1 stretch gives about 1.41. The 0.01 floor keeps a degenerate
    // transform from yielding zero sizes.
    return std::max(0.01, std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21())));
}

void blit(QPainter &painter, const QRectF &target, const QImage &image, double opacity)
{
    painter.save();
    // Multiplied into the current opacity, so a caller's fade and the argument combine.
    painter.setOpacity(painter.opacity() * opacity);
    // Where the painter only moves and scales, lay the picture on whole device pixels: a plain blit.
    const QTransform full = painter.deviceTransform();
    if (full.type() <= QTransform::TxScale) {
        bool worldInvertible = false;
        // nonWorld is the part of the device transform that lies beyond the world transform.
        const QTransform nonWorld = painter.worldTransform().inverted(&worldInvertible) * full;
        bool nonWorldInvertible = false;
        const QTransform toDevice = nonWorld.inverted(&nonWorldInvertible);
        const QRectF device = full.mapRect(target);
        // The plain blit needs the target to match the image's size in device pixels to within one
        // pixel, so that nothing has to be scaled.
        const bool sameSize =
            std::abs(device.width() - image.width()) < 1.0 && std::abs(device.height() - image.height()) < 1.0;
        if (worldInvertible && nonWorldInvertible && sameSize) {
            // With a world transform of the rounded translate times the inverse of nonWorld, the
            // full device transform becomes that translate alone: one image pixel per device
            // pixel, starting at a whole pixel. A target at device x 10.4 draws from pixel 10.
            painter.setWorldTransform(QTransform::fromTranslate(std::round(device.x()), std::round(device.y()))
                                      * toDevice);
            painter.drawImage(QPointF(0, 0), image);
            painter.restore();
            return;
        }
    }
    // Otherwise the picture is scaled into the target, with smoothing.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

namespace {

// Keyed by the full key of name, size, margin and scale; latestPictures keeps only one picture per
// name and margin.
QHash<QString, QImage> &pictureCache()
{
    static QHash<QString, QImage> cache;
    return cache;
}

// The picture made last for each key, at whatever size and scale: what a frame in motion draws.
QHash<QString, QImage> &latestPictures()
{
    static QHash<QString, QImage> latest;
    return latest;
}

bool g_inMotion = false;
int g_picturesMade = 0;

} // namespace

InMotion::InMotion(bool moving)
    : m_was(g_inMotion)
{
    // Once motion is on, a nested guard with `moving` false keeps it on; each destructor restores
    // the earlier value, so guards have to end in reverse order, as stack scope gives.
    g_inMotion = g_inMotion || moving;
}

InMotion::~InMotion()
{
    g_inMotion = m_was;
}

int picturesMade()
{
    // Counts renders, not cache hits; clearPictureCache does not reset it.
    return g_picturesMade;
}

void clearPictureCache()
{
    pictureCache().clear();
    latestPictures().clear();
}

void drawCached(QPainter &painter, const QRectF &rect, const QString &key, double margin,
                const std::function<void(QPainter &, const QRectF &)> &paint)
{
    QHash<QString, QImage> &cache = pictureCache();
    const double scale = deviceScale(painter);
    const QSizeF logical(rect.width() + 2 * margin, rect.height() + 2 * margin);
    // The picture with its margin on each side, in device pixels: a 100 x 40 rect with a margin of
    // 10 at scale 2 gives 240 x 120.
    const QSize pixels(int(std::ceil(logical.width() * scale)), int(std::ceil(logical.height() * scale)));
    // An empty size, or more than 4096 pixels on a side, draws nothing.
    if (pixels.isEmpty() || pixels.width() > 4096 || pixels.height() > 4096)
        return;
    // Sizes and the margin are keyed in eighths of a unit and the scale in 64ths, so values that
    // differ only slightly share a picture: widths of 100.04 and 100.06 both key as 800.
    const QString fullKey = key
                            + QStringLiteral("|%1x%2|%3|%4")
                                  .arg(qRound(rect.width() * 8))
                                  .arg(qRound(rect.height() * 8))
                                  .arg(qRound(margin * 8))
                                  .arg(qRound(scale * 64));
    // In motion the size and scale change from frame to frame (a card's height in its units with
    // the scale, too): the latest picture of the same key stands in for a frame.
    const QString motionKey = key + QStringLiteral("|%1").arg(qRound(margin * 8));
    auto it = cache.constFind(fullKey);
    // A cache hit always wins; the latest picture is used only on a miss while in motion,
    // stretched over the current rectangle.
    if (it == cache.constEnd() && g_inMotion) {
        const auto latest = latestPictures().constFind(motionKey);
        if (latest != latestPictures().constEnd()) {
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(rect.topLeft() - QPointF(margin, margin), logical), *latest);
            painter.restore();
            return;
        }
    }
    if (it == cache.constEnd()) {
        // Past 192 entries the cache is emptied in one go, and the latest-picture table is bounded
        // the same way below.
        if (cache.size() > 192)
            cache.clear();
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The callback paints in logical units, and this scale maps them onto the image, which
        // ceil made slightly larger than logical times scale.
        p.scale(pixels.width() / logical.width(), pixels.height() / logical.height());
        // The rectangle is offset by the margin, so the callback can paint up to the margin
        // outside the rect.
        paint(p, QRectF(QPointF(margin, margin), rect.size()));
        // A callback may already have ended the painter, as paintGlow does before it blurs, so it
        // is ended here only if it is still active.
        if (p.isActive())
            p.end();
        it = cache.insert(fullKey, image);
        ++g_picturesMade;
        QHash<QString, QImage> &latest = latestPictures();
        if (latest.size() > 192)
            latest.clear();
        // Recorded under the motion key, so a later frame of another size can stand in with it.
        latest.insert(motionKey, image);
    }
    // On a key match the image already has the target's device size, so blit can take its
    // whole-pixel path.
    blit(painter, QRectF(rect.topLeft() - QPointF(margin, margin), logical), *it);
}

namespace {

// One pass of a box blur of radius r along the rows and one along the columns of a premultiplied
// image; outside the image counts as transparent. Both walk the image row by row.
void boxBlur(QImage &image, int r)
{
    // A radius below 1 would be a one-pixel window, which leaves the image unchanged.
    if (r < 1)
        return;
    const int w = image.width();
    const int h = image.height();
    const int window = 2 * r + 1;
    // Divides by the window in 8.24 fixed point, so that sum times inverse shifted right by 24 is
    // about sum / window. Example: r = 1 gives a window of 3 and an inverse of 5592405, and a sum
    // of 765 gives 254, one below the exact 255 because the inverse is truncated.
    const quint32 inverse = (1u << 24) / quint32(window);
    auto scaled = [inverse](quint32 sum) { return quint32((quint64(sum) * inverse) >> 24) & 0xff; };

    // Rows.
    std::vector<quint32> line(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        quint32 *row = reinterpret_cast<quint32 *>(image.scanLine(y));
        std::copy(row, row + w, line.begin());
        quint32 sum[4] = {0, 0, 0, 0};
        auto add = [&](int x, bool remove) {
            if (x < 0 || x >= w)
                return;
            const quint32 px = line[size_t(x)];
            // Split into alpha in the top byte, then red, green and blue, as premultiplied ARGB32
            // stores them.
            const quint32 parts[4] = {px >> 24, (px >> 16) & 0xff, (px >> 8) & 0xff, px & 0xff};
            for (int c = 0; c < 4; ++c)
                sum[c] = remove ? sum[c] - parts[c] : sum[c] + parts[c];
        };
        // Primes the window centred on x = 0; positions outside the row are skipped and so count
        // as transparent.
        for (int x = -r; x <= r; ++x)
            add(x, false);
        for (int x = 0; x < w; ++x) {
            row[x] = (scaled(sum[0]) << 24) | (scaled(sum[1]) << 16) | (scaled(sum[2]) << 8) | scaled(sum[3]);
            // After x is written, the window slides: the pixel leaving on the left is removed and
            // the one entering at x + r + 1 is added.
            add(x - r, true);
            add(x + r + 1, false);
        }
    }

    // Columns: one running sum per column, moved down a row at a time.
    const QImage source = image.copy();
    std::vector<quint32> sums(size_t(w) * 4, 0);
    auto addRow = [&](int y, bool remove) {
        if (y < 0 || y >= h)
            return;
        const quint32 *row = reinterpret_cast<const quint32 *>(source.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const quint32 px = row[x];
            quint32 *sx = &sums[size_t(x) * 4];
            if (remove) {
                sx[0] -= px >> 24;
                sx[1] -= (px >> 16) & 0xff;
                sx[2] -= (px >> 8) & 0xff;
                sx[3] -= px & 0xff;
            } else {
                sx[0] += px >> 24;
                sx[1] += (px >> 16) & 0xff;
                sx[2] += (px >> 8) & 0xff;
                sx[3] += px & 0xff;
            }
        }
    };
    for (int y = -r; y <= r; ++y)
        addRow(y, false);
    for (int y = 0; y < h; ++y) {
        quint32 *row = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const quint32 *sx = &sums[size_t(x) * 4];
            row[x] = (scaled(sx[0]) << 24) | (scaled(sx[1]) << 16) | (scaled(sx[2]) << 8) | scaled(sx[3]);
        }
        addRow(y - r, true);
        addRow(y + r + 1, false);
    }
}

} // namespace

void paintGlow(QPainter &painter, const QRectF &rect, double radius, const QColor &colour, double blur, double spread,
               const QPointF &offset)
{
    if (colour.alpha() == 0 || rect.isEmpty())
        return;
    // A box shadow: the shape grown by `spread`, blurred with a gaussian of sigma blur / 2 (three box
    // passes), drawn once per size, colour and scale.
    const double sigma = blur / 2.0;
    // The cached picture reaches this far past the rect on every side, for the spread, three
    // sigmas of blur tail and one more unit. Example: a blur of 8 and a spread of 2 give a sigma
    // of 4 and an extent of 2 + 12 + 1 = 15.
    const double extent = spread + 3.0 * sigma + 1.0;
    // drawCached adds the size, margin and scale to this key; the offset is not part of it and
    // only moves where the picture lands.
    const QString key = QStringLiteral("glow|%1|%2|%3|%4")
                            .arg(colour.rgba(), 0, 16)
                            .arg(qRound(radius * 8))
                            .arg(qRound(blur * 8))
                            .arg(qRound(spread * 8));
    const double scale = deviceScale(painter);
    drawCached(painter, rect.translated(offset), key, extent, [=](QPainter &p, const QRectF &r) {
        // Blurring needs the image behind the painter; on any other device only the sharp shape is
        // drawn.
        QImage *image = dynamic_cast<QImage *>(p.device());
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        // The corner radius grows with the spread, so the grown shape keeps concentric corners.
        p.drawRoundedRect(r.adjusted(-spread, -spread, spread, spread), radius + spread, radius + spread);
        if (!image || sigma <= 0)
            return;
        // The blur works on image pixels, so sigma is converted with the device scale.
        const double sigmaPx = sigma * scale;
        // Three box passes of width w approximate a gaussian when w is about sqrt(4 sigma² + 1): a
        // sigmaPx of 4 gives about 8.06, a width of 8 and a radius of 3.
        const int boxWidth = int(std::lround(std::sqrt(4.0 * sigmaPx * sigmaPx + 1.0)));
        const int boxRadius = std::max(0, (boxWidth - 1) / 2);
        // The painter has to end before the image's pixels are rewritten, and drawCached then
        // finds it inactive.
        p.end();
        for (int pass = 0; pass < 3; ++pass)
            boxBlur(*image, boxRadius);
    });
}

void blur(QImage &image, double sigma)
{
    if (image.isNull() || sigma <= 0)
        return;
    // boxBlur reads each pixel as one premultiplied ARGB32 word, so other formats are converted
    // first.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int boxWidth = int(std::lround(std::sqrt(4.0 * sigma * sigma + 1.0)));
    const int boxRadius = std::max(0, (boxWidth - 1) / 2);
    for (int pass = 0; pass < 3; ++pass)
        boxBlur(image, boxRadius);
}

} // namespace TableArt
