#pragma once

#include "engine/engine_ports.h"

#include <QPointer>
#include <QWidget>

class CreateGameState;

// The application around one table screen, as its engine sees it when a player leaves: the table's
// start panel (its session and its dispatcher) and the restartable root above the screen. The
// table screen builder makes one per screen and names the screen and its panel once both exist.
class TableScreenShell : public EngineAppShell
{
public:
    void setScreen(QWidget *screen) { m_screen = screen; }
    void setStartPanel(CreateGameState *panel) { m_panel = panel; }

    bool startPanelMounted() const override;
    QCoro::Task<> resetStartPanelSession() override;
    void resetStartPanelAfterLeave() override;
    void listenToServer() override;
    // Queues a restart on the nearest restartable root above the screen; false when there is none.
    bool restartScreenTree() override;

private:
    QPointer<QWidget> m_screen;
    QPointer<CreateGameState> m_panel;
};
