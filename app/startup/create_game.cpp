/*
 * Guards and inspects the slot contract that the table engine fills in. Each call through invoke()
 * first passes ready(), which quietly skips the call once the owning engine is destroyed and logs
 * a warning for a slot that was never bound. missingSlots() lets a builder check that it bound
 * every slot before the panel is used. createState() hands the shared panel to a new
 * CreateGameState, optionally with a socket and clock.
 */
#include "create_game.h"

#include "platform/clock.h"
#include "startup/create_game_state.h"
#include "startup/web_socket_manager.h"

#include <QDebug>

// The owner is kept in a QPointer, which turns null when that QObject is destroyed; ownerAlive()
// and ready() rely on this.
CreateGame::CreateGame(QObject *owner, bool publicMode)
    : publicMode(publicMode)
    , m_owner(owner)
{}

bool CreateGame::ready(bool bound, const char *name) const
{
    // The owner test comes first, so after the table is gone even an unbound slot is skipped
    // without a warning.
    if (m_owner.isNull())
        return false; // the table is gone: its steps do nothing
    if (!bound) {
        qWarning().noquote() << "CreateGame slot" << name << "is not bound; skipped";
        return false;
    }
    return true;
}

QStringList CreateGame::missingSlots() const
{
    QStringList missing;
    // A std::function converts to true only when it holds a callable, so each empty slot adds its
    // name.
    auto check = [&missing](bool bound, const char *name) {
        if (!bound)
            missing.append(QString::fromLatin1(name));
    };
// The stringized argument makes each entry the member's own spelling, e.g. an unbound call slot
// yields "call". The macro is undefined right after the list so it cannot leak.
#define FELTHAVEN_CHECK_SLOT(slot) check(static_cast<bool>(slot), #slot)
    FELTHAVEN_CHECK_SLOT(closeCreateGameWithSlide);
    FELTHAVEN_CHECK_SLOT(listenSeatTaken);
    FELTHAVEN_CHECK_SLOT(listenSeatLeft);
    FELTHAVEN_CHECK_SLOT(isGameManager);
    FELTHAVEN_CHECK_SLOT(configureGameOnCreate);
    FELTHAVEN_CHECK_SLOT(playersTurnFunc);
    FELTHAVEN_CHECK_SLOT(syncTurnStateFromServer);
    FELTHAVEN_CHECK_SLOT(stacksSyncFromServer);
    FELTHAVEN_CHECK_SLOT(currentDealerAndBlinds);
    FELTHAVEN_CHECK_SLOT(newRound);
    FELTHAVEN_CHECK_SLOT(resetFromServer);
    FELTHAVEN_CHECK_SLOT(lateRegPlayer);
    FELTHAVEN_CHECK_SLOT(newBlinds);
    FELTHAVEN_CHECK_SLOT(saveData);
    FELTHAVEN_CHECK_SLOT(loadData);
    FELTHAVEN_CHECK_SLOT(resetSharedPrefs);
    FELTHAVEN_CHECK_SLOT(configPlayer);
    FELTHAVEN_CHECK_SLOT(call);
    FELTHAVEN_CHECK_SLOT(raiseFromServer);
    FELTHAVEN_CHECK_SLOT(fold);
    FELTHAVEN_CHECK_SLOT(_resetTimeoutStrikeForSeat);
    FELTHAVEN_CHECK_SLOT(onTimeoutFoldFromServer);
    FELTHAVEN_CHECK_SLOT(showdown);
    FELTHAVEN_CHECK_SLOT(onePlayerWins);
    FELTHAVEN_CHECK_SLOT(splitPotWinners);
    FELTHAVEN_CHECK_SLOT(onePlayerError);
    FELTHAVEN_CHECK_SLOT(waitingForRebuy);
    FELTHAVEN_CHECK_SLOT(resetSeats);
    FELTHAVEN_CHECK_SLOT(reconnect);
    FELTHAVEN_CHECK_SLOT(playerWins);
    FELTHAVEN_CHECK_SLOT(stopwatchListenStart);
    FELTHAVEN_CHECK_SLOT(stopwatchListenPause);
    FELTHAVEN_CHECK_SLOT(newGamemanager);
    FELTHAVEN_CHECK_SLOT(sitoutFromServer);
    FELTHAVEN_CHECK_SLOT(rejoinFromServer);
    FELTHAVEN_CHECK_SLOT(configureGameFromServer);
    FELTHAVEN_CHECK_SLOT(updateBoardCards);
    FELTHAVEN_CHECK_SLOT(updateHoleCards);
    FELTHAVEN_CHECK_SLOT(applyShowdownCards);
    FELTHAVEN_CHECK_SLOT(applyWithCardsMode);
    FELTHAVEN_CHECK_SLOT(updateAliasAndGameCode);
    FELTHAVEN_CHECK_SLOT(chipsPutInDifference);
    FELTHAVEN_CHECK_SLOT(gameCodeNotFound);
    FELTHAVEN_CHECK_SLOT(ConfigureGameOnpressed);
    FELTHAVEN_CHECK_SLOT(resetLobbyAfterLeave);
    FELTHAVEN_CHECK_SLOT(_onPublicSeatReleased);
    FELTHAVEN_CHECK_SLOT(_onPublicSeatChanged);
    FELTHAVEN_CHECK_SLOT(_onPublicSeatActionError);
    FELTHAVEN_CHECK_SLOT(openPublicGames);
#undef FELTHAVEN_CHECK_SLOT
    return missing;
}

std::unique_ptr<CreateGameState> CreateGame::createState(std::shared_ptr<CreateGame> panel)
{
    return std::make_unique<CreateGameState>(std::move(panel));
}

// Same as the one-argument overload, but the state also gets this socket and clock.
std::unique_ptr<CreateGameState> CreateGame::createState(std::shared_ptr<CreateGame> panel, WebSocketManager &socket,
                                                         Clock &clock)
{
    return std::make_unique<CreateGameState>(std::move(panel), socket, clock);
}
