#pragma once

#include <QColor>
#include <QString>

// The application's fixed constants.
namespace AppConstants {
inline QString appName()
{
    return QStringLiteral("Felthaven");
}
inline QString versionText()
{
    return QStringLiteral("Version 1.3.13");
}
inline QColor appBarColor()
{
    return QColor::fromRgba(0xFF1B262C);
}
} // namespace AppConstants
