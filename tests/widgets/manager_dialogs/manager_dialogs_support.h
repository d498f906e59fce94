#pragma once

// What the tests of the game manager's dialogs share: a window to open them over, a link that
// records what the dialogs send (and can be down), and the user's hands: clicks, keys and picking
// an entry from a drop-down's list.

#include "management/manager_dialog_overlay.h"
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace ManagerDialogsTest {

class Fixture : public ::testing::Test
{
public:
    QWidget *host() const { return window.get(); }

protected:
    void SetUp() override;
    void TearDown() override;

    // Hands the dialogs the recording link.
    ManagerDialogSend send();

    std::unique_ptr<QWidget> window;
    QStringList sent;
    int sendAttempts = 0;
    bool linkUp = true;
};

// Whether the dialog was closed (it may be deleted by now).
template <class T>
bool closed(const QPointer<T> &dialog)
{
    return !dialog || dialog->isClosed();
}

// A left click in the middle of the widget (or at `at`, in its coordinates).
void click(QWidget *widget);
void clickAt(QWidget *widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
// A key pressed and released on the widget that has the keyboard focus.
void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Opens the drop-down's list and picks the entry at `index` with the arrow keys and Enter.
void pickFromList(QComboBox *box, int index);
// The notice on screen, or an empty text.
QString noticeText();
// Saves a picture into the test-output folder; returns its path.
QString savePicture(const QImage &image, const QString &name);

} // namespace ManagerDialogsTest
