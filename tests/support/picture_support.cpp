#include "picture_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <cstdlib>

namespace TestingSupport {

QString savePicture(const QImage &image, const QString &folder, const QString &name)
{
    EXPECT_FALSE(image.isNull()) << "no picture to write as " << name.toStdString();
    EXPECT_TRUE(QDir().mkpath(folder)) << "cannot make " << folder.toStdString();
    QString file = name;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".png");
    const QString path = QDir(folder).filePath(file);
    EXPECT_TRUE(image.save(path, "PNG")) << "cannot write " << path.toStdString();
    return path;
}

QString savePicture(QWidget *widget, const QString &folder, const QString &name)
{
    EXPECT_NE(widget, nullptr) << "no widget to picture as " << name.toStdString();
    return savePicture(widget ? widget->grab().toImage() : QImage(), folder, name);
}

bool showsSomething(const QImage &image)
{
    if (image.isNull())
        return false;
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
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

} // namespace TestingSupport
