#pragma once

#include <QWidget>

#include <functional>

// The home screen of the root: it decides between resuming a public seat and the private home
// table, and shows the screen it chose.
class GameSessionGate : public QWidget
{
    Q_OBJECT
public:
    // Builds a screen with the given parent.
    using ScreenBuilder = std::function<QWidget *(QWidget *parent)>;

    explicit GameSessionGate(ScreenBuilder privateHome, QWidget *parent = nullptr);

    // The screen the gate opened.
    QWidget *screen() const { return m_screen; }

private:
    QWidget *m_screen = nullptr;
};
