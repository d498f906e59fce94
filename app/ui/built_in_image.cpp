#include "built_in_image.h"

#include <QFileInfo>
#include <QImageReader>

namespace BuiltInImage {

QImage read(const QString &path)
{
    QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace BuiltInImage
