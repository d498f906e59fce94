#pragma once

// Drawing pieces shared by the picture generators: soft shadows and casino chips. Everything is
// drawn with paths, so the pictures do not depend on the fonts of the machine.
#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>

namespace ArtKit {

inline constexpr double kPi = 3.14159265358979323846;

QColor withAlpha(QColor c, double alpha);
// A unit-box shape ([-1, 1] x [-1, 1]) moved to `centre` and scaled by `halfSize`.
QPainterPath placed(const QPainterPath &unit, QPointF centre, double halfSize);
// A soft shadow: the path drawn many times, widening and fading.
void softShadow(QPainter &p, const QPainterPath &path, QPointF offset, double spread, QColor colour);

struct ChipStyle
{
    QColor base;
    QColor dark;
    QColor light;
    QColor spot;
    QColor inlay;
};

// One chip with the centre of its top face at `top`; `w`, `h` the top ellipse, `t` the thickness.
void drawChip(QPainter &p, QPointF top, double w, double h, double t, const ChipStyle &style, bool showTop);
// A stack of `count` chips; `base` is the centre of the bottom chip's lowest edge ellipse and
// `jitter` moves each chip sideways.
void drawStack(QPainter &p, QPointF base, int count, double w, double h, double t, const ChipStyle &style,
               const double *jitter);

ChipStyle redChip();
ChipStyle navyChip();
ChipStyle goldChip();

} // namespace ArtKit
