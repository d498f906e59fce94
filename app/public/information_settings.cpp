#include "information_settings.h"

#include "platform/build_settings.h"

namespace InformationSettings {

QString contactEmail()
{
    return QString::fromUtf8(BuildSettings::contactEmail);
}

QString webUrl()
{
    QString url = QString::fromUtf8(BuildSettings::webUrl);
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

QString storeId()
{
    return QString::fromUtf8(BuildSettings::storeId);
}

} // namespace InformationSettings
