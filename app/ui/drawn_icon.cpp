/*
 * Paints the same drawing twice, at 1x and 2x pixel density, and adds both to one icon so that Qt
 * can pick the one matching the screen.
 */
#include "ui/drawn_icon.h"

#include <QPainter>
#include <QPixmap>

QIcon drawnIcon(int logicalSize, const std::function<void(QPainter &, const QRectF &)> &paint)
{
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(logicalSize * scale, logicalSize * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        paint(p, QRectF(0, 0, logicalSize, logicalSize));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
