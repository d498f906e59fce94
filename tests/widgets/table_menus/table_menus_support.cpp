/*
 * Implements the helpers the menu tests share. Recorder hands out closures that note their own
 * name and whether a drawer or a dialog over the window was up when they ran; `meny`, `drawer` and
 * `card` fill each menu's operation struct with such closures. Fixture gives each test a fresh,
 * shown and active window, and places the bar, drawers and cards in it; `SetUp` must run first,
 * since the builders use `window` and `rec.window`. `key` and `click` send synthetic events
 * straight to widgets and settle after each one, so the next check sees the result.
 */
#include "table_menus_support.h"

#include "picture_support.h"
#include "test_support.h"
#include "ui/globals.h"
#include "ui/overlay_dialog.h"
#include "ui/top_notice.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace TableMenusTest {

// Each closure keeps `this`, so it records into the Recorder that made it. The three lists grow
// together, one item per call, so `drawerOpen[i]` and `dialogOpen[i]` describe `calls[i]`.
std::function<void()> Recorder::op(const QString &name)
{
    return [this, name] {
        calls.append(name);
        bool anyDrawer = false;
        if (window) {
            // A drawer counts as up while either open or still visible, so one that is mid-close
            // at call time is caught.
            for (auto *d : window->findChildren<NavigationDrawerWidget *>())
                anyDrawer = anyDrawer || (d->isOpen() || d->isVisible());
        }
        drawerOpen.append(anyDrawer);
        dialogOpen.append(window && OverlayDialog::openOver(window) != nullptr);
    };
}

// Without `withProfile`, `ops.profile` stays an empty std::function.
Meny::Operations Recorder::meny(bool withProfile)
{
    Meny::Operations ops;
    ops.gameStatus = op(QStringLiteral("gameStatus"));
    ops.gameSettings = op(QStringLiteral("configureGameOnpressed2"));
    ops.cashier = op(QStringLiteral("showPlayerSettings"));
    ops.leaveGame = op(QStringLiteral("leaveGame"));
    if (withProfile)
        ops.profile = op(QStringLiteral("openOwnPublicProfileFromTable"));
    return ops;
}

// Both cashier operations are always filled in; the drawer's `publicMode` flag decides which one
// its Cashier entry runs.
NavigationDrawerWidget::Fields Recorder::drawer(bool publicMode, bool gameManager)
{
    NavigationDrawerWidget::Fields f;
    f.gameStatus = op(QStringLiteral("gameStatus"));
    f.pdf = op(QStringLiteral("generateAndDownloadPDF"));
    f.playerSettings = op(QStringLiteral("showPlayerSettings"));
    f.removePlayers = op(QStringLiteral("removePlayers"));
    f.spectate = op(QStringLiteral("spectate"));
    f.rotateTurn = op(QStringLiteral("rotate_turn"));
    f.publicMode = publicMode;
    f.publicCashier = op(QStringLiteral("showPublicCashier"));
    f.gameManager = gameManager;
    return f;
}

// Unlike the drawer, the card gets one cashier operation, picked here by `publicMode`.
PokerLobbyScreen::Fields Recorder::card(bool publicMode, bool gameManager, const QString &code)
{
    PokerLobbyScreen::Fields f;
    f.close = op(QStringLiteral("closeCreateGame"));
    f.gameCode = code;
    f.becomeManager = op(QStringLiteral("takeOwnershipGamemanager"));
    f.removePlayers = op(QStringLiteral("removePlayers"));
    f.spectate = op(QStringLiteral("spectate"));
    f.gameSettings = op(QStringLiteral("configureGameOnpressed2"));
    f.cashier = op(publicMode ? QStringLiteral("showPublicCashier") : QStringLiteral("showPlayerSettings"));
    f.gameStatus = op(QStringLiteral("gameStatus"));
    f.pdf = op(QStringLiteral("generateAndDownloadPDF"));
    f.gameManager = gameManager;
    f.leave = op(QStringLiteral("leaveGame3"));
    f.rotateTurn = op(QStringLiteral("rotate_turn"));
    f.publicMode = publicMode;
    return f;
}

void Fixture::SetUp()
{
    NavigationDrawerWidget::setAnimationsEnabled(false);
    window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("menuTestWindow"));
    // The object-name selector keeps the background on the window itself, so its children keep
    // their own styles.
    window->setStyleSheet(QStringLiteral("#menuTestWindow { background: #0E3B2A; }"));
    window->resize(900, 640);
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    // The recorder is reset before `window` is set on it, so no call list survives from an earlier
    // test.
    rec = Recorder{};
    rec.window = window.get();
    TestingSupport::settle();
}

void Fixture::TearDown()
{
    // A notice left up by one test would otherwise show in the next test's `noticeText`.
    Globals::_hideTopNotice();
    // Deleting the window also deletes everything parented to it: bar, drawers, cards and dialogs.
    window.reset();
    TestingSupport::settle();
}

MenyAppBar *Fixture::placeBar(const Meny::Operations &ops, bool hasGame, bool publicMode,
                              std::function<NavigationDrawerWidget::Fields()> drawerFields)
{
    MenyAppBar *bar = Meny(ops).setAppBar(window.get(), hasGame, publicMode);
    bar->setParent(window.get());
    // The bar spans the window's full width at the fixed `Meny::kBarHeight`.
    bar->setGeometry(0, 0, window->width(), Meny::kBarHeight);
    bar->show();
    if (drawerFields) {
        // Each `menuRequested` builds a new drawer from fresh fields, and `m_drawer` follows the
        // latest one.
        QObject::connect(bar, &MenyAppBar::menuRequested, window.get(),
                         [this, bar, drawerFields] { m_drawer = openDrawer(drawerFields(), bar->leadingButton()); });
    }
    TestingSupport::settle();
    return bar;
}

NavigationDrawerWidget *Fixture::openDrawer(const NavigationDrawerWidget::Fields &fields, QWidget *opener)
{
    // The window owns the drawer, and `opener` is where the drawer is told to return the focus.
    auto *drawer = new NavigationDrawerWidget(fields, window.get());
    drawer->open(window.get(), opener);
    TestingSupport::settle();
    return drawer;
}

PokerLobbyScreen *Fixture::placeCard(const PokerLobbyScreen::Fields &fields)
{
    auto *card = new PokerLobbyScreen(fields, window.get());
    const int w = PokerLobbyScreen::kMaxWidth;
    // The card is centred horizontally at its maximum width: a 900 px window and a width of 390
    // give x = (900 - 390) / 2 = 255, with height from `heightForWidth(390)`.
    card->setGeometry((window->width() - w) / 2, 120, w, card->heightForWidth(w));
    card->show();
    // The card takes the keyboard at once, as the keyboard tests expect.
    card->takeFocus();
    TestingSupport::settle();
    return card;
}

void clickAt(QWidget *widget, QPoint at)
{
    // `sendEvent` delivers straight to `widget` without finding the widget under the point, so the
    // click reaches `widget` even where another widget lies on top of it.
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
    TestingSupport::settle();
}

void click(QWidget *widget)
{
    clickAt(widget, QPoint(widget->width() / 2, widget->height() / 2));
}

void key(int k, Qt::KeyboardModifiers modifiers)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    // A fatal assertion inside a void helper returns only from `key`; the test goes on and fails
    // at its next check.
    ASSERT_NE(target, nullptr) << "nothing has the keyboard focus";
    // Only Space carries text, because a Space press is told apart by its key code as well as its
    // text.
    const QString text = k == Qt::Key_Space ? QStringLiteral(" ") : QString();
    QPointer<QWidget> guard(target);
    // ShortcutOverride goes first, as with a real key press, so a widget that claims the key gets
    // the press before any shortcut does.
    QKeyEvent override(QEvent::ShortcutOverride, k, modifiers, text);
    QApplication::sendEvent(target, &override);
    QKeyEvent press(QEvent::KeyPress, k, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, modifiers, text);
    // The press may have closed the target's view (Enter runs on the press, Space on the release).
    if (guard && guard->isVisible())
        QApplication::sendEvent(guard, &release);
    TestingSupport::settle();
}

QWidget *focused()
{
    return QApplication::focusWidget();
}

QString noticeText()
{
    // Empty when no notice is up.
    return Globals::currentNotice() ? Globals::currentNotice()->message() : QString();
}

QString savePicture(QWidget *widget, const QString &name)
{
    return TestingSupport::savePicture(widget, QStringLiteral(TABLE_MENUS_OUTPUT_DIR), name);
}

} // namespace TableMenusTest
