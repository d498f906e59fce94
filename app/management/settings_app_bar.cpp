/*
 * Builds the settings pages' top bar by giving PageAppBar a settings look: a SettingsStyle
 * background, focus-ring and underline colours, and a "settings" object-name prefix.
 */
#include "settings_app_bar.h"

#include "settings_style.h"

#include <QLabel>

namespace {

PageAppBar::Look settingsLook()
{
    PageAppBar::Look look;
    look.background = SettingsStyle::narrowBackground();
    look.focusRing = QColor::fromRgba(0xFF00E5FF);
    look.underline = QColor(0x5C, 0xFF, 0xF0, 40);
    look.objectPrefix = QStringLiteral("settings");
    return look;
}

} // namespace

SettingsAppBar::SettingsAppBar(const QString &title, QWidget *parent)
    : PageAppBar(title, settingsLook(), parent)
{
    setObjectName(QStringLiteral("SettingsAppBar"));
    titleLabel()->setAccessibleName(title);
}
