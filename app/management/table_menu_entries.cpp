/*
 * Builds the plain lists that each table view reads: the app bar's back flag and tooltip row, the
 * drawer's titled selection numbers with one divider, and the menu card's button texts. Each list
 * is chosen only from the flags passed in.
 */
#include "management/table_menu_entries.h"

namespace TableMenuEntries {

AppBarEntries appBar(bool hasGame, bool publicMode, bool canGoBack, bool hasProfile)
{
    AppBarEntries bar;
    // Back replaces the menu button only when there is no game; for example, hasGame false and
    // canGoBack true gives Back.
    bar.backButton = !hasGame && canGoBack;
    if (!publicMode) {
        bar.actions << kGameSettings << kGameStatus;
        if (hasGame)
            bar.actions << kCashier;
    } else if (hasProfile) {
        bar.actions << kProfile;
    }
    // Leave game always ends the row when it is shown, so a private table without a game shows
    // only settings and status.
    if (publicMode || hasGame)
        bar.actions << kLeaveGame;
    return bar;
}

QList<DrawerEntry> drawer(bool publicMode)
{
    QList<DrawerEntry> entries{
        {QStringLiteral("Game status"), kDrawerGameStatus},
        {QStringLiteral("Cashier"), kDrawerCashier},
        {QStringLiteral("PDF"), kDrawerPdf},
    };
    if (!publicMode) {
        entries.append({QStringLiteral("change seat / spectate"), kDrawerSpectate});
        entries.append({QStringLiteral("Remove a player"), kDrawerRemovePlayer});
        entries.append({QStringLiteral("Rotate turn (AFK player)"), kDrawerRotateTurn});
    }
    // The divider (empty title, index -1) follows the entries above; in public mode nothing comes
    // after it.
    entries.append({QString(), -1});
    if (!publicMode)
        entries.append({QStringLiteral("About page"), kDrawerAbout});
    return entries;
}

QStringList menuCard(bool publicMode, bool gameManager)
{
    QStringList buttons;
    if (!publicMode) {
        if (!gameManager)
            buttons << QStringLiteral("Become gamemanager");
        buttons << QStringLiteral("Remove a player") << QStringLiteral("Rotate turn (AFK player)")
                << QStringLiteral("change seat / spectate");
    }
    // A public table labels the third entry Game status; any other table labels it Leaderboard.
    buttons << QStringLiteral("Cashier") << QStringLiteral("PDF")
            << (publicMode ? QStringLiteral("Game status") : QStringLiteral("Leaderboard"));
    if (!publicMode && gameManager)
        buttons << QStringLiteral("Game settings");
    buttons << QStringLiteral("Leave game");
    return buttons;
}

} // namespace TableMenuEntries
