#include "home_appbar.h"

#include "ui/app_identity.h"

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
