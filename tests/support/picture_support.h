#pragma once

#include <QImage>
#include <QList>
#include <QPaintDevice>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class QPaintEngine;
class QWidget;

namespace TestingSupport {

// Writes the picture as PNG into folder (made when missing) as name, with ".png" added when the
// name has no suffix, and returns the file's path. A picture that cannot be written fails the test.
QString savePicture(const QImage &image, const QString &folder, const QString &name);
// The same for what the widget shows now.
QString savePicture(QWidget *widget, const QString &folder, const QString &name);

// Whether the picture shows anything: at least two clearly different colours among its pixels.
bool showsSomething(const QImage &image);

// A paint device of a size at 96 dpi that draws nothing and records every text a painter draws on
// it, in the order drawn, with the height it is drawn at in device pixels.
class DrawnTexts : public QPaintDevice
{
public:
    struct Text
    {
        QString text;
        double pixels;
        // Where it lies from the start of its first glyph to the end of its last, and the clip it is
        // drawn in (null where none), in device pixels.
        QRectF box;
        QRectF clip;
        // Whether the clip leaves the whole text to be seen, from side to side.
        bool wholeAcross() const;
    };

    explicit DrawnTexts(QSize size);
    ~DrawnTexts() override;

    QPaintEngine *paintEngine() const override;
    const QList<Text> &drawn() const;
    // The texts alone.
    QStringList texts() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QSize m_size;
    std::unique_ptr<Engine> m_engine;
};

} // namespace TestingSupport
