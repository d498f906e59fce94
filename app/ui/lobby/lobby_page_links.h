#pragma once

#include <QWidget>

#include <functional>

// How the lobby footer's links build the pages they open ("About Us", "Privacy Policy"). The pages
// live above the view kit, so the screen that places a footer hands these in; each call builds a
// new page.
struct LobbyPageLinks
{
    std::function<QWidget *()> aboutPage;
    std::function<QWidget *()> privacyPolicy;
};
