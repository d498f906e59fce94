// The game manager's controls that the game clock reaches through its callbacks: start, pause and
// reset on the server, taking the role, the clock's redraw requests and the stop.

#include "engine/chips_table_state_backend.h"
#include "wire/outgoing.h"
#include "wire/wire_json.h"

MyStopwatch::Callbacks ChipsTableStateBackend::clockCallbacks()
{
    MyStopwatch::Callbacks callbacks;
    // The clock's timers and buttons are engine steps.
    callbacks.refreshSeats = batched([this] { refreshSeats(); });
    callbacks.removeAppBar = batched([this] { removeAppBar(); });
    callbacks.applyAppBar = batched([this] { applyAppBar(); });
    callbacks.pauseGame = batched([this] { pause_game(); });
    callbacks.startGame = batched([this] { start_game(); });
    callbacks.resetGame = batched([this] { reset_game_server(); });
    callbacks.takeOwnership = batched([this] { takeOwnershipGamemanager(); });
    callbacks.stopGame = batched([this] { stopGame(); });
    callbacks.configureGame = batched([this] { return ConfigureGameOnpressed(widget().gameCode); });
    callbacks.sendData = [this](const QString &frame) { return sendFrame(frame); };
    callbacks.confirmLinkUp = [this] {
        if (link().isConnected())
            return true;
        tellLinkDown();
        return false;
    };
    return callbacks;
}

bool ChipsTableStateBackend::start_game()
{
    ChipsTable &t = widget();
    const bool alone = occupiedSeatCount() < 2;
    // The table state goes first: a device that took the manager role to start keeps it across a
    // restart.
    m_tablePersistence->saveData();
    return sendFrame(Wire::dumpQ(Outgoing::gameStart(t.gameCode, t.playerName, t.currentTurnseatNr, alone)));
}

bool ChipsTableStateBackend::pause_game()
{
    ChipsTable &t = widget();
    return sendFrame(Wire::dumpQ(Outgoing::gamePause(t.gameCode, t.playerName, t.currentTurnseatNr)));
}

bool ChipsTableStateBackend::reset_game_server()
{
    ChipsTable &t = widget();
    return sendFrame(Wire::dumpQ(Outgoing::gameReset(t.gameCode, t.playerName, t.currentTurnseatNr)));
}

bool ChipsTableStateBackend::takeOwnershipGamemanager()
{
    // The role is taken only together with a request the server hears: a device that took it with
    // the link down would settle showdowns and run the clock for a game whose manager is another.
    ChipsTable &t = widget();
    const QString frame =
        Wire::dumpQ(Outgoing::GameActionMessage::becomeGamemanager(t.seatNr, t.gameCode, t.playerName));
    if (!sendFrame(frame)) {
        tellLinkDown();
        return false;
    }
    setState([this] {
        m_ownSeat.gameManager = true;
        stopwatch().setGameManager(true);
        currentClock().setGameManager(true);
    });
    notices().showSnackBar(3, QStringLiteral("Congratulations, you are now the game mananger!"));
    return true;
}

void ChipsTableStateBackend::applyAppBar()
{
    setState([] {});
}

void ChipsTableStateBackend::removeAppBar()
{
    setState([] {});
}

void ChipsTableStateBackend::stopGame()
{
    m_tableStandings->gameStatus();
}
