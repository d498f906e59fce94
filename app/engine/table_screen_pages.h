#pragma once

#include "engine/engine_ports.h"

#include <QPointer>
#include <QWidget>

// The engine's pages pushed over the table screen, on the page stack that holds the screen: the
// game settings and results pages. The other pages are added with them; until then they open nothing.
class TableScreenPages : public EnginePages
{
public:
    // The screen the pages open over; a screen that is gone opens nothing.
    void setScreen(QWidget *screen) { m_screen = screen; }
    QWidget *screen() const { return m_screen; }

    QCoro::Task<std::optional<ResultData>> openGameSettings(GameSettingsRequest request) override;
    void openGameStatus(const GameStatus &status) override;

private:
    QPointer<QWidget> m_screen;
};
