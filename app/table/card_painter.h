#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <optional>

class QPainter;

namespace Cards {
struct ParsedCard;
}

// One card face drawn from its code. Codes that are no card are drawn as a card back.
class SimpleCardFace
{
public:
    static constexpr double kUnboundedWidth = 60.0;
    static constexpr double kUnboundedHeight = 90.0;
    static constexpr double kCornerRadius = 6.0;

    // The base size of the face's texts: the smaller side, an unbounded side counting as 60 wide or
    // 90 high.
    static double baseSize(std::optional<double> width, std::optional<double> height);

    // Draws the face of `code` into `rect` on `background` with `inset` units of margin.
    static void paint(QPainter &painter, const QRectF &rect, const QString &code, const QColor &background = Qt::white,
                      double inset = 2.0);

private:
    static void paintFace(QPainter &painter, const QRectF &rect, const Cards::ParsedCard &card,
                          const QColor &background, double inset);
};

// The back of a card: a dark tile with a faint border and veil, a soft shadow, the logo in the
// middle (24 x 24 units at 85 %, smaller on a small card).
void paintCardBack(QPainter &painter, const QRectF &rect, double radius = SimpleCardFace::kCornerRadius);
// The same, drawn afresh (no cached picture).
void paintCardBackUncached(QPainter &painter, const QRectF &rect, double radius = SimpleCardFace::kCornerRadius);

// A card of the table laid on the felt: a face for a known code, a back otherwise, tilted back by
// `tilt` radians about the middle of its bottom edge and lifted by 8 x tilt.
void paintTableCard(QPainter &painter, const QRectF &rect, const std::optional<QString> &code, double tilt);

// The transform that lays a card of `rect` on the felt.
QTransform tableCardTransform(const QRectF &rect, double tilt);

// The dealer button.
class DealerButtonPainter
{
public:
    static void paint(QPainter &painter, const QRectF &square);
};
