/*
 * Rejects invalid URLs, otherwise hands the link to the desktop's handler.
 */
#include "desktop_url_launcher.h"

#include <QDesktopServices>
#include <QUrl>

bool DesktopUrlLauncher::openUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}
