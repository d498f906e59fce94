#pragma once

// The pieces the lobby pictures are composed of: skies, mountains, the lounge's walls, windows and
// lamps, the felt table, playing cards and chips. All shapes are paths and gradients; random detail
// (stars, ridges, lit windows) comes from fixed seeds, so every run draws the same pictures.
#include <QColor>
#include <QPainter>
#include <QRectF>

#include <cstdint>

namespace ScenePieces {

enum class Sky { night, dusk, day };
enum class CardFace { aceSpades, aceHearts, kingDiamonds, queenClubs, back };

QColor mix(const QColor &a, const QColor &b, double t);

// The sky filling `rect`, its horizon at the bottom; stars at night and at dusk.
void sky(QPainter &p, const QRectF &rect, Sky kind, std::uint32_t seed);
// Stars over `rect`, more of them high up (`density` per square unit).
void stars(QPainter &p, const QRectF &rect, double density, std::uint32_t seed);
// A moon (night) or a low sun glow (day, dusk) centred on `centre`.
void moon(QPainter &p, QPointF centre, double radius);
void sunGlow(QPainter &p, QPointF centre, double radius, Sky kind);

// One mountain range across `rect`: peaks rise from the bottom edge up to the top of `rect`, and
// the range hides everything below it. `snow` and `rim` light the high parts; `body` is the rock
// colour at the top of `rect`, `foot` at its bottom.
struct Range
{
    double roughness = 0.5;
    int detail = 9; // 2^detail segments
    QColor body;
    QColor foot;
    QColor snow;
    QColor rim;
    double snowDepth = 0.18; // share of the range's height under the ridge that keeps snow
};
void mountains(QPainter &p, const QRectF &rect, const Range &range, std::uint32_t seed);

// Lights of a distant town along `baseline` (a band `height` tall).
void townLights(QPainter &p, const QRectF &band, int count, const QColor &colour, std::uint32_t seed);

// A city skyline of towers with lit windows standing on the bottom edge of `rect`.
void skyline(QPainter &p, const QRectF &rect, const QColor &body, const QColor &windows, double litShare,
             std::uint32_t seed);

// Dark wood wall panels with gold trim filling `rect`.
void woodWall(QPainter &p, const QRectF &rect, double panelWidth, double warmth);
// Gold window frame with `columns` panes over `rect` (the glass is drawn before).
void windowFrame(QPainter &p, const QRectF &rect, int columns, double bar);
// A pendant lamp hanging from the top edge at `x`, its shade centred on `shadeCentre`.
void pendantLamp(QPainter &p, double ceilingY, QPointF shadeCentre, double size, double glow);
// A warm pool of light on the scene.
void glow(QPainter &p, QPointF centre, double radius, const QColor &colour, double alpha);
// Out-of-focus lights.
void bokeh(QPainter &p, const QRectF &rect, int count, const QColor &colour, double maxRadius, std::uint32_t seed);

// A felt table seen at an angle: the padded rail, gold trim, the felt with its betting line.
void feltTable(QPainter &p, const QRectF &outer, const QColor &feltCentre, const QColor &feltEdge, double rail);

// A playing card standing or lying (`flatten` < 1 squashes it vertically, as if lying on the table).
void card(QPainter &p, QPointF centre, double height, double angleDegrees, CardFace face, double flatten = 1.0);
// A stack of chips standing on `base` (the centre of its foot), `size` wide.
void chipStack(QPainter &p, QPointF base, double size, int count, int style, std::uint32_t seed);

// Fine grain over `rect`, to keep large gradients from banding (density is specks per 100 px²).
void grain(QPainter &p, const QRectF &rect, double density, double strength, std::uint32_t seed);
// Darkens the picture towards its edges.
void vignette(QPainter &p, const QRectF &rect, double strength);

} // namespace ScenePieces
