#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

// The camera views' small icons, drawn as shapes.
enum class CameraGlyph {
    camera,    // a video camera
    cameraOff, // a video camera, crossed out
    eye,
    microphone,
    sliders,
};

namespace CameraGlyphs {

// Draws the glyph fitted into `box` in `colour`.
void paint(QPainter &painter, CameraGlyph glyph, const QRectF &box, const QColor &colour);
QIcon icon(CameraGlyph glyph, const QColor &colour, int logicalSize = 20);

} // namespace CameraGlyphs
