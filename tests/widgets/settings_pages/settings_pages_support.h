#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QLineEdit;
class QWidget;
class NavigationStack;

// Driving the settings pages from the keyboard, as a user without a mouse would.
namespace SettingsPagesSupport {

// The widget with the keyboard focus.
QWidget *focused();
// Presses and releases a key on the focused widget (with the text it types, if any).
void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = QString());
// Tab to the next control.
void tab();
// Replaces the focused field's text by typing: select all, then one key per character.
void typeText(const QString &text);
// Shows the stack as a window of `size` with a table page under the pages.
void showStack(NavigationStack &stack, QSize size);
// What a screen reader hears for `widget`.
QString accessibleName(QWidget *widget);
// Saves a picture of `widget` under the build's test-output folder; returns the path.
QString savePicture(QWidget &widget, const QString &name);

} // namespace SettingsPagesSupport
