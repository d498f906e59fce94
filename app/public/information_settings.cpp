/*
 * Reads the contact, web and store values from the build settings and trims the web address for
 * printing.
 */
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

QString webAddress()
{
    QString address = webUrl();
    // The scheme match ignores case. A value without either scheme is returned unchanged.
    for (const QLatin1String scheme : {QLatin1String("https://"), QLatin1String("http://")}) {
        if (address.startsWith(scheme, Qt::CaseInsensitive))
            return address.mid(scheme.size());
    }
    return address;
}

QString storeId()
{
    return QString::fromUtf8(BuildSettings::storeId);
}

} // namespace InformationSettings
