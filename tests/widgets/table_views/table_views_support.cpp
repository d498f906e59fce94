/*
 * Helpers for widget tests that render a widget into an image, measure the result by counting
 * pixels, save pictures under one output folder and read what the accessibility layer reports.
 * render gives a premultiplied image on a transparent background. countNear and countOpaque first
 * convert it to straight ARGB, so transparent areas read as zero alpha. Felt paints a
 * radial-gradient backdrop that a test can put behind the views.
 */
#include "table_views_support.h"

#include "picture_support.h"

#include <QAccessible>
#include <QDir>
#include <QPainter>
#include <QRadialGradient>

#include <cstdlib>

namespace TableViewsSupport {

QString outputDir()
{
    // The path comes from a build-time macro. mkpath runs on every call and also returns true when
    // the folder already exists, so repeated calls do no harm.
    const QString dir = QStringLiteral(TABLE_VIEWS_OUTPUT_DIR);
    QDir().mkpath(dir);
    return dir;
}

QString savePicture(const QImage &image, const QString &name)
{
    return TestingSupport::savePicture(image, outputDir(), name);
}

QImage render(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

int countNear(const QImage &image, const QColor &colour, int tolerance)
{
    // Straight ARGB lets channel values be compared with the colour directly. In premultiplied
    // form, a half-transparent pixel's channels would be scaled down by its alpha.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb px = line[x];
            // Pixels with alpha below 200 are skipped, so antialiased edges and translucent
            // overlays do not count. With colour (100, 50, 0) and tolerance 10, the pixel (108,
            // 45, 3) counts and (112, 50, 0) does not.
            if (qAlpha(px) < 200)
                continue;
            if (std::abs(qRed(px) - colour.red()) <= tolerance && std::abs(qGreen(px) - colour.green()) <= tolerance
                && std::abs(qBlue(px) - colour.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

int countOpaque(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            count += qAlpha(line[x]) > 0 ? 1 : 0;
    }
    return count;
}

QString accessibleName(QWidget &widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

int accessibleRole(QWidget &widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&widget);
    // -1 marks a widget with no accessible interface; no QAccessible::Role value is negative.
    return iface ? int(iface->role()) : -1;
}

void Felt::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The radius is 0.7 of the longer side. For a 400 x 300 widget it is 280, so the corners, 250
    // from the centre, fall between the 0.7 and 1.0 stops.
    QRadialGradient felt(rect().center(), std::max(width(), height()) * 0.7);
    felt.setColorAt(0.0, QColor(0x1F, 0x6B, 0x45));
    felt.setColorAt(0.7, QColor(0x12, 0x4A, 0x2F));
    felt.setColorAt(1.0, QColor(0x0A, 0x2A, 0x1B));
    p.fillRect(rect(), felt);
}

} // namespace TableViewsSupport
