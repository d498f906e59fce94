#pragma once

#include <QRectF>
#include <QSizeF>

class QPainter;

// The table pictures of the public tables, drawn: the table with its felt exactly at the given
// fractions of the picture, in a scene for the modern tables and alone on a clear ground for the
// classic ones (which stand on the screen's own colour). tools/table_art draws the asset pictures with it,
// and the canvases draw it themselves when a picture is not built in.
namespace TableFeltArt {

enum class Style {
    Tropical, // the modern table at dusk by the sea
    Sunset,   // the sunset table
    Green,    // the classic green table
    Noir,     // the classic dark table
};

void draw(QPainter &painter, QSizeF size, QRectF feltFractions, Style style);

} // namespace TableFeltArt
