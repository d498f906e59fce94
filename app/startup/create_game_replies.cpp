// The server's replies that the start panel handles itself: the answers to creating and joining a
// game, and the table-wide announcements that end in a notice or a dialog. Each runs as the work
// of its message, after the dispatcher's own share.

#include "startup/create_game_state.h"

#include <QDebug>
#include <QMetaObject>
#include <QPointer>

namespace {

const QString kNoGameCodeNotice =
    QStringLiteral("The server did not give the new game a code. Please try to create the game again.");

} // namespace

StartPanelPresenter &CreateGameState::shown()
{
    static StartPanelPresenter developerLog;
    return presenter ? *presenter : developerLog;
}

void CreateGameState::installReplies()
{
    replies.onGameCreated = [this](const Incoming::GameCreated &reply) { gameCreated(reply); };
    replies.onJoinedGame = [this](const Incoming::JoinedGame &reply) { joinedGame(reply); };
    replies.onGameCodeNotFound = [this](bool wasRejoin, bool duringGame) { gameCodeNotFound(wasRejoin, duringGame); };
    replies.onRecreateApp = [this] { return _handleRecreateApp(); };
    replies.onUsernameTaken = [this](QObject *context) { usernameTaken(context); };
    replies.onGameCodeExists = [this] { gameExists(); };
    replies.onClientGameReset = [this](const Incoming::ClientGameReset &reply) { clientGameReset(reply); };
    replies.onMaxConnectionsReached = [this] {
        releaseCreateGuard();
        shown().showNotice(m_installationContext, 3, QStringLiteral("max_connections_reached"));
    };
    replies.onRebuyPrompt = [this](int seatNr) { rebuyPrompt(seatNr); };
    replies.onGameGone = [this] {
        shown().showNotice(
            m_installationContext, 4,
            QStringLiteral("This game session does no longer exist, please leave and create a new game."));
    };
}

void CreateGameState::gameCreated(const Incoming::GameCreated &reply)
{
    releaseCreateGuard();
    if (!mounted())
        return;
    // Without a code there is no game to sit at or to share: the panel stays open for another try.
    if (reply.gameCode.trimmed().isEmpty()) {
        shown().showNotice(m_installationContext, 4, kNoGameCodeNotice);
        return;
    }
    setState([&] {
        m_panel->gameCode = reply.gameCode;
        gameCode = reply.gameCode;
        gameCodeReceived = true;
        m_panel->gameManager = true;
    });
    m_panel->isGameManager(true);
    updateAliasAndGameCodeAsync(false);
    m_panel->closeCreateGameWithSlide();
    _sendWithCardsToServer(withCards);

    QPointer<CreateGameState> self(this);
    shown().showNoticeWithAction(
        m_installationContext, 25,
        QStringLiteral("Your game is ready. Share this code with your friends: ") + m_panel->gameCode
            + QStringLiteral(". Take a seat and start your game when you're ready. Do you want to configure the game "
                             "right away or use default settings?"),
        QStringLiteral("Game settings"),
        QStringLiteral("Tap Game settings to configure now, or dismiss to keep defaults."), [self] {
            if (self)
                self->m_panel->configureGameOnCreate(self->m_panel->gameCode);
        });
}

void CreateGameState::joinedGame(const Incoming::JoinedGame &reply)
{
    if (reply.withCards) {
        const bool cards = *reply.withCards;
        setState([&] { withCards = cards; });
        m_panel->applyWithCardsMode(cards);
    }
    if (reply.reconnect) {
        updateAliasAndGameCodeAsync(true);
        _saveToSharedPreferences(reply.playerName);
    } else {
        updateAliasAndGameCodeAsync(false);
    }
    shown().showNotice(m_installationContext, 2, QStringLiteral("Welcome to the game, good luck!"));
    QPointer<CreateGameState> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->mounted())
                self->m_panel->closeCreateGameWithSlide();
        },
        Qt::QueuedConnection);
}

void CreateGameState::gameCodeNotFound(bool wasRejoin, bool duringGame)
{
    resetSharedPreferences();
    // Of all refusals only this one takes the typed code away: it names no game.
    clearCodeFieldOf(gameCode.isEmpty() ? m_panel->gameCode : gameCode);
    if (!mounted())
        return;
    setState([this] {
        gameCode.clear();
        m_panel->gameCode.clear();
        // The name went with the game the server does not know: the next join takes the form's.
        playerName.clear();
        m_panel->resetFromServer();
        reset();
    });
    if (wasRejoin) {
        // The stored game is gone: the player simply starts afresh.
        qDebug().noquote() << "game_code_not_found after reconnect; cleared stored session (no alert).";
        m_panel->resetLobbyAfterLeave();
        return;
    }
    // The game this device was in is gone: it ends here as after leaving it, with the table emptied
    // and the start panel back.
    if (duringGame)
        m_panel->resetLobbyAfterLeave();
    shown().showNotice(m_installationContext, 3, QStringLiteral("Game code not found."));
    m_panel->gameCodeNotFound();
}

void CreateGameState::clearCodeFieldOf(const QString &code)
{
    const QString typed = gameCodeController().value().trimmed();
    if (!typed.isEmpty() && typed == code.trimmed())
        gameCodeController().set(QString());
}

void CreateGameState::usernameTaken(QObject *context)
{
    // The request is answered: the player's next try with another name goes out at once.
    releaseCreateGuard();
    releaseJoinGuard();
    forgetUnconfirmedSession();
    StartPanelPresenter::Dialog dialog;
    dialog.title = QStringLiteral("Username taken");
    dialog.text = QStringLiteral("This username has already been taken in this game session, please choose another.");
    dialog.buttons = {{QStringLiteral("Close"), 0, false, true}};
    dialog.dismissible = true;
    shown().showDialog(context, dialog, {});
}

void CreateGameState::gameExists()
{
    releaseCreateGuard();
    forgetUnconfirmedSession();
    StartPanelPresenter::Dialog dialog;
    dialog.title = QStringLiteral("Game code exists");
    dialog.text = QStringLiteral("Please try again.");
    dialog.buttons = {{QStringLiteral("Close"), 0, false, true}};
    dialog.dismissible = true;
    shown().showDialog(m_installationContext, dialog, {});
}

void CreateGameState::clientGameReset(const Incoming::ClientGameReset &reply)
{
    const QString by = reply.resetBy.trimmed();
    // This device did the reset.
    if (!by.isEmpty() && (by == alias || by == playerName))
        return;
    shown().showNotice(m_installationContext, 3,
                       by.isEmpty() ? QStringLiteral("Game was reset") : QStringLiteral("Game was reset by ") + by);
}

void CreateGameState::rebuyPrompt(int seatNr)
{
    if (!mounted())
        return;
    StartPanelPresenter::Dialog dialog;
    dialog.title = QStringLiteral("You've been eliminated");
    dialog.text = seatNr < 1 ? QStringLiteral("You're out of chips. Rebuy and continue playing?")
                             : QStringLiteral("Seat %1 is out of chips. Rebuy and continue playing?").arg(seatNr);
    constexpr int kYes = 1;
    dialog.buttons = {{QStringLiteral("No"), 0, true, false}, {QStringLiteral("Yes"), kYes, false, true}};
    dialog.dismissible = false;
    QPointer<CreateGameState> self(this);
    // "Yes" leads to the rebuy: the busted seat's player settings, where the rebuy is entered.
    shown().showDialog(m_installationContext, dialog, [self, seatNr](int answer) {
        if (self && answer == kYes)
            self->m_panel->openRebuySettings(seatNr);
    });
}
