/*
 * Supplies the fixture and the simulated input shared by the manager-dialog tests. SetUp shows and
 * activates a host window, send() hands dialogs a closure that counts every attempt but records a
 * frame only while linkUp is true, and TearDown clears any notice before destroying the window.
 * The click, key and list helpers push Qt events straight to their target with
 * QApplication::sendEvent and then settle, so a test can check the result on its next line.
 * pickFromList relies on key to open the drop-down.
 */
#include "manager_dialogs_support.h"

#include "picture_support.h"
#include "test_support.h"
#include "ui/globals.h"
#include "ui/top_notice.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>

namespace ManagerDialogsTest {

void Fixture::SetUp()
{
    window = std::make_unique<QWidget>();
    window->setStyleSheet(QStringLiteral("background: #0E3B2E;"));
    window->resize(900, 640);
    window->show();
    window->activateWindow();
    // Activation gives key() a window to fall back on when no widget holds the keyboard focus.
    QApplication::setActiveWindow(window.get());
    TestingSupport::settle();
}

void Fixture::TearDown()
{
    // The notice is read through Globals, so it is hidden here to keep it from reaching the next
    // test.
    Globals::_hideTopNotice();
    window.reset();
    TestingSupport::settle();
}

ManagerDialogSend Fixture::send()
{
    return [this](const QString &frame) {
        // Counted before the link check, so a dropped frame (an attempt, nothing in sent) can be
        // told apart from a refused action (no attempt at all).
        ++sendAttempts;
        if (!linkUp)
            return false;
        sent.append(frame);
        return true;
    };
}

void clickAt(QWidget *widget, QPoint at, Qt::MouseButton button)
{
    const QPointF local(at);
    QMouseEvent press(QEvent::MouseButtonPress, local, widget->mapToGlobal(local), button, button, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, local, widget->mapToGlobal(local), button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
    TestingSupport::settle();
}

void click(QWidget *widget)
{
    // Integer halves: a 101 by 30 widget is clicked at (50, 15).
    clickAt(widget, QPoint(widget->width() / 2, widget->height() / 2));
}

void key(int k, Qt::KeyboardModifiers modifiers)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    ASSERT_NE(target, nullptr) << "nothing has the keyboard focus";
    QKeyEvent override(QEvent::ShortcutOverride, k, modifiers);
    QApplication::sendEvent(target, &override);
    // Only Space carries text, a single space; every other key is sent with empty text.
    QKeyEvent press(QEvent::KeyPress, k, modifiers, k == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, modifiers, k == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QApplication::sendEvent(target, &release);
    TestingSupport::settle();
}

void pickFromList(QComboBox *box, int index)
{
    box->setFocus(Qt::TabFocusReason);
    // Space on the focused drop-down opens its popup list.
    key(Qt::Key_Space);
    QAbstractItemView *list = box->view();
    ASSERT_TRUE(TestingSupport::waitUntil([&] { return list->isVisible(); })) << "the list did not open";
    list->setFocus();
    // From the top of the list down to the entry.
    list->setCurrentIndex(box->model()->index(0, 0));
    // Zero-based: index 2 means two Down presses from the first row, landing on the third entry.
    for (int i = 0; i < index; ++i) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(list, &down);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(list, &enter);
    TestingSupport::settle();
}

QString noticeText()
{
    TopNotice *notice = Globals::currentNotice();
    return notice ? notice->message() : QString();
}

QString savePicture(const QImage &image, const QString &name)
{
    return TestingSupport::savePicture(image, QStringLiteral(MANAGER_DIALOGS_OUTPUT_DIR), name);
}

} // namespace ManagerDialogsTest
