#pragma once

#include <QColor>
#include <QString>

// The product's name, its version text and the app-bar colour: the values every screen shares.
namespace AppIdentity {

// "Felthaven".
QString appName();
// "Version " and the project's version ("Version 1.3.13").
QString versionText();
// The app bar's colour, 0xFF1B262C.
QColor appBarColor();

} // namespace AppIdentity

// The table app bar's shared getters, which the pages with bars of their own (the drawer, the
// settings pages, the About page) use too.
namespace HomeAppbar {

// The product name, "Felthaven".
QString title();
// The app-bar colour, 0xFF1B262C.
QColor appBarColor();

} // namespace HomeAppbar
