/*
 * Draws the camera glyphs as filled and stroked shapes. paint squares the given box around its
 * centre, so each glyph keeps its proportions, and it scales every shape from that square's side.
 * The painter state is saved and restored around each glyph, and icon hands paint to drawnIcon to
 * get a QIcon at a logical size.
 */
#include "public/camera_glyphs.h"

#include "ui/drawn_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace CameraGlyphs {

namespace {

// The camera body is a rounded rectangle on the left 66 % of the box, centred vertically (0.22 +
// 0.56 + 0.22). The lens is a wedge that starts 4 % past the body and widens to the box's right
// edge. Both shapes go into one path and are filled in one call.
void paintCamera(QPainter &p, const QRectF &b, const QColor &colour)
{
    // Body and lens wedge.
    const QRectF body(b.left(), b.top() + b.height() * 0.22, b.width() * 0.66, b.height() * 0.56);
    QPainterPath path;
    path.addRoundedRect(body, b.width() * 0.1, b.width() * 0.1);
    QPainterPath lens;
    lens.moveTo(body.right() + b.width() * 0.04, body.center().y() - body.height() * 0.12);
    lens.lineTo(b.right(), body.top() + body.height() * 0.05);
    lens.lineTo(b.right(), body.bottom() - body.height() * 0.05);
    lens.lineTo(body.right() + b.width() * 0.04, body.center().y() + body.height() * 0.12);
    lens.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path.united(lens));
}

} // namespace

void paint(QPainter &p, CameraGlyph glyph, const QRectF &box, const QColor &colour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // For example, a 30 × 20 box gives s = 20, so the glyph is drawn in a 20 × 20 square centred 5
    // pixels in from its left and right sides.
    const double s = std::min(box.width(), box.height());
    const QRectF b(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    switch (glyph) {
    case CameraGlyph::camera:
        paintCamera(p, b, colour);
        break;
    case CameraGlyph::cameraOff: {
        paintCamera(p, b, colour);
        // The slash.
        p.setPen(QPen(colour, s * 0.09, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(b.left() + s * 0.08, b.top() + s * 0.08),
                   QPointF(b.right() - s * 0.08, b.bottom() - s * 0.08));
        break;
    }
    case CameraGlyph::eye: {
        QPainterPath eye;
        eye.moveTo(b.left(), b.center().y());
        // The almond outline is two quadratic curves between the left and right middle points,
        // with control points 5 % in from the top and bottom. The pupil is a filled circle of
        // radius 0.15 s.
        eye.quadTo(b.center().x(), b.top() + s * 0.05, b.right(), b.center().y());
        eye.quadTo(b.center().x(), b.bottom() - s * 0.05, b.left(), b.center().y());
        p.setPen(QPen(colour, s * 0.09));
        p.setBrush(Qt::NoBrush);
        p.drawPath(eye);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(b.center(), s * 0.15, s * 0.15);
        break;
    }
    case CameraGlyph::microphone: {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(b.center().x() - s * 0.16, b.top(), s * 0.32, s * 0.6), s * 0.16, s * 0.16);
        p.setPen(QPen(colour, s * 0.08, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt measures these angles in sixteenths of a degree, so the arc starts at 180° and sweeps
        // 180° through the bottom. It draws the lower half of the ellipse, cupping the capsule,
        // and the stand then runs from 0.75 s to the bottom.
        p.drawArc(QRectF(b.center().x() - s * 0.3, b.top() + s * 0.2, s * 0.6, s * 0.55), 180 * 16, 180 * 16);
        p.drawLine(QPointF(b.center().x(), b.top() + s * 0.75), QPointF(b.center().x(), b.bottom()));
        break;
    }
    case CameraGlyph::sliders: {
        p.setPen(QPen(colour, s * 0.08, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i) {
            // The tracks lie at 0.2, 0.5 and 0.8 of the side, and the knobs sit on them at 0.3,
            // 0.7 and 0.45 across.
            const double y = b.top() + s * (0.2 + 0.3 * i);
            p.drawLine(QPointF(b.left(), y), QPointF(b.right(), y));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        const double knobs[] = {0.3, 0.7, 0.45};
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(b.left() + s * knobs[i], b.top() + s * (0.2 + 0.3 * i)), s * 0.11, s * 0.11);
        break;
    }
    }
    p.restore();
}

QIcon icon(CameraGlyph glyph, const QColor &colour, int logicalSize)
{
    return drawnIcon(logicalSize, [&](QPainter &p, const QRectF &box) { paint(p, glyph, box, colour); });
}

} // namespace CameraGlyphs
