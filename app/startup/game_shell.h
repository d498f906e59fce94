#pragma once

#include <QCoroTask>

class Clock;
class WebSocketManager;

// Start-up steps and the resume step of the root screen.
namespace GameShell {

// Clears the game clock's saved times, then opens the game-server link without waiting for it.
void initializeGameApp();
// Opens the link when it is not up; returns at once.
void configureGameWebSocket();
// Reopens the link after the app comes back and, once it is up within 2 s, asks the server to put
// the player back into the stored game.
QCoro::Task<> handleGameAppResume(WebSocketManager &link, Clock &clock);
QCoro::Task<> handleGameAppResume();
// Closes the link and sets it to reconnect only on request.
void handleGlobalAppPause();

// Sends "join_game" with "reconnect" true for the stored "game_code" and "playerName" when both are
// set. At most one such request goes out per 2 s, whichever path asks (resume or an automatic
// reconnect). Returns whether a frame was sent.
bool rejoinStoredGame(WebSocketManager &link, Clock &clock);

// Makes the link rejoin the stored game whenever its automatic reconnect brings it back.
void installRejoinAfterReconnect(WebSocketManager &link, Clock &clock);
void installRejoinAfterReconnect(WebSocketManager &link);

// Forgets when the last rejoin went out (tests).
void resetRejoinGuard();

} // namespace GameShell
