/*
 * Relays the engine's leave-time calls to the table's start panel and to the restartable root
 * above the screen; each call does nothing, or returns false, when its target is unset or already
 * destroyed.
 */
#include "startup/table_screen_shell.h"

#include "startup/create_game_state.h"
#include "ui/restartable_root.h"

bool TableScreenShell::startPanelMounted() const
{
    return m_panel && m_panel->mounted();
}

QCoro::Task<> TableScreenShell::resetStartPanelSession()
{
    if (QPointer<CreateGameState> panel = m_panel)
        co_await panel->resetSharedPreferences();
}

void TableScreenShell::resetStartPanelAfterLeave()
{
    if (m_panel)
        m_panel->resetAfterLeave();
}

void TableScreenShell::listenToServer()
{
    if (!m_panel)
        return;
    QObject *context = m_panel->installationContext();
    // Without an installation context from the panel, the screen serves as the listener's context.
    m_panel->listenToServer(context ? context : m_screen.data());
}

bool TableScreenShell::restartScreenTree()
{
    RestartableRoot *root = RestartableRoot::of(m_screen);
    if (!root)
        return false;
    root->restart();
    return true;
}
