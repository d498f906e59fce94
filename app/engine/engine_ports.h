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

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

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

    // What the player is told when an action cannot go out.
    static inline const QString kLinkDownNotice =
        QStringLiteral("Not connected to the game server. Please wait a moment and try again.");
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
    // Escape answers false even when a tap outside does nothing.
    bool escapeCancels = false;
    // The confirm button is drawn red: it does something that cannot be undone.
    bool confirmDestructive = false;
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
    // What the manager's dialogs read of the table while they are open: they follow the seats and
    // act only while this device manages the game.
    struct ManagerTable
    {
        // The other players seated now, in seat order.
        std::function<QList<const Seats *>()> otherPlayers;
        // The player at a seat now; empty when nobody sits there.
        std::function<QString(int seatNr)> playerAt;
        // Whether this device holds the game manager's role.
        std::function<bool()> managing;
        // A dialog refused for the role had gone: the table offers the role with `reason`, and
        // `again` opens the dialog again once the role is back.
        std::function<void(const QString &reason, std::function<void()> again)> refused;
    };
    // Given once, by the engine, before any dialog opens.
    virtual void setManagerTable(ManagerTable table) { (void)table; }
    // The engine's step ended: an open manager's dialog shows the table as it is now.
    virtual void followTable() {}
    // A sheet of choices from the bottom of the window (the public cashier and its flows). The
    // answer arrives once: the index of the chosen entry, or none when the sheet was dismissed. A
    // port that does not provide it answers none at once.
    struct ChoiceSheet
    {
        struct Entry
        {
            QString label;
            QString subtitle;
            QString trailing; // a price or a figure at the right; may be empty
        };
        QString title;
        QString note; // below the entries; may be empty
        QList<Entry> entries;
    };
    virtual void showChoiceSheet(const ChoiceSheet &sheet, std::function<void(std::optional<int> chosen)> onChosen)
    {
        (void)sheet;
        onChosen(std::nullopt);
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

// The public-play services a table uses, split by what their callers need: the wallet, where the
// player is seen (presence and the resume record), moving between screens, and the table camera.
// Each operation that a port does not provide does nothing (or answers as noted).

// The signed-in account's chips.
class PublicWallet
{
public:
    virtual ~PublicWallet() = default;
    // The signed-in account's chip balance as last loaded; 0 when nobody is signed in.
    virtual qint64 balance() const { return 0; }
    // Buys a chip product for the account. Throws PublicPlayError with the text to show.
    virtual QCoro::Task<void> purchase(QString product);
    // Moves `amount` chips from the account's balance to the table. Throws PublicPlayError.
    virtual QCoro::Task<void> buyIn(qint64 amount);
    // Credits `amount` chips back to the account's balance. Throws PublicPlayError.
    virtual QCoro::Task<void> cashOut(qint64 amount, std::optional<QString> roomId);
};

// Who sits at the table: the signed-in username, the presence friends see, and the public seat
// kept to resume after a restart.
class PublicPresence
{
public:
    virtual ~PublicPresence() = default;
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
    // Stores a changed (or released: 0) seat in the public-table resume record.
    virtual void saveResumeSeatNr(int seatNr) { (void)seatNr; }
    // The seat of the stored public-table resume record, none without a record.
    virtual std::optional<int> storedResumeSeatNr() const { return std::nullopt; }

    // Tells friends which table the player sits at (never fails, not awaited).
    struct TablePresence
    {
        QString gameCode;
        qint64 smallBlind = 0;
        int maxSeats = 0;
        bool withFaces = false;
    };
    virtual void publishPresence(const TablePresence &presence) { (void)presence; }
    // The player is at no table any more (not awaited).
    virtual void clearPresence() {}
};

// Moving from the table to the other screens, the account's sign-in, and the link around leaving
// a public table.
class PublicNavigation
{
public:
    virtual ~PublicNavigation() = default;

    // ---- moving between screens ----
    virtual bool canGoBack() const { return false; }
    virtual void goBack() {}
    virtual void openPrivateHome() {}
    // Closes the table's page with a result for the page that opened it ("logout").
    virtual void goBackWithResult(const QString &result) { (void)result; }
    // Opens public play over the private home (the lobby when signed in, else the sign-in page);
    // completes when that page is closed.
    virtual QCoro::Task<void> openPublicGames(bool signedIn);
    // Replaces every page with the public lobby; `onClosed` runs once when that lobby closes.
    // False when no lobby was opened (`onClosed` is then never called).
    virtual bool openPublicLobby(std::function<void()> onClosed)
    {
        (void)onClosed;
        return false;
    }
    // A friend's table chosen on a profile page.
    struct FriendJoin
    {
        QString gameCode;
        QString friendName;
    };
    struct ProfileResult
    {
        bool logout = false;
        std::optional<FriendJoin> join;
    };
    // The own profile page; completes when it closes.
    virtual QCoro::Task<ProfileResult> openOwnProfile();
    // Another player's sheet; completes when it closes.
    virtual QCoro::Task<ProfileResult> openPlayerSheet(std::optional<QString> username, QString playerName,
                                                       QString currentGameCode);

    // ---- the sign-in ----
    // Whether a public account is signed in (an identity and its account profile).
    virtual bool isSignedIn() const { return false; }
    // Restores the sign-in that survived; false when there is none or anything fails.
    virtual QCoro::Task<bool> tryRestore();
    // Signs the public account out (never fails).
    virtual QCoro::Task<void> signOut();

    // ---- the link and the start panel around leaving a public table ----
    // Forgets the start panel's stored private-game session, when the start panel is on screen.
    virtual QCoro::Task<void> clearStartPanelSession();
    // No game-table message reaches this table's start panel any more.
    virtual void removeGameTableHandler() {}
    // The start panel's game-code field is emptied and its dispatcher installed again (after the
    // public pages opened from the private home have closed).
    virtual void restoreStartPanelHandler() {}
    // Reconnection only on request (true), or automatic again (false).
    virtual void setManualReconnect(bool manual) { (void)manual; }
    // Opens the link again when it is down.
    virtual void reconnectIfDown() {}
};

// The live camera of a face table. Binding attaches it to the table (with the own feed on or off)
// and greets the other seats; unbinding leaves the table and releases everything.
class PublicCamera
{
public:
    virtual ~PublicCamera() = default;
    virtual QCoro::Task<void> bindCamera(bool cameraEnabled, QString gameCode, QString playerName)
    {
        (void)cameraEnabled, (void)gameCode, (void)playerName;
        co_return;
    }
    virtual QCoro::Task<void> enableCameraFeed() { co_return; }
    virtual QCoro::Task<void> disableCameraFeed() { co_return; }
    virtual QCoro::Task<void> unbindCamera() { co_return; }
    virtual bool isCameraBound() const { return false; }
};

// The public-play services of one table. Any left empty takes the default, which does nothing.
struct PublicPlayPorts
{
    std::shared_ptr<PublicWallet> wallet;
    std::shared_ptr<PublicPresence> presence;
    std::shared_ptr<PublicNavigation> navigation;
    std::shared_ptr<PublicCamera> camera;

    // The ports that one object provides.
    template <typename All>
    static PublicPlayPorts of(const std::shared_ptr<All> &all)
    {
        PublicPlayPorts ports;
        if constexpr (std::is_base_of_v<PublicWallet, All>)
            ports.wallet = all;
        if constexpr (std::is_base_of_v<PublicPresence, All>)
            ports.presence = all;
        if constexpr (std::is_base_of_v<PublicNavigation, All>)
            ports.navigation = all;
        if constexpr (std::is_base_of_v<PublicCamera, All>)
            ports.camera = all;
        return ports;
    }
};

// A public-play operation failed; the message is the text to show to the player.
class PublicPlayError : public std::exception
{
public:
    explicit PublicPlayError(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toStdString())
    {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// What the engine asks of the application around its table screen when a player leaves a game:
// the start panel's share of the session, and a restart of the whole screen tree. A shell that
// does not provide an operation does nothing.
class EngineAppShell
{
public:
    virtual ~EngineAppShell() = default;
    // Whether the table's start panel is on screen.
    virtual bool startPanelMounted() const { return false; }
    // The start panel clears the stored session, the table state and the clock's saved times. May
    // throw.
    virtual QCoro::Task<> resetStartPanelSession();
    // The start panel forgets the session in memory; nothing is restored later in this run.
    virtual void resetStartPanelAfterLeave() {}
    // The start panel's dispatcher becomes the link's game-table handler again.
    virtual void listenToServer() {}
    // Asks for a restart of the whole screen tree below the restartable root. The restart runs
    // later, once the current event is over; the caller touches nothing of its screen afterwards.
    // False when there is no restartable root above the table (nothing is restarted then).
    virtual bool restartScreenTree() { return false; }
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

    // The action sounds.
    static inline const QString kBetSound = QStringLiteral("soundFiles2/bet.mp3");
    static inline const QString kRaiseSound = QStringLiteral("soundFiles2/raise.mp3");
    static inline const QString kCallSound = QStringLiteral("soundFiles2/call.mp3");
    static inline const QString kCheckSound = QStringLiteral("soundFiles2/check.mp3");
    static inline const QString kFoldSound = QStringLiteral("soundFiles2/fold.mp3");
};

// The developer log of the engine and its parts ("[chip-check] ...", "[sfx] ...", "[stacksSync] ...").
using DebugLog = std::function<void(const QString &line)>;

// What an engine is made with. The link, the preference store and the link's quiet clock must be
// given (the screen's composition hands it the application's); they outlive the engine. The life-cycle source, when
// given, hears of the game clocks so that they save their times when the app goes to the background.
// Anything else left empty takes its default: notices and debug lines written to the developer log,
// no dialogs, no public play, no app shell, no sounds (a silent table), the application clock.
struct EnginePorts
{
    GameLink *link = nullptr;
    PreferenceStore *store = nullptr;
    LifecycleSource *lifecycle = nullptr;
    std::shared_ptr<EngineNotices> notices;
    std::shared_ptr<EngineDialogs> dialogs;
    std::shared_ptr<EnginePages> pages;
    PublicPlayPorts publicPlay;
    std::shared_ptr<EngineAppShell> appShell;
    std::unique_ptr<ActionSoundPlayer> sounds;
    Clock *clock = nullptr;
    // The clock of the time-outs that decide something about the server's frames: it stands still
    // while received frames wait their turn (the link's quiet clock).
    Clock *quietClock = nullptr;
    DebugLog debugLog;
    // The chip check's lines. Empty: where debugLog goes when that is given, else the developer log,
    // paid from the program's budget (never left out for the frames' lines; at most one a check).
    DebugLog checkLog;
};
