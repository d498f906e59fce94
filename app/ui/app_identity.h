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
