// The desktop shortcut offer in temporary XDG folders: the dialog and its answers, a launcher already
// there, and a folder that cannot be written.

#include "start_panel_support.h"
#include "startup/desktop_shortcut_offer.h"
#include "test_support.h"
#include "ui/clock_overlay_dialog.h"
#include "ui/globals.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>

using namespace DesktopShortcut;
using StartPanelSupport::click;
using StartPanelSupport::noticeText;
using TestingSupport::settle;

namespace {

// Returns the file's bytes, or an empty array when it cannot be opened, so a missing flag or
// launcher compares as empty instead of failing the test.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets a fresh temporary home that holds every path the offer touches, a shown 1280x720
// window for the dialog to cover, and a manual clock for the notice's timeout.
class ShortcutOfferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(1280, 720);
        window.show();
        // Every path handed to Paths::from is rooted in the temporary home, so the flag, launcher
        // and icon files land there and go away with the test.
        paths = Paths::from(home.path(), home.path() + QStringLiteral("/data"), home.path() + QStringLiteral("/config"),
                            home.path() + QStringLiteral("/bin/felthaven"));
    }
    // Hides any notice a test left up and deletes widgets scheduled with deleteLater, so no dialog
    // or notice carries over into the next test.
    void TearDown() override
    {
        Globals::_hideTopNotice();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs the offer over the window with a callback that only counts its calls in runs; settle
    // lets queued work finish before the test looks at the result, which is null whenever no
    // dialog is shown.
    ClockOverlayDialog *offer()
    {
        ClockOverlayDialog *dialog =
            maybeOfferWindowsDesktopShortcut(&window, paths, [this](const QString &, const QStringList &) { ++runs; });
        settle();
        return dialog;
    }

    // The clock that the failure notice's timeout waits on; it moves only when a test advances it.
    ScopedManualClock time;
    QTemporaryDir home;
    QWidget window;
    Paths paths;
    // How many times the callback passed in offer() was called.
    int runs = 0;
};

TEST_F(ShortcutOfferTest, TheDialogAsksOnceAndNotNowIsRemembered)
{
    // The corner pixel before any dialog, the reference for how much the veil darkens it.
    const QColor bare = window.grab().toImage().pixelColor(5, 5);
    ClockOverlayDialog *dialog = offer();
    ASSERT_NE(dialog, nullptr);
    EXPECT_LE(dialog->card()->width(), 380);
    QStringList texts;
    for (QLabel *label : dialog->card()->findChildren<QLabel *>())
        texts.append(label->text());
    EXPECT_EQ(texts, (QStringList{QStringLiteral("FELTHAVEN"), QStringLiteral("Desktop shortcut"),
                                  QStringLiteral("Add a Felthaven shortcut to your desktop so it is easy to open "
                                                 "next time?")}));
    ASSERT_NE(dialog->button(QStringLiteral("Not now")), nullptr);
    ASSERT_NE(dialog->button(QStringLiteral("Create shortcut")), nullptr);
    // The veil is black at 62 %: 38 % of the window shows through.
    const QColor veiled = window.grab().toImage().pixelColor(5, 5);
    // Each channel should drop to 38 % of its bare value, for example 200 to about 76, with 3
    // allowed for rounding.
    EXPECT_NEAR(veiled.red(), bare.red() * 0.38, 3);
    EXPECT_NEAR(veiled.green(), bare.green() * 0.38, 3);
    EXPECT_NEAR(veiled.blue(), bare.blue() * 0.38, 3);
    StartPanelSupport::savePicture(&window, QStringLiteral("shortcut_offer"));

    click(dialog->button(QStringLiteral("Not now")));
    // Declining writes "1" to the flag file and no launcher; that flag is what makes the next
    // offer() return null.
    EXPECT_EQ(readAll(paths.flagFile), QByteArray("1"));
    EXPECT_FALSE(QFileInfo::exists(paths.launcherFile));
    // Never again for this user.
    EXPECT_EQ(offer(), nullptr);
}

TEST_F(ShortcutOfferTest, AClickOutsideCountsAsNotNow)
{
    ClockOverlayDialog *dialog = offer();
    ASSERT_NE(dialog, nullptr);
    // A press near the dialog's corner, away from the card in the middle, with no release sent.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), dialog->mapToGlobal(QPointF(4, 4)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog, &press);
    settle();
    EXPECT_EQ(readAll(paths.flagFile), QByteArray("1"));
    EXPECT_FALSE(QFileInfo::exists(paths.launcherFile));
}

TEST_F(ShortcutOfferTest, CreateShortcutWritesTheLauncherAndThenTheFlag)
{
    ClockOverlayDialog *dialog = offer();
    ASSERT_NE(dialog, nullptr);
    // Creating writes the launcher with its scheme-handler line, the icon file and then the flag.
    click(dialog->button(QStringLiteral("Create shortcut")));
    ASSERT_TRUE(QFileInfo::exists(paths.launcherFile));
    EXPECT_TRUE(readAll(paths.launcherFile).contains("\nMimeType=x-scheme-handler/felthaven;\n"));
    // The logo built into the library is the launcher's icon.
    EXPECT_FALSE(readAll(paths.iconFile).isEmpty());
    EXPECT_EQ(readAll(paths.flagFile), QByteArray("1"));
    // The notice says where the shortcut went (here there is no desktop folder).
    EXPECT_EQ(
        noticeText(),
        QStringLiteral("Shortcut created in your applications menu (%1); there is no desktop folder to put one in.")
            .arg(paths.launcherFile));
    EXPECT_EQ(offer(), nullptr);
}

TEST_F(ShortcutOfferTest, ALauncherAlreadyThereIsKeptAndNoDialogShows)
{
    // A launcher made by hand before the offer: no dialog may open, the flag is still set, and the
    // file's bytes stay exactly as written.
    QDir().mkpath(paths.applicationsDir);
    QFile mine(paths.launcherFile);
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("[Desktop Entry]\nName=Made by hand\n");
    mine.close();

    EXPECT_EQ(offer(), nullptr);
    EXPECT_EQ(ClockOverlayDialog::openOver(&window), nullptr);
    EXPECT_EQ(readAll(paths.flagFile), QByteArray("1"));
    EXPECT_EQ(readAll(paths.launcherFile), QByteArray("[Desktop Entry]\nName=Made by hand\n"));
}

TEST_F(ShortcutOfferTest, AFolderThatCannotBeWrittenShowsTheNoticeAndAsksAgainNextTime)
{
    // A file where the applications folder should be.
    QFile blocker(paths.applicationsDir);
    // Only the parent folder is created; opening applicationsDir for writing then leaves an empty
    // file with that name, so the launcher cannot be placed there.
    QDir().mkpath(QFileInfo(paths.applicationsDir).absolutePath());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    ClockOverlayDialog *dialog = offer();
    ASSERT_NE(dialog, nullptr);
    click(dialog->button(QStringLiteral("Create shortcut")));
    EXPECT_EQ(noticeText(), QStringLiteral("Could not create the desktop shortcut."));
    // The notice lasts 3000 ms: still up at 2999, gone at 3000. No flag is written and the
    // callback never ran, so the offer stays pending.
    time.clock.advance(2999);
    EXPECT_EQ(noticeText(), QStringLiteral("Could not create the desktop shortcut."));
    time.clock.advance(1);
    EXPECT_EQ(Globals::currentNotice(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(paths.flagFile));
    EXPECT_EQ(runs, 0);
    // The next start offers it again.
    EXPECT_NE(offer(), nullptr);
}

TEST_F(ShortcutOfferTest, WithoutAHomeFolderNothingHappens)
{
    // Home and data paths are empty while config is real, so the check below proves no flag is
    // written even where one could be.
    paths = Paths::from(QString(), QString(), home.path() + QStringLiteral("/config"), QStringLiteral("/bin/fh"));
    EXPECT_EQ(offer(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(paths.flagFile));
}

} // namespace
