#pragma once

#include "platform/preference_store.h"
#include "startup/create_game.h"
#include "startup/web_socket_manager.h"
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

// The start panel's state. This part holds the panel's session fields that the dispatcher reads
// and writes, and the dispatcher itself: the game-table handler that screens each frame, reads
// its fields by the catalogue's rules, hands "public_cam" on at once and defers every other
// message's work to a queued step on the UI thread, so that table updates run in arrival order.
//
// The replies to creating and joining a game are the start panel's own session logic; the
// dispatcher does its own share of them and then calls the hooks in `replies`.
class CreateGameState : public QObject
{
    Q_OBJECT
public:
    // The link, the store and the clock outlive the state.
    CreateGameState(std::shared_ptr<CreateGame> panel, WebSocketManager &socket, PreferenceStore &store, Clock &clock,
                    QObject *parent = nullptr);
    ~CreateGameState() override;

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
    // table-wide announcements that end in a notice or a dialog). Each runs as the deferred step of
    // its message after the dispatcher's own share; an unset hook is skipped. The hooks check
    // whether the panel is still mounted where their behaviour needs it.
    struct ReplyHooks
    {
        // "game_created" (the game clock's saved times are already cleared).
        std::function<void(const Incoming::GameCreated &)> onGameCreated;
        // "joined_game" (the engine is out of manager mode, the join guard is off and the game code
        // is stored).
        std::function<void(const Incoming::JoinedGame &)> onJoinedGame;
        // "game_code_not_found": wasRejoin is the link's lastJoinReconnect when the reply arrived.
        std::function<void(bool wasRejoin)> onGameCodeNotFound;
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

    // The game-start replay guard: a start that arrives within this time after a reconnect while
    // the game is paused is a replay and is ignored. Measured on the monotonic clock of this run.
    static constexpr qint64 kReplayWindowMs = 2500;
    // Forgets the last reconnect (with the session).
    static void clearReplayGuard();

signals:
    // The state's fields changed: the view redraws.
    void stateChanged();

private:
    void dispatch(Incoming::Type type, const Wire::Json &message);
    void defer(Incoming::Type type, std::function<void()> step);
    void logFrame(const std::string &type, bool hasType, const Wire::Json &message);
    void clientGameStart();
    void clientGamePause();
    void applyReconnect(const Incoming::Reconnect &message);

    std::shared_ptr<CreateGame> m_panel;
    Clock &m_clock;
    QPointer<QObject> m_installationContext;
    bool m_contextTaken = false;
    bool m_mounted = true;
};
