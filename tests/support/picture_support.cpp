/*
 * Helpers for picture-based checks. They save images or widget grabs as PNG under gtest
 * expectations and tell whether an image shows any content. DrawnTexts is a paint device whose
 * engine discards all drawing but records each text item with its pixel height, device box and
 * clip. DrawnTexts owns the engine, and a painter begun on the device draws through paintEngine
 * into drawTextItem, whose list drawn and texts read back.
 */
#include "picture_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include <climits>
#include <cmath>
#include <cstdlib>

namespace TestingSupport {

QString savePicture(const QImage &image, const QString &folder, const QString &name)
{
    EXPECT_FALSE(image.isNull()) << "no picture to write as " << name.toStdString();
    EXPECT_TRUE(QDir().mkpath(folder)) << "cannot make " << folder.toStdString();
    QString file = name;
    // "shot" becomes "shot.png". A name such as "shot.jpg" keeps its suffix but is still written
    // as PNG.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".png");
    const QString path = QDir(folder).filePath(file);
    EXPECT_TRUE(image.save(path, "PNG")) << "cannot write " << path.toStdString();
    return path;
}

QString savePicture(QWidget *widget, const QString &folder, const QString &name)
{
    EXPECT_NE(widget, nullptr) << "no widget to picture as " << name.toStdString();
    // A null widget gives a null image, so the first savePicture's check also fails, and a path is
    // still returned.
    return savePicture(widget ? widget->grab().toImage() : QImage(), folder, name);
}

bool showsSomething(const QImage &image)
{
    if (image.isNull())
        return false;
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    // Every pixel is compared with the top-left one by the sum of channel differences. Only a sum
    // above 48 counts: 20 on each of red, green and blue gives 60 and counts.
    const QRgb first = rgb.pixel(0, 0);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = line[x];
            const int distance = std::abs(qRed(p) - qRed(first)) + std::abs(qGreen(p) - qGreen(first))
                                 + std::abs(qBlue(p) - qBlue(first)) + std::abs(qAlpha(p) - qAlpha(first));
            if (distance > 48)
                return true;
        }
    }
    return false;
}

class DrawnTexts::Engine : public QPaintEngine
{
public:
    Engine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    void drawRects(const QRectF *, int) override {}
    void drawRects(const QRect *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawLines(const QLineF *, int) override {}
    void drawLines(const QLine *, int) override {}
    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        const QTransform t = painter()->combinedTransform();
        const QFont f = item.font();
        // A pixel size is used as given. Otherwise points are turned into pixels at 96 dpi, so 12
        // pt gives 16 px.
        const double size = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96.0 / 72.0;
        // The box runs from ascent above the baseline to descent below it, across the item's
        // width, and is then mapped to device pixels.
        const QRectF box =
            t.mapRect(QRectF(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
        const QRectF clip = painter()->hasClipping() ? t.mapRect(painter()->clipBoundingRect()) : QRectF();
        // hypot(m12, m22) is how far the transform stretches a vertical unit. A 16 px font under a
        // doubling transform is recorded as 32.
        texts.append({item.text(), size * std::hypot(t.m12(), t.m22()), box, clip});
    }
    Type type() const override { return QPaintEngine::User; }

    QList<Text> texts;
};

bool DrawnTexts::Text::wholeAcross() const
{
    // A null clip means the text is not clipped. The 0.5 margin lets edges that differ only by
    // rounding count as inside.
    return clip.isNull() || (clip.left() <= box.left() + 0.5 && box.right() <= clip.right() + 0.5);
}

DrawnTexts::DrawnTexts(QSize size)
    : m_size(size)
    , m_engine(std::make_unique<Engine>())
{}

DrawnTexts::~DrawnTexts() = default;

QPaintEngine *DrawnTexts::paintEngine() const
{
    return m_engine.get();
}

const QList<DrawnTexts::Text> &DrawnTexts::drawn() const
{
    return m_engine->texts;
}

QStringList DrawnTexts::texts() const
{
    QStringList out;
    for (const Text &t : m_engine->texts)
        out.append(t.text);
    return out;
}

int DrawnTexts::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        // With a ratio of 1, the scaled ratio is the scale factor itself.
        return int(QPaintDevice::devicePixelRatioFScale());
    case PdmDepth:
        return 32;
    case PdmNumColors:
        return INT_MAX;
    default:
        return 0;
    }
}

} // namespace TestingSupport
