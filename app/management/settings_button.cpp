/*
 * Makes the settings pages' push button, styled by kind. Kind::main gets a fixed gradient style
 * sheet with dark text. Any other kind gets a translucent fill whose text and border colours come
 * from SettingsStyle.
 */
#include "settings_button.h"

#include "settings_style.h"

SettingsButton::SettingsButton(const QString &text, Kind kind, QWidget *parent)
    : QPushButton(text, parent)
    , m_kind(kind)
{
    setObjectName(QStringLiteral("SettingsButton"));
    // The accessible name is set once here from the text, so a later setText does not update it.
    setAccessibleName(text);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(true); // Enter presses the focused button
    // The 46-pixel minimum keeps both kinds at one height whatever the font.
    setMinimumHeight(46);
    setFont(SettingsStyle::font(15, 700));
    if (kind == Kind::main) {
        setStyleSheet(QStringLiteral("QPushButton { color: #03141A; border: 1px solid rgba(220, 255, 252, 150);"
                                     " border-radius: 14px; padding: 8px 22px;"
                                     " background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                                     " stop:0 #118D9D, stop:0.55 #2BC2CF, stop:1 #6CF5EC); }"
                                     "QPushButton:hover { border: 1px solid #E6FFFD; }"
                                     "QPushButton:pressed { background: #117F8F; }"
                                     "QPushButton:focus { border: 2px solid #FFFFFF; }"));
    } else {
        // arg() fills %1 and %2 with the SettingsStyle text and accent colours as converted by
        // SettingsStyle::css. This kind follows the shared palette, while the main kind's colours
        // are written into its sheet.
        setStyleSheet(QStringLiteral("QPushButton { color: %1; background: rgba(10, 22, 29, 200);"
                                     " border: 1px solid %2; border-radius: 14px; padding: 8px 22px; }"
                                     "QPushButton:hover { background: rgba(20, 154, 173, 60); }"
                                     "QPushButton:pressed { background: rgba(20, 154, 173, 110); }"
                                     "QPushButton:focus { border: 2px solid #FFFFFF; }")
                          .arg(SettingsStyle::css(SettingsStyle::text()), SettingsStyle::css(SettingsStyle::accent())));
    }
}
