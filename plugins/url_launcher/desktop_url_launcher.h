#pragma once

#include "platform/url_launcher.h"

// Opens links through the desktop's own handlers (QDesktopServices).
class DesktopUrlLauncher final : public UrlLauncher
{
public:
    bool openUrl(const QUrl &url) override;
};
