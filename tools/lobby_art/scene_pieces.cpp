/*
 * Paints the pieces of a lobby scene with QPainter: skies with clouds, stars, moon and sun glow,
 * seeded mountain ranges with snow, town lights and skylines, wood walls and gold window frames,
 * lamps, bokeh, a felt table, playing cards, chip stacks, film grain and a vignette. Apart from
 * mix, which blends two colours, each public function paints straight onto the painter it is given
 * and keeps no state between calls. Randomised pieces build their own std::mt19937 from a seed, so
 * the same seed and arguments redraw the same picture. Later calls paint over earlier ones, so the
 * order of calls sets the layering. Several functions leave the painter's pen and brush changed on
 * return.
 */
#include "scene_pieces.h"

#include "art_kit/chip_art.h"
#include "table/suit_shapes.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace ScenePieces {

using ArtKit::withAlpha;

namespace {

// Builds a fresh distribution per call and advances rng once per value, so a piece's picture
// depends on the exact sequence of draws; reordering or skipping calls changes the result for the
// same seed.
double uniform(std::mt19937 &rng, double from, double to)
{
    return std::uniform_real_distribution<double>(from, to)(rng);
}

// Turns a centre line into a filled outline of the given width. The rank letters can then be
// filled with the ink brush like the suit shapes, and their thickness scales with the box they are
// mapped into rather than with the painter's pen.
QPainterPath strokedLine(const QPainterPath &line, double width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::SquareCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    return stroker.createStroke(line);
}

// The rank letters of the cards as strokes in a unit box [0, 1] x [0, 1].
QPainterPath rankPath(CardFace face)
{
    // The stroke width 0.2 is in unit-box terms. Mapped into a box 0.16w wide and 0.2w tall it
    // becomes about 0.032w across and 0.04w down. The back face leaves the path empty, so an empty
    // outline comes back.
    QPainterPath line;
    switch (face) {
    case CardFace::aceSpades:
    case CardFace::aceHearts:
        line.moveTo(0.08, 1.0);
        line.lineTo(0.5, 0.0);
        line.lineTo(0.92, 1.0);
        line.moveTo(0.27, 0.62);
        line.lineTo(0.73, 0.62);
        break;
    case CardFace::kingDiamonds:
        line.moveTo(0.14, 0.0);
        line.lineTo(0.14, 1.0);
        line.moveTo(0.86, 0.0);
        line.lineTo(0.26, 0.56);
        line.moveTo(0.42, 0.42);
        line.lineTo(0.9, 1.0);
        break;
    // The tail of the queen's letter reaches 1.04, so it pokes a little below the unit box.
    case CardFace::queenClubs: {
        line.addEllipse(QRectF(0.06, 0.0, 0.88, 0.92));
        line.moveTo(0.55, 0.66);
        line.lineTo(0.95, 1.04);
        break;
    }
    case CardFace::back:
        break;
    }
    return strokedLine(line, 0.2);
}

// Unit suit shape for a face. The back has no suit and returns an empty path.
QPainterPath suitOf(CardFace face)
{
    switch (face) {
    case CardFace::aceSpades:
        return SuitShapes::unitSpade();
    case CardFace::aceHearts:
        return SuitShapes::unitHeart();
    case CardFace::kingDiamonds:
        return SuitShapes::unitDiamond();
    case CardFace::queenClubs:
        return SuitShapes::unitClub();
    case CardFace::back:
        break;
    }
    return {};
}

// Hearts and diamonds take red ink. Every other face, the back included, counts as black.
bool isRed(CardFace face)
{
    return face == CardFace::aceHearts || face == CardFace::kingDiamonds;
}

// QTransform applies the scale before the translation, so a unit point (u, v) lands at (left +
// u·width, top + v·height). For example, box (10, 20, 16, 20) sends (0.5, 1) to (18, 40).
QPainterPath at(const QPainterPath &unit, QRectF box)
{
    QTransform t;
    t.translate(box.left(), box.top());
    t.scale(box.width(), box.height());
    return t.map(unit);
}

} // namespace

// Linear blend of every channel, alpha included: t = 0 gives a and t = 1 gives b. For example,
// black and white at t = 0.25 give a grey of 0.25 in each colour channel with full alpha.
QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// Fills rect with a top-to-bottom gradient chosen by kind. Day then adds clouds and returns early.
// Night and dusk scatter stars instead, at 1/900 and 1/2200 per square pixel; a 900×600 rect gets
// 600 and 245 stars.
void sky(QPainter &p, const QRectF &rect, Sky kind, std::uint32_t seed)
{
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    switch (kind) {
    case Sky::night:
        g.setColorAt(0.0, QColor(0x03, 0x07, 0x12));
        g.setColorAt(0.55, QColor(0x08, 0x16, 0x2E));
        g.setColorAt(1.0, QColor(0x17, 0x2E, 0x52));
        break;
    case Sky::dusk:
        g.setColorAt(0.0, QColor(0x08, 0x0C, 0x24));
        g.setColorAt(0.40, QColor(0x23, 0x1C, 0x46));
        g.setColorAt(0.72, QColor(0x6A, 0x33, 0x4E));
        g.setColorAt(0.90, QColor(0xC0, 0x6A, 0x3C));
        g.setColorAt(1.0, QColor(0xE8, 0xA4, 0x52));
        break;
    case Sky::day:
        g.setColorAt(0.0, QColor(0x1F, 0x52, 0x8A));
        g.setColorAt(0.5, QColor(0x4F, 0x8D, 0xC0));
        g.setColorAt(0.85, QColor(0x9C, 0xC6, 0xDF));
        g.setColorAt(1.0, QColor(0xDD, 0xE9, 0xEA));
        break;
    }
    p.fillRect(rect, g);
    if (kind == Sky::day) {
        // A few soft clouds.
        std::mt19937 rng(seed);
        p.setPen(Qt::NoPen);
        // Seven clouds of five puffs each. Cloud centres lie between 10% and 55% of the height,
        // and each puff is a white radial fade of radius r peaking at alpha 0.22.
        for (int i = 0; i < 7; ++i) {
            const QPointF c(uniform(rng, rect.left(), rect.right()),
                            uniform(rng, rect.top() + rect.height() * 0.1, rect.top() + rect.height() * 0.55));
            const double w = uniform(rng, rect.width() * 0.08, rect.width() * 0.2);
            for (int k = 0; k < 5; ++k) {
                const QPointF puff(c.x() + uniform(rng, -w * 0.5, w * 0.5), c.y() + uniform(rng, -w * 0.06, w * 0.06));
                const double r = uniform(rng, w * 0.15, w * 0.3);
                QRadialGradient cloud(puff, r);
                cloud.setColorAt(0.0, withAlpha(Qt::white, 0.22));
                cloud.setColorAt(1.0, withAlpha(Qt::white, 0.0));
                p.setBrush(cloud);
                p.drawEllipse(puff, r * 1.8, r);
            }
        }
        return;
    }
    // The same seed feeds the stars, so night and dusk over one rect share star positions and
    // differ only in how many are drawn.
    stars(p, rect, kind == Sky::night ? 1.0 / 900.0 : 1.0 / 2200.0, seed);
}

// The count is area × density truncated to an int. Each star takes its draws in a fixed order: x,
// height share, radius, alpha, then tint.
void stars(QPainter &p, const QRectF &rect, double density, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    const int count = int(rect.width() * rect.height() * density);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const double x = uniform(rng, rect.left(), rect.right());
        // Raising a uniform value to the power 1.6 pushes it towards 0, which is the top of the
        // rect. Stars only cover the upper 92% of the height.
        const double yShare = std::pow(uniform(rng, 0.0, 1.0), 1.6); // more stars high up
        const double y = rect.top() + yShare * rect.height() * 0.92;
        // A cubed uniform value keeps most radii near the 0.35 minimum, up to 1.65. Only values
        // above about 0.868 give r > 1.2 and a halo, roughly 13% of the stars.
        const double r = std::pow(uniform(rng, 0.0, 1.0), 3.0) * 1.3 + 0.35;
        // Stars dim towards the bottom: at yShare = 1 alpha keeps only 30% of its drawn value.
        const double alpha = uniform(rng, 0.25, 0.9) * (1.0 - yShare * 0.7);
        const QColor tint = uniform(rng, 0.0, 1.0) < 0.2 ? QColor(0xFF, 0xE8, 0xB0) : QColor(0xE4, 0xEE, 0xFF);
        if (r > 1.2) {
            QRadialGradient halo(QPointF(x, y), r * 4);
            halo.setColorAt(0.0, withAlpha(tint, alpha * 0.5));
            halo.setColorAt(1.0, withAlpha(tint, 0.0));
            p.setBrush(halo);
            p.drawEllipse(QPointF(x, y), r * 4, r * 4);
        }
        p.setBrush(withAlpha(tint, alpha));
        // The core dot has radius 0.6 r, so r itself mostly sets the halo size.
        p.drawEllipse(QPointF(x, y), r * 0.6, r * 0.6);
    }
}

// Not seeded, so it always paints the same way. A faint halo reaches out to seven radii. The
// disc's gradient centre is shifted up-left, which lights that side. Three fixed translucent maria
// sit on top.
void moon(QPainter &p, QPointF centre, double radius)
{
    p.setPen(Qt::NoPen);
    QRadialGradient halo(centre, radius * 7);
    halo.setColorAt(0.0, withAlpha(QColor(0xFF, 0xF1, 0xC8), 0.28));
    halo.setColorAt(0.35, withAlpha(QColor(0xC8, 0xD8, 0xFF), 0.08));
    halo.setColorAt(1.0, withAlpha(QColor(0xC8, 0xD8, 0xFF), 0.0));
    p.setBrush(halo);
    p.drawEllipse(centre, radius * 7, radius * 7);
    QRadialGradient disc(centre - QPointF(radius * 0.3, radius * 0.3), radius * 1.3);
    disc.setColorAt(0.0, QColor(0xFF, 0xFB, 0xEE));
    disc.setColorAt(1.0, QColor(0xE6, 0xD6, 0xA8));
    p.setBrush(disc);
    p.drawEllipse(centre, radius, radius);
    // A few soft maria.
    p.setBrush(withAlpha(QColor(0xB8, 0xA8, 0x80), 0.35));
    p.drawEllipse(centre + QPointF(-radius * 0.3, -radius * 0.1), radius * 0.28, radius * 0.22);
    p.drawEllipse(centre + QPointF(radius * 0.25, radius * 0.3), radius * 0.2, radius * 0.16);
    p.drawEllipse(centre + QPointF(radius * 0.15, -radius * 0.4), radius * 0.12, radius * 0.1);
}

// Day uses a pale white core at alpha 0.75; every other kind uses warm orange at 0.8. The glow
// falls to 0.45 alpha by 12% of the radius, so radius mostly sets how far the faint outer haze
// spreads.
void sunGlow(QPainter &p, QPointF centre, double radius, Sky kind)
{
    p.setPen(Qt::NoPen);
    const QColor warm = kind == Sky::day ? QColor(0xFF, 0xF6, 0xDC) : QColor(0xFF, 0xC2, 0x6A);
    QRadialGradient g(centre, radius);
    g.setColorAt(0.0, withAlpha(warm, kind == Sky::day ? 0.75 : 0.8));
    g.setColorAt(0.12, withAlpha(warm, 0.45));
    g.setColorAt(0.45, withAlpha(warm, 0.12));
    g.setColorAt(1.0, withAlpha(warm, 0.0));
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

// The outline is sampled at n + 1 points, where n = 2^detail; detail 8 gives 257 points. A power
// of two keeps every midpoint of the noise subdivision on an integer sample.
void mountains(QPainter &p, const QRectF &rect, const Range &range, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    const int n = 1 << range.detail;
    // The outline: the highest of a few peaks (each a cone with its own slopes), roughened by
    // fractal noise that fades with the scale.
    std::vector<double> h(n + 1, 0.0);
    // uniform(0, 4) truncated gives 0–3, so a range has 3 to 6 peaks. Peak centres may lie just
    // outside [0, 1], so a range can start or end mid-slope.
    const int peaks = 3 + int(uniform(rng, 0, 4));
    struct Peak
    {
        double x, height, left, right;
    };
    std::vector<Peak> cones;
    for (int k = 0; k < peaks; ++k)
        cones.push_back(
            {uniform(rng, -0.1, 1.1), uniform(rng, 0.45, 1.0), uniform(rng, 1.3, 2.6), uniform(rng, 1.3, 2.6)});
    // Midpoint displacement: each pass halves the step and offsets midpoints by up to ±spread, and
    // spread shrinks by roughness per level. The two end samples stay at 0, and detail 0 runs no
    // pass.
    std::vector<double> noise(n + 1, 0.0);
    double spread = 0.22;
    for (int step = n; step > 1; step /= 2) {
        for (int i = 0; i < n; i += step) {
            const int mid = i + step / 2;
            noise[mid] = (noise[i] + noise[i + step]) / 2 + uniform(rng, -spread, spread);
        }
        spread *= range.roughness;
    }
    // Each sample takes the highest cone with a floor of 0.05. Noise is scaled by 0.4 + height, so
    // high ground is rougher, and the result is clamped to [0, 1]. A cone at x = 0.5, height 0.8,
    // slope 2 gives 0.6 at x = 0.6 before noise.
    for (int i = 0; i <= n; ++i) {
        const double x = double(i) / n;
        double best = 0.05;
        for (const Peak &c : cones) {
            const double slope = x < c.x ? c.left : c.right;
            best = std::max(best, c.height - std::abs(x - c.x) * slope);
        }
        h[i] = std::clamp(best + noise[i] * (0.4 + best), 0.0, 1.0);
    }
    std::vector<QPointF> ridge;
    ridge.reserve(n + 1);
    // Height 1 reaches the top of rect and 0 sits on its bottom edge.
    for (int i = 0; i <= n; ++i)
        ridge.emplace_back(rect.left() + rect.width() * i / n, rect.bottom() - h[i] * rect.height());

    // The body reaches far below the rectangle, so nothing behind shows under a range.
    const double floorY = rect.bottom() + rect.height() * 2;
    QPainterPath body;
    body.moveTo(rect.left(), floorY);
    for (const QPointF &pt : ridge)
        body.lineTo(pt);
    body.lineTo(rect.right(), floorY);
    body.closeSubpath();
    // The gradient spans rect only; the part of the body below rect takes the foot colour.
    QLinearGradient rock(rect.topLeft(), rect.bottomLeft());
    rock.setColorAt(0.0, range.body);
    rock.setColorAt(1.0, range.foot);
    p.setPen(Qt::NoPen);
    p.setBrush(rock);
    p.drawPath(body);

    // Snow is added only for a positive snowDepth. It is drawn from separate derived seeds, so its
    // draws neither share nor disturb the outline's.
    if (range.snowDepth > 0) {
        // The snow line follows the ridge at a depth that grows with the height and wavers slowly.
        std::vector<double> depth(n + 1);
        std::mt19937 lineRng(seed * 7u + 3u);
        double wobble = 0;
        for (int i = 0; i <= n; ++i) {
            // A running average with factor 0.15 keeps wobble within [-1, 1] and makes it drift
            // slowly along the ridge.
            wobble = wobble * 0.85 + uniform(lineRng, -1.0, 1.0) * 0.15;
            const double above = std::max(0.0, h[i] - 0.5);
            // Only ground above half height holds snow. For example, h = 0.9, snowDepth 0.2 and a
            // rect 300 tall give 300 × 0.2 × 0.4 × 1.6 = 38.4 px, scaled by between 0.1 and 1.9 by
            // wobble.
            depth[i] = rect.height() * range.snowDepth * above * 1.6 * (1.0 + 0.9 * wobble);
        }
        // Three passes of a 1-2-1 kernel soften the snow line. The two end samples are left as
        // they are.
        for (int pass = 0; pass < 3; ++pass) {
            std::vector<double> smooth = depth;
            for (int i = 1; i < n; ++i)
                smooth[i] = (depth[i - 1] + 2 * depth[i] + depth[i + 1]) / 4;
            depth.swap(smooth);
        }
        // The snow shape runs along the ridge and back along the same points pushed down by depth,
        // so it hugs the crest.
        QPainterPath snow;
        snow.moveTo(ridge.front());
        for (const QPointF &pt : ridge)
            snow.lineTo(pt);
        for (int i = n; i >= 0; --i)
            snow.lineTo(ridge[i].x(), ridge[i].y() + std::max(0.0, depth[i]));
        snow.closeSubpath();
        QLinearGradient snowFill(rect.topLeft(), rect.bottomLeft());
        snowFill.setColorAt(0.0, withAlpha(range.snow, 0.95));
        snowFill.setColorAt(0.55, withAlpha(range.snow, 0.7));
        snowFill.setColorAt(1.0, withAlpha(range.snow, 0.25));
        p.setBrush(snowFill);
        p.drawPath(snow);
        // Rock ribs showing through the snow, running down the slopes.
        p.save();
        p.setClipPath(snow);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withAlpha(range.foot, 0.32), std::max(0.5, rect.height() * 0.005), Qt::SolidLine, Qt::RoundCap));
        // Ribs are tried every ribStep samples, at least 2; n = 1024 gives every 10th. Starting
        // and stopping a step in from the ends keeps i - 1 and i + 1 in range.
        const int ribStep = std::max(2, n / 96);
        std::mt19937 ribRng(seed * 13u + 5u);
        for (int i = ribStep; i < n - ribStep; i += ribStep) {
            // Thin snow (under 1.5% of the height) is skipped before the random draw, because ||
            // short-circuits. The rib stream therefore depends on the depths, and 55% of the
            // remaining spots are dropped.
            if (depth[i] < rect.height() * 0.015 || uniform(ribRng, 0, 1) < 0.55)
                continue;
            const double length = uniform(ribRng, 0.45, 1.1);
            // The central-difference slope, clamped to ±1.5, tilts each rib towards the downhill
            // side.
            const double slope = (ridge[i + 1].y() - ridge[i - 1].y()) / (ridge[i + 1].x() - ridge[i - 1].x());
            const double dx = std::clamp(slope, -1.5, 1.5) * depth[i] * 0.6;
            QPainterPath rib;
            rib.moveTo(ridge[i].x(), ridge[i].y() + depth[i] * 0.15);
            rib.quadTo(ridge[i].x() + dx * 0.3 * length, ridge[i].y() + depth[i] * 0.6 * length,
                       ridge[i].x() + dx * length, ridge[i].y() + depth[i] * 1.1 * length);
            p.drawPath(rib);
        }
        p.restore();
    }

    // Rim light along the ridge.
    QPainterPath line;
    line.moveTo(ridge.front());
    for (const QPointF &pt : ridge)
        line.lineTo(pt);
    p.setBrush(Qt::NoBrush);
    // The pen width is at least 0.5 px. The function ends with no pen and no brush set.
    p.setPen(QPen(withAlpha(range.rim, 0.5), std::max(0.5, rect.height() * 0.004), Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.drawPath(line);
    p.setPen(Qt::NoPen);
}

// Each light is a glow of radius 5r under a brighter core of 0.7r, with r between 0.5 and 1.4.
// Each light takes its draws in order: x, y, r.
void townLights(QPainter &p, const QRectF &band, int count, const QColor &colour, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const QPointF c(uniform(rng, band.left(), band.right()), uniform(rng, band.top(), band.bottom()));
        const double r = uniform(rng, 0.5, 1.4);
        QRadialGradient g(c, r * 5);
        g.setColorAt(0.0, withAlpha(colour, 0.5));
        g.setColorAt(1.0, withAlpha(colour, 0.0));
        p.setBrush(g);
        p.drawEllipse(c, r * 5, r * 5);
        p.setBrush(withAlpha(colour.lighter(130), 0.95));
        p.drawEllipse(c, r * 0.7, r * 0.7);
    }
}

// Towers are laid left to right until x passes the right edge. Each draws width, height and top
// style, then a window size and the window draws, so the number of draws per tower depends on what
// came before.
void skyline(QPainter &p, const QRectF &rect, const QColor &body, const QColor &windows, double litShare,
             std::uint32_t seed)
{
    std::mt19937 rng(seed);
    // The first tower starts up to 30 px left of rect, so the left edge usually cuts a building.
    double x = rect.left() - uniform(rng, 0, 30);
    p.setPen(Qt::NoPen);
    while (x < rect.right()) {
        const double w = uniform(rng, rect.width() * 0.035, rect.width() * 0.085);
        const double h = rect.height() * uniform(rng, 0.25, 1.0);
        // The extra pixel of height pushes each tower past the bottom edge, which hides any gap at
        // the base.
        const QRectF tower(x, rect.bottom() - h, w, h + 1);
        QLinearGradient shade(tower.topLeft(), tower.topRight());
        shade.setColorAt(0.0, body.lighter(118));
        shade.setColorAt(1.0, body.darker(125));
        p.setBrush(shade);
        p.drawRect(tower);
        // A spire or a crown on some towers.
        const double top = uniform(rng, 0, 1);
        // About 25% of towers get a spire 18% of their height with a red beacon dot, and the next
        // 20% get a lit crown strip.
        if (top < 0.25) {
            QPainterPath spire;
            spire.moveTo(tower.left() + w * 0.35, tower.top());
            spire.lineTo(tower.center().x(), tower.top() - h * 0.18);
            spire.lineTo(tower.right() - w * 0.35, tower.top());
            spire.closeSubpath();
            p.drawPath(spire);
            p.setBrush(withAlpha(QColor(0xFF, 0x5A, 0x5A), 0.9));
            p.drawEllipse(QPointF(tower.center().x(), tower.top() - h * 0.18), 1.2, 1.2);
        } else if (top < 0.45) {
            p.setBrush(withAlpha(windows, 0.85));
            p.drawRect(QRectF(tower.left() + w * 0.1, tower.top() + 2, w * 0.8, 2.2));
        }
        // Windows in a grid.
        const double cell = std::max(3.0, w / uniform(rng, 5.0, 8.0));
        for (double wy = tower.top() + cell; wy < rect.bottom() - cell; wy += cell * 1.35) {
            for (double wx = tower.left() + cell * 0.5; wx < tower.right() - cell * 0.7; wx += cell) {
                // Unlit windows skip their alpha and colour draws. Changing litShare therefore
                // shifts every later draw and reshapes the towers that follow.
                if (uniform(rng, 0, 1) > litShare)
                    continue;
                const double a = uniform(rng, 0.45, 1.0);
                // 85% of lit windows use the given colour; the rest use a cool blue.
                p.setBrush(withAlpha(uniform(rng, 0, 1) < 0.85 ? windows : QColor(0xBF, 0xE8, 0xFF), a));
                p.drawRect(QRectF(wx, wy, cell * 0.5, cell * 0.62));
            }
        }
        // The step runs from 0.9 w to 1.25 w, so neighbours may overlap by up to 10% or leave gaps
        // of up to a quarter of their width.
        x += w + uniform(rng, -w * 0.1, w * 0.25);
    }
}

// warmth blends a cold near-black towards a warm brown at both gradient stops. panelWidth must be
// positive for the panel loop to advance.
void woodWall(QPainter &p, const QRectF &rect, double panelWidth, double warmth)
{
    QLinearGradient wall(rect.topLeft(), rect.bottomLeft());
    wall.setColorAt(0.0, mix(QColor(0x0E, 0x0C, 0x10), QColor(0x2A, 0x18, 0x0E), warmth));
    wall.setColorAt(1.0, mix(QColor(0x05, 0x06, 0x0A), QColor(0x12, 0x0A, 0x06), warmth));
    p.fillRect(rect, wall);
    // Vertical panels: a darker seam and a thin gold inlay on each.
    p.setPen(Qt::NoPen);
    for (double x = rect.left(); x < rect.right(); x += panelWidth) {
        p.setBrush(withAlpha(Qt::black, 0.35));
        p.drawRect(QRectF(x, rect.top(), 2.0, rect.height()));
        // The inlay is centred in each panel with a 12% margin on every side, drawn as a faint
        // gold outline.
        const QRectF inlay(x + panelWidth * 0.12, rect.top() + rect.height() * 0.12, panelWidth * 0.76,
                           rect.height() * 0.76);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withAlpha(QColor(0xD4, 0xAF, 0x37), 0.18), 1.0));
        p.drawRect(inlay);
        p.setPen(Qt::NoPen);
    }
}

// columns must be at least 1, since the bar positions divide by it. Three columns in a 300 px wide
// rect put vertical bars at offsets 0, 100, 200 and 300, each centred on its line.
void windowFrame(QPainter &p, const QRectF &rect, int columns, double bar)
{
    // The gradient runs across the bar, left to right for vertical bars and top to bottom for
    // horizontal ones, so the bright band lies along the bar's length.
    auto goldBar = [&](const QRectF &r, bool vertical) {
        QLinearGradient g(vertical ? r.topLeft() : r.topLeft(), vertical ? r.topRight() : r.bottomLeft());
        g.setColorAt(0.0, QColor(0x6E, 0x52, 0x12));
        g.setColorAt(0.45, QColor(0xE8, 0xC8, 0x72));
        g.setColorAt(0.55, QColor(0xD4, 0xAF, 0x37));
        g.setColorAt(1.0, QColor(0x5A, 0x42, 0x0C));
        p.setBrush(g);
        p.drawRect(r);
    };
    p.setPen(Qt::NoPen);
    // Reflections on the glass.
    QLinearGradient reflect(rect.topLeft(), rect.bottomRight());
    reflect.setColorAt(0.0, withAlpha(Qt::white, 0.05));
    reflect.setColorAt(0.3, withAlpha(Qt::white, 0.0));
    reflect.setColorAt(0.62, withAlpha(Qt::white, 0.035));
    reflect.setColorAt(0.7, withAlpha(Qt::white, 0.0));
    p.fillRect(rect, reflect);
    for (int i = 0; i <= columns; ++i) {
        const double x = rect.left() + rect.width() * i / columns;
        goldBar(QRectF(x - bar / 2, rect.top(), bar, rect.height()), true);
    }
    // The top and bottom bars reach half a bar past each side to cover the corners of the end
    // posts.
    goldBar(QRectF(rect.left() - bar / 2, rect.top() - bar / 2, rect.width() + bar, bar), false);
    goldBar(QRectF(rect.left() - bar / 2, rect.bottom() - bar / 2, rect.width() + bar, bar), false);
    // A transom a fifth of the way down.
    goldBar(QRectF(rect.left(), rect.top() + rect.height() * 0.2 - bar * 0.3, rect.width(), bar * 0.6), false);
}

// Full alpha at the centre falls to 40% of it at 0.4 of the radius, then to nothing at the edge.
// The function leaves no pen and the gradient brush set.
void glow(QPainter &p, QPointF centre, double radius, const QColor &colour, double alpha)
{
    QRadialGradient g(centre, radius);
    g.setColorAt(0.0, withAlpha(colour, alpha));
    g.setColorAt(0.4, withAlpha(colour, alpha * 0.4));
    g.setColorAt(1.0, withAlpha(colour, 0.0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

// Paints back to front: cord, glow and light cone first, then the bronze shade over them, then the
// bulb rim. glowStrength scales the glow, cone and bulb; at 0 the bulb keeps alpha 0.05.
void pendantLamp(QPainter &p, double ceilingY, QPointF shadeCentre, double size, double glowStrength)
{
    p.setPen(QPen(withAlpha(QColor(0x9C, 0x7A, 0x2A), 0.9), std::max(0.8, size * 0.03)));
    p.drawLine(QPointF(shadeCentre.x(), ceilingY), QPointF(shadeCentre.x(), shadeCentre.y() - size * 0.3));
    glow(p, shadeCentre + QPointF(0, size * 0.5), size * 4.5, QColor(0xFF, 0xC8, 0x6A), 0.32 * glowStrength);
    // Light cone downwards.
    QPainterPath cone;
    cone.moveTo(shadeCentre.x() - size * 0.5, shadeCentre.y() + size * 0.25);
    cone.lineTo(shadeCentre.x() + size * 0.5, shadeCentre.y() + size * 0.25);
    // The cone widens from one size at the shade's rim to 5.2 sizes, seven sizes below the centre.
    cone.lineTo(shadeCentre.x() + size * 2.6, shadeCentre.y() + size * 7);
    cone.lineTo(shadeCentre.x() - size * 2.6, shadeCentre.y() + size * 7);
    cone.closeSubpath();
    QLinearGradient coneFill(shadeCentre, shadeCentre + QPointF(0, size * 7));
    coneFill.setColorAt(0.0, withAlpha(QColor(0xFF, 0xD8, 0x8A), 0.10 * glowStrength));
    coneFill.setColorAt(1.0, withAlpha(QColor(0xFF, 0xD8, 0x8A), 0.0));
    p.setPen(Qt::NoPen);
    p.setBrush(coneFill);
    p.drawPath(cone);
    // The shade: a bronze dome with a gold rim.
    QPainterPath shade;
    shade.moveTo(shadeCentre.x() - size * 0.55, shadeCentre.y() + size * 0.25);
    shade.cubicTo(shadeCentre.x() - size * 0.5, shadeCentre.y() - size * 0.35, shadeCentre.x() + size * 0.5,
                  shadeCentre.y() - size * 0.35, shadeCentre.x() + size * 0.55, shadeCentre.y() + size * 0.25);
    shade.closeSubpath();
    QLinearGradient shadeFill(shadeCentre - QPointF(size * 0.55, 0), shadeCentre + QPointF(size * 0.55, 0));
    shadeFill.setColorAt(0.0, QColor(0x3A, 0x28, 0x0C));
    shadeFill.setColorAt(0.4, QColor(0xC9, 0x9A, 0x3A));
    shadeFill.setColorAt(1.0, QColor(0x2A, 0x1C, 0x08));
    p.setBrush(shadeFill);
    p.drawPath(shade);
    p.setBrush(withAlpha(QColor(0xFF, 0xF0, 0xC0), 0.95 * glowStrength + 0.05));
    p.drawEllipse(QPointF(shadeCentre.x(), shadeCentre.y() + size * 0.25), size * 0.5, size * 0.08);
}

// Each disc keeps a nearly flat alpha of 0.05–0.16 out to 80% of its radius, then fades, which
// gives the hard-edged look of out-of-focus lights.
void bokeh(QPainter &p, const QRectF &rect, int count, const QColor &colour, double maxRadius, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const QPointF c(uniform(rng, rect.left(), rect.right()), uniform(rng, rect.top(), rect.bottom()));
        const double r = uniform(rng, maxRadius * 0.3, maxRadius);
        QRadialGradient g(c, r);
        const double a = uniform(rng, 0.05, 0.16);
        g.setColorAt(0.0, withAlpha(colour, a));
        g.setColorAt(0.8, withAlpha(colour, a * 0.8));
        g.setColorAt(1.0, withAlpha(colour, 0.0));
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
}

// Layers from the bottom: shadow, leather rail, sheen, gold trim, felt, inner shadow, betting
// line. The felt sits inset inside outer by the rail width.
void feltTable(QPainter &p, const QRectF &outer, const QColor &feltCentre, const QColor &feltEdge, double rail)
{
    p.setPen(Qt::NoPen);
    // Shadow under the table.
    QRadialGradient shadow(outer.center() + QPointF(0, outer.height() * 0.12), outer.width() * 0.6);
    shadow.setColorAt(0.0, withAlpha(Qt::black, 0.55));
    shadow.setColorAt(1.0, withAlpha(Qt::black, 0.0));
    p.setBrush(shadow);
    p.drawEllipse(outer.adjusted(-rail, rail * 0.2, rail, rail * 1.4));

    // The padded rail: dark leather lit from above.
    QLinearGradient leather(outer.topLeft(), outer.bottomLeft());
    leather.setColorAt(0.0, QColor(0x3A, 0x24, 0x14));
    leather.setColorAt(0.5, QColor(0x1C, 0x10, 0x08));
    leather.setColorAt(1.0, QColor(0x0C, 0x07, 0x04));
    p.setBrush(leather);
    p.drawEllipse(outer);
    QRadialGradient sheen(QPointF(outer.center().x(), outer.top() + rail * 0.3), outer.width() * 0.5);
    sheen.setColorAt(0.0, withAlpha(QColor(0xFF, 0xDC, 0xA0), 0.22));
    sheen.setColorAt(1.0, withAlpha(QColor(0xFF, 0xDC, 0xA0), 0.0));
    p.setBrush(sheen);
    p.drawEllipse(outer);

    // Gold trim between rail and felt.
    const double railY = rail * 0.62; // the rail looks thinner from this angle
    // Vertical insets use 0.62 of the rail. For example, outer 400×200 with rail 20 gives a trim
    // 360 wide and 175.2 tall.
    const QRectF trim = outer.adjusted(rail, railY, -rail, -railY);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xD4, 0xAF, 0x37), std::max(1.0, rail * 0.09)));
    p.drawEllipse(trim);
    p.setPen(QPen(withAlpha(QColor(0xFF, 0xE9, 0x9A), 0.6), std::max(0.5, rail * 0.03)));
    p.drawEllipse(trim.adjusted(-rail * 0.06, -rail * 0.04, rail * 0.06, rail * 0.04));

    // Felt.
    const QRectF felt = trim.adjusted(rail * 0.06, rail * 0.04, -rail * 0.06, -rail * 0.04);
    QRadialGradient cloth(felt.center() - QPointF(0, felt.height() * 0.12), felt.width() * 0.55);
    cloth.setColorAt(0.0, feltCentre);
    cloth.setColorAt(0.7, mix(feltCentre, feltEdge, 0.6));
    cloth.setColorAt(1.0, feltEdge);
    p.setPen(Qt::NoPen);
    p.setBrush(cloth);
    p.drawEllipse(felt);
    // Inner shadow at the rail.
    QRadialGradient rim(felt.center(), felt.width() * 0.5);
    rim.setColorAt(0.86, withAlpha(Qt::black, 0.0));
    rim.setColorAt(1.0, withAlpha(Qt::black, 0.4));
    p.save();
    p.translate(felt.center());
    p.scale(1.0, felt.height() / felt.width());
    p.translate(-felt.center());
    p.setBrush(rim);
    p.drawEllipse(felt.center(), felt.width() / 2, felt.width() / 2);
    p.restore();
    // The betting line.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(QColor(0xE8, 0xC8, 0x72), 0.45), std::max(0.8, rail * 0.05), Qt::DashLine));
    p.drawEllipse(
        felt.adjusted(felt.width() * 0.09, felt.height() * 0.11, -felt.width() * 0.09, -felt.height() * 0.11));
    p.setPen(Qt::NoPen);
}

void card(QPainter &p, QPointF centre, double height, double angleDegrees, CardFace face, double flatten)
{
    // The card is 0.714 of its height wide, a 5:7 card.
    const double w = height * 0.714;
    const QRectF r(-w / 2, -height / 2, w, height);
    const double radius = w * 0.085;
    // Points are rotated first, then squashed by flatten, then moved to centre, so a turned card
    // looks as if it lies on a tilted table.
    p.save();
    p.translate(centre);
    p.scale(1.0, flatten);
    p.rotate(angleDegrees);
    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);
    ArtKit::softShadow(p, shape, QPointF(height * 0.02, height * 0.035), height * 0.045, withAlpha(Qt::black, 0.5));

    // The back returns early, so it restores the outer save itself before returning.
    if (face == CardFace::back) {
        QLinearGradient navy(r.topLeft(), r.bottomRight());
        navy.setColorAt(0.0, QColor(0x12, 0x2A, 0x4E));
        navy.setColorAt(1.0, QColor(0x06, 0x10, 0x22));
        p.setPen(QPen(QColor(0xF4, 0xEF, 0xE2), w * 0.035));
        p.setBrush(navy);
        p.drawPath(shape);
        const QRectF inner = r.adjusted(w * 0.1, w * 0.1, -w * 0.1, -w * 0.1);
        p.save();
        p.setClipRect(inner);
        p.setPen(QPen(withAlpha(QColor(0xD4, 0xAF, 0x37), 0.35), w * 0.012));
        // d runs from -height to 2·height so the two sets of diagonal lines cover the clipped
        // inner panel at any size.
        for (double d = -height; d < height * 2; d += w * 0.09) {
            p.drawLine(QPointF(inner.left() + d, inner.top()),
                       QPointF(inner.left() + d - height, inner.bottom() + height));
            p.drawLine(QPointF(inner.left() + d - height, inner.top()),
                       QPointF(inner.left() + d, inner.bottom() + height));
        }
        p.restore();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0xD4, 0xAF, 0x37), w * 0.02));
        p.drawRoundedRect(inner, radius * 0.6, radius * 0.6);
        // A gold medallion with a spade.
        QRadialGradient medal(QPointF(-w * 0.04, -w * 0.04), w * 0.3);
        medal.setColorAt(0.0, QColor(0x1A, 0x36, 0x5E));
        medal.setColorAt(1.0, QColor(0x06, 0x10, 0x22));
        p.setBrush(medal);
        p.setPen(QPen(QColor(0xE8, 0xC8, 0x72), w * 0.025));
        p.drawEllipse(QPointF(0, 0), w * 0.22, w * 0.22);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE8, 0xC8, 0x72));
        p.drawPath(ArtKit::placed(SuitShapes::unitSpade(), QPointF(0, 0), w * 0.12));
        p.restore();
        return;
    }

    QLinearGradient paper(r.topLeft(), r.bottomRight());
    paper.setColorAt(0.0, QColor(0xFF, 0xFD, 0xF7));
    paper.setColorAt(1.0, QColor(0xE6, 0xDF, 0xCF));
    p.setPen(QPen(QColor(0xB8, 0xB0, 0xA0), w * 0.01));
    p.setBrush(paper);
    p.drawPath(shape);
    const QColor ink = isRed(face) ? QColor(0xC4, 0x1E, 0x2E) : QColor(0x10, 0x14, 0x1C);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const QPainterPath suit = suitOf(face);
    // The second pass turns 180° about the card centre, which puts the same corner index at the
    // bottom right, upside down.
    for (int corner = 0; corner < 2; ++corner) {
        p.save();
        if (corner == 1)
            p.rotate(180);
        const QRectF letterBox(r.left() + w * 0.07, r.top() + w * 0.08, w * 0.16, w * 0.2);
        p.drawPath(at(rankPath(face), letterBox));
        p.drawPath(ArtKit::placed(suit, QPointF(letterBox.center().x(), letterBox.bottom() + w * 0.12), w * 0.065));
        p.restore();
    }
    const bool ace = face == CardFace::aceSpades || face == CardFace::aceHearts;
    // Aces get one large pip. The other faces get a frame with a pip above the rank letter.
    if (ace) {
        p.drawPath(ArtKit::placed(suit, QPointF(0, 0), w * 0.26));
    } else {
        // Court cards: a gold frame around a large pip.
        const QRectF frame = r.adjusted(w * 0.22, w * 0.24, -w * 0.22, -w * 0.24);
        p.setBrush(withAlpha(QColor(0xD4, 0xAF, 0x37), 0.18));
        p.setPen(QPen(QColor(0xB8, 0x8A, 0x1E), w * 0.018));
        p.drawRect(frame);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(ArtKit::placed(suit, QPointF(0, -frame.height() * 0.12), w * 0.17));
        p.drawPath(at(rankPath(face), QRectF(-w * 0.1, frame.height() * 0.12, w * 0.2, w * 0.24)));
    }
    p.restore();
}

void chipStack(QPainter &p, QPointF base, double size, int count, int style, std::uint32_t seed)
{
    // style is clamped to 0–2, so out-of-range values pick the nearest chip style.
    const ArtKit::ChipStyle styles[] = {ArtKit::redChip(), ArtKit::navyChip(), ArtKit::goldChip()};
    const ArtKit::ChipStyle &chip = styles[std::clamp(style, 0, 2)];
    std::mt19937 rng(seed);
    // The vector has at least one entry, so jitter[0] is valid even when count is 0. Zeroing it
    // keeps the bottom chip centred on base.
    std::vector<double> jitter(std::max(1, count));
    for (double &j : jitter)
        j = uniform(rng, -1.2, 1.2);
    jitter[0] = 0;
    // Chips are drawn on a 60-unit face; scale them to `size`.
    p.save();
    p.translate(base);
    // Everything below is drawn in 60-unit chip space; size 30 gives s = 0.5. Antialiasing is
    // switched on inside the save, so it is undone on restore.
    const double s = size / 60.0;
    p.scale(s, s);
    p.setRenderHint(QPainter::Antialiasing);
    // Contact shadow.
    QRadialGradient shadow(QPointF(0, 0), 40);
    shadow.setColorAt(0.0, withAlpha(Qt::black, 0.5));
    shadow.setColorAt(1.0, withAlpha(Qt::black, 0.0));
    p.save();
    // Squashing to 0.3 turns the 44-unit circle into an ellipse 88 wide and about 26 tall under
    // the stack.
    p.scale(1.0, 0.3);
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(QPointF(0, 0), 44, 44);
    p.restore();
    ArtKit::drawStack(p, QPointF(0, 0), count, 60, 23, 8.5, chip, jitter.data());
    p.restore();
}

// The count is area / 100 × density; a 1920×1080 rect at density 1 gets 20736 specks. Each speck
// is one pixel, and about half are white at half strength, the rest black at full strength.
void grain(QPainter &p, const QRectF &rect, double density, double strength, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    const int count = int(rect.width() * rect.height() / 100.0 * density);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const double x = uniform(rng, rect.left(), rect.right());
        const double y = uniform(rng, rect.top(), rect.bottom());
        const bool light = uniform(rng, 0, 1) < 0.5;
        p.fillRect(QRectF(x, y, 1.0, 1.0),
                   light ? withAlpha(Qt::white, strength * 0.5) : withAlpha(Qt::black, strength));
    }
}

// The radius is half the diagonal, so the corners reach full strength. The middle 55% stays clear;
// an 800×600 rect has r = 500 and starts darkening 275 px from its centre.
void vignette(QPainter &p, const QRectF &rect, double strength)
{
    const double r = std::hypot(rect.width(), rect.height()) / 2;
    QRadialGradient g(rect.center(), r);
    g.setColorAt(0.55, withAlpha(Qt::black, 0.0));
    g.setColorAt(1.0, withAlpha(Qt::black, strength));
    p.fillRect(rect, g);
}

} // namespace ScenePieces
