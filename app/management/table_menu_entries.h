#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What the table's app bar, side drawer and menu card offer for the table as it stands. The three
// views build themselves from these lists, so what a table shows can be read without a screen.
namespace TableMenuEntries {

// The app bar's leading button and its row of icon buttons, named by their tooltips.
struct AppBarEntries
{
    bool backButton = false; // "Back" in place of the menu button ("Open navigation menu")
    QStringList actions;     // left to right
};
// hasGame: the table has a game code, a seat is held, or the start panel holds a game code.
// canGoBack: a page lies below the table screen. hasProfile: a profile operation was handed in.
AppBarEntries appBar(bool hasGame, bool publicMode, bool canGoBack, bool hasProfile);

// The tooltips of the app bar's buttons.
inline const QString kGameSettings = QStringLiteral("Game settings");
inline const QString kGameStatus = QStringLiteral("Game status");
inline const QString kCashier = QStringLiteral("Cashier");
inline const QString kProfile = QStringLiteral("Profile");
inline const QString kLeaveGame = QStringLiteral("Leave game");
inline const QString kBack = QStringLiteral("Back");
inline const QString kOpenMenu = QStringLiteral("Open navigation menu");

// One line of the drawer: a title and the number its selection runs; the divider has no title and
// index -1.
struct DrawerEntry
{
    QString title;
    int index = -1;
    bool isDivider() const { return index < 0; }
    bool operator==(const DrawerEntry &) const = default;
};
QList<DrawerEntry> drawer(bool publicMode);

// The drawer's selection numbers.
enum DrawerIndex {
    kDrawerGameStatus = 0,
    kDrawerCashier = 1,
    kDrawerRemovePlayer = 2,
    kDrawerAbout = 4,
    kDrawerSpectate = 5,
    kDrawerRotateTurn = 6,
    kDrawerPdf = 7,
};

// The menu card's buttons, in their order.
QStringList menuCard(bool publicMode, bool gameManager);

// The refusal of a manager-only entry to a player who is not the game manager (shown 2 s).
inline const QString kManagerOnly = QStringLiteral("You need to be game manager to use this button.");
constexpr int kManagerOnlySeconds = 2;

// Runs an entry's action; an entry the table gave no action does nothing.
inline void run(const std::function<void()> &action)
{
    if (action)
        action();
}

} // namespace TableMenuEntries
