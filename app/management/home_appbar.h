#pragma once

#include <QColor>
#include <QString>

// The table app bar's shared getters, which other screens use for their own bars.
namespace HomeAppbar {

// The product name, "Felthaven".
QString title();
// The app-bar colour, 0xFF1B262C.
QColor appBarColor();

} // namespace HomeAppbar
