#pragma once

// What the menu tests share: a window to build the menus in, a recorder that hands out operations
// and notes which ran (and whether the drawer was still on screen then), and the user's hands.

#include "management/home_appbar.h"
#include "management/navigation_drawer_widget.h"
#include "management/poker_lobby_screen.h"
#include <gtest/gtest.h>

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

namespace TableMenusTest {

struct Recorder
{
    QStringList calls;
    // Whether a drawer was open when each call ran.
    QList<bool> drawerOpen;
    // Whether a dialog was open over the window when each call ran.
    QList<bool> dialogOpen;
    QWidget *window = nullptr;

    std::function<void()> op(const QString &name);
    Meny::Operations meny(bool withProfile);
    NavigationDrawerWidget::Fields drawer(bool publicMode, bool gameManager);
    PokerLobbyScreen::Fields card(bool publicMode, bool gameManager, const QString &code = QStringLiteral("K7Q2"));
};

class Fixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The app bar, as the table screen places it: across the top of the window; its menu button
    // opens a drawer built from `drawerFields`.
    MenyAppBar *placeBar(const Meny::Operations &ops, bool hasGame, bool publicMode,
                         std::function<NavigationDrawerWidget::Fields()> drawerFields = {});
    NavigationDrawerWidget *openDrawer(const NavigationDrawerWidget::Fields &fields, QWidget *opener = nullptr);
    PokerLobbyScreen *placeCard(const PokerLobbyScreen::Fields &fields);
    // The drawer the bar's menu button opened last, or null.
    NavigationDrawerWidget *openedDrawer() const { return m_drawer; }

    std::unique_ptr<QWidget> window;
    Recorder rec;
    QPointer<NavigationDrawerWidget> m_drawer;
};

void click(QWidget *widget);
void clickAt(QWidget *widget, QPoint at);
// A key pressed and released on the widget with the keyboard focus.
void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
QWidget *focused();
QString noticeText();
QString savePicture(QWidget *widget, const QString &name);

} // namespace TableMenusTest
