#pragma once

#include <QCoroTask>
#include <QString>

class Clock;
class WebSocketManager;

// Start-up steps and the resume step of the root screen.
namespace GameShell {

// Clears the game clock's saved times, makes every new channel of the link rejoin the stored game,
// then opens the link without waiting for it.
void initializeGameApp();
// Opens the link when it is not up; returns at once.
void configureGameWebSocket();
// Reopens the link after the app comes back (on every resume) and, once it is up within 2 s, asks
// the server to put the player back into the stored game, unless that was asked on this channel
// already.
QCoro::Task<> handleGameAppResume(WebSocketManager &link, Clock &clock);
QCoro::Task<> handleGameAppResume();
// Closes the link and sets it to reconnect only on request.
void handleGlobalAppPause();

// Sends "join_game" with "reconnect" true for the stored "game_code" and "playerName" when both are
// set, the link is up and a screen listens on it (a game-table or lobby handler). A second request on
// the same channel within 2 s is held back, whichever path asks; a new channel always gets its own.
// Returns whether a frame was sent.
bool rejoinStoredGame(WebSocketManager &link, Clock &clock);

// The guard every rejoin path shares: whether a rejoin of this game for this player went out on the
// link's current channel less than 2 s ago, and noting one that did.
bool rejoinSentRecently(const WebSocketManager &link, const Clock &clock, const QString &gameCode,
                        const QString &playerName);
void noteRejoinSent(const WebSocketManager &link, const Clock &clock, const QString &gameCode,
                    const QString &playerName);

// The joins the server confirmed ("joined_game"), whoever sent them: a mark taken now, noting a
// confirmation (with the channel the confirmation came on), and whether the link's current channel
// confirmed a join of the game after the mark.
quint64 joinConfirmationMark();
void noteJoinConfirmed(const WebSocketManager &link, const QString &gameCode);
bool joinConfirmedSince(const WebSocketManager &link, quint64 mark, const QString &gameCode);

// Makes every new channel of the link rejoin the stored game, once, whatever opened it: the first
// connect of the run, an automatic reconnect or a resume. Installing twice changes nothing.
void installRejoinAfterReconnect(WebSocketManager &link, Clock &clock);
void installRejoinAfterReconnect(WebSocketManager &link);

// Forgets when the last rejoin went out and the last confirmed join (tests).
void resetRejoinGuard();

} // namespace GameShell
