#pragma once

#include "engine/engine_ports.h"

#include <QPointer>
#include <QWidget>

// The engine's dialogs over the table screen's window, drawn as in-window overlays: the questions
// and messages (the offer of the game manager's role, spectating, a running game, an unknown game
// code). The game manager's pickers and the remove-players dialog are added with those dialogs;
// until then they open nothing.
class TableScreenDialogs : public EngineDialogs
{
public:
    // The screen whose window the dialogs cover; a screen that is gone opens nothing.
    void setScreen(QWidget *screen) { m_screen = screen; }
    QWidget *screen() const { return m_screen; }

    void showConfirmDialog(const EngineConfirm &dialog, std::function<void(bool confirmed)> onAnswer) override;

private:
    QPointer<QWidget> m_screen;
};

// The game manager's shield, drawn at the top of the manager's dialogs.
class ManagerShieldIcon : public QWidget
{
    Q_OBJECT
public:
    explicit ManagerShieldIcon(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {44, 50}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};
