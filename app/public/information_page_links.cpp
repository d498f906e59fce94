/*
 * Each footer link gets a factory that makes a new, parentless page on every call.
 */
#include "information_page_links.h"

#include "about_page.h"
#include "privacy_policy.h"

namespace InformationPageLinks {

LobbyPageLinks forFooter()
{
    return LobbyPageLinks{
        [] { return static_cast<QWidget *>(new aboutPage); },
        [] { return static_cast<QWidget *>(new PrivacyPolicy); },
    };
}

} // namespace InformationPageLinks
