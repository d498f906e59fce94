// The start panel's private-game session: creating and joining a game, storing the session once the
// server confirmed it, restoring it at the next start and rejoining, rejoining after the app comes
// back, and clearing it after a leave or when the server asks for a fresh start.

#include "management/my_stopwatch.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "startup/create_game_state.h"
#include "startup/game_shell.h"
#include "startup/storage_service.h"
#include "wire/outgoing.h"
#include "wire/wire_json.h"

#include <QDateTime>
#include <QDebug>
#include <QMetaObject>
#include <QPointer>

namespace {

// The stored session is read once per run, by the first panel that starts.
bool &initialLoaded()
{
    static bool loaded = false;
    return loaded;
}

// The reading in progress, settled when it ends; panels that start meanwhile wait for it.
QPointer<SignalWaiter> &initialLoad()
{
    static QPointer<SignalWaiter> reading;
    return reading;
}

constexpr int kMaxNameLength = 12;
constexpr int kMinNameLength = 3;
// A panel that starts while the first one reads waits at most this long for it.
constexpr int kReadingWaitMs = 10'000;

const QString kBadNameNotice = QStringLiteral("Please choose a username of 3 to 12 letters, digits or _.");

bool isPublicGameCode(const QString &code)
{
    return code.trimmed().toUpper().startsWith(QLatin1String("PUB"));
}

// The first `max` characters (code points) of a name; a character is never cut in two.
QString cutName(const QString &name, int max)
{
    const QList<uint> points = name.toUcs4();
    if (points.size() <= max)
        return name;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), max);
}

// 3 to 12 letters, digits or "_".
bool isValidUsername(const QString &name)
{
    const QList<uint> points = name.toUcs4();
    if (points.size() < kMinNameLength || points.size() > kMaxNameLength)
        return false;
    for (const uint c : points) {
        if (!(QChar::isLetter(char32_t(c)) || QChar::isDigit(char32_t(c)) || c == U'_'))
            return false;
    }
    return true;
}

QString flagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

TextController &CreateGameState::gameCodeController()
{
    static auto *controller = new TextController;
    return *controller;
}

TextController &CreateGameState::playerNameController()
{
    static auto *controller = new TextController;
    return *controller;
}

bool CreateGameState::initialPrefsLoaded()
{
    return initialLoaded();
}

void CreateGameState::setInitialPrefsLoaded(bool loaded)
{
    initialLoaded() = loaded;
    if (!loaded)
        initialLoad() = nullptr;
}

void CreateGameState::setLifecycleSource(LifecycleSource *source)
{
    m_lifecycle = source;
}

void CreateGameState::initState(QObject *context)
{
    // A private panel never offers a public table's code.
    if (!m_panel->publicMode && isPublicGameCode(gameCodeController().value()))
        gameCodeController().set(QString());
    if (m_lifecycle)
        m_lifecycle->addObserver(this);
    listenToServer(context);
    QPointer<CreateGameState> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->_ensureInitialPrefsLoaded();
        },
        Qt::QueuedConnection);
    qDebug().noquote() << "initState called at " + QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
    qDebug().noquote() << "start panel:" << objectName();
    qDebug().noquote() << "start panel state:" << static_cast<const void *>(this);
}

// ---- restoring the stored session ----

QCoro::Task<> CreateGameState::_ensureInitialPrefsLoaded()
{
    if (initialLoaded())
        co_return;
    if (QPointer<SignalWaiter> reading = initialLoad()) {
        Clock &clock = m_clock;
        co_await Async::waitForSignal(reading.data(), &SignalWaiter::settled, kReadingWaitMs, clock);
        co_return;
    }
    co_await _loadFromSharedPreferences();
}

QCoro::Task<> CreateGameState::_loadFromSharedPreferences()
{
    if (initialLoaded())
        co_return;
    if (m_panel->publicMode) {
        initialLoaded() = true;
        co_return;
    }
    auto *reading = new SignalWaiter;
    initialLoad() = reading;
    qDebug().noquote() << QStringLiteral("🔁 Loading saved variables...");

    // The link and the clock outlive this state; the state itself may go while the link is awaited.
    QPointer<CreateGameState> self(this);
    WebSocketManager &link = socket;
    Clock &clock = m_clock;
    std::shared_ptr<CreateGame> panel = m_panel;
    try {
        const QString code = store.getFromStorage(SessionKeys::gameCode).value_or(QString());
        const QString storedAlias = store.getFromStorage(SessionKeys::alias).value_or(QString());
        const bool received = store.getBoolFromStorage(SessionKeys::gameCodeReceived);
        const QString name = store.getFromStorage(SessionKeys::playerName).value_or(QString());
        const bool manager = store.getBoolFromStorage(SessionKeys::gameManager);
        const bool publicMode = store.getBoolFromStorage(SessionKeys::publicMode);

        // A stored public seat is resumed by the session gate, not here.
        if (!publicMode && !isPublicGameCode(code)) {
            setState([&] {
                gameCode = code;
                panel->gameCode = code;
                alias = storedAlias;
                gameCodeReceived = received;
                playerName = name;
                panel->gameManager = manager;
            });
            panel->isGameManager(manager);
            if (panel->ownerAlive() && panel->loadData) {
                const auto load = panel->loadData.function();
                co_await load(code, storedAlias);
            }
            // The game code opens the game to anyone who has it: it stays out of the log.
            qDebug().noquote() << "Restored game session: code=" + QString(code.isEmpty() ? "" : "(stored)")
                                      + ", player=" + name;

            if (!code.isEmpty() && !name.isEmpty() && self && self->mounted()) {
                for (int i = 0; i < kRestorePolls && !link.isConnected(); ++i) {
                    co_await Async::sleepMs(kRestorePollMs, clock);
                    if (!self)
                        break;
                }
                if (self && self->mounted() && link.isConnected()) {
                    self->joinGame(true);
                } else if (self) {
                    qDebug().noquote() << QStringLiteral("⚠️ WebSocket not connected, retrying joinGame later...");
                    co_await Async::sleepMs(kRestoreRetryMs, clock);
                    if (self && self->mounted() && link.isConnected())
                        self->joinGame(true);
                }
            }
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("❌ Error loading from storage: ") + QString::fromUtf8(e.what());
    }
    initialLoaded() = true;
    if (initialLoad() == reading)
        initialLoad() = nullptr;
    reading->settle(true);
    reading->deleteLater();
}

// ---- creating and joining ----

bool CreateGameState::joinGame(bool rejoin)
{
    if (joinInProgress) {
        qDebug().noquote() << "⚠️ joinGame already in progress, ignoring duplicate call";
        return false;
    }
    QString name;
    QString code;
    if (rejoin) {
        // A rejoin names the session's own game and player.
        name = playerName.trimmed();
        if (name.isEmpty())
            name = playerNameController().value().trimmed();
        code = m_panel->gameCode.trimmed();
        if (code.isEmpty())
            code = gameCode.trimmed();
        if (code.isEmpty())
            code = gameCodeController().value().trimmed();
    } else {
        // A join the player asks for carries what the form holds, whatever an earlier try left.
        name = playerNameController().value().trimmed();
        code = gameCodeController().value().trimmed();
    }
    m_panel->gameCode = code;
    gameCode = code;
    if (!name.isEmpty())
        playerName = name;
    if (code.isEmpty() || name.isEmpty()) {
        qDebug().noquote() << "joinGame skipped: empty code/name (rejoin=" + flagText(rejoin) + ")";
        return false;
    }
    // Another path (the app's resume, a new channel) may have asked to rejoin this game already.
    if (rejoin && GameShell::rejoinSentRecently(socket, m_clock, code, name)) {
        qDebug().noquote() << "joinGame skipped: this game was rejoined on this connection a moment ago";
        return false;
    }
    holdJoinGuard();
    socket.lastJoinReconnect = rejoin;
    std::optional<Wire::Text> username;
    if (signedInUsername) {
        if (const std::optional<QString> signedIn = signedInUsername())
            username = Wire::Text(*signedIn);
    }
    if (!socket.sendData(Wire::dumpQ(Outgoing::joinGame(code, name, rejoin, username)))) {
        // Nothing went out, so nothing is in flight: the next try need not wait, and nothing of it
        // stays behind.
        releaseJoinGuard();
        forgetUnconfirmedSession();
        return false;
    }
    if (rejoin)
        GameShell::noteRejoinSent(socket, m_clock, code, name);
    noteRequestSent();
    return true;
}

bool CreateGameState::sendCreateGame()
{
    if (createInProgress) {
        qDebug().noquote() << "⚠️ createGame already in progress, ignoring duplicate call";
        return false;
    }
    const QString name = cutName(playerNameController().value().trimmed(), kMaxNameLength);
    if (!isValidUsername(name)) {
        shown().showNotice(m_installationContext, 3, kBadNameNotice);
        return false;
    }
    playerName = name;
    holdCreateGuard();
    if (!socket.sendData(Wire::dumpQ(Outgoing::createGame(name, withCards)))) {
        releaseCreateGuard();
        forgetUnconfirmedSession();
        return false;
    }
    noteRequestSent();
    return true;
}

void CreateGameState::forgetUnconfirmedSession()
{
    // A confirmed game keeps its session; a refused or unsent request leaves nothing that a later
    // join or rejoin would send in place of what the player types.
    if (gameCodeReceived)
        return;
    playerName.clear();
    gameCode.clear();
    m_panel->gameCode.clear();
}

void CreateGameState::holdJoinGuard()
{
    joinInProgress = true;
    const quint64 token = ++m_joinGuard;
    // The answer may wait behind other frames: only the time in which none waits counts.
    socket.quietClock().singleShot(kRequestGuardMs, this, [this, token] {
        if (m_joinGuard == token)
            joinInProgress = false;
    });
}

void CreateGameState::releaseJoinGuard()
{
    joinInProgress = false;
    ++m_joinGuard;
}

void CreateGameState::holdCreateGuard()
{
    const quint64 token = ++m_createGuard;
    setState([this] { createInProgress = true; });
    // Without an answer in time the request counts as lost: the player is told and may try again.
    // An answer that came and waits behind other frames is not missing: only the time in which
    // no frame waits counts.
    socket.quietClock().singleShot(kCreateAnswerMs, this, [this, token] {
        if (m_createGuard != token || !createInProgress)
            return;
        setState([this] { createInProgress = false; });
        shown().showNotice(m_installationContext, kNoAnswerSeconds, kNoAnswerNotice);
    });
}

void CreateGameState::releaseCreateGuard()
{
    ++m_createGuard;
    if (createInProgress)
        setState([this] { createInProgress = false; });
}

void CreateGameState::_sendWithCardsToServer(bool cards)
{
    if (m_panel->gameCode.isEmpty())
        return;
    socket.sendData(Wire::dumpQ(Outgoing::setWithCards(m_panel->gameCode, playerName, cards)));
}

// ---- storing the confirmed session ----

QCoro::Task<> CreateGameState::updateAliasAndGameCodeAsync(bool reconnect)
{
    const QString name = playerName.isEmpty() ? playerNameController().value() : playerName;
    QString code = m_panel->gameCode;
    if (code.isEmpty())
        code = gameCode;
    if (code.isEmpty())
        code = gameCodeController().value();
    setState([&] {
        playerName = name;
        alias = name;
        m_panel->gameCode = code;
        gameCode = code;
        gameCodeReceived = true;
    });
    m_panel->updateAliasAndGameCode(name, code, reconnect);
    if (!code.isEmpty())
        co_await _saveToSharedPreferences(name);
}

QCoro::Task<> CreateGameState::_saveToSharedPreferences(const QString &name)
{
    if (gameCode.trimmed().isEmpty() || name.trimmed().isEmpty())
        co_return;
    try {
        store.saveToStorage(SessionKeys::gameCode, gameCode);
        store.saveToStorage(SessionKeys::alias, alias);
        store.saveBoolToStorage(SessionKeys::gameCodeReceived, gameCodeReceived);
        store.saveToStorage(SessionKeys::playerName, name);
        store.saveBoolToStorage(SessionKeys::gameManager, m_panel->gameManager);
        store.saveBoolToStorage(SessionKeys::publicMode, m_panel->publicMode);
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("Error saving to storage: ") + QString::fromUtf8(e.what());
    }
    // The table state goes last, so that the stored manager role is the table's live one (the server
    // moves the role without the panel hearing of it).
    m_panel->saveData();
    co_return;
}

// ---- clearing it ----

QCoro::Task<> CreateGameState::resetSharedPreferences()
{
    m_panel->resetSharedPrefs();
    clearReplayGuard();
    try {
        clearSessionKeys(store);
        MyStopwatch::clearPersistentState(store);
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("Error resetting storage: ") + QString::fromUtf8(e.what());
    }
    co_return;
}

void CreateGameState::resetAfterLeave()
{
    initialLoaded() = true;
    initialLoad() = nullptr;
    releaseJoinGuard();
    releaseCreateGuard();
    gameCode.clear();
    alias.clear();
    playerName.clear();
    gameCodeReceived = false;
    m_gameConfirmed = false;
    privatePageOpen = false;
    publicSignInOpen = false;
    playerNameController().set(QString());
    gameCodeController().set(QString());
    if (mounted())
        setState([this] { m_panel->gameCode.clear(); });
}

void CreateGameState::reset()
{
    setState([this] {
        gameCode.clear();
        m_panel->gameCode.clear();
        gameCodeReceived = false;
    });
}

QCoro::Task<> CreateGameState::_handleRecreateApp()
{
    co_await resetSharedPreferences();
    resetAfterLeave();
    m_panel->isGameManager(true);
    if (!mounted()) {
        gameCode.clear();
        m_panel->gameCode.clear();
        co_return;
    }
    setState([this] {
        gameCode.clear();
        m_panel->gameCode.clear();
        m_panel->resetFromServer();
        reset();
    });
    m_panel->resetLobbyAfterLeave();
    shown().showNotice(m_installationContext, 5,
                       QStringLiteral("Your previous game is no longer active. Please create or join a new game."));
    shown().openStartScreen(m_installationContext);
}

// ---- the app going away and coming back ----

void CreateGameState::didChangeAppLifecycleState(AppLifecycleState state)
{
    switch (state) {
    case AppLifecycleState::inactive:
    case AppLifecycleState::paused:
        pausedSinceResume = true;
        break;
    case AppLifecycleState::resumed:
        if (pausedSinceResume) {
            pausedSinceResume = false;
            _handleAppResume();
        }
        break;
    case AppLifecycleState::hidden:
    case AppLifecycleState::detached:
        break;
    }
}

QCoro::Task<> CreateGameState::_handleAppResume()
{
    QPointer<CreateGameState> self(this);
    WebSocketManager &link = socket;
    Clock &clock = m_clock;
    link.setManualReconnect(false);
    qDebug().noquote() << QStringLiteral("App resumed → refreshing WebSocket");
    link.onAppResumed();
    for (int i = 0; i < kResumePolls; ++i) {
        if (link.isConnected()) {
            qDebug().noquote() << "WebSocket reconnected on resume";
            break;
        }
        co_await Async::sleepMs(kRestorePollMs, clock);
        if (!self)
            co_return;
    }
    if (self->mounted() && link.isConnected() && !self->gameCode.isEmpty() && !self->playerName.isEmpty()
        && !self->m_panel->gameCode.isEmpty()) {
        qDebug().noquote() << "Rejoining game after reconnect";
        self->joinGame(true);
    }
}
