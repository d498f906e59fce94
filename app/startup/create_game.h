#pragma once

#include "wire/incoming.h"
#include "wire/split_pot.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class CreateGameState;
class WebSocketManager;
class Clock;

// The start panel's contract with the table engine. The engine builds one CreateGame per table,
// names itself as the owner and fills every slot with one of its own operations; the start
// panel's state and its dispatcher reach the engine through these slots and no other way.
//
// Binding: set each slot to a callable, for example
//     cg->call = [engine](int seat, int amount, int chipStack, bool allIn, bool me, bool sb, bool bb,
//                         double pot, int currentBet) { engine->callFromServer(seat, amount, ...); };
// Slots are called through invoke(), which does nothing once the owner is gone (a step that runs
// after its table was destroyed), and logs a slot that was never bound instead of failing.
class CreateGame
{
public:
    template <typename... Args>
    using Slot = std::function<void(Args...)>;

    CreateGame(QObject *owner, bool publicMode);

    // 1-52: the slots, in the order of the contract.
    Slot<> closeCreateGameWithSlide;
    Slot<int /*seat*/, const QString & /*name*/, int /*buyIn*/, const std::optional<QString> & /*username*/,
         bool /*bot*/>
        listenSeatTaken;
    Slot<bool /*newManager*/, int /*newManagerSeat*/, int /*seat*/, const QString & /*name*/, bool /*alone*/,
         bool /*leave*/>
        listenSeatLeft;
    Slot<bool> isGameManager;
    std::function<QCoro::Task<>(const QString & /*gameCode*/)> configureGameOnCreate;
    Slot<int /*seat*/, bool /*canOnlyCall*/> playersTurnFunc;
    Slot<int /*currentBet*/, std::optional<double> /*pot*/> syncTurnStateFromServer;
    Slot<const QMap<int, double> & /*stacks*/, const QMap<int, int> & /*putIn*/> stacksSyncFromServer;
    Slot<int /*seat*/> currentDealerAndBlinds;
    Slot<const QString & /*subtype*/, std::optional<int> /*dealerSeat*/, int /*smallBlindSeat*/, int /*smallBlind*/,
         std::optional<int> /*bigBlindSeat*/, int /*bigBlind*/, std::optional<int> /*turnSeat*/, int /*currentBet*/,
         int /*playersTotal*/, int /*pot*/>
        newRound;
    Slot<> resetFromServer;
    Slot<> lateRegPlayer;
    Slot<int /*smallBlind*/> newBlinds;
    std::function<QCoro::Task<>()> saveData;
    std::function<QCoro::Task<>(const QString & /*gameCode*/, const QString & /*alias*/)> loadData;
    std::function<QCoro::Task<>()> resetSharedPrefs;
    Slot<int /*seat*/, double /*rebuyChips*/, double /*buyIn*/, double /*buyInWhole*/,
         const QMap<QString, double> & /*borrowList*/, bool /*eliminated*/>
        configPlayer;
    // Carries the engine's callFromServer.
    Slot<int /*seat*/, int /*amount*/, int /*chipStack*/, bool /*allIn*/, bool /*me*/, bool /*sb*/, bool /*bb*/,
         double /*pot*/, int /*currentBet*/>
        call;
    Slot<bool /*allIn*/, int /*seat*/, int /*amount*/, int /*chipStack*/, bool /*sb*/, bool /*bb*/, double /*pot*/,
         int /*currentBet*/>
        raiseFromServer;
    Slot<int /*seat*/> fold;
    Slot<int /*seat*/> _resetTimeoutStrikeForSeat;
    Slot<int /*seat*/> onTimeoutFoldFromServer;
    Slot<bool /*splitPot*/, double /*pot*/, const QList<SplitPot> & /*pots*/, const QList<int> & /*playersInHand*/>
        showdown;
    Slot<double /*pot*/, int /*seat*/> onePlayerWins;
    Slot<const QMap<int, int> & /*prizes*/, const std::optional<QMap<int, double>> & /*stacks*/> splitPotWinners;
    Slot<> onePlayerError;
    Slot<> waitingForRebuy;
    Slot<const QList<int> & /*seats*/, bool /*alone*/> resetSeats;
    Slot<int /*seat*/, bool /*manager*/, double /*buyIn*/, bool /*eliminated*/, bool /*running*/, bool /*sittingOut*/>
        reconnect;
    Slot<bool /*splitPot*/, const QList<int> & /*winners*/, const QMap<int, SplitPot> & /*pots*/, double /*pot*/,
         int /*amount*/, const QMap<int, double> & /*stacks*/, const QMap<int, int> & /*winnings*/>
        playerWins;
    Slot<> stopwatchListenStart;
    Slot<> stopwatchListenPause;
    Slot<int /*seat*/> newGamemanager;
    Slot<int /*seat*/, bool /*alone*/> sitoutFromServer;
    Slot<int /*seat*/> rejoinFromServer;
    std::function<QCoro::Task<>(double /*startingChips*/, double /*blindIncrease*/, int /*blindInterval*/,
                                int /*smallBlind*/, int /*duration*/, bool /*cashGame*/, bool /*automatically*/,
                                bool /*individualConfig*/, bool /*withCards*/)>
        configureGameFromServer;
    Slot<const QStringList & /*flop*/, const QString & /*turn*/, const QString & /*river*/, const QString & /*street*/>
        updateBoardCards;
    Slot<int /*seat*/, const QStringList & /*cards*/> updateHoleCards;
    Slot<const QList<Incoming::ShowdownHand> & /*hands*/> applyShowdownCards;
    Slot<bool /*withCards*/> applyWithCardsMode;
    bool publicMode = false;
    QString gameCode;        // empty until the first write
    bool gameManager = true; // this device creates or created the game
    Slot<const QString & /*playerName*/, const QString & /*gameCode*/, bool /*reconnect*/> updateAliasAndGameCode;
    Slot<int /*seat*/, double /*amount*/> chipsPutInDifference;
    Slot<> gameCodeNotFound;
    std::function<QCoro::Task<bool>(const QString & /*gameCode*/)> ConfigureGameOnpressed;
    Slot<> resetLobbyAfterLeave;
    Slot<int /*seat*/, const QString & /*name*/, const QString & /*reason*/, double /*stack*/> _onPublicSeatReleased;
    Slot<int /*oldSeat*/, int /*seat*/, const QString & /*name*/, double /*stack*/,
         const std::optional<QString> & /*username*/>
        _onPublicSeatChanged;
    Slot<const QString & /*message*/> _onPublicSeatActionError;
    Slot<> openPublicGames;

    // The engine that bound the slots; once it is destroyed no slot runs.
    QObject *owner() const { return m_owner; }
    bool ownerAlive() const { return !m_owner.isNull(); }

    // Calls a slot when the owner is alive and the slot is bound; otherwise logs and skips.
    // A slot that returns a task is started and not awaited.
    template <typename Fn, typename... Args>
    void invoke(const Fn &slot, const char *name, Args &&...args) const
    {
        if (!ready(static_cast<bool>(slot), name))
            return;
        (void)slot(std::forward<Args>(args)...);
    }

    // The names of slots that are not bound yet (the engine's builder binds them all).
    QStringList missingSlots() const;

    // A new state for this panel (the state reads the panel's current CreateGame through it).
    static std::unique_ptr<CreateGameState> createState(std::shared_ptr<CreateGame> panel);
    static std::unique_ptr<CreateGameState> createState(std::shared_ptr<CreateGame> panel, WebSocketManager &socket,
                                                        Clock &clock);

private:
    bool ready(bool bound, const char *name) const;

    QPointer<QObject> m_owner;
};
