#pragma once

#include "ui/lobby/page_app_bar.h"

// The bar at the top of the settings pages: the pages' bar on the app bar's colour, with a cyan
// focus ring round the back arrow and a faint teal line under the bar.
class SettingsAppBar : public PageAppBar
{
    Q_OBJECT
public:
    explicit SettingsAppBar(const QString &title, QWidget *parent = nullptr);
};
