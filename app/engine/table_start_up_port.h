#pragma once

#include <QCoroTask>
#include <QString>

// What the table screen's own start-up and resume need of the link and of the start panel's state.
// The composition root gives every table screen the real one (the application's link and the start
// panel it built for the screen); a screen without one cannot connect or join.
class TableStartUpPort
{
public:
    virtual ~TableStartUpPort() = default;

    // Opens the link; true when it is connected.
    virtual QCoro::Task<bool> connect() = 0;
    virtual bool isConnected() const = 0;
    // The start panel's state of the screen is alive.
    virtual bool startPanelReady() const = 0;
    // Installs the start panel's dispatcher as the game-table handler.
    virtual void listenToServer() = 0;
    // Puts the player's name and the game code into the start panel's fields and session.
    virtual void fillStartPanel(const QString &playerName, const QString &gameCode) = 0;
    // Clears the start panel's game-code field when it still holds this code.
    virtual void clearGameCodeField(const QString &gameCode) = 0;
    // The start panel's join ("join_game"); true when a frame went out.
    virtual bool joinGame(bool rejoin) = 0;
    // Whether the server confirmed a join of this game on the link's current channel since the
    // screen was built, whichever path sent it (the rejoin of a channel that just opened, say).
    virtual bool joinConfirmed(const QString &gameCode) const
    {
        (void)gameCode;
        return false;
    }
    // The app came back: manual reconnect off, the link told that the app resumed.
    virtual void resumeLink() = 0;
};
