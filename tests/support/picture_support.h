#pragma once

#include <QImage>
#include <QString>

class QWidget;

namespace TestingSupport {

// Writes the picture as PNG into folder (made when missing) as name, with ".png" added when the
// name has no suffix, and returns the file's path. A picture that cannot be written fails the test.
QString savePicture(const QImage &image, const QString &folder, const QString &name);
// The same for what the widget shows now.
QString savePicture(QWidget *widget, const QString &folder, const QString &name);

// Whether the picture shows anything: at least two clearly different colours among its pixels.
bool showsSomething(const QImage &image);

} // namespace TestingSupport
