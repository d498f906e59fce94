#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Pictures built into the library (or any picture file whose name ends in its format).
namespace BuiltInImage {

// Reads the picture at `path` in the format its name ends in (".png", ".jpg"), or gives a null
// image when it cannot be read. Unlike QImage(path), it does not ask every installed image plug-in
// first whether it reads that format: that loads all of them, with their libraries (TIFF, WebP,
// MNG, SVG, ...), before the first screen can show its first picture.
QImage read(const QString &path);

// The size of the PNG picture at `path`, read from its header alone; an invalid size when it is no
// PNG or cannot be read.
QSize sizeOf(const QString &path);

} // namespace BuiltInImage
