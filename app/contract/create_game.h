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

class CreateGame;

// One callback slot of the start panel. It carries its own name, so that a slot that runs after its
// engine was destroyed, or that was never bound, is skipped and logged by that name. A slot whose
// operation returns a task is started and not awaited when called; `function()` gives the bound
// operation itself for a caller that awaits it.
template <typename Signature>
class CreateGameSlot;

template <typename R, typename... Args>
class CreateGameSlot<R(Args...)>
{
public:
    using Function = std::function<R(Args...)>;

    CreateGameSlot(CreateGame *panel, const char *name);
    CreateGameSlot(const CreateGameSlot &) = delete;
    CreateGameSlot &operator=(const CreateGameSlot &) = delete;

    CreateGameSlot &operator=(Function fn)
    {
        m_fn = std::move(fn);
        return *this;
    }
    // Runs the engine's operation when the engine is alive and the slot is bound.
    void operator()(Args... args) const;
    explicit operator bool() const { return static_cast<bool>(m_fn); }
    const char *name() const { return m_name; }
    const Function &function() const { return m_fn; }

private:
    CreateGame *m_panel;
    const char *m_name;
    Function m_fn;
};

// The start panel's contract with the table engine. The engine builds one CreateGame per table,
// names itself as the owner and fills every slot with one of its own operations; the start
// panel's state and its dispatcher reach the engine through these slots and no other way.
//
// Binding: set each slot to a callable, for example
//     cg->call = std::bind_front(&HandFlow::callFromServer, hand);
// and call it like a function: cg->call(record). A slot of a frame takes the frame's record as the
// wire layer read it. A call does nothing once the owner is gone (a step that runs after its table
// was destroyed), and logs a slot that was never bound.
class CreateGame
{
    // Declared before the slots: each slot registers itself here as it is built.
    QPointer<QObject> m_owner;
    QList<std::pair<const char *, std::function<bool()>>> m_slots;

public:
    template <typename Signature>
    using Slot = CreateGameSlot<Signature>;

    CreateGame(QObject *owner, bool publicMode);
    CreateGame(const CreateGame &) = delete;
    CreateGame &operator=(const CreateGame &) = delete;

    // The slots, in the order of the contract.
    Slot<void()> closeCreateGameWithSlide{this, "closeCreateGameWithSlide"};
    Slot<void(int /*seat*/, const QString & /*name*/, int /*buyIn*/, const std::optional<QString> & /*username*/,
              bool /*bot*/)>
        listenSeatTaken{this, "listenSeatTaken"};
    Slot<void(bool /*newManager*/, int /*newManagerSeat*/, int /*seat*/, const QString & /*name*/, bool /*alone*/,
              bool /*leave*/)>
        listenSeatLeft{this, "listenSeatLeft"};
    Slot<void(bool)> isGameManager{this, "isGameManager"};
    Slot<QCoro::Task<>(const QString & /*gameCode*/)> configureGameOnCreate{this, "configureGameOnCreate"};
    Slot<void(int /*seat*/, bool /*canOnlyCall*/)> playersTurnFunc{this, "playersTurnFunc"};
    Slot<void(int /*currentBet*/, std::optional<double> /*pot*/)> syncTurnStateFromServer{this,
                                                                                          "syncTurnStateFromServer"};
    Slot<void(const QMap<int, double> & /*stacks*/, const QMap<int, int> & /*putIn*/)> stacksSyncFromServer{
        this, "stacksSyncFromServer"};
    Slot<void(int /*seat*/)> currentDealerAndBlinds{this, "currentDealerAndBlinds"};
    Slot<void(const Incoming::NewRound &)> newRound{this, "newRound"};
    Slot<void()> resetFromServer{this, "resetFromServer"};
    Slot<void()> lateRegPlayer{this, "lateRegPlayer"};
    Slot<void(int /*smallBlind*/)> newBlinds{this, "newBlinds"};
    Slot<QCoro::Task<>()> saveData{this, "saveData"};
    Slot<QCoro::Task<>(const QString & /*gameCode*/, const QString & /*alias*/)> loadData{this, "loadData"};
    Slot<QCoro::Task<>()> resetSharedPrefs{this, "resetSharedPrefs"};
    Slot<void(int /*seat*/, double /*rebuyChips*/, double /*buyIn*/, double /*buyInWhole*/,
              const QMap<QString, double> & /*borrowList*/, bool /*eliminated*/)>
        configPlayer{this, "configPlayer"};
    // Carries the engine's callFromServer.
    Slot<void(const Incoming::Call &)> call{this, "call"};
    Slot<void(const Incoming::Raise &)> raiseFromServer{this, "raiseFromServer"};
    Slot<void(int /*seat*/)> fold{this, "fold"};
    Slot<void(int /*seat*/)> _resetTimeoutStrikeForSeat{this, "_resetTimeoutStrikeForSeat"};
    Slot<void(int /*seat*/)> onTimeoutFoldFromServer{this, "onTimeoutFoldFromServer"};
    Slot<void(const Incoming::Showdown &)> showdown{this, "showdown"};
    Slot<void(double /*pot*/, int /*seat*/)> onePlayerWins{this, "onePlayerWins"};
    Slot<void(const Incoming::SelectedWinnersSplitpot &)> splitPotWinners{this, "splitPotWinners"};
    Slot<void()> onePlayerError{this, "onePlayerError"};
    Slot<void()> waitingForRebuy{this, "waitingForRebuy"};
    Slot<void(const QList<int> & /*seats*/, bool /*alone*/)> resetSeats{this, "resetSeats"};
    Slot<void(int /*seat*/, bool /*manager*/, double /*buyIn*/, bool /*eliminated*/, bool /*running*/,
              bool /*sittingOut*/)>
        reconnect{this, "reconnect"};
    Slot<void(const Incoming::Winners &)> playerWins{this, "playerWins"};
    Slot<void()> stopwatchListenStart{this, "stopwatchListenStart"};
    Slot<void()> stopwatchListenPause{this, "stopwatchListenPause"};
    Slot<void(int /*seat*/)> newGamemanager{this, "newGamemanager"};
    Slot<void(int /*seat*/, bool /*alone*/)> sitoutFromServer{this, "sitoutFromServer"};
    Slot<void(int /*seat*/)> rejoinFromServer{this, "rejoinFromServer"};
    Slot<QCoro::Task<>(double /*startingChips*/, double /*blindIncrease*/, int /*blindInterval*/, int /*smallBlind*/,
                       int /*duration*/, bool /*cashGame*/, bool /*automatically*/, bool /*individualConfig*/,
                       bool /*withCards*/)>
        configureGameFromServer{this, "configureGameFromServer"};
    Slot<void(const Incoming::BoardCards &)> updateBoardCards{this, "updateBoardCards"};
    Slot<void(int /*seat*/, const QStringList & /*cards*/)> updateHoleCards{this, "updateHoleCards"};
    Slot<void(const QList<Incoming::ShowdownHand> & /*hands*/)> applyShowdownCards{this, "applyShowdownCards"};
    Slot<void(bool /*withCards*/)> applyWithCardsMode{this, "applyWithCardsMode"};
    bool publicMode = false;
    QString gameCode;        // empty until the first write
    bool gameManager = true; // this device creates or created the game
    Slot<void(const QString & /*playerName*/, const QString & /*gameCode*/, bool /*reconnect*/)> updateAliasAndGameCode{
        this, "updateAliasAndGameCode"};
    Slot<void(int /*seat*/, double /*amount*/)> chipsPutInDifference{this, "chipsPutInDifference"};
    Slot<void()> gameCodeNotFound{this, "gameCodeNotFound"};
    Slot<QCoro::Task<bool>(const QString & /*gameCode*/)> ConfigureGameOnpressed{this, "ConfigureGameOnpressed"};
    Slot<void()> resetLobbyAfterLeave{this, "resetLobbyAfterLeave"};
    Slot<void(int /*seat*/, const QString & /*name*/, const QString & /*reason*/, double /*stack*/)>
        _onPublicSeatReleased{this, "_onPublicSeatReleased"};
    Slot<void(int /*oldSeat*/, int /*seat*/, const QString & /*name*/, double /*stack*/,
              const std::optional<QString> & /*username*/)>
        _onPublicSeatChanged{this, "_onPublicSeatChanged"};
    Slot<void(const QString & /*message*/)> _onPublicSeatActionError{this, "_onPublicSeatActionError"};
    Slot<void()> openPublicGames{this, "openPublicGames"};
    // The rebuy prompt's "Yes": the player settings of the busted seat (0: this device's seat).
    Slot<void(int /*seat*/)> openRebuySettings{this, "openRebuySettings"};

    // The engine that bound the slots; once it is destroyed no slot runs.
    QObject *owner() const { return m_owner; }
    bool ownerAlive() const { return !m_owner.isNull(); }

    // The names of slots that are not bound yet (the engine's builder binds them all).
    QStringList missingSlots() const;

    // How the engine runs one of its steps: the changes made inside redraw the table once, when the
    // step ends. Every slot call is a step, and the dispatcher runs each frame's work as one; work
    // that runs while a step is open (a slice of frames, a frame's work) is part of that step.
    using StepRunner = std::function<void(const std::function<void()> &work)>;
    // The runner, and the engine's count of its open steps (read only while the engine lives).
    void setStepRunner(StepRunner runner, const int *openSteps)
    {
        m_stepRunner = std::move(runner);
        m_openSteps = openSteps;
    }
    // Runs the work as one engine step; plainly when a step is open already, when no engine runs
    // steps, or when it is gone.
    void runStep(const std::function<void()> &work) const;
    // Whether a step of the engine is open now.
    bool stepOpen() const { return m_openSteps && !m_owner.isNull() && *m_openSteps > 0; }

    // Whether a slot may run now: its engine is alive and the slot is bound. An unbound slot is
    // logged by name.
    bool ready(bool bound, const char *name) const;

private:
    template <typename Signature>
    friend class CreateGameSlot;
    void registerSlot(const char *name, std::function<bool()> bound);

    StepRunner m_stepRunner;
    const int *m_openSteps = nullptr;
};

template <typename R, typename... Args>
CreateGameSlot<R(Args...)>::CreateGameSlot(CreateGame *panel, const char *name)
    : m_panel(panel)
    , m_name(name)
{
    panel->registerSlot(name, [this] { return static_cast<bool>(m_fn); });
}

template <typename R, typename... Args>
void CreateGameSlot<R(Args...)>::operator()(Args... args) const
{
    if (!m_panel->ready(static_cast<bool>(m_fn), m_name))
        return;
    // Inside the step of a slice or a frame the slot's work is part of it.
    if (m_panel->stepOpen()) {
        (void)m_fn(std::forward<Args>(args)...);
        return;
    }
    m_panel->runStep([&] { (void)m_fn(std::forward<Args>(args)...); });
}
