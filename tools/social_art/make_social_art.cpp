// Draws the social pictures: the five avatars "avatars/avatar_1.png" to "avatar_5.png" (256 x 256,
// drawn to be cut to a circle) and the five gifts "gifts/gift_<key>.png" (192 x 192).
// Usage: felthaven_social_art <output folder (assets/images)>
//
// Everything is drawn with shapes and gradients, so the pictures do not depend on the machine's fonts.
#include "art_kit/chip_art.h"
#include "table/suit_shapes.h"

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

using ArtKit::withAlpha;

// Side of the square avatar canvas in pixels. The avatar drawings use fixed coordinates laid out
// for 256 (the centre is 128), so changing this alone would not rescale them.
constexpr int kAvatar = 256;
// Side of the square gift canvas in pixels. Its drawings also use fixed coordinates, centred on
// 96.
constexpr int kGift = 192;

// Gives a blank, fully transparent square. The corners of a gift outside its rounded tile stay
// transparent in the saved PNG, while each avatar's backdrop covers its whole square.
QImage canvas(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Render hints belong to a single QPainter, so every picture calls this right after it creates its
// painter.
void begin(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// ---------------------------------------------------------------------------------------------
// Avatars: a head and shoulders on a coloured backdrop, drawn on a 256 x 256 canvas.

struct Person
{
    // Fields are filled by position in each avatar's brace list, so that list must follow this
    // order. `backdrop` is the centre of the radial backdrop and `backdropDark` its edge.
    QColor backdrop;
    QColor backdropDark;
    QColor skin;
    QColor hair;
    // `outfit` is the colour at the foot of the shoulders (y 256). `outfitLight` is the colour at
    // their top (y 176).
    QColor outfit;
    QColor outfitLight;
};

// Fills the whole canvas, so it must be the first thing drawn. Everything after it paints over it.
void backdrop(QPainter &p, const Person &who)
{
    // The gradient's centre sits above the middle (y 96 rather than 128). The backdrop is
    // therefore brightest behind the head and darkens towards the corners.
    QRadialGradient g(QPointF(128, 96), 190);
    g.setColorAt(0, who.backdrop);
    g.setColorAt(1, who.backdropDark);
    p.fillRect(QRectF(0, 0, kAvatar, kAvatar), g);
    // A faint ring of suits behind the head.
    const QPainterPath suits[] = {SuitShapes::unitSpade(), SuitShapes::unitHeart(), SuitShapes::unitDiamond(),
                                  SuitShapes::unitClub()};
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(Qt::white, 0.07));
    // Places eight suits every 45 degrees on a circle of radius 104 around (128, 112), turned by
    // 0.3 rad. For i = 0 that puts the centre near (227.4, 142.7). Because i and i + 4 pick the
    // same suit (i % 4), each suit appears twice, on opposite sides of the circle.
    for (int i = 0; i < 8; ++i) {
        const double a = ArtKit::kPi * 2 * i / 8 + 0.3;
        const QPointF c(128 + 104 * std::cos(a), 112 + 104 * std::sin(a));
        p.drawPath(ArtKit::placed(suits[i % 4], c, 13));
    }
}

void shoulders(QPainter &p, const Person &who)
{
    // The outline runs from (28, 256) up to a crest at (128, 176) and back down to (228, 256). It
    // closes along the bottom edge.
    QPainterPath body;
    body.moveTo(28, 256);
    body.cubicTo(30, 196, 70, 178, 128, 176);
    body.cubicTo(186, 178, 226, 196, 228, 256);
    body.closeSubpath();
    // The gradient spans y 176 to 256, the same range as the outline, so its light-to-dark change
    // covers the shape's full height.
    QLinearGradient g(0, 176, 0, 256);
    g.setColorAt(0, who.outfitLight);
    g.setColorAt(1, who.outfit);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(body);
    // The neck.
    QPainterPath neck;
    // The neck reaches from y 140 to 186. It is drawn after the body so that it sits on top of the
    // shoulders' crest at 176. The head drawn later covers its top.
    neck.addRoundedRect(QRectF(110, 140, 36, 46), 14, 14);
    // Leaves the pen at Qt::NoPen. The vest, shirt and collar drawn next in the avatars rely on
    // this and set only a brush.
    p.setBrush(who.skin.darker(112));
    p.drawPath(neck);
}

void head(QPainter &p, const Person &who)
{
    // The highlight centre (116, 100) is up and to the left of the head's centre (128, 110). This
    // makes the face look lit from the upper left.
    QRadialGradient g(QPointF(116, 100), 70);
    g.setColorAt(0, who.skin.lighter(108));
    g.setColorAt(1, who.skin.darker(106));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(84, 60, 88, 100));
    // Ears.
    p.setBrush(who.skin.darker(104));
    // Each ear overlaps the head's edge (x 84 and 172) by 8 px. Ears are drawn after the head, so
    // they show in front of it.
    p.drawEllipse(QRectF(76, 102, 16, 24));
    p.drawEllipse(QRectF(164, 102, 16, 24));
}

// Must run after head(), because the eyes, cheeks and mouth are drawn over the skin. The features
// are mirrored about x = 128.
void face(QPainter &p, const Person &who, bool smile = true)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x22, 0x1A, 0x16));
    p.drawEllipse(QPointF(112, 112), 4.5, 5.5);
    p.drawEllipse(QPointF(144, 112), 4.5, 5.5);
    p.setBrush(Qt::white);
    // The white catch-lights sit 1.5 px up and to the right of each pupil centre.
    p.drawEllipse(QPointF(113.5, 110.5), 1.4, 1.4);
    p.drawEllipse(QPointF(145.5, 110.5), 1.4, 1.4);
    // Cheeks.
    p.setBrush(withAlpha(QColor(0xE5, 0x73, 0x73), 0.22));
    p.drawEllipse(QPointF(104, 128), 8, 5);
    p.drawEllipse(QPointF(152, 128), 8, 5);
    QPen mouth(who.skin.darker(170), 3.2);
    mouth.setCapStyle(Qt::RoundCap);
    p.setPen(mouth);
    p.setBrush(Qt::NoBrush);
    QPainterPath m;
    m.moveTo(116, 134);
    // With a smile, the quadratic's control point at y 144 puts the curve's lowest point at y 139.
    // That is 5 px below the corners. Otherwise the mouth is a straight line falling 2 px from
    // left to right.
    if (smile)
        m.quadTo(128, 144, 140, 134);
    else
        m.lineTo(140, 136);
    p.drawPath(m);
    // Brows.
    QPen brow(who.hair.darker(110), 3.4);
    brow.setCapStyle(Qt::RoundCap);
    // Returns with this brow pen still set. Shapes a caller draws afterwards are outlined with it
    // unless the caller sets another pen, as ladyLuck and highRoller do.
    p.setPen(brow);
    p.drawLine(QPointF(104, 100), QPointF(118, 98));
    p.drawLine(QPointF(138, 98), QPointF(152, 100));
}

// 1: the dealer, with a green visor and a bow tie.
QImage dealer()
{
    // The values follow Person's field order: backdrop, backdropDark, skin, hair, outfit,
    // outfitLight.
    const Person who{QColor(0x14, 0x8F, 0x96), QColor(0x05, 0x33, 0x3A), QColor(0xF1, 0xC7, 0xA0),
                     QColor(0x3B, 0x2A, 0x20), QColor(0xE8, 0xEC, 0xEF), QColor(0xFF, 0xFF, 0xFF)};
    QImage image = canvas(kAvatar);
    QPainter p(&image);
    // Drawing order sets the layering: backdrop, shoulders, clothing, head, hair, face, then
    // headwear. Each step covers the ones before it.
    begin(p);
    backdrop(p, who);
    shoulders(p, who);
    // A dark waistcoat over the shirt.
    p.setBrush(QColor(0x1B, 0x26, 0x2C));
    QPainterPath vest;
    vest.moveTo(40, 256);
    vest.cubicTo(44, 210, 70, 190, 108, 184);
    vest.lineTo(128, 232);
    vest.lineTo(148, 184);
    vest.cubicTo(186, 190, 212, 210, 216, 256);
    vest.closeSubpath();
    p.drawPath(vest);
    // The bow tie.
    p.setBrush(QColor(0xC6, 0x28, 0x28));
    // Two triangles that meet at the knot point (128, 190). They are filled in a single call, and
    // the red circle below covers the point where they meet.
    QPainterPath bow;
    bow.moveTo(128, 190);
    bow.lineTo(108, 180);
    bow.lineTo(108, 202);
    bow.closeSubpath();
    bow.moveTo(128, 190);
    bow.lineTo(148, 180);
    bow.lineTo(148, 202);
    bow.closeSubpath();
    p.drawPath(bow);
    p.drawEllipse(QPointF(128, 191), 5, 5);
    head(p, who);
    // Short hair.
    p.setBrush(who.hair);
    QPainterPath hair;
    hair.moveTo(84, 104);
    hair.cubicTo(80, 60, 120, 50, 140, 56);
    hair.cubicTo(166, 60, 178, 78, 172, 104);
    hair.cubicTo(160, 84, 120, 80, 84, 104);
    p.drawPath(hair);
    face(p, who);
    // The visor: a translucent green brim and its band.
    QLinearGradient visor(0, 74, 0, 100);
    visor.setColorAt(0, withAlpha(QColor(0x2E, 0xCC, 0x71), 0.95));
    visor.setColorAt(1, withAlpha(QColor(0x1E, 0x8E, 0x4E), 0.75));
    p.setBrush(visor);
    QPainterPath brim;
    brim.moveTo(70, 92);
    // At x 128 the brim's upper curve lies near y 77 and its lower curve near y 98. This keeps it
    // just above the brows at y 98 to 100.
    brim.cubicTo(96, 72, 160, 72, 186, 92);
    brim.cubicTo(160, 100, 96, 100, 70, 92);
    p.drawPath(brim);
    p.setBrush(QColor(0x1B, 0x5E, 0x20));
    p.drawRoundedRect(QRectF(86, 74, 84, 8), 4, 4);
    return image;
}

// 2: the high roller, in sunglasses and a navy suit.
QImage highRoller()
{
    const Person who{QColor(0x7B, 0x4F, 0xD6), QColor(0x24, 0x12, 0x52), QColor(0xC6, 0x86, 0x42),
                     QColor(0x17, 0x12, 0x10), QColor(0x14, 0x22, 0x44), QColor(0x2C, 0x44, 0x7A)};
    QImage image = canvas(kAvatar);
    QPainter p(&image);
    begin(p);
    backdrop(p, who);
    shoulders(p, who);
    // Shirt and lapels.
    p.setBrush(Qt::white);
    QPainterPath shirt;
    shirt.moveTo(106, 182);
    shirt.lineTo(128, 240);
    shirt.lineTo(150, 182);
    shirt.closeSubpath();
    p.drawPath(shirt);
    p.setBrush(QColor(0xD4, 0xAF, 0x37));
    QPainterPath tie;
    tie.moveTo(122, 188);
    tie.lineTo(134, 188);
    tie.lineTo(138, 230);
    tie.lineTo(128, 240);
    tie.lineTo(118, 230);
    tie.closeSubpath();
    p.drawPath(tie);
    // The shirt and tie are drawn before head(), so the chin covers their tops.
    head(p, who);
    p.setBrush(who.hair);
    QPainterPath hair;
    hair.moveTo(84, 108);
    hair.cubicTo(76, 54, 150, 40, 172, 80);
    hair.cubicTo(178, 92, 174, 104, 172, 108);
    hair.cubicTo(162, 76, 110, 72, 84, 108);
    p.drawPath(hair);
    face(p, who);
    // Sunglasses with a glint.
    p.setPen(QPen(QColor(0x11, 0x11, 0x11), 3));
    p.drawLine(QPointF(122, 110), QPointF(134, 110));
    p.setPen(Qt::NoPen);
    QLinearGradient lens(0, 100, 0, 124);
    lens.setColorAt(0, QColor(0x33, 0x33, 0x3D));
    lens.setColorAt(1, QColor(0x08, 0x08, 0x0C));
    p.setBrush(lens);
    p.drawRoundedRect(QRectF(96, 101, 28, 20), 8, 8);
    p.drawRoundedRect(QRectF(132, 101, 28, 20), 8, 8);
    // Both lens glints sit up and to the left inside each lens, matching the head's light from the
    // upper left.
    p.setBrush(withAlpha(Qt::white, 0.55));
    p.drawEllipse(QPointF(104, 107), 4, 2.2);
    p.drawEllipse(QPointF(140, 107), 4, 2.2);
    return image;
}

// 3: lady luck, with long hair, a red dress and gold earrings.
QImage ladyLuck()
{
    const Person who{QColor(0xD6, 0x3A, 0x4E), QColor(0x4A, 0x08, 0x18), QColor(0xFA, 0xD7, 0xC0),
                     QColor(0x9C, 0x3D, 0x18), QColor(0x8E, 0x10, 0x22), QColor(0xC6, 0x28, 0x28)};
    QImage image = canvas(kAvatar);
    QPainter p(&image);
    begin(p);
    backdrop(p, who);
    // Hair behind the shoulders.
    p.setPen(Qt::NoPen);
    p.setBrush(who.hair.darker(115));
    QPainterPath back;
    back.moveTo(80, 100);
    back.cubicTo(64, 160, 70, 200, 84, 222);
    back.lineTo(172, 222);
    back.cubicTo(186, 200, 192, 160, 176, 100);
    back.closeSubpath();
    p.drawPath(back);
    shoulders(p, who);
    head(p, who);
    p.setBrush(who.hair);
    // The fringe is drawn after head() to frame the face. It stays above y 118, clear of the eyes
    // at 112 only at the sides.
    QPainterPath fringe;
    fringe.moveTo(80, 118);
    fringe.cubicTo(70, 52, 180, 40, 178, 120);
    fringe.cubicTo(166, 90, 140, 74, 118, 80);
    fringe.cubicTo(100, 86, 88, 100, 80, 118);
    p.drawPath(fringe);
    face(p, who);
    // Lashes and lips.
    p.setPen(QPen(QColor(0x22, 0x1A, 0x16), 2));
    p.drawLine(QPointF(106, 107), QPointF(103, 104));
    p.drawLine(QPointF(150, 107), QPointF(153, 104));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD3, 0x2F, 0x2F));
    QPainterPath lips;
    lips.moveTo(117, 134);
    lips.quadTo(128, 130, 139, 134);
    lips.quadTo(128, 144, 117, 134);
    p.drawPath(lips);
    // Earrings.
    p.setBrush(QColor(0xF2, 0xC1, 0x4E));
    // Each earring is a gold ball at the ear's lower end (y 132) with a diamond hanging 10 px
    // below it.
    p.drawEllipse(QPointF(82, 132), 4, 4);
    p.drawEllipse(QPointF(174, 132), 4, 4);
    p.drawPath(ArtKit::placed(SuitShapes::unitDiamond(), QPointF(82, 142), 5));
    p.drawPath(ArtKit::placed(SuitShapes::unitDiamond(), QPointF(174, 142), 5));
    return image;
}

// 4: the cowboy, with a wide hat and a bandana.
QImage cowboy()
{
    const Person who{QColor(0xE0, 0x9A, 0x2E), QColor(0x5A, 0x2E, 0x08), QColor(0xE0, 0xAC, 0x69),
                     QColor(0x5D, 0x40, 0x37), QColor(0x4E, 0x34, 0x2E), QColor(0x79, 0x55, 0x48)};
    QImage image = canvas(kAvatar);
    QPainter p(&image);
    begin(p);
    backdrop(p, who);
    shoulders(p, who);
    // The bandana.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xB7, 0x1C, 0x1C));
    QPainterPath bandana;
    bandana.moveTo(100, 176);
    // The bandana's top edge is at y 176, the crest of the shoulders, and it points down to y 214.
    bandana.lineTo(156, 176);
    bandana.lineTo(128, 214);
    bandana.closeSubpath();
    p.drawPath(bandana);
    p.setBrush(withAlpha(Qt::white, 0.8));
    p.drawEllipse(QPointF(120, 184), 2.5, 2.5);
    p.drawEllipse(QPointF(136, 184), 2.5, 2.5);
    p.drawEllipse(QPointF(128, 196), 2.5, 2.5);
    head(p, who);
    face(p, who);
    // The hat: a wide curled brim and a dented crown with a band.
    QLinearGradient felt(0, 30, 0, 100);
    felt.setColorAt(0, QColor(0x8D, 0x6E, 0x63));
    felt.setColorAt(1, QColor(0x5D, 0x40, 0x37));
    p.setBrush(felt);
    QPainterPath crown;
    crown.moveTo(88, 90);
    crown.cubicTo(86, 50, 100, 34, 116, 40);
    crown.quadTo(128, 48, 140, 40);
    crown.cubicTo(156, 34, 170, 50, 168, 90);
    crown.closeSubpath();
    p.drawPath(crown);
    // The brim path is built from two subpaths filled together. The brim is drawn after the crown,
    // so it covers the crown's lower edge. The dark band at y 80–88 comes last.
    QPainterPath brim;
    brim.moveTo(44, 80);
    brim.cubicTo(60, 104, 196, 104, 212, 80);
    brim.cubicTo(200, 98, 180, 104, 128, 106);
    brim.cubicTo(76, 104, 56, 98, 44, 80);
    brim.moveTo(44, 80);
    brim.cubicTo(70, 88, 186, 88, 212, 80);
    brim.cubicTo(190, 100, 66, 100, 44, 80);
    p.setBrush(QColor(0x6D, 0x4C, 0x41));
    p.drawPath(brim);
    p.setBrush(QColor(0x3E, 0x27, 0x23));
    p.drawRect(QRectF(88, 80, 80, 8));
    return image;
}

// 5: the ace, in a fedora with a spade on its band.
QImage ace()
{
    const Person who{QColor(0x2E, 0x9E, 0x5B), QColor(0x06, 0x30, 0x1C), QColor(0x8D, 0x55, 0x24),
                     QColor(0x1A, 0x12, 0x0E), QColor(0x37, 0x47, 0x4F), QColor(0x60, 0x7D, 0x8B)};
    QImage image = canvas(kAvatar);
    QPainter p(&image);
    begin(p);
    backdrop(p, who);
    shoulders(p, who);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x26, 0x32, 0x38));
    QPainterPath collar;
    collar.moveTo(104, 180);
    collar.lineTo(128, 214);
    collar.lineTo(152, 180);
    collar.lineTo(140, 180);
    collar.lineTo(128, 196);
    collar.lineTo(116, 180);
    collar.closeSubpath();
    p.drawPath(collar);
    // A playing card in the breast pocket.
    p.setBrush(Qt::white);
    // The pocket card is drawn before head(), on the right of the chest. The small spade is
    // centred on it at (177, 215).
    p.drawRoundedRect(QRectF(168, 204, 18, 26), 3, 3);
    p.setBrush(QColor(0x11, 0x11, 0x11));
    p.drawPath(ArtKit::placed(SuitShapes::unitSpade(), QPointF(177, 215), 5));
    head(p, who);
    // Uses the straight mouth. At x 128 the beard's inner edge lies near y 143.5, so the mouth at
    // y 134 to 136 stays visible just above it.
    face(p, who, false);
    // A trimmed beard.
    p.setBrush(who.hair);
    QPainterPath beard;
    beard.moveTo(90, 124);
    beard.cubicTo(94, 172, 162, 172, 166, 124);
    beard.cubicTo(158, 150, 98, 150, 90, 124);
    p.drawPath(beard);
    // The fedora.
    p.setBrush(QColor(0x21, 0x21, 0x21));
    QPainterPath crown;
    crown.moveTo(90, 88);
    crown.cubicTo(88, 56, 104, 42, 128, 46);
    crown.cubicTo(152, 42, 168, 56, 166, 88);
    crown.closeSubpath();
    p.drawPath(crown);
    QPainterPath brim;
    brim.addEllipse(QRectF(58, 80, 140, 20));
    p.drawPath(brim);
    p.setBrush(QColor(0xC6, 0x28, 0x28));
    p.drawRect(QRectF(90, 76, 76, 9));
    p.setBrush(Qt::white);
    p.drawPath(ArtKit::placed(SuitShapes::unitSpade(), QPointF(150, 80), 5.5));
    return image;
}

// ---------------------------------------------------------------------------------------------
// Gifts: the object on a dark rounded tile with a glow of its colour, 192 x 192.

void giftTile(QPainter &p, QColor glow)
{
    QPainterPath tile;
    // The corner radius of 36 leaves the image corners transparent. The two fills that follow are
    // clipped to this same tile.
    tile.addRoundedRect(QRectF(0, 0, kGift, kGift), 36, 36);
    QLinearGradient base(0, 0, 0, kGift);
    base.setColorAt(0, QColor(0x16, 0x2A, 0x44));
    base.setColorAt(1, QColor(0x07, 0x11, 0x22));
    p.fillPath(tile, base);
    // The halo fades from the glow colour at (96, 100) to nothing at radius 96. It is layered over
    // the dark blue base, so each gift takes on the tinge of its colour.
    QRadialGradient halo(QPointF(96, 100), 96);
    halo.setColorAt(0, withAlpha(glow, 0.45));
    halo.setColorAt(1, withAlpha(glow, 0));
    p.fillPath(tile, halo);
}

QImage clover()
{
    QImage image = canvas(kGift);
    QPainter p(&image);
    begin(p);
    giftTile(p, QColor(0x4A, 0xDE, 0x80));
    p.setPen(Qt::NoPen);
    // The stem.
    QPen stem(QColor(0x1B, 0x7A, 0x3A), 9);
    stem.setCapStyle(Qt::RoundCap);
    p.setPen(stem);
    QPainterPath s;
    // The stem is drawn before the leaves, so its top end at (98, 104) is hidden under them.
    s.moveTo(98, 104);
    s.cubicTo(104, 140, 120, 156, 136, 166);
    p.drawPath(s);
    p.setPen(Qt::NoPen);
    // Four heart-shaped leaves around the centre.
    for (int i = 0; i < 4; ++i) {
        // Qt applies these steps in reverse order to each point. The unit heart is scaled by 29,
        // shifted 29 up, rotated by 45 + 90·i degrees, then moved to (96, 92). The four leaves
        // point to the diagonals.
        QTransform t;
        t.translate(96, 92);
        t.rotate(45 + 90 * i);
        // The heart's point towards the centre.
        t.translate(0, -29);
        t.scale(29, 29);
        const QPainterPath leaf = t.map(SuitShapes::unitHeart());
        QLinearGradient g(0, 30, 0, 150);
        g.setColorAt(0, QColor(0x69, 0xF0, 0x8E));
        g.setColorAt(1, QColor(0x1E, 0x8E, 0x4E));
        ArtKit::softShadow(p, leaf, QPointF(0, 3), 4, withAlpha(Qt::black, 0.25));
        p.setBrush(g);
        p.drawPath(leaf);
        p.setBrush(withAlpha(Qt::white, 0.18));
        // Intersects the leaf with a copy of itself shifted 3 px up and left in canvas
        // coordinates. This lightens everything except a 3 px rim along the lower right of every
        // leaf, whatever its rotation.
        p.drawPath(t.map(SuitShapes::unitHeart()).intersected(leaf.translated(-3, -3)));
    }
    // A dark dot over the point where the four leaves meet.
    p.setBrush(QColor(0x14, 0x5A, 0x2C));
    p.drawEllipse(QPointF(96, 92), 6, 6);
    return image;
}

QImage chipStack()
{
    QImage image = canvas(kGift);
    QPainter p(&image);
    begin(p);
    giftTile(p, QColor(0xEF, 0x53, 0x50));
    // Each jitter list has one entry per chip of its stack (7, 6 and 4). These match the counts
    // passed with it below.
    const double jitterA[] = {0, 1.5, -1, 2, -1.5, 1, 0};
    const double jitterB[] = {0, -1, 1.5, -2, 1, 0};
    const double jitterC[] = {0, 1, -1.5, 1};
    ArtKit::drawStack(p, QPointF(66, 156), 7, 56, 20, 9, ArtKit::redChip(), jitterA);
    ArtKit::drawStack(p, QPointF(126, 158), 6, 56, 20, 9, ArtKit::navyChip(), jitterB);
    // The gold stack stands lowest (y 172) and is drawn last, so it sits in front of the two
    // stacks behind it.
    ArtKit::drawStack(p, QPointF(96, 172), 4, 56, 20, 9, ArtKit::goldChip(), jitterC);
    return image;
}

QImage champagne()
{
    QImage image = canvas(kGift);
    QPainter p(&image);
    begin(p);
    giftTile(p, QColor(0xF2, 0xC1, 0x4E));
    // The bottle is drawn around its own origin at (84, 100), tilted 14 degrees anticlockwise.
    // restore() below returns the bubbles and the glass to unrotated canvas coordinates.
    p.save();
    p.translate(84, 100);
    p.rotate(-14);
    // The bottle.
    QPainterPath bottle;
    bottle.moveTo(-9, -70);
    bottle.lineTo(9, -70);
    bottle.lineTo(9, -34);
    bottle.cubicTo(9, -20, 26, -14, 26, 6);
    bottle.lineTo(26, 70);
    bottle.quadTo(26, 76, 20, 76);
    bottle.lineTo(-20, 76);
    bottle.quadTo(-26, 76, -26, 70);
    bottle.lineTo(-26, 6);
    bottle.cubicTo(-26, -14, -9, -20, -9, -34);
    bottle.closeSubpath();
    // The shadow is drawn before the glass fill so that the bottle covers it. The crown and trophy
    // follow the same order.
    ArtKit::softShadow(p, bottle, QPointF(3, 4), 5, withAlpha(Qt::black, 0.35));
    QLinearGradient glass(-26, 0, 26, 0);
    glass.setColorAt(0, QColor(0x0B, 0x3D, 0x22));
    glass.setColorAt(0.4, QColor(0x1E, 0x7A, 0x46));
    glass.setColorAt(1, QColor(0x06, 0x24, 0x14));
    p.setPen(Qt::NoPen);
    p.setBrush(glass);
    p.drawPath(bottle);
    // Gold foil and the label.
    QLinearGradient foil(-12, 0, 12, 0);
    foil.setColorAt(0, QColor(0xB8, 0x86, 0x0B));
    foil.setColorAt(0.5, QColor(0xFF, 0xE0, 0x82));
    foil.setColorAt(1, QColor(0xB8, 0x86, 0x0B));
    p.setBrush(foil);
    p.drawRoundedRect(QRectF(-10.5, -74, 21, 34), 4, 4);
    p.setBrush(QColor(0xFA, 0xF3, 0xE0));
    p.drawRoundedRect(QRectF(-22, 16, 44, 34), 4, 4);
    p.setBrush(QColor(0xD4, 0xAF, 0x37));
    p.drawPath(ArtKit::placed(SuitShapes::unitSpade(), QPointF(0, 33), 9));
    p.setBrush(withAlpha(Qt::white, 0.25));
    // A translucent stripe down the left of the body acts as the glass's reflection. It is drawn
    // last, so it also crosses the label.
    p.drawRoundedRect(QRectF(-20, -6, 7, 70), 3.5, 3.5);
    p.restore();
    // Bubbles rising from the neck.
    p.setPen(QPen(withAlpha(QColor(0xFF, 0xF3, 0xC4), 0.9), 2));
    p.setBrush(withAlpha(QColor(0xFF, 0xF3, 0xC4), 0.25));
    const QPointF bubbles[] = {{86, 24}, {100, 16}, {112, 30}, {124, 18}, {134, 36}, {118, 46}};
    const double sizes[] = {5, 3.5, 6, 4, 3, 4.5};
    // Each bubble's centre and radius come from the two lists at the same index. Both lists hold
    // six entries, matching the loop bound.
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(bubbles[i], sizes[i], sizes[i]);
    // A glass beside the bottle.
    QPainterPath flute;
    // The flute is a bowl from y 74 to 126, a stem down to 156 and a foot at 162. It is drawn with
    // a white outline and a faint fill so it reads as glass.
    flute.moveTo(130, 74);
    flute.lineTo(158, 74);
    flute.cubicTo(158, 112, 150, 124, 146, 126);
    flute.lineTo(146, 156);
    flute.lineTo(158, 162);
    flute.lineTo(130, 162);
    flute.lineTo(142, 156);
    flute.lineTo(142, 126);
    flute.cubicTo(138, 124, 130, 112, 130, 74);
    flute.closeSubpath();
    p.setPen(QPen(withAlpha(Qt::white, 0.75), 2));
    p.setBrush(withAlpha(Qt::white, 0.12));
    p.drawPath(flute);
    QPainterPath wine;
    // The wine fills the bowl from y 90 down to its bottom at about 123. It is drawn after the
    // flute and without a pen, so the flute's outline above y 90 stays visible.
    wine.moveTo(131, 90);
    wine.lineTo(157, 90);
    wine.cubicTo(157, 112, 150, 122, 144, 123);
    wine.cubicTo(138, 122, 131, 112, 131, 90);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF7, 0xD3, 0x6B));
    p.drawPath(wine);
    return image;
}

QImage crown()
{
    QImage image = canvas(kGift);
    QPainter p(&image);
    begin(p);
    giftTile(p, QColor(0xFF, 0xD5, 0x4F));
    QPainterPath shape;
    // Five points: (30, 62), (96, 44) and (162, 62) are tips, and (66, 96) and (126, 96) are the
    // dips between them. The base is the bottom edge at y 132.
    shape.moveTo(38, 132);
    shape.lineTo(30, 62);
    shape.lineTo(66, 96);
    shape.lineTo(96, 44);
    shape.lineTo(126, 96);
    shape.lineTo(162, 62);
    shape.lineTo(154, 132);
    shape.closeSubpath();
    ArtKit::softShadow(p, shape, QPointF(0, 5), 6, withAlpha(Qt::black, 0.35));
    QLinearGradient gold(0, 44, 0, 150);
    gold.setColorAt(0, QColor(0xFF, 0xEC, 0x8B));
    gold.setColorAt(0.5, QColor(0xF2, 0xC1, 0x4E));
    gold.setColorAt(1, QColor(0xB8, 0x86, 0x0B));
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    p.drawPath(shape);
    p.setBrush(QColor(0xC9, 0x96, 0x1A));
    // The band from y 130 to 152 covers the shape's bottom edge at 132 and holds the jewels below.
    p.drawRoundedRect(QRectF(36, 130, 120, 22), 6, 6);
    // Jewels on the points and the band.
    p.setBrush(QColor(0xFF, 0xF8, 0xE1));
    // Each jewel sits 2 px above its point's tip.
    for (const QPointF &c : {QPointF(30, 60), QPointF(96, 42), QPointF(162, 60)})
        p.drawEllipse(c, 7, 7);
    p.setBrush(QColor(0xC6, 0x28, 0x28));
    p.drawPath(ArtKit::placed(SuitShapes::unitHeart(), QPointF(96, 141), 8));
    p.setBrush(QColor(0x00, 0xE5, 0xFF));
    p.drawPath(ArtKit::placed(SuitShapes::unitDiamond(), QPointF(62, 141), 7));
    p.drawPath(ArtKit::placed(SuitShapes::unitDiamond(), QPointF(130, 141), 7));
    p.setBrush(withAlpha(Qt::white, 0.3));
    QPainterPath shine;
    shine.moveTo(44, 120);
    shine.lineTo(40, 82);
    shine.lineTo(52, 94);
    shine.lineTo(54, 120);
    shine.closeSubpath();
    p.drawPath(shine);
    return image;
}

QImage trophy()
{
    QImage image = canvas(kGift);
    QPainter p(&image);
    begin(p);
    giftTile(p, QColor(0xF2, 0xC1, 0x4E));
    QPainterPath cup;
    cup.moveTo(52, 36);
    cup.lineTo(140, 36);
    cup.cubicTo(140, 90, 124, 112, 104, 118);
    cup.lineTo(104, 136);
    cup.lineTo(88, 136);
    cup.lineTo(88, 118);
    cup.cubicTo(68, 112, 52, 90, 52, 36);
    cup.closeSubpath();
    QPainterPath handles;
    handles.addEllipse(QRectF(28, 46, 36, 40));
    handles.addEllipse(QRectF(128, 46, 36, 40));
    QPainterPath holes;
    holes.addEllipse(QRectF(36, 54, 20, 24));
    holes.addEllipse(QRectF(136, 54, 20, 24));
    // Subtracting the inner ellipses turns each handle into a ring. Uniting the rings with the cup
    // gives a single outline.
    const QPainterPath body = cup.united(handles.subtracted(holes));
    QPainterPath base;
    base.addRoundedRect(QRectF(64, 136, 64, 14), 4, 4);
    base.addRoundedRect(QRectF(54, 148, 84, 18), 5, 5);
    // The same combined outline is used for both the shadow and the fill, so the two match
    // exactly.
    const QPainterPath whole = body.united(base);
    ArtKit::softShadow(p, whole, QPointF(0, 5), 6, withAlpha(Qt::black, 0.35));
    QLinearGradient gold(40, 0, 150, 0);
    gold.setColorAt(0, QColor(0xB8, 0x86, 0x0B));
    gold.setColorAt(0.35, QColor(0xFF, 0xE0, 0x82));
    gold.setColorAt(0.6, QColor(0xF2, 0xC1, 0x4E));
    gold.setColorAt(1, QColor(0x9C, 0x6F, 0x08));
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    p.drawPath(whole);
    p.setBrush(QColor(0x1B, 0x26, 0x2C));
    // A dark plaque on the lower step of the base, from y 151 to 162.
    p.drawRoundedRect(QRectF(74, 151, 44, 11), 2, 2);
    p.setBrush(QColor(0xFF, 0xF8, 0xE1));
    p.drawPath(ArtKit::placed(SuitShapes::unitSpade(), QPointF(96, 72), 16));
    p.setBrush(withAlpha(Qt::white, 0.3));
    p.drawRoundedRect(QRectF(62, 42, 8, 46), 4, 4);
    return image;
}

bool save(const QImage &image, const QString &path)
{
    // Creates the avatars/ and gifts/ folders under the output folder before writing. mkpath also
    // succeeds when they already exist.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A failed write is reported and returned without stopping the run. main still tries the
    // remaining pictures.
    if (!image.save(path, "PNG")) {
        QTextStream(stderr) << "could not write " << path << "\n";
        return false;
    }
    QTextStream(stdout) << "wrote " << path << "\n";
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // The application object is created before any picture is drawn and lives until main returns.
    QGuiApplication app(argc, argv);
    // A missing folder argument exits with 2. A picture that could not be written makes the run
    // exit with 1 after all pictures have been tried.
    if (argc < 2) {
        QTextStream(stderr) << "usage: felthaven_social_art <assets/images folder>\n";
        return 2;
    }
    // Relative paths resolve against the current working folder.
    const QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = true;
    const QImage avatars[] = {dealer(), highRoller(), ladyLuck(), cowboy(), ace()};
    for (int i = 0; i < 5; ++i)
        ok &= save(avatars[i], out.filePath(QStringLiteral("avatars/avatar_%1.png").arg(i + 1)));
    ok &= save(clover(), out.filePath(QStringLiteral("gifts/gift_clover.png")));
    ok &= save(chipStack(), out.filePath(QStringLiteral("gifts/gift_chips.png")));
    ok &= save(champagne(), out.filePath(QStringLiteral("gifts/gift_champagne.png")));
    ok &= save(crown(), out.filePath(QStringLiteral("gifts/gift_crown.png")));
    ok &= save(trophy(), out.filePath(QStringLiteral("gifts/gift_trophy.png")));
    return ok ? 0 : 1;
}
