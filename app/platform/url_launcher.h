#pragma once

class QUrl;

// Opens a link in the program the desktop has for it (a mailto link opens the mail program).
class UrlLauncher
{
public:
    virtual ~UrlLauncher();

    // Hands the link to the desktop; true when the desktop accepted it.
    virtual bool openUrl(const QUrl &url) = 0;
};
