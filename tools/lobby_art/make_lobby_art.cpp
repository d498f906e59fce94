// Draws the lobby's pictures: the wide backdrop "mountainlobby.png", the narrow sign-in backdrop
// "lobbymobile2.png", the narrow public-lobby backdrops "insidelobby.png" (evening) and
// "nylobbydagslys.png" (daylight), and the About page's "vegaspic.jpg".
// Usage: felthaven_lobby_art <output folder>
//
// Each picture is composed on a logical canvas (1280 x 720 for the wide ones, 800 x 1200 for the
// narrow ones, 1200 x 800 for the About picture) and drawn at twice that size, so that it stays
// sharp on screens of pixel ratio 1 and 2.
#include "scene_pieces.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>

namespace {

using namespace ScenePieces;

// All drawing uses logical coordinates that begin() scales by this factor, so a 1280 x 720 canvas
// becomes a 2560 x 1440 image.
constexpr double kScale = 2.0;

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

QImage canvas(double width, double height)
{
    // The pixel size is truncated from width*kScale. The black fill leaves any undrawn area opaque
    // black rather than transparent, which matches the RGB32 flattening in save.
    QImage image(int(width * kScale), int(height * kScale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

void begin(QPainter &p)
{
    // The hints are set before the scale so every later shape is antialiased. The scale lets
    // callers work in logical canvas units.
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(kScale, kScale);
}

// A fan of cards held up from a pivot below them.
void cardFan(QPainter &p, QPointF pivot, double height, const CardFace *faces, int count, double spread)
{
    for (int i = 0; i < count; ++i) {
        // Angles spread evenly from -spread/2 to +spread/2; count 5 with spread 64 gives -32, -16,
        // 0, 16 and 32 degrees. max(1, count - 1) avoids a division by zero for a single card,
        // which lands at -spread/2.
        const double angle = -spread / 2 + spread * i / std::max(1, count - 1);
        const double rad = angle * 3.14159265358979 / 180.0;
        // Each centre lies 0.46 of the card height from the pivot along the rotated upward
        // direction. At angle 0 it is straight above, and positive angles lean right because y
        // grows downward.
        const QPointF centre(pivot.x() + std::sin(rad) * height * 0.46, pivot.y() - std::cos(rad) * height * 0.46);
        card(p, centre, height, angle, faces[i]);
    }
}

// ---------------------------------------------------------------------------------------------
// The wide backdrop: a mountain lodge's card room at night.

QImage mountainLobby()
{
    const double W = 1280, H = 720;
    QImage image = canvas(W, H);
    QPainter p(&image);
    begin(p);

    woodWall(p, QRectF(0, 0, W, H), 160, 0.75);

    // The window rectangle clips the sky and ranges, so everything between save and restore stays
    // inside it. The frame is drawn after restore so it covers the clipped edges.
    const QRectF window(70, 46, 1140, 392);
    p.save();
    p.setClipRect(window);
    sky(p, window, Sky::night, 11u);
    moon(p, QPointF(1010, 118), 20);
    Range far{
        0.64, 9, QColor(0x2E, 0x42, 0x68), QColor(0x16, 0x24, 0x3E), QColor(0xD6, 0xE2, 0xF6), QColor(0xF0, 0xF5, 0xFF),
        0.22};
    // The far, mid and forest bands are drawn back to front, each starting lower (178, 262, 392),
    // so nearer layers cover the bases of farther ones.
    mountains(p, QRectF(window.left(), 178, window.width(), 230), far, 4242u);
    Range mid{
        0.62, 9, QColor(0x1C, 0x2C, 0x48), QColor(0x0B, 0x13, 0x22), QColor(0xA6, 0xBC, 0xDC), QColor(0xC8, 0xD8, 0xF0),
        0.16};
    mountains(p, QRectF(window.left(), 262, window.width(), 176), mid, 777u);
    // The lights are painted before the forest, so the forest band from 392 to 440 covers the
    // whole 404 to 426 light strip where its shapes reach.
    townLights(p, QRectF(window.left(), 404, window.width(), 22), 90, QColor(0xFF, 0xC8, 0x6A), 99u);
    Range forest{0.62, 8, QColor(0x0A, 0x11, 0x1C), QColor(0x05, 0x08, 0x0E), QColor(), QColor(0x30, 0x48, 0x70), 0.0};
    mountains(p, QRectF(window.left(), 392, window.width(), 48), forest, 31u);
    p.restore();
    windowFrame(p, window, 6, 9);

    // A gold dado rail and the shadowed wall below the window.
    QLinearGradient dado(0, 446, 0, 452);
    dado.setColorAt(0.0, QColor(0xE8, 0xC8, 0x72));
    dado.setColorAt(1.0, QColor(0x6E, 0x52, 0x12));
    // The rail sits at y 446, just below the window, which ends at 438.
    p.fillRect(QRectF(0, 446, W, 5), dado);

    // The middle lamp is at the canvas centre (640), with the others 340 units to either side.
    for (double x : {300.0, 640.0, 980.0})
        pendantLamp(p, 0, QPointF(x, 150), 34, 1.0);

    // The table rectangle runs past the right and bottom edges (150 + 1220 = 1370 > 1280, 478 +
    // 470 = 948 > 720), so only its near part is visible.
    feltTable(p, QRectF(150, 478, 1220, 470), QColor(0x15, 0x70, 0x52), QColor(0x05, 0x26, 0x1C), 36);
    glow(p, QPointF(640, 600), 420, QColor(0xFF, 0xD2, 0x80), 0.13);
    glow(p, QPointF(980, 600), 300, QColor(0xFF, 0xD2, 0x80), 0.12);

    // The board: five cards lying on the felt.
    const CardFace board[] = {CardFace::aceSpades, CardFace::kingDiamonds, CardFace::queenClubs, CardFace::aceHearts,
                              CardFace::back};
    // Each card steps 78 right and 1.5 down, and its tilt grows by 1.2 degrees: from -2 at x 640
    // to 2.8 at x 952.
    for (int i = 0; i < 5; ++i)
        card(p, QPointF(640 + i * 78, 586 + i * 1.5), 100, -2 + i * 1.2, board[i], 0.56);
    // A player's hand and chips in front.
    card(p, QPointF(1010, 676), 118, -14, CardFace::aceSpades, 0.6);
    card(p, QPointF(1064, 680), 118, 9, CardFace::aceHearts, 0.6);
    // Stacks are painted after the hand, so where they overlap the chips lie on top.
    chipStack(p, QPointF(1150, 640), 58, 7, 2, 1u);
    chipStack(p, QPointF(1206, 668), 58, 5, 0, 2u);
    chipStack(p, QPointF(1100, 616), 50, 9, 1, 3u);
    chipStack(p, QPointF(520, 640), 52, 4, 0, 4u);
    chipStack(p, QPointF(470, 664), 52, 6, 2, 5u);
    chipStack(p, QPointF(860, 660), 48, 3, 1, 6u);

    // The vignette uses logical units while the scale is active. resetTransform then switches to
    // device pixels, so the grain covers image.width() x image.height() at twice the logical size.
    vignette(p, QRectF(0, 0, W, H), 0.55);
    p.resetTransform();
    grain(p, QRectF(0, 0, image.width(), image.height()), 1.2, 0.05, 8u);
    p.end();
    return image;
}

// ---------------------------------------------------------------------------------------------
// The narrow sign-in backdrop: night-blue with a gold sunburst, a fan of cards and chips on felt.

QImage signInBackdrop()
{
    const double W = 800, H = 1200;
    QImage image = canvas(W, H);
    QPainter p(&image);
    begin(p);

    // The radius 980 is larger than the distance to the farthest corner, about 930 to (800, 1200),
    // so the last stop is never reached inside the canvas.
    QRadialGradient room(QPointF(400, 360), 980);
    room.setColorAt(0.0, QColor(0x16, 0x2D, 0x52));
    room.setColorAt(0.45, QColor(0x08, 0x13, 0x27));
    room.setColorAt(1.0, QColor(0x02, 0x05, 0x0C));
    p.fillRect(QRectF(0, 0, W, H), room);

    // Sunburst rays from above the top edge.
    const QPointF origin(400, -80);
    p.setPen(Qt::NoPen);
    // Only even i draw, giving 20 rays of 4 degrees with 4-degree gaps. Ray i spans 10 + 4i to 14
    // + 4i degrees, covering 10 to 166 degrees, which opens downwards because y grows down.
    for (int i = 0; i < 40; ++i) {
        if (i % 2)
            continue;
        const double a0 = (10 + i * 4.0) * 3.14159265358979 / 180.0;
        const double a1 = (10 + (i + 1) * 4.0) * 3.14159265358979 / 180.0;
        QPainterPath ray;
        ray.moveTo(origin);
        // 1500 units exceeds the distance from the origin to any corner (at most about 1341, to
        // (0, 1200)), so every ray runs off the canvas.
        ray.lineTo(origin + QPointF(std::cos(a0), std::sin(a0)) * 1500);
        ray.lineTo(origin + QPointF(std::cos(a1), std::sin(a1)) * 1500);
        ray.closeSubpath();
        // The fade is centred on the rays' common origin, so the tint fades with distance; past
        // 1000 units it is fully transparent.
        QRadialGradient fade(origin, 1000);
        fade.setColorAt(0.0, withAlpha(QColor(0xE8, 0xC8, 0x72), 0.10));
        fade.setColorAt(1.0, withAlpha(QColor(0xE8, 0xC8, 0x72), 0.0));
        p.setBrush(fade);
        p.drawPath(ray);
    }

    // An art-deco arch of gold lines around the fan.
    const QPointF archCentre(400, 420);
    p.setBrush(Qt::NoBrush);
    for (int k = 0; k < 3; ++k) {
        // Radii are 250, 266 and 282. The inner arc is thickest, and alpha falls by 0.15 per arc,
        // from 0.55 to 0.25. A start of 0 with a span of 180*16 draws the upper half.
        const double r = 250 + k * 16;
        p.setPen(QPen(withAlpha(QColor(0xD4, 0xAF, 0x37), 0.55 - k * 0.15), k == 0 ? 2.2 : 1.2));
        p.drawArc(QRectF(archCentre.x() - r, archCentre.y() - r, 2 * r, 2 * r), 0, 180 * 16);
    }
    // 13 ticks at 15-degree steps run from the outer arc (282) out to 300. The negated cos and sin
    // take them from the left end over the top to the right end.
    for (int i = 0; i <= 12; ++i) {
        const double a = 3.14159265358979 * i / 12;
        const QPointF in = archCentre + QPointF(-std::cos(a), -std::sin(a)) * 282;
        const QPointF out = archCentre + QPointF(-std::cos(a), -std::sin(a)) * 300;
        p.setPen(QPen(withAlpha(QColor(0xD4, 0xAF, 0x37), 0.45), 1.4));
        p.drawLine(in, out);
    }
    glow(p, QPointF(400, 300), 330, QColor(0xFF, 0xD2, 0x80), 0.16);
    glow(p, QPointF(400, 330), 240, QColor(0x00, 0xE5, 0xFF), 0.06);

    const CardFace fan[] = {CardFace::back, CardFace::kingDiamonds, CardFace::aceSpades, CardFace::aceHearts,
                            CardFace::queenClubs};
    // The pivot is 50 below the arch centre. With height 210, each card centre is about 97 units
    // from the pivot.
    cardFan(p, QPointF(400, 470), 210, fan, 5, 64);

    // Felt at the bottom with chips and two cards.
    feltTable(p, QRectF(-260, 900, 1320, 700), QColor(0x12, 0x66, 0x4A), QColor(0x04, 0x22, 0x18), 40);
    glow(p, QPointF(400, 1040), 380, QColor(0xFF, 0xD2, 0x80), 0.10);
    card(p, QPointF(360, 1080), 130, -12, CardFace::aceSpades, 0.58);
    card(p, QPointF(420, 1086), 130, 10, CardFace::kingDiamonds, 0.58);
    chipStack(p, QPointF(170, 1070), 70, 6, 0, 11u);
    chipStack(p, QPointF(240, 1110), 70, 4, 2, 12u);
    chipStack(p, QPointF(600, 1060), 70, 8, 2, 13u);
    chipStack(p, QPointF(670, 1104), 70, 5, 1, 14u);

    vignette(p, QRectF(0, 0, W, H), 0.6);
    p.resetTransform();
    grain(p, QRectF(0, 0, image.width(), image.height()), 1.2, 0.05, 15u);
    p.end();
    return image;
}

// ---------------------------------------------------------------------------------------------
// The narrow public-lobby backdrops: the card room with a tall window, at dusk or by day.

QImage loungePortrait(bool evening)
{
    const double W = 800, H = 1200;
    QImage image = canvas(W, H);
    QPainter p(&image);
    begin(p);

    woodWall(p, QRectF(0, 0, W, H), 130, evening ? 0.8 : 0.6);

    const QRectF window(80, 70, 640, 600);
    p.save();
    p.setClipRect(window);
    const Sky kind = evening ? Sky::dusk : Sky::day;
    // The evening flag picks the sky kind and the glow position: low in the window (y 600) at
    // dusk, high (y 170) by day.
    sky(p, window, kind, evening ? 21u : 22u);
    if (evening)
        sunGlow(p, QPointF(560, 600), 380, kind);
    else
        sunGlow(p, QPointF(600, 170), 300, kind);
    // The day and evening branches use the same rectangles for the far and mid ranges. Only the
    // evening draws town lights. Its forest band is 620 + 52 and the day one 612 + 60, both ending
    // at 672, just past the window bottom at 670, where the clip cuts them.
    if (evening) {
        Range far{0.64,
                  9,
                  QColor(0x4A, 0x33, 0x58),
                  QColor(0x21, 0x18, 0x30),
                  QColor(0xF6, 0xC4, 0x9C),
                  QColor(0xFF, 0xD8, 0xA0),
                  0.24};
        mountains(p, QRectF(window.left(), 300, window.width(), 300), far, 2718u);
        Range mid{0.62,
                  9,
                  QColor(0x26, 0x1C, 0x34),
                  QColor(0x10, 0x0C, 0x18),
                  QColor(0xC8, 0x94, 0x8A),
                  QColor(0xF0, 0xB0, 0x80),
                  0.14};
        mountains(p, QRectF(window.left(), 440, window.width(), 210), mid, 6262u);
        townLights(p, QRectF(window.left(), 612, window.width(), 40), 70, QColor(0xFF, 0xC8, 0x6A), 77u);
        Range forest{0.62, 8, QColor(0x0E, 0x0A, 0x14), QColor(0x06, 0x04, 0x0A), QColor(), QColor(0x60, 0x40, 0x50),
                     0.0};
        mountains(p, QRectF(window.left(), 620, window.width(), 52), forest, 88u);
    } else {
        Range far{0.64,
                  9,
                  QColor(0x6C, 0x88, 0xA8),
                  QColor(0x3C, 0x52, 0x6C),
                  QColor(0xF6, 0xFA, 0xFF),
                  QColor(0xFF, 0xFF, 0xFF),
                  0.3};
        mountains(p, QRectF(window.left(), 300, window.width(), 300), far, 2718u);
        Range mid{0.62,
                  9,
                  QColor(0x3E, 0x56, 0x6E),
                  QColor(0x1E, 0x2E, 0x3E),
                  QColor(0xE2, 0xEC, 0xF4),
                  QColor(0xF4, 0xF8, 0xFF),
                  0.18};
        mountains(p, QRectF(window.left(), 440, window.width(), 210), mid, 6262u);
        Range forest{0.62, 8, QColor(0x1C, 0x32, 0x2A), QColor(0x0E, 0x1C, 0x16), QColor(), QColor(0x8A, 0xB0, 0x90),
                     0.0};
        mountains(p, QRectF(window.left(), 612, window.width(), 60), forest, 88u);
    }
    if (!evening) {
        // Tinted glass keeps the bright day outside from outshining the room.
        QLinearGradient tint(window.topLeft(), window.bottomLeft());
        tint.setColorAt(0.0, withAlpha(QColor(0x05, 0x0D, 0x1A), 0.42));
        tint.setColorAt(1.0, withAlpha(QColor(0x05, 0x0D, 0x1A), 0.22));
        p.fillRect(window, tint);
    }
    p.restore();
    windowFrame(p, window, 3, 9);

    if (!evening) {
        // Daylight falling in through the window.
        QPainterPath shaft;
        // The shaft starts at the window's bottom edge and widens towards the canvas bottom: 140
        // further left and 60 further right. It goes from 640 wide to 840 and leans left.
        shaft.moveTo(window.left(), window.bottom());
        shaft.lineTo(window.right(), window.bottom());
        shaft.lineTo(window.right() + 60, H);
        shaft.lineTo(window.left() - 140, H);
        shaft.closeSubpath();
        QLinearGradient light(0, window.bottom(), 0, H);
        light.setColorAt(0.0, withAlpha(QColor(0xE6, 0xF2, 0xFF), 0.10));
        light.setColorAt(1.0, withAlpha(QColor(0xE6, 0xF2, 0xFF), 0.0));
        p.setPen(Qt::NoPen);
        p.setBrush(light);
        p.drawPath(shaft);
    }

    QLinearGradient dado(0, 690, 0, 696);
    dado.setColorAt(0.0, QColor(0xE8, 0xC8, 0x72));
    dado.setColorAt(1.0, QColor(0x6E, 0x52, 0x12));
    p.fillRect(QRectF(0, 690, W, 5), dado);

    const double lampGlow = evening ? 1.0 : 0.45;
    pendantLamp(p, 0, QPointF(240, 120), 30, lampGlow);
    pendantLamp(p, 0, QPointF(560, 120), 30, lampGlow);

    feltTable(p, QRectF(-160, 770, 1120, 660), QColor(0x15, 0x70, 0x52), QColor(0x05, 0x26, 0x1C), 40);
    // The glow is warm and stronger in the evening, and cool and weaker by day.
    glow(p, QPointF(400, 900), 360, evening ? QColor(0xFF, 0xD2, 0x80) : QColor(0xF0, 0xF6, 0xFF),
         evening ? 0.14 : 0.09);

    const CardFace board[] = {CardFace::aceHearts, CardFace::queenClubs, CardFace::kingDiamonds};
    // Three board cards step 74 right, with tilts of -3, -0.5 and 2.
    for (int i = 0; i < 3; ++i)
        card(p, QPointF(330 + i * 74, 900), 100, -3 + i * 2.5, board[i], 0.56);
    card(p, QPointF(380, 1040), 124, -12, CardFace::aceSpades, 0.6);
    card(p, QPointF(436, 1046), 124, 10, CardFace::back, 0.6);
    chipStack(p, QPointF(150, 960), 64, 6, 2, 21u);
    chipStack(p, QPointF(214, 1000), 64, 4, 0, 22u);
    chipStack(p, QPointF(630, 950), 64, 7, 1, 23u);
    chipStack(p, QPointF(680, 1000), 64, 5, 2, 24u);

    // The vignette is a little stronger in the evening; as in the other pictures, the grain is
    // drawn after resetTransform in device pixels.
    vignette(p, QRectF(0, 0, W, H), evening ? 0.6 : 0.5);
    p.resetTransform();
    grain(p, QRectF(0, 0, image.width(), image.height()), 1.2, 0.05, evening ? 25u : 26u);
    p.end();
    return image;
}

// ---------------------------------------------------------------------------------------------
// The About picture: a casino boulevard at night behind a felt table.

QImage aboutPicture()
{
    const double W = 1200, H = 800;
    QImage image = canvas(W, H);
    QPainter p(&image);
    begin(p);

    // The gradient spans 0 to 600 while the fill covers 0 to 620, so the last 20 rows take the
    // final stop's colour.
    QLinearGradient night(0, 0, 0, 600);
    night.setColorAt(0.0, QColor(0x05, 0x06, 0x14));
    night.setColorAt(0.5, QColor(0x16, 0x0E, 0x30));
    night.setColorAt(0.85, QColor(0x3C, 0x16, 0x42));
    night.setColorAt(1.0, QColor(0x6A, 0x24, 0x48));
    p.fillRect(QRectF(0, 0, W, 620), night);
    stars(p, QRectF(0, 0, W, 330), 1.0 / 900.0, 31u);

    // Search lights sweeping up from the boulevard.
    for (const auto &[x, angle] : {std::pair{260.0, -18.0}, std::pair{880.0, 14.0}, std::pair{560.0, -4.0}}) {
        p.save();
        p.translate(x, 560);
        p.rotate(angle);
        QPainterPath beam;
        beam.moveTo(-6, 0);
        beam.lineTo(6, 0);
        beam.lineTo(60, -620);
        beam.lineTo(-60, -620);
        beam.closeSubpath();
        // The fade runs along the beam's local axis, so it follows the rotation.
        QLinearGradient fade(0, 0, 0, -620);
        fade.setColorAt(0.0, withAlpha(QColor(0xFF, 0xE2, 0xA0), 0.16));
        fade.setColorAt(1.0, withAlpha(QColor(0xFF, 0xE2, 0xA0), 0.0));
        p.setPen(Qt::NoPen);
        p.setBrush(fade);
        p.drawPath(beam);
        p.restore();
    }

    // The far skyline is drawn first, then the two coloured glows, then the nearer skyline, which
    // covers the lower parts of both.
    skyline(p, QRectF(0, 200, W, 390), QColor(0x16, 0x14, 0x34), QColor(0xFF, 0xD2, 0x7A), 0.3, 41u);
    glow(p, QPointF(300, 540), 260, QColor(0xFF, 0x3C, 0xA0), 0.22);
    glow(p, QPointF(930, 520), 280, QColor(0x00, 0xE5, 0xFF), 0.16);
    skyline(p, QRectF(0, 330, W, 280), QColor(0x0C, 0x0A, 0x1E), QColor(0xFF, 0xC2, 0x5E), 0.42, 42u);
    // The lit boulevard.
    QLinearGradient street(0, 570, 0, 620);
    street.setColorAt(0.0, withAlpha(QColor(0xFF, 0xC8, 0x6A), 0.0));
    street.setColorAt(0.6, withAlpha(QColor(0xFF, 0xC8, 0x6A), 0.35));
    street.setColorAt(1.0, withAlpha(QColor(0xFF, 0xC8, 0x6A), 0.1));
    // The street band is transparent at its top and brightest at 60 percent of its height, so it
    // blends into the skyline above.
    p.fillRect(QRectF(0, 570, W, 50), street);
    townLights(p, QRectF(0, 578, W, 34), 160, QColor(0xFF, 0xC8, 0x6A), 43u);
    bokeh(p, QRectF(0, 40, W, 520), 26, QColor(0xFF, 0xD2, 0x80), 34, 44u);

    QLinearGradient ground(0, 610, 0, H);
    ground.setColorAt(0.0, QColor(0x1A, 0x0C, 0x1C));
    ground.setColorAt(1.0, QColor(0x05, 0x04, 0x08));
    // The ground starts at 612, under the last rows of the night fill, and the felt table from 610
    // is drawn over both.
    p.fillRect(QRectF(0, 612, W, H - 612), ground);
    feltTable(p, QRectF(-140, 610, 1480, 560), QColor(0x14, 0x6A, 0x4E), QColor(0x05, 0x24, 0x1A), 42);
    glow(p, QPointF(600, 720), 460, QColor(0xFF, 0xD2, 0x80), 0.12);
    card(p, QPointF(540, 720), 112, -10, CardFace::aceSpades, 0.58);
    card(p, QPointF(604, 724), 112, 8, CardFace::aceHearts, 0.58);
    card(p, QPointF(700, 700), 100, 3, CardFace::kingDiamonds, 0.56);
    chipStack(p, QPointF(300, 720), 66, 7, 2, 51u);
    chipStack(p, QPointF(372, 750), 66, 5, 0, 52u);
    chipStack(p, QPointF(860, 716), 66, 8, 1, 53u);
    chipStack(p, QPointF(930, 752), 66, 4, 2, 54u);

    vignette(p, QRectF(0, 0, W, H), 0.5);
    p.resetTransform();
    // Drawn in device pixels after the transform reset, like the other pictures.
    grain(p, QRectF(0, 0, image.width(), image.height()), 1.0, 0.05, 55u);
    p.end();
    return image;
}

bool save(const QImage &image, const QDir &dir, const QString &name, const char *format, int quality)
{
    const QString path = dir.filePath(name);
    // Converting to RGB32 drops alpha, which JPG cannot hold, before writing. The quality value is
    // passed straight to QImage::save (9 for the PNGs, 86 for the JPG).
    if (!image.convertToFormat(QImage::Format_RGB32).save(path, format, quality)) {
        QTextStream(stderr) << "could not write " << path << "\n";
        return false;
    }
    QTextStream(stdout) << "wrote " << path << " (" << image.width() << "x" << image.height() << ")\n";
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets QGuiApplication start without a display; a value already set in
    // QT_QPA_PLATFORM is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: felthaven_lobby_art <output folder>\n";
        return 2;
    }
    QDir dir(args.at(1));
    // mkpath(".") creates the folder named by dir, including any missing parent folders.
    if (!dir.exists() && !dir.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "cannot create " << args.at(1) << "\n";
        return 1;
    }
    // The wide backdrop also comes at half its size: a window up to that size shows it from there
    // without decoding the whole picture.
    const QImage lobby = mountainLobby().convertToFormat(QImage::Format_RGB32);
    // The saves are chained with &&, so the first failure skips the rest and main returns 1; files
    // already written remain.
    const bool ok = save(lobby, dir, QStringLiteral("mountainlobby.png"), "PNG", 9)
                    && save(lobby.scaled(lobby.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), dir,
                            QStringLiteral("mountainlobby_half.png"), "PNG", 9)
                    && save(signInBackdrop(), dir, QStringLiteral("lobbymobile2.png"), "PNG", 9)
                    && save(loungePortrait(true), dir, QStringLiteral("insidelobby.png"), "PNG", 9)
                    && save(loungePortrait(false), dir, QStringLiteral("nylobbydagslys.png"), "PNG", 9)
                    && save(aboutPicture(), dir, QStringLiteral("vegaspic.jpg"), "JPG", 86);
    return ok ? 0 : 1;
}
