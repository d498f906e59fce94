/*
 * The shared product name, version text and app-bar colour; HomeAppbar forwards to AppIdentity, so
 * the app bars and the identity values cannot drift apart.
 */
#include "app_identity.h"

#include "platform/build_settings.h"

namespace AppIdentity {

QString appName()
{
    return QStringLiteral("Felthaven");
}

QString versionText()
{
    return QStringLiteral("Version ") + QString::fromUtf8(BuildSettings::appVersion);
}

QColor appBarColor()
{
    return QColor::fromRgba(0xFF1B262C);
}

} // namespace AppIdentity

namespace HomeAppbar {

QString title()
{
    return AppIdentity::appName();
}

QColor appBarColor()
{
    return AppIdentity::appBarColor();
}

} // namespace HomeAppbar
