// The table screen's pictures: the wide tables and the wide lobby (1672 x 941), the narrow modern
// table (862 x 1527), the two classic tables seen from above (880 x 1343 green, 819 x 1075 black) and
// the sunset six-seat table (941 x 1672). The layouts place seats by the felt's place in each picture,
// so every felt is drawn exactly on the fractions the layouts use.
#include "table_scenes.h"

#include "lobby_art/scene_pieces.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <random>

namespace TableScenes {
namespace {

using namespace ScenePieces;

QColor alpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

// Unpainted pixels stay opaque black unless `transparent` is set; both wide pictures use the
// default.
QImage canvas(int w, int h, bool transparent = false)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(transparent ? Qt::transparent : Qt::black);
    return image;
}

// Must run after the painter is opened on its image and before anything is drawn, or the first
// shapes come out jagged.
void begin(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// The felt of a perspective table: the oval with its rail, the felt exactly on `felt`.
void ovalTable(QPainter &p, const QRectF &felt, const QColor &centre, const QColor &edge, double rail)
{
    // feltTable lays its felt inside the rail and the trim.
    const double railY = rail * 0.62;
    // With rail 46, the felt grows by 46 × 1.06 = 48.76 on each side and by 46 × 0.62 + 46 × 0.04
    // = 30.36 above and below.
    const QRectF outer = felt.adjusted(-rail * 1.06, -railY - rail * 0.04, rail * 1.06, railY + rail * 0.04);
    feltTable(p, outer, centre, edge, rail);
}

void palms(QPainter &p, const QRectF &band, int count, const QColor &colour, std::uint32_t seed)
{
    // The fixed seed gives the same palms on every run, but each palm draws its random numbers in
    // a fixed order, so adding or moving a `u(rng)` call reshapes every later palm.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    for (int i = 0; i < count; ++i) {
        // Each palm keeps to its own slot of width band.width() / count and sits 20% to 80% across
        // it. With count 3 and width 0.22 × 1672 ≈ 368, the slots are about 123 wide.
        const double x = band.left() + (i + 0.2 + 0.6 * u(rng)) * band.width() / count;
        const double base = band.bottom();
        // Height is 55% to 100% of the band, rising from the band's bottom. The lean shifts the
        // crown by up to ±17.5% of that height.
        const double h = band.height() * (0.55 + 0.45 * u(rng));
        const double lean = (u(rng) - 0.5) * h * 0.35;
        const QPointF top(x + lean, base - h);
        QPainterPath trunk;
        // The trunk tapers from 0.036 × h wide at the base to 0.016 × h at the crown.
        trunk.moveTo(x - h * 0.018, base);
        trunk.quadTo(QPointF(x + lean * 0.2, base - h * 0.5), top + QPointF(-h * 0.008, 0));
        trunk.lineTo(top + QPointF(h * 0.008, 0));
        trunk.quadTo(QPointF(x + lean * 0.2 + h * 0.02, base - h * 0.5), QPointF(x + h * 0.018, base));
        trunk.closeSubpath();
        p.drawPath(trunk);
        for (int f = 0; f < 7; ++f) {
            // The base angles run from -170 to -8 degrees in steps of 27, each jittered by ±6.
            // With y pointing down, this fans the seven fronds across the upper side. The +0.25 ×
            // len term on the tip drops it so the fronds droop.
            const double angle = -170 + f * 27 + (u(rng) - 0.5) * 12;
            const double rad = angle * M_PI / 180;
            const double len = h * (0.32 + 0.1 * u(rng));
            const QPointF tip = top + QPointF(std::cos(rad) * len, std::sin(rad) * len * 0.7 + len * 0.25);
            QPainterPath frond;
            frond.moveTo(top);
            const QPointF ctrl = top + QPointF(std::cos(rad) * len * 0.5, std::sin(rad) * len * 0.5 - len * 0.12);
            // The two curves bulge on either side of `ctrl`, giving each frond a leaf outline that
            // closes back at the crown.
            frond.quadTo(ctrl + QPointF(0, -len * 0.06), tip);
            frond.quadTo(ctrl + QPointF(0, len * 0.08), top);
            p.drawPath(frond);
        }
    }
}

void ocean(QPainter &p, const QRectF &rect, const QColor &top, const QColor &bottom, const QColor &sparkle,
           std::uint32_t seed)
{
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(rect, g);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 260; ++i) {
        // Raising u to the power 1.6 pulls values toward zero, so streaks crowd near the horizon.
        // Their width grows with depth, from 6 at the top up to 36 at the bottom.
        const double y = rect.top() + std::pow(u(rng), 1.6) * rect.height();
        const double x = rect.left() + u(rng) * rect.width();
        const double w = 6 + 30 * (y - rect.top()) / rect.height() * u(rng);
        p.setBrush(alpha(sparkle, 0.15 + 0.35 * u(rng)));
        p.drawRect(QRectF(x, y, w, 1.2));
    }
}

// The tropical terrace at sunset: sky, sea, the sun low over the water, palms on both sides.
void tropicalBackdrop(QPainter &p, double W, double horizon, std::uint32_t seed)
{
    // The sea spans 0.35 × horizon below the horizon, and the palm bands are taller than the
    // horizon so the trunks run past it. Each piece gets its own seed offset, so it keeps its look
    // when another piece changes.
    sky(p, QRectF(0, 0, W, horizon), Sky::dusk, seed);
    sunGlow(p, QPointF(W * 0.62, horizon - 6), horizon * 0.5, Sky::dusk);
    ocean(p, QRectF(0, horizon, W, horizon * 0.35), QColor(0x3A, 0x4E, 0x86), QColor(0x1A, 0x22, 0x48),
          QColor(0xFF, 0xC0, 0x70), seed + 1);
    palms(p, QRectF(-W * 0.02, horizon * 0.05, W * 0.22, horizon * 1.3), 3, QColor(0x10, 0x0A, 0x16), seed + 2);
    palms(p, QRectF(W * 0.8, horizon * 0.1, W * 0.22, horizon * 1.25), 3, QColor(0x10, 0x0A, 0x16), seed + 3);
}

// A teak deck under the table.
void deck(QPainter &p, const QRectF &rect, double warmth)
{
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    g.setColorAt(0, mix(QColor(0x5A, 0x34, 0x1C), QColor(0x2A, 0x18, 0x0E), 1 - warmth));
    g.setColorAt(1, QColor(0x14, 0x0A, 0x06));
    p.fillRect(rect, g);
    p.setPen(QPen(alpha(Qt::black, 0.35), 2));
    // The spacing grows with depth as 14 + 0.08 × (distance from top): the first gap is 14, the
    // next 15.12, and so on, so the planks widen toward the viewer.
    for (double y = rect.top() + 14; y < rect.bottom(); y += 14 + (y - rect.top()) * 0.08)
        p.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
}

void tableDressing(QPainter &p, const QRectF &felt, bool cards)
{
    const double h = felt.height();
    if (cards) {
        const CardFace board[] = {CardFace::aceSpades, CardFace::kingDiamonds, CardFace::queenClubs};
        for (int i = 0; i < 3; ++i)
            card(p, QPointF(felt.center().x() - h * 0.16 + i * h * 0.16, felt.center().y()), h * 0.17, -3 + i * 2.5,
                 board[i], 0.6);
    }
    chipStack(p, QPointF(felt.left() + felt.width() * 0.18, felt.center().y() + h * 0.08), h * 0.09, 6, 0, 11u);
    chipStack(p, QPointF(felt.right() - felt.width() * 0.18, felt.center().y() + h * 0.1), h * 0.09, 8, 2, 12u);
}

} // namespace

// Draw order matters: backdrop first, then the table, then the glow, vignette and grain last so
// that they tint everything beneath them.
QImage wideTable(bool mountain)
{
    const int W = 1672, H = 941;
    QImage image = canvas(W, H);
    QPainter p(&image);
    begin(p);
    if (mountain) {
        woodWall(p, QRectF(0, 0, W, H), 200, 0.75);
        // The window covers x 90 to 1582 and y 40 to 370.
        const QRectF window(90, 40, W - 180, 330);
        // The sky, mountains and lights are clipped to the window. The frame is drawn after
        // restore so that it covers their edges.
        p.save();
        p.setClipRect(window);
        sky(p, window, Sky::night, 21u);
        moon(p, QPointF(W * 0.8, 110), 24);
        Range far{0.64,
                  9,
                  QColor(0x2E, 0x42, 0x68),
                  QColor(0x16, 0x24, 0x3E),
                  QColor(0xD6, 0xE2, 0xF6),
                  QColor(0xF0, 0xF5, 0xFF),
                  0.22};
        mountains(p, QRectF(window.left(), 130, window.width(), 220), far, 5151u);
        Range mid{0.62,
                  9,
                  QColor(0x1C, 0x2C, 0x48),
                  QColor(0x0B, 0x13, 0x22),
                  QColor(0xA6, 0xBC, 0xDC),
                  QColor(0xC8, 0xD8, 0xF0),
                  0.16};
        mountains(p, QRectF(window.left(), 220, window.width(), 150), mid, 838u);
        townLights(p, QRectF(window.left(), 340, window.width(), 22), 110, QColor(0xFF, 0xC8, 0x6A), 17u);
        p.restore();
        windowFrame(p, window, 7, 10);
        for (double x : {W * 0.2, W * 0.5, W * 0.8})
            pendantLamp(p, 0, QPointF(x, 170), 40, 1.0);
        // A trim strip at y 378 to 384, just below the window.
        p.fillRect(QRectF(0, 378, W, 6), QColor(0xB8, 0x92, 0x40));
    } else {
        tropicalBackdrop(p, W, 330, 41u);
        deck(p, QRectF(0, 410, W, H - 410), 0.9);
        bokeh(p, QRectF(0, 300, W, 110), 40, QColor(0xFF, 0xB8, 0x60), 9, 5u);
    }
    // The table: the felt spans the seats' band, the board in its middle.
    const QRectF felt(W * 0.07, 0.52 * H, W * 0.84, 0.40 * H);
    // With W 1672 and H 941, the felt spans x 117.04 to 1521.28 and y 489.32 to 865.72, the
    // fractions the layouts place seats by.
    ovalTable(p, felt, mountain ? QColor(0x17, 0x78, 0x58) : QColor(0x1A, 0x86, 0x7A),
              mountain ? QColor(0x05, 0x26, 0x1C) : QColor(0x06, 0x2E, 0x2C), 46);
    glow(p, QPointF(W * 0.53, H * 0.72), 520, QColor(0xFF, 0xD2, 0x80), 0.1);
    vignette(p, QRectF(0, 0, W, H), 0.5);
    // Each variant gets its own grain seed, so the two pictures do not share the same speck
    // pattern.
    grain(p, QRectF(0, 0, W, H), 1.0, 0.04, mountain ? 3u : 4u);
    p.end();
    return image;
}

QImage wideLobby()
{
    const int W = 1672, H = 941;
    QImage image = canvas(W, H);
    QPainter p(&image);
    begin(p);
    // With horizon 470, the sea ends at 634.5, and the deck drawn from 600 covers its lower part.
    tropicalBackdrop(p, W, 470, 77u);
    deck(p, QRectF(0, 600, W, H - 600), 0.9);
    bokeh(p, QRectF(0, 420, W, 150), 60, QColor(0xFF, 0xB8, 0x60), 11, 9u);
    // A table waiting for players near the front, with the deck's lanterns glowing.
    const QRectF felt(W * 0.18, 650, W * 0.64, 250);
    ovalTable(p, felt, QColor(0x1A, 0x86, 0x7A), QColor(0x06, 0x2E, 0x2C), 42);
    tableDressing(p, felt, true);
    // The lantern glows sit at 12% and 88% of the width, just above the deck's edge at 600.
    for (double x : {W * 0.12, W * 0.88})
        glow(p, QPointF(x, 560), 160, QColor(0xFF, 0xB0, 0x50), 0.35);
    vignette(p, QRectF(0, 0, W, H), 0.5);
    grain(p, QRectF(0, 0, W, H), 1.0, 0.04, 6u);
    p.end();
    return image;
}

} // namespace TableScenes
