/*
 * Helpers shared by the start panel tests. Clicks and key presses are sent straight to a widget
 * with QApplication::sendEvent and then settled, so their effects are done before the caller
 * checks anything. Other helpers read what a screen reader or the top notice shows, save grabs of
 * a widget, and build a device's screen ports. FakeSignIn's restore can be held until the test
 * releases it.
 */
#include "start_panel_support.h"

#include "picture_support.h"
#include "screen_ports.h"
#include "test_support.h"
#include "ui/globals.h"
#include "ui/top_notice.h"
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCoroSignal>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace StartPanelSupport {

void savePicture(QWidget *widget, const QString &name, bool settle)
{
    // Delivering posted events first, such as layout requests, makes the grab show the settled
    // layout.
    if (settle)
        QCoreApplication::sendPostedEvents();
    TestingSupport::savePicture(widget, QStringLiteral(START_PANEL_OUTPUT_DIR), name);
}

void click(QWidget *widget)
{
    // The centre in the widget's own coordinates, e.g. (60, 20) for a 120x40 button. The press
    // carries LeftButton as held, the release NoButton, as a real release does.
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // The events reach the widget synchronously, without hit testing, so a covering widget does
    // not intercept them; settle then runs what the click queued.
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
    TestingSupport::settle();
}

void pressKey(QWidget *widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    TestingSupport::settle();
}

QString accessibleName(QWidget *widget)
{
    // A null widget yields an empty name instead of a query.
    QAccessibleInterface *iface = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return iface ? iface->text(QAccessible::Name) : QString();
}

QString noticeText()
{
    TopNotice *notice = Globals::currentNotice();
    return notice ? notice->message() : QString();
}

QCoro::Task<bool> FakeSignIn::tryRestore()
{
    // Each call is counted. With holdRestore set, the coroutine waits until release() emits
    // released, so a test can observe the restore while it is still pending.
    ++restores;
    if (holdRestore)
        co_await qCoro(this, &FakeSignIn::released);
    // Signed in after the restore when the test says so.
    co_return signedIn || restoreSignsIn;
}

TableScreenPorts portsFor(Device &device, Clock &clock)
{
    // The ports receive the link and store as raw pointers taken from device, which keeps owning
    // them.
    return TestDoubles::screenPorts(device.link.get(), device.store.get(), &device.lifecycle, clock);
}

} // namespace StartPanelSupport
