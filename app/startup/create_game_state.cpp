/*
 * Sets up the start panel's state and keeps a panel even when none is given. It hooks the replies
 * and the link's refusal of oversized frames. listenToServer installs one handler per state and
 * turns each slice of the link's queue into one panel step. dispose and the destructor take the
 * handler and slice runner back off the link.
 */
#include "create_game_state.h"

#include "platform/clock.h"
#include "startup/uncaught_error.h"

#include <QMetaObject>

Q_LOGGING_CATEGORY(lcServerMessages, "felthaven.server")

CreateGameState::CreateGameState(std::shared_ptr<CreateGame> panel, WebSocketManager &socket, PreferenceStore &store,
                                 Clock &clock, QObject *parent)
    : QObject(parent)
    , socket(socket)
    , store(store)
    , m_panel(panel ? std::move(panel) : std::make_shared<CreateGame>(nullptr, false))
    , m_clock(clock)
{
    installReplies();
    QObject::connect(&socket, &WebSocketManager::oversizedFrameRefused, this, [this] { frameTooLarge(); });
}

CreateGameState::~CreateGameState()
{
    dispose();
    // This runs even after dispose, which returns early once unmounted; the handler is removed
    // only while it is still the installed one.
    if (serverHandler)
        socket.clearGameTableHandlerIf(serverHandler);
    socket.steps().clearSliceRunner(this);
}

void CreateGameState::updateWidget(std::shared_ptr<CreateGame> panel)
{
    // A null panel is ignored, so m_panel is never null.
    if (panel)
        m_panel = std::move(panel);
}

void CreateGameState::dispose()
{
    // A second dispose does nothing, so the observer is removed only once.
    if (!m_mounted)
        return;
    m_mounted = false;
    if (m_lifecycle)
        m_lifecycle->removeObserver(this);
    if (serverHandler)
        socket.clearGameTableHandlerIf(serverHandler);
    socket.steps().clearSliceRunner(this);
}

void CreateGameState::setState(const std::function<void()> &change)
{
    if (change)
        change();
    emit stateChanged();
}

void CreateGameState::listenToServer(QObject *context)
{
    // The code is confirmed again by the next reply (after the steps already queued).
    socket.steps().push([this] { setState([this] { gameCodeReceived = false; }); }, this);
    if (!serverHandler) {
        // A frame that arrives after this state is destroyed is dropped.
        QPointer<CreateGameState> self(this);
        serverHandler = WebSocketManager::makeHandler([self](const QString &frame) {
            if (self)
                self->handleFrame(frame);
        });
    }
    // Only the first call's context is kept, even when it is null.
    if (!m_contextTaken) {
        m_contextTaken = true;
        m_installationContext = context;
    }
    socket.gameTableHandler = serverHandler;
    // While this dispatcher listens, a slice of the link's queue is one engine step of its table:
    // what the slice changes is redrawn once, when it ends.
    socket.steps().setSliceRunner(this, [this](const std::function<void()> &slice) {
        // The copy keeps the panel alive for the whole slice, even if updateWidget replaces it
        // meanwhile.
        if (const std::shared_ptr<CreateGame> panel = m_panel)
            panel->runStep(slice);
        else
            slice();
    });
}

QList<SplitPot> CreateGameState::convertListToSplitPotList(const Wire::Json &list)
{
    return Incoming::splitPotList(list, "splitPots");
}
