#pragma once

#include "ui/app_identity.h"

#include <QColor>
#include <QString>

// The application's fixed constants (kept in the view kit, where every screen can reach them).
namespace AppConstants {
inline QString appName()
{
    return AppIdentity::appName();
}
inline QString versionText()
{
    return AppIdentity::versionText();
}
inline QColor appBarColor()
{
    return AppIdentity::appBarColor();
}
} // namespace AppConstants
