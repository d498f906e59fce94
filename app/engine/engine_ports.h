#pragma once

#include "management/game_settings.h"
#include "management/game_status.h"
#include "platform/game_link.h"
#include "platform/lifecycle_observer.h"
#include "platform/preference_store.h"
#include "wire/split_pot.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class Seats;

// The table engine reaches everything outside its own models through these small interfaces, so
// that it runs and is tested without a display, a network or an audio device.

// The top notices: one at a time, shown for a number of seconds.
class EngineNotices
{
public:
    virtual ~EngineNotices() = default;
    virtual void showSnackBar(int seconds, const QString &text) = 0;
};

// A question or a message over the table, answered by one of its buttons.
struct EngineConfirm
{
    enum class Icon {
        None,
        ManagerShield, // the game manager's shield
    };
    QString title;
    QString text;
    QString cancelLabel;  // the button that answers false ("Cancel", "Close")
    QString confirmLabel; // the button that answers true; empty: the dialog has only the other one
    // A tap outside (or Escape) closes the dialog and answers false.
    bool dismissible = true;
    Icon icon = Icon::None;
};

// The dialogs the engine opens over the table. The operations are added with the features that open
// them (the winner pickers, the rebuy prompt, ...). An operation that a port does not provide opens
// nothing.
class EngineDialogs
{
public:
    virtual ~EngineDialogs() = default;

    // Real cards, at showdown, on the game manager's device: "Select winner(s)" over the seats still
    // in the hand, with the pot in whole chips and the pots of the hand. When the manager assigns the
    // winners the dialog calls refreshSeats and then sends the choice ("selected_winners") itself.
    // Not awaited.
    virtual void showDialogWithCheckButtons(const QString &gameCode, const QList<Seats *> &inHand, qint64 pot,
                                            std::function<void()> refreshSeats, const QList<SplitPot> &splitPots)
    {
        (void)gameCode, (void)inHand, (void)pot, (void)refreshSeats, (void)splitPots;
    }
    // Real cards, a split pot: "Rank hands" over the seats still in the hand; the dialog sends the
    // ranking ("winners_splitpot") itself. Not awaited.
    virtual void showPlayerRankingDialog(const QString &gameCode, const QList<Seats *> &inHand, int playerCount)
    {
        (void)gameCode, (void)inHand, (void)playerCount;
    }
    // A question or a message over the table (see EngineConfirm). The answer arrives once, when the
    // dialog closes. A port that does not provide it opens nothing and never answers.
    virtual void showConfirmDialog(const EngineConfirm &dialog, std::function<void(bool confirmed)> onAnswer)
    {
        (void)dialog, (void)onAnswer;
    }
    // The game manager's remove-players dialog over the other players in the game: the manager ticks
    // seats and the dialog sends "remove_players" itself. Not awaited.
    virtual void showSelectRemovePlayer(const QList<Seats *> &players, const QString &gameCode)
    {
        (void)players, (void)gameCode;
    }
};

// The pages the engine opens over the table. The operations are added with the pages; an operation
// that a port does not provide opens nothing.
class EnginePages
{
public:
    virtual ~EnginePages() = default;
    // The results page over the table, with how the game stands now (the engine's `gameStatus`:
    // the menus' "Game status" and the game clock's stop). The page keeps its copy; not awaited.
    virtual void openGameStatus(const GameStatus &status) { (void)status; }
    // The game settings page over the table; completes when it closes, with the saved settings or
    // none (closed without saving). A port that does not provide it answers none at once.
    virtual QCoro::Task<std::optional<ResultData>> openGameSettings(GameSettingsRequest request);
};

// The public-play services the table uses (session, wallet, presence, camera). The operations are
// added with the public-table features.
class EnginePublicPlay
{
public:
    virtual ~EnginePublicPlay() = default;
    // The signed-in public account's username, none when nobody is signed in.
    virtual std::optional<QString> signedInUsername() const { return std::nullopt; }

    // The public seat to resume after a restart, kept with the table state of a public table.
    struct ResumeSeat
    {
        QString gameCode;
        QString playerName;
        int seatNr = 0;
        int smallBlind = 0;
        double buyIn = 0;
        int maxSeats = 0;
        bool withFaces = false;
        bool cameraEnabled = false;
    };
    // Stores the public seat to resume (the public-table resume record). May throw StorageError.
    virtual void saveTableResume(const ResumeSeat &seat) { (void)seat; }
    // Forgets it. May throw StorageError.
    virtual void clearTableResume() {}

    // The live camera of a face table. Binding attaches it to the table (with the own feed on or
    // off) and greets the other seats; unbinding leaves the table and releases everything.
    virtual QCoro::Task<void> bindCamera(bool cameraEnabled, QString gameCode, QString playerName)
    {
        (void)cameraEnabled, (void)gameCode, (void)playerName;
        co_return;
    }
    virtual QCoro::Task<void> enableCameraFeed() { co_return; }
    virtual QCoro::Task<void> disableCameraFeed() { co_return; }
    virtual QCoro::Task<void> unbindCamera() { co_return; }
    virtual bool isCameraBound() const { return false; }

    // Table screen start-up
    // A public table's stack to credit back to the account, copied from the table.
    struct TableCashOut
    {
        QString gameCode;
        QString playerName;
        int seatNr = 0;
        qint64 chips = 0;
    };
    // Credits the stack back; true when it was credited. It runs in the long-lived public session
    // and never touches the table screen, which may be gone before it completes.
    virtual QCoro::Task<bool> cashOutTableStack(TableCashOut cashOut);
};

// One audio player for the short action sounds. Sounds are named by their asset path
// ("soundFiles2/bet.mp3"); the player resolves a name against its asset prefix. Every operation may
// throw std::exception on failure; the engine catches and logs it.
class ActionSoundPlayer
{
public:
    virtual ~ActionSoundPlayer() = default;
    // The folder prefix names are looked up under.
    virtual void setAssetPrefix(const QString &prefix) = 0;
    // A finished sound is not looped and the player keeps its resources.
    virtual void setReleaseModeStop() = 0;
    virtual void setVolume(double volume) = 0;
    // Loads the named sounds ahead of their first use.
    virtual void preload(const QStringList &names) = 0;
    virtual void stop() = 0;
    virtual void play(const QString &name) = 0;
    // Frees the player's resources; the player is not used afterwards.
    virtual void release() = 0;
};

// What an engine is made with. The link and the preference store must be given (the screen's
// composition hands it the application's); they outlive the engine. The life-cycle source, when
// given, hears of the game clocks so that they save their times when the app goes to the background.
// Anything else left empty takes its default: notices and debug lines written to the developer log,
// no dialogs, no public play, no sounds (a silent table), the application clock.
struct EnginePorts
{
    GameLink *link = nullptr;
    PreferenceStore *store = nullptr;
    LifecycleSource *lifecycle = nullptr;
    std::shared_ptr<EngineNotices> notices;
    std::shared_ptr<EngineDialogs> dialogs;
    std::shared_ptr<EnginePages> pages;
    std::shared_ptr<EnginePublicPlay> publicPlay;
    std::unique_ptr<ActionSoundPlayer> sounds;
    Clock *clock = nullptr;
    // Debug-log lines of the engine ("[chip-check] ...", "[sfx] ...", "[stacksSync] ...").
    std::function<void(const QString &line)> debugLog;
};
