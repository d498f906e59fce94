// Draws the table's pictures: the blind-chips stack "chipsnew.png", the product logo
// "felthavenseptember.png" and the public tables' pictures, at their exact sizes with the felt at
// the fractions the table layouts rely on. Usage: felthaven_table_art <output folder>
//
// The chips are shown at 25 x 25 and 16 x 16 units and are drawn at 100 x 100 (4x) so that they stay
// sharp on high-density screens; the logo is shown at up to 180 x 180 (the loading view) and is drawn
// at 360 x 360 (2x). Everything is drawn with paths, so the output does not depend on the fonts of
// the machine, and the felt grain comes from a fixed seed.
#include "art_kit/chip_art.h"
#include "table/suit_shapes.h"
#include "table/table_felt_art.h"
#include "table_scenes.h"

#include <QConicalGradient>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <random>

namespace {

using SuitShapes::unitClub;
using SuitShapes::unitDiamond;
using SuitShapes::unitHeart;
using SuitShapes::unitSpade;

using ArtKit::ChipStyle;
using ArtKit::drawStack;
using ArtKit::kPi;
using ArtKit::placed;
using ArtKit::softShadow;
using ArtKit::withAlpha;

// The "F" of the monogram, in a box of the given height centred on `centre`.
QPainterPath monogramF(QPointF centre, double height)
{
    const double h = height;
    const double stem = 0.22 * h;
    const double width = 0.64 * h;
    const double left = centre.x() - width / 2;
    const double top = centre.y() - h / 2;
    QPainterPath p;
    p.setFillRule(Qt::WindingFill);
    // Stem with a little foot serif.
    p.addRect(QRectF(left + 0.06 * h, top, stem, h));
    p.addRect(QRectF(left, top + h - 0.09 * h, stem + 0.18 * h, 0.09 * h));
    // Top arm with a downward serif at its end.
    p.addRect(QRectF(left, top, width, 0.17 * h));
    p.addRect(QRectF(left + width - 0.10 * h, top, 0.10 * h, 0.30 * h));
    // Middle arm.
    p.addRect(QRectF(left + 0.06 * h, top + 0.44 * h, width * 0.72, 0.15 * h));
    p.addRect(QRectF(left + 0.06 * h + width * 0.72 - 0.08 * h, top + 0.36 * h, 0.08 * h, 0.31 * h));
    return p.simplified();
}

// ---------------------------------------------------------------------------------------------
// The chip stack.

QImage chipStack(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 100.0, size / 100.0);

    const ChipStyle red = ArtKit::redChip();
    const ChipStyle navy = ArtKit::navyChip();
    const ChipStyle gold = ArtKit::goldChip();

    // Contact shadow under both stacks.
    QRadialGradient shadow(QPointF(52, 78), 44);
    shadow.setColorAt(0.0, withAlpha(Qt::black, 0.45));
    shadow.setColorAt(0.6, withAlpha(Qt::black, 0.18));
    shadow.setColorAt(1.0, withAlpha(Qt::black, 0.0));
    p.save();
    p.translate(52, 78);
    p.scale(1.0, 0.28);
    p.translate(-52, -78);
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(QPointF(52, 78), 46, 46);
    p.restore();

    // Back stack: navy chips, a little higher (further away) and smaller.
    const double backJitter[] = {0.0, 0.8, -0.6, 0.4};
    drawStack(p, QPointF(33, 62), 4, 46, 18, 7.0, navy, backJitter);
    // Front stack: red chips.
    const double frontJitter[] = {0.0, -1.0, 0.6, -0.4, 1.0};
    drawStack(p, QPointF(59, 80), 5, 60, 23, 8.5, red, frontJitter);
    // One gold chip lying in front, slightly to the left.
    const double single[] = {0.0};
    drawStack(p, QPointF(22, 88), 1, 36, 14, 5.5, gold, single);
    p.end();
    return image;
}

// ---------------------------------------------------------------------------------------------
// The logo.

QImage logo(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    const QPointF c(s / 2, s / 2);

    // Night-blue felt with a soft light from above.
    QRadialGradient bg(QPointF(s * 0.5, s * 0.36), s * 0.78);
    bg.setColorAt(0.0, QColor(0x16, 0x3B, 0x66));
    bg.setColorAt(0.45, QColor(0x0C, 0x22, 0x40));
    bg.setColorAt(1.0, QColor(0x04, 0x0A, 0x16));
    p.fillRect(QRectF(0, 0, s, s), bg);

    // Felt grain: fine specks from a fixed seed.
    std::mt19937 rng(20240901u);
    std::uniform_real_distribution<double> pos(0.0, s);
    std::uniform_real_distribution<double> shade(0.0, 1.0);
    for (int i = 0; i < int(s * s / 9); ++i) {
        const double x = pos(rng);
        const double y = pos(rng);
        const bool lightSpeck = shade(rng) < 0.5;
        p.fillRect(QRectF(x, y, 1.0, 1.0), lightSpeck ? withAlpha(Qt::white, 0.035) : withAlpha(Qt::black, 0.07));
    }

    // Vignette.
    QRadialGradient vignette(c, s * 0.72);
    vignette.setColorAt(0.65, withAlpha(Qt::black, 0.0));
    vignette.setColorAt(1.0, withAlpha(Qt::black, 0.45));
    p.fillRect(QRectF(0, 0, s, s), vignette);

    // Rings: a gold band with a cyan inner line.
    const double ringRadius = s * 0.405;
    QConicalGradient goldSweep(c, 45);
    goldSweep.setColorAt(0.0, QColor(0xFF, 0xE9, 0x9A));
    goldSweep.setColorAt(0.25, QColor(0xB8, 0x86, 0x0B));
    goldSweep.setColorAt(0.5, QColor(0xFF, 0xD5, 0x4F));
    goldSweep.setColorAt(0.75, QColor(0x9C, 0x72, 0x0A));
    goldSweep.setColorAt(1.0, QColor(0xFF, 0xE9, 0x9A));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(goldSweep), s * 0.022));
    p.drawEllipse(c, ringRadius, ringRadius);
    p.setPen(QPen(withAlpha(QColor(0x00, 0xE5, 0xFF), 0.55), s * 0.006));
    p.drawEllipse(c, ringRadius - s * 0.03, ringRadius - s * 0.03);
    p.setPen(QPen(withAlpha(QColor(0xFF, 0xD5, 0x4F), 0.35), s * 0.004));
    p.drawEllipse(c, ringRadius + s * 0.028, ringRadius + s * 0.028);

    // The four suits on the ring, on small dark medallions.
    const QPainterPath suits[] = {unitSpade(), unitHeart(), unitDiamond(), unitClub()};
    const double angles[] = {-90, 0, 90, 180};
    for (int i = 0; i < 4; ++i) {
        const double a = angles[i] * kPi / 180.0;
        const QPointF at(c.x() + ringRadius * std::cos(a), c.y() + ringRadius * std::sin(a));
        QRadialGradient medal(at - QPointF(s * 0.01, s * 0.012), s * 0.05);
        medal.setColorAt(0, QColor(0x1A, 0x36, 0x5E));
        medal.setColorAt(1, QColor(0x06, 0x10, 0x22));
        p.setPen(QPen(QColor(0xD4, 0xAF, 0x37), s * 0.006));
        p.setBrush(medal);
        p.drawEllipse(at, s * 0.046, s * 0.046);
        const bool red = i == 1 || i == 2;
        p.setPen(Qt::NoPen);
        p.setBrush(red ? QColor(0xFF, 0x7A, 0x8C) : QColor(0xFF, 0xE0, 0x82));
        p.drawPath(placed(suits[i], at, s * 0.024));
    }

    // The central spade with the monogram.
    const QPointF spadeCentre(c.x(), c.y() + s * 0.005);
    const QPainterPath spade = placed(unitSpade(), spadeCentre, s * 0.255);
    softShadow(p, spade, QPointF(0, s * 0.018), s * 0.03, withAlpha(Qt::black, 0.55));
    // Cyan halo behind the spade.
    QRadialGradient halo(spadeCentre, s * 0.34);
    halo.setColorAt(0.0, withAlpha(QColor(0x00, 0xE5, 0xFF), 0.16));
    halo.setColorAt(1.0, withAlpha(QColor(0x00, 0xE5, 0xFF), 0.0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(spadeCentre, s * 0.34, s * 0.34);

    QLinearGradient goldFill(spade.boundingRect().topLeft(), spade.boundingRect().bottomRight());
    goldFill.setColorAt(0.0, QColor(0xFF, 0xF3, 0xB0));
    goldFill.setColorAt(0.45, QColor(0xFF, 0xD5, 0x4F));
    goldFill.setColorAt(1.0, QColor(0xA8, 0x77, 0x08));
    p.setBrush(goldFill);
    p.setPen(QPen(QColor(0x7A, 0x56, 0x06), s * 0.007));
    p.drawPath(spade);

    // Bevel: a thin light line just inside the edge, on the upper left.
    p.save();
    p.setClipPath(spade);
    QLinearGradient bevel(spade.boundingRect().topLeft(), spade.boundingRect().bottomRight());
    bevel.setColorAt(0.0, withAlpha(Qt::white, 0.85));
    bevel.setColorAt(0.5, withAlpha(Qt::white, 0.0));
    p.setPen(QPen(QBrush(bevel), s * 0.012));
    p.setBrush(Qt::NoBrush);
    p.drawPath(placed(unitSpade(), spadeCentre + QPointF(s * 0.004, s * 0.006), s * 0.245));
    p.restore();

    // The monogram, pressed in: a dark fill with a light lower edge.
    const QPainterPath f = monogramF(QPointF(spadeCentre.x() + s * 0.004, spadeCentre.y() - s * 0.012), s * 0.2);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(Qt::white, 0.45));
    p.drawPath(f.translated(0, s * 0.004));
    QLinearGradient ink(f.boundingRect().topLeft(), f.boundingRect().bottomLeft());
    ink.setColorAt(0.0, QColor(0x05, 0x0D, 0x1A));
    ink.setColorAt(1.0, QColor(0x10, 0x27, 0x45));
    p.setBrush(ink);
    p.drawPath(f);

    // Gloss over the top half of the spade.
    p.save();
    p.setClipPath(spade);
    QPainterPath gloss;
    gloss.addEllipse(QPointF(spadeCentre.x() - s * 0.05, spadeCentre.y() - s * 0.2), s * 0.22, s * 0.14);
    QLinearGradient glossFill(0, spadeCentre.y() - s * 0.34, 0, spadeCentre.y() - s * 0.06);
    glossFill.setColorAt(0.0, withAlpha(Qt::white, 0.42));
    glossFill.setColorAt(1.0, withAlpha(Qt::white, 0.0));
    p.setBrush(glossFill);
    p.drawPath(gloss);
    p.restore();

    // A little sparkle at the spade's tip.
    const QPointF tip(spadeCentre.x() + s * 0.035, spadeCentre.y() - s * 0.2);
    QRadialGradient sparkle(tip, s * 0.03);
    sparkle.setColorAt(0, withAlpha(Qt::white, 0.9));
    sparkle.setColorAt(1, withAlpha(Qt::white, 0.0));
    p.setBrush(sparkle);
    p.drawEllipse(tip, s * 0.03, s * 0.03);
    p.end();
    return image;
}

bool save(const QImage &image, const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    if (!image.save(path, "PNG")) {
        QTextStream(stderr) << "could not write " << path << "\n";
        return false;
    }
    QTextStream(stdout) << "wrote " << path << " (" << image.width() << "x" << image.height() << ")\n";
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: felthaven_table_art <output folder>\n";
        return 2;
    }
    QDir dir(args.at(1));
    if (!dir.exists() && !dir.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "cannot create " << args.at(1) << "\n";
        return 1;
    }
    bool ok = save(chipStack(100), dir, QStringLiteral("chipsnew.png"))
              && save(logo(360), dir, QStringLiteral("felthavenseptember.png"))
              && save(logo(240), dir, QStringLiteral("felthavenseptember_240.png"))
              && save(TableScenes::wideTable(true), dir, QStringLiteral("mountaintable.png"))
              && save(TableScenes::wideTable(false), dir, QStringLiteral("widescreen.png"))
              && save(TableScenes::wideLobby(), dir, QStringLiteral("lobbywidescreen.png"));
    // The public tables: the modern table, the sunset table and the two classic ones.
    struct TablePicture
    {
        const char *name;
        QSize size;
        QRectF felt;
        TableFeltArt::Style style;
    };
    const TablePicture tables[] = {
        {"bestebakgrunnsbilde.png", QSize(862, 1527), QRectF(QPointF(0.021, 0.451), QPointF(0.978, 0.771)),
         TableFeltArt::Style::Tropical},
        {"pokertable2026.png", QSize(941, 1672), QRectF(QPointF(0.09, 0.2955), QPointF(0.91, 0.6501)),
         TableFeltArt::Style::Sunset},
        {"tablegreen3.png", QSize(880, 1343), QRectF(QPointF(0.235, 0.206), QPointF(0.77, 0.911)),
         TableFeltArt::Style::Green},
        {"tableblack.png", QSize(819, 1075), QRectF(QPointF(0.19, 0.201), QPointF(0.81, 0.899)),
         TableFeltArt::Style::Noir},
    };
    for (const TablePicture &t : tables) {
        QImage image(t.size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        TableFeltArt::draw(p, QSizeF(t.size), t.felt, t.style);
        p.end();
        ok = ok && save(image, dir, QString::fromLatin1(t.name));
    }
    return ok ? 0 : 1;
}
