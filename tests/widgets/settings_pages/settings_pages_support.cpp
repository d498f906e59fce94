/*
 * Drives widgets from the keyboard for the settings-page tests. Each key goes through key(), which
 * sends a press and a release and then settles the event loop, so tab() and typeText() see any
 * focus change before their next key. showStack() pushes a placeholder page, then shows and
 * activates the stack's window so that keys always have a target.
 */
#include "settings_pages_support.h"

#include "picture_support.h"
#include "test_support.h"
#include "ui/navigation_stack.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>

namespace SettingsPagesSupport {

QWidget *focused()
{
    return QApplication::focusWidget();
}

void key(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    // With nothing focused the active window takes the key; with neither, the key is dropped
    // without any report.
    QWidget *target = focused();
    if (!target)
        target = QApplication::activeWindow();
    if (!target)
        return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
    TestingSupport::settle();
}

void tab()
{
    key(Qt::Key_Tab);
}

void typeText(const QString &text)
{
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Backspace);
    // Digits map to Key_0 plus their value and other characters to their upper-case code, so '7'
    // sends Key_7 and 'b' sends Key_B with the text "b".
    for (const QChar c : text)
        key(c.isDigit() ? Qt::Key_0 + c.digitValue() : c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

void showStack(NavigationStack &stack, QSize size)
{
    auto *table = new QLabel(QStringLiteral("table"));
    stack.push(table);
    stack.resize(size);
    stack.show();
    stack.activateWindow();
    QApplication::setActiveWindow(&stack);
    TestingSupport::settle();
}

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *iface = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return iface ? iface->text(QAccessible::Name) : QString();
}

QString savePicture(QWidget &widget, const QString &name)
{
    return TestingSupport::savePicture(&widget, QStringLiteral(SETTINGS_PAGES_OUTPUT_DIR), name);
}

} // namespace SettingsPagesSupport
