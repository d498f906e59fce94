#pragma once

#include "contract/create_game.h"
#include "platform/lifecycle_observer.h"
#include "platform/preference_store.h"
#include "startup/repeated_answers.h"
#include "startup/start_panel_presenter.h"
#include "startup/web_socket_manager.h"
#include "table/player_settings.h"
#include "wire/incoming.h"
#include "wire/wire_json.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Clock;

// The developer log of incoming server messages.
Q_DECLARE_LOGGING_CATEGORY(lcServerMessages)

// The start panel's state. It holds the private game's session (create, join, store, restore and
// rejoin, clear; create_game_session.cpp) and the dispatcher: the game-table handler that screens
// each frame, reads its fields by the catalogue's rules, hands "public_cam" on at once and gives the
// link's queue every other message's work, which runs once the handler has returned, in the frame's
// own turn, so that table updates run in arrival order. The queue runs in slices of a few
// milliseconds with the event loop between them, and while this dispatcher is the link's handler
// each slice is one engine step (one redraw).
//
// The replies to creating and joining a game are the start panel's own session logic; the
// dispatcher does its own share of them and then calls the hooks in `replies`, which the state
// fills with its own handling (create_game_replies.cpp) and shows through `presenter`.
class CreateGameState : public QObject, public LifecycleObserver
{
    Q_OBJECT
public:
    // The link, the store and the clock outlive the state.
    CreateGameState(std::shared_ptr<CreateGame> panel, WebSocketManager &socket, PreferenceStore &store, Clock &clock,
                    QObject *parent = nullptr);
    ~CreateGameState() override;

    // ---- the private game's session (create_game_session.cpp) ----
    // The panel's start on its table screen: a code of a public table left in the game-code field
    // of a private panel is cleared, the panel hears of the app's life cycle (see
    // setLifecycleSource), the dispatcher is installed with `context` as its installation context,
    // and, once the current step is over, the stored session is restored and rejoined (once per run).
    void initState(QObject *context);
    // Where the panel hears of the app going away and coming back; null: nowhere. Set before
    // initState.
    void setLifecycleSource(LifecycleSource *source);

    // Joins a game: "join_game". A join (rejoin false) carries the name and the code typed into the
    // form's fields; a rejoin ("reconnect" set) the session's own name and code, else the fields'.
    // At most one per 2 s: a second call while a join is out is ignored. A rejoin of a game that was
    // asked for on the link's current channel less than 2 s ago (by any path) is not sent again.
    // Returns whether a frame went out.
    bool joinGame(bool rejoin);
    // Creates a game with the name in the name field: "create_game". The name is trimmed and cut to
    // 12 characters and must be 3 to 12 letters, digits or "_"; otherwise the player is told and
    // nothing is sent. A second call while a create is out (until the server answers, at most 10 s)
    // is ignored. Returns whether a frame went out.
    bool sendCreateGame();
    // After the server confirmed the game: the session's name and code, handed to the engine and
    // stored.
    QCoro::Task<> updateAliasAndGameCodeAsync(bool reconnect = false);
    // Clears the stored session, the table state and the game clock's saved times.
    QCoro::Task<> resetSharedPreferences();
    // Forgets the session in memory after leaving a game; nothing is restored later in this run.
    void resetAfterLeave();
    // The codes are empty and unconfirmed.
    void reset();
    // The server's request to start afresh ("recreate_app").
    QCoro::Task<> _handleRecreateApp();
    QCoro::Task<> _saveToSharedPreferences(const QString &playerName);
    QCoro::Task<> _loadFromSharedPreferences();
    QCoro::Task<> _ensureInitialPrefsLoaded();
    QCoro::Task<> _handleAppResume();
    // "set_with_cards" for the panel's game; nothing without a game code.
    void _sendWithCardsToServer(bool withCards);
    void didChangeAppLifecycleState(AppLifecycleState state) override;

    // The replies that end in a dialog.
    void usernameTaken(QObject *context);
    void gameExists();

    // The text of the game-code field and of the name field, shared by every start panel.
    static TextController &gameCodeController();
    static TextController &playerNameController();
    // Whether the stored session has been read in this run (or is not to be read). A test that
    // stands for a new run of the program sets it back to false.
    static bool initialPrefsLoaded();
    static void setInitialPrefsLoaded(bool loaded);

    // How long a join request holds back the next one.
    static constexpr int kRequestGuardMs = 2000;
    // How long a create request waits for the server's answer; until then no second one goes out.
    static constexpr int kCreateAnswerMs = 10'000;
    static constexpr int kNoAnswerSeconds = 4;
    static inline const QString kNoAnswerNotice = QStringLiteral("The game server did not answer. Please try again.");
    // The restore's wait for the link: 8 looks, 250 ms apart, then one more try 500 ms later.
    static constexpr int kRestorePollMs = 250;
    static constexpr int kRestorePolls = 8;
    static constexpr int kRestoreRetryMs = 500;
    // The resume's wait for the link: 10 looks, 250 ms apart.
    static constexpr int kResumePolls = 10;

    // Which form the start panel shows: "create", "join" or the empty text for none. Shared by
    // every start panel of the run.
    static inline QString _formMode;

    // The panel's own fields of the session.
    bool privatePageOpen = false;
    bool publicSignInOpen = false;
    bool pausedSinceResume = false;
    bool formOpen = false;
    // Set while a "create_game" is out and unanswered.
    bool createInProgress = false;
    // Where the replies' notices and dialogs go; the developer log when not set.
    std::shared_ptr<StartPanelPresenter> presenter;
    // The signed-in public account's username, none when nobody is signed in.
    std::function<std::optional<QString>()> signedInUsername;

    // The panel's current CreateGame.
    CreateGame &widget() const { return *m_panel; }
    std::shared_ptr<CreateGame> panel() const { return m_panel; }
    void updateWidget(std::shared_ptr<CreateGame> panel);

    // Mounted from construction until dispose().
    bool mounted() const { return m_mounted; }
    // Ends the state's life on screen: removes its handler from the link if it is still the
    // installed one, so that a newer panel's handler stays.
    void dispose();
    // Runs a change of the state's fields and tells the view to redraw.
    void setState(const std::function<void()> &change);

    // Installs the dispatcher as the link's game-table handler. The handler is made once per
    // state and the same object is installed on every later call; `context` (the view the
    // replies show their notices and dialogs on) is taken from the first call.
    void listenToServer(QObject *context);
    // Frames received and steps queued that have not run yet (the link's whole queue).
    qsizetype stepsPending() const { return socket.steps().pending(); }
    QObject *installationContext() const { return m_installationContext; }

    // The handler's body: one frame from the link.
    void handleFrame(const QString &frame);

    // "splitPots" of "showdown": a list of pot objects into SplitPots (a wrong element fails).
    static QList<SplitPot> convertListToSplitPotList(const Wire::Json &list);

    // Session fields of the panel (the dispatcher's share of them).
    QString gameCode;
    QString alias;
    QString playerName;
    bool gameCodeReceived = false;
    bool withCards = true;
    bool joinInProgress = false;
    WebSocketManager::Handler serverHandler;
    WebSocketManager &socket;
    PreferenceStore &store;

    // Hook points for the start panel's session logic (the replies to create and join, and the
    // table-wide announcements that end in a notice or a dialog). Each runs as the work of its
    // message after the dispatcher's own share; an unset hook is skipped. The hooks check
    // whether the panel is still mounted where their behaviour needs it.
    struct ReplyHooks
    {
        // "game_created" (the game clock's saved times are already cleared).
        std::function<void(const Incoming::GameCreated &)> onGameCreated;
        // "joined_game" (the engine is out of manager mode, the join guard is off and the game code
        // is stored).
        std::function<void(const Incoming::JoinedGame &)> onJoinedGame;
        // "game_code_not_found": wasRejoin is the link's lastJoinReconnect when the reply arrived,
        // duringGame whether a game was held on this device then.
        std::function<void(bool wasRejoin, bool duringGame)> onGameCodeNotFound;
        // "recreate_app": the server no longer holds this client's game (`_handleRecreateApp`).
        std::function<QCoro::Task<>()> onRecreateApp;
        // "username_taken", shown on the installation context.
        std::function<void(QObject *context)> onUsernameTaken;
        // "game_code_exists".
        std::function<void()> onGameCodeExists;
        // "client_game_reset", after the engine's resetFromServer.
        std::function<void(const Incoming::ClientGameReset &)> onClientGameReset;
        // "max_connections_reached".
        std::function<void()> onMaxConnectionsReached;
        // "rebuy_prompt" with the busted seat (0 when none).
        std::function<void(int seat)> onRebuyPrompt;
        // "error" whose "message" is "gamecode": the game no longer exists.
        std::function<void()> onGameGone;
    };
    ReplyHooks replies;

    // The receiver of "public_cam" frames (the table camera); it gets the decoded message at once.
    using CameraHandler = std::function<void(const Wire::Json &message)>;
    static void setPublicCameraHandler(CameraHandler handler);

    // The notice of a frame the link refused for its size.
    static inline const QString kFrameTooLargeNotice =
        QStringLiteral("The game server sent a message that was too large.");
    static constexpr int kFrameTooLargeSeconds = 4;

    // The game-start replay guard: a start that arrives within this time after a reconnect while
    // the game is paused is a replay and is ignored. Measured between the two frames' arrival on
    // the link: how long either waited behind other frames, or for a busy machine, does not count.
    static constexpr qint64 kReplayWindowMs = 2500;
    // Forgets the last reconnect (with the session).
    void clearReplayGuard();

signals:
    // The state's fields changed: the view redraws.
    void stateChanged();

private:
    void dispatch(Incoming::Type type, const Wire::Json &message);
    // Whether a frame is dropped before its branch: a frame of a game this device no longer holds,
    // or an answer that repeats one already taken.
    bool dropsAtOnce(Incoming::Type type, const QString &frame);
    // Notes a frame that went through its branch.
    void noteTaken(Incoming::Type type, const QString &frame);
    // A create or join request went out: the next answer is a new one.
    void noteRequestSent();
    // Whether a game is held on this device: its creation or join was confirmed.
    bool holdsGame() const { return m_gameConfirmed || gameCodeReceived; }
    // The link closed its channel for a frame over the size limit.
    void frameTooLarge();
    // A step of the frame's work (see SlicedSteps::push).
    void addFrameWork(Incoming::Type type, std::function<void()> step);
    // The frame's line in the developer log; `text` is the frame as received.
    void logFrame(const std::string &type, bool hasType, const Wire::Json &message, std::string_view text);
    // `arrival`: when the frame came on the link (WebSocketManager::frameArrival).
    void clientGameStart(qint64 arrival);
    void clientGamePause();
    void applyReconnect(const Incoming::Reconnect &message, qint64 arrival);
    // The replies (create_game_replies.cpp), installed as the hooks above.
    void installReplies();
    void gameCreated(const Incoming::GameCreated &reply);
    void joinedGame(const Incoming::JoinedGame &reply);
    void gameCodeNotFound(bool wasRejoin, bool duringGame);
    void clientGameReset(const Incoming::ClientGameReset &reply);
    void rebuyPrompt(int seatNr);
    StartPanelPresenter &shown();
    // The request guards: a guard is released by its own timer only while no newer request took it.
    void holdJoinGuard();
    void releaseJoinGuard();
    void holdCreateGuard();
    void releaseCreateGuard();
    // After a refusal or a request the link could not send: the name and code of a game the server
    // never confirmed are forgotten.
    void forgetUnconfirmedSession();
    // Clears the game-code field when it holds `code` (blanks aside).
    static void clearCodeFieldOf(const QString &code);

    // The repeat rule: only the same answer to one create or join request is dropped.
    RepeatedAnswers m_answers;
    // A creation or join was confirmed ("game_created", "joined_game") and the game has not ended
    // on this device since.
    bool m_gameConfirmed = false;
    // The server said the game this device held does not exist: frames of that game are not taken
    // until a new game is confirmed.
    bool m_heldGameGone = false;
    // A fresh start the server asked for ("recreate_app") is queued.
    bool m_freshStartQueued = false;
    // When the last "reconnect" came on this dispatcher's link (its arrival); none until one
    // comes, and again once the session ends.
    std::optional<qint64> m_lastReconnectAt;
    // The game whose player was told that the server sent a frame over the size limit.
    std::optional<QString> m_toldFrameTooLargeFor;

    LifecycleSource *m_lifecycle = nullptr;
    quint64 m_joinGuard = 0;
    quint64 m_createGuard = 0;

    std::shared_ptr<CreateGame> m_panel;
    Clock &m_clock;
    QPointer<QObject> m_installationContext;
    bool m_contextTaken = false;
    bool m_mounted = true;
};
