// The dispatcher of the start panel: every frame the link delivers for the table passes here.
#include "create_game_state.h"
#include "management/my_stopwatch.h"
#include "platform/clock.h"
#include "platform/guarded_store.h"
#include "platform/throttled_log.h"
#include "startup/game_shell.h"
#include "startup/storage_service.h"
#include "startup/uncaught_error.h"
#include "wire/frame_parser.h"
#include "wire/read.h"

#include <QDebug>
#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string_view>

using Incoming::Type;

namespace {

CreateGameState::CameraHandler &cameraHandler()
{
    static CreateGameState::CameraHandler handler;
    return handler;
}

bool startsWithMarkup(const QString &frame)
{
    for (const QChar c : frame) {
        if (c.isSpace())
            continue;
        return c == QLatin1Char('<');
    }
    return false;
}

// Whether `text` holds one of the lower-case `needles`, whatever the case of its letters; reads the
// text in place.
bool containsAnyFolded(std::string_view text, std::initializer_list<std::string_view> needles)
{
    const auto sameFolded = [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    };
    for (std::string_view needle : needles) {
        if (std::search(text.begin(), text.end(), needle.begin(), needle.end(), sameFolded) != text.end())
            return true;
    }
    return false;
}

std::string lowered(std::string text)
{
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

QString where(Type type)
{
    const std::string_view name = Incoming::nameOf(type);
    return QStringLiteral("\"%1\" handler").arg(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
}

// The replay guard belongs to one session: when the stored session ends, or a new game is created
// or joined afresh, a pause flag left from before must not hold back the new game's start.
void forgetStoredSession(CreateGameState &dispatcher, PreferenceStore &store)
{
    dispatcher.clearReplayGuard();
    GuardedStore::save([&] { clearSessionKeys(store); });
}

void forgetReplayGuard(CreateGameState &dispatcher, PreferenceStore &store)
{
    dispatcher.clearReplayGuard();
    GuardedStore::save([&] { clearReplayGuardKeys(store); });
}

bool beginsANewSession(Type type, const Wire::Json &message)
{
    if (type == Type::game_created)
        return true;
    return type == Type::joined_game && !Incoming::JoinedGame::fromJson(message).reconnect;
}

// A fresh start the server asked for has been made in this run, and no game was created or joined
// since: another request for one changes nothing.
bool &freshStartHeld()
{
    static bool held = false;
    return held;
}

// Whether a frame belongs to the game this device is in; the rest answer requests or speak of the
// link and the session as a whole.
bool belongsToAGame(Type type)
{
    switch (type) {
    case Type::game_created:
    case Type::joined_game:
    case Type::game_code_not_found:
    case Type::recreate_app:
    case Type::username_taken:
    case Type::game_code_exists:
    case Type::max_connections_reached:
    case Type::error:
        return false;
    default:
        return true;
    }
}

QString renderBorrowMap(const QMap<QString, double> &borrow)
{
    QString out = QStringLiteral("{");
    bool first = true;
    for (auto it = borrow.cbegin(); it != borrow.cend(); ++it) {
        if (!first)
            out += QStringLiteral(", ");
        first = false;
        out += it.key() + QStringLiteral(": ") + Wire::toQString(Wire::textForm(Wire::Json(it.value())));
    }
    return out + QStringLiteral("}");
}

} // namespace

void CreateGameState::setPublicCameraHandler(CameraHandler handler)
{
    cameraHandler() = std::move(handler);
}

void CreateGameState::clearReplayGuard()
{
    m_lastReconnectAt.reset();
}

void CreateGameState::addFrameWork(Type type, std::function<void()> step)
{
    // The frame's work: the link's queue runs it once this handler has returned, in the frame's own
    // turn and in the order it was added, and drops it if the panel's state is gone by then.
    socket.steps().push(
        [this, type, step = std::move(step)] {
            try {
                // The frame's work is one engine step, however many slots it calls: the step of its
                // slice, or one of its own.
                if (const std::shared_ptr<CreateGame> panel = m_panel; panel && !panel->stepOpen())
                    panel->runStep(step);
                else
                    step();
            } catch (const std::exception &e) {
                UncaughtError::report(where(type), e);
            } catch (...) {
                UncaughtError::report(where(type), QStringLiteral("unknown error"));
            }
        },
        this);
}

void CreateGameState::logFrame(const std::string &type, bool hasType, const Wire::Json &message, std::string_view text)
{
    if (!lcServerMessages().isDebugEnabled())
        return;
    // Camera signalling carries session descriptions, ICE credentials and addresses, and cards are
    // private: neither is written to the log.
    if (type == "public_cam" || type == "board_cards" || type == "hole_cards")
        return;
    // A frame is logged once, and only when the log would take the line: under a flood the frames
    // are not even rendered.
    if (!ThrottledLog::wouldTake(lcServerMessages().categoryName()))
        return;
    const QString prefix = QStringLiteral("Received message from server: ");
    const QString chipSyncPrefix = QStringLiteral("[CHIPSYNC] Received chipsync message from server: ");
    // Only what the log keeps of a line is rendered (a character is at least a byte), with room for
    // the note of the cut: a frame near the size limit costs the window no more than a short one.
    const QString note = QStringLiteral("\u2026 [cut: the frame had %1 bytes]").arg(text.size());
    const qsizetype room = ThrottledLog::kMaxLineChars - chipSyncPrefix.size() - note.size();
    std::string rendering;
    const bool whole = Wire::renderTo(rendering, message, static_cast<std::size_t>(room));
    // The words are looked for in the frame's own text, not in its rendering, which may be cut.
    const bool chipSync = hasType
                          && (lowered(type).find("sync") != std::string::npos
                              || containsAnyFolded(text, {"chipsync", "stacksync", "seatstacks", "chipsputinbyseat",
                                                          "chipsputindifference"}));
    qCDebug(lcServerMessages).noquote() << (chipSync ? chipSyncPrefix : prefix) + Wire::toQString(rendering)
                                               + (whole ? QString() : note);
}

void CreateGameState::handleFrame(const QString &frame)
{
    std::optional<Type> type;
    Wire::Json message;
    // Screening: anything that fails here drops the frame with the parse line.
    try {
        if (startsWithMarkup(frame)) {
            qCDebug(lcServerMessages).noquote()
                << QString::fromUtf8("Non\u2011JSON message received over WebSocket, ignoring.");
            return;
        }
        const QByteArray utf8 = frame.toUtf8();
        Wire::ParsedFrame parsed =
            Wire::parseFrame(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
        if (parsed.status == Wire::ParsedFrame::Status::refused) {
            // No message looks like this: the frame is dropped whole, and only its type and size
            // are written down.
            qCWarning(lcServerMessages).noquote()
                << QStringLiteral("Refused a frame from the server: type %1, %2 bytes (%3)")
                       .arg(parsed.type.empty() ? QStringLiteral("unknown") : Wire::toQString(parsed.type))
                       .arg(utf8.size())
                       .arg(Wire::toQString(parsed.error));
            return;
        }
        if (parsed.status == Wire::ParsedFrame::Status::invalid)
            throw std::runtime_error(parsed.error);
        message = std::move(parsed.value);
        if (!message.is_object()) {
            qCDebug(lcServerMessages).noquote() << QStringLiteral("Unexpected JSON structure from server, ignoring: ")
                                                       + Wire::toQString(Wire::render(message));
            return;
        }
        const std::optional<QString> typeText = Wire::Read::optionalText(message, "type");
        const std::string typeName = typeText ? Wire::toStd(*typeText) : std::string();
        logFrame(typeName, typeText.has_value(), message,
                 std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
        if (typeText)
            type = Incoming::typeFromName(typeName);
    } catch (const std::exception &e) {
        qCDebug(lcServerMessages).noquote() << QStringLiteral("Failed to parse WebSocket message as JSON: ")
                                                   + QString::fromUtf8(e.what()) + QStringLiteral("\n(no stack trace)");
        return;
    }
    if (!type)
        return; // no type, or a type the table does not handle
    if (dropsAtOnce(*type, frame))
        return;
    // The stored session ends here: its keys go first, before the reply's own steps run.
    if (*type == Type::game_code_not_found || *type == Type::recreate_app)
        addFrameWork(*type, [this] { forgetStoredSession(*this, store); });
    try {
        dispatch(*type, message);
        noteTaken(*type, frame);
        if (beginsANewSession(*type, message))
            addFrameWork(*type, [this] { forgetReplayGuard(*this, store); });
    } catch (const std::exception &e) {
        // A failed read: the frame is dropped and no step runs; the link carries on.
        UncaughtError::report(where(*type), e);
    }
}

bool CreateGameState::dropsAtOnce(Type type, const QString &frame)
{
    if (m_heldGameGone && belongsToAGame(type)) {
        qCDebug(lcServerMessages).noquote() << QStringLiteral("Ignoring %1: the game it belongs to has ended")
                                                   .arg(Wire::toQString(std::string(Incoming::nameOf(type))));
        return true;
    }
    if (type == Type::recreate_app)
        return m_freshStartQueued || (freshStartHeld() && !holdsGame() && gameCode.isEmpty());
    // One request, one answer: the same answer again changes nothing.
    return m_answers.repeats(type, frame, socket.frameChannel());
}

void CreateGameState::noteTaken(Type type, const QString &frame)
{
    m_answers.noteTaken(type, frame, socket.frameChannel());
    switch (type) {
    case Type::game_created:
    case Type::joined_game:
        m_gameConfirmed = true;
        m_heldGameGone = false;
        freshStartHeld() = false;
        break;
    case Type::recreate_app:
        m_freshStartQueued = true;
        break;
    default:
        break;
    }
}

void CreateGameState::noteRequestSent()
{
    freshStartHeld() = false;
    m_answers.noteRequest();
}

void CreateGameState::frameTooLarge()
{
    // The panel that listens on the link tells the player, once for each game, after the steps of
    // the frames that came before the refused one.
    if (!serverHandler || socket.gameTableHandler != serverHandler)
        return;
    socket.steps().push(
        [this] {
            const QString game = m_panel->gameCode.isEmpty() ? gameCode : m_panel->gameCode;
            if (m_toldFrameTooLargeFor == game)
                return;
            m_toldFrameTooLargeFor = game;
            shown().showNotice(m_installationContext, kFrameTooLargeSeconds, kFrameTooLargeNotice);
        },
        this);
}

void CreateGameState::dispatch(Type type, const Wire::Json &m)
{
    CreateGame *cg = m_panel.get();
    // Each step reads the panel that is current when it runs.
    auto panel = [this] { return m_panel.get(); };
    switch (type) {
    case Type::game_created: {
        GuardedStore::save([this] { MyStopwatch::clearPersistentState(store); });
        const auto r = Incoming::GameCreated::fromJson(m);
        addFrameWork(type, [this, r] {
            if (replies.onGameCreated)
                replies.onGameCreated(r);
        });
        break;
    }
    case Type::player_taken_seat: {
        const auto r = Incoming::PlayerTakenSeat::fromJson(m);
        addFrameWork(type, [panel, r] {
            if (r.seatNr != 0)
                panel()->listenSeatTaken(r.seatNr, r.playerName, r.buyinchips, r.username, r.bot);
        });
        break;
    }
    case Type::player_left_seat: {
        const auto r = Incoming::PlayerLeftSeat::fromJson(m);
        addFrameWork(type, [panel, r] {
            panel()->listenSeatLeft(r.newGameManager, r.newGameManagerInt, r.seatNr, r.playerName, r.alone, r.leave);
        });
        break;
    }
    case Type::client_game_start:
        addFrameWork(type, [this, arrival = socket.frameArrival()] { clientGameStart(arrival); });
        break;
    case Type::client_game_pause:
        addFrameWork(type, [this] { clientGamePause(); });
        break;
    case Type::game_code_not_found: {
        joinInProgress = false;
        const bool wasRejoin = socket.lastJoinReconnect;
        // The game this device held ends here: frames of it that follow are not taken.
        const bool duringGame = holdsGame();
        m_gameConfirmed = false;
        m_heldGameGone = duringGame;
        addFrameWork(type, [this, wasRejoin, duringGame] {
            if (replies.onGameCodeNotFound)
                replies.onGameCodeNotFound(wasRejoin, duringGame);
        });
        break;
    }
    case Type::recreate_app:
        addFrameWork(type, [this] {
            m_freshStartQueued = false;
            m_gameConfirmed = false;
            freshStartHeld() = true;
            if (!replies.onRecreateApp)
                return;
            // Started and followed: a failure of the reset is reported like any other.
            [](QCoro::Task<> task) -> QCoro::Task<> {
                try {
                    co_await task;
                } catch (const std::exception &e) {
                    UncaughtError::report(QStringLiteral("\"recreate_app\" handler"), e);
                }
            }(replies.onRecreateApp());
        });
        break;
    case Type::username_taken:
        addFrameWork(type, [this] {
            if (replies.onUsernameTaken)
                replies.onUsernameTaken(m_installationContext);
        });
        break;
    case Type::game_code_exists:
        addFrameWork(type, [this] {
            if (replies.onGameCodeExists)
                replies.onGameCodeExists();
        });
        break;
    case Type::late_reg_player:
        addFrameWork(type, [panel] { panel()->lateRegPlayer(); });
        break;
    case Type::client_game_reset: {
        const auto r = Incoming::ClientGameReset::fromJson(m);
        addFrameWork(type, [this, panel, r] {
            panel()->resetFromServer();
            if (replies.onClientGameReset)
                replies.onClientGameReset(r);
        });
        break;
    }
    case Type::max_connections_reached:
        addFrameWork(type, [this] {
            if (replies.onMaxConnectionsReached)
                replies.onMaxConnectionsReached();
        });
        break;
    case Type::waiting_for_rebuy:
        addFrameWork(type, [panel] { panel()->waitingForRebuy(); });
        break;
    case Type::rebuy_prompt: {
        const auto r = Incoming::RebuyPrompt::fromJson(m);
        addFrameWork(type, [this, r] {
            if (replies.onRebuyPrompt)
                replies.onRebuyPrompt(r.seatNr);
        });
        break;
    }
    case Type::game_reset_client:
        addFrameWork(type, [panel] { panel()->resetFromServer(); });
        break;
    case Type::joined_game: {
        // The whole reply is read before anything is applied: a malformed reply changes nothing.
        const auto r = Incoming::JoinedGame::fromJson(m);
        // A player who joins is not the game manager; one who rejoins keeps the role it had.
        if (!r.reconnect)
            cg->isGameManager(false);
        joinInProgress = false;
        gameCode = r.gameCode;
        cg->gameCode = r.gameCode;
        GameShell::noteJoinConfirmed(socket, r.gameCode);
        addFrameWork(type, [this, r] {
            if (replies.onJoinedGame)
                replies.onJoinedGame(r);
        });
        break;
    }
    case Type::configuration: {
        const auto r = Incoming::Configuration::fromJson(m);
        addFrameWork(type, [panel, r] {
            panel()->configureGameFromServer(static_cast<double>(r.startingChips), r.blindIncrease,
                                             r.blindIncreaseInterval, r.smallBlind, r.duration, r.cashGame,
                                             r.automatically, r.individualConfig, r.withCards);
        });
        break;
    }
    case Type::board_cards: {
        const auto r = Incoming::BoardCards::fromJson(m);
        addFrameWork(type, [panel, r] { panel()->updateBoardCards(r); });
        break;
    }
    case Type::hole_cards: {
        const auto r = Incoming::HoleCards::fromJson(m);
        addFrameWork(type, [panel, r] { panel()->updateHoleCards(r.seatNr, r.cards); });
        break;
    }
    case Type::showdown_cards: {
        const auto r = Incoming::ShowdownCards::fromJson(m);
        addFrameWork(type, [panel, r] { panel()->applyShowdownCards(r.hands); });
        break;
    }
    case Type::with_cards: {
        const auto r = Incoming::WithCards::fromJson(m);
        addFrameWork(type, [this, panel, r] {
            if (!m_mounted)
                return;
            setState([this, r] { withCards = r.withCards; });
            panel()->applyWithCardsMode(r.withCards);
        });
        break;
    }
    case Type::configure_player: {
        const auto r = Incoming::ConfigurePlayer::fromJson(m);
        qInfo().noquote() << renderBorrowMap(r.borrowList);
        addFrameWork(type, [panel, r] {
            panel()->configPlayer(r.seatNr, r.rebuyChips, r.buyinchips, std::trunc(r.buyinchips), r.borrowList,
                                  r.eliminated);
        });
        break;
    }
    case Type::players_turn: {
        const auto r = Incoming::PlayersTurn::fromJson(m);
        addFrameWork(type, [panel, r] {
            panel()->syncTurnStateFromServer(r.currentBet, r.pot);
            panel()->playersTurnFunc(r.seatNr, r.canOnlyCall);
            if (r.maps && !r.maps->stacks.isEmpty())
                panel()->stacksSyncFromServer(r.maps->stacks, r.maps->putIn);
        });
        break;
    }
    case Type::public_chips_added: {
        const auto r = Incoming::PublicChipsAdded::fromJson(m);
        if (!r.maps)
            break;
        addFrameWork(type, [panel, r] {
            if (!r.maps->stacks.isEmpty())
                panel()->stacksSyncFromServer(r.maps->stacks, r.maps->putIn);
        });
        break;
    }
    case Type::current_dealer: {
        const auto r = Incoming::CurrentDealer::fromJson(m);
        addFrameWork(type, [panel, r] { panel()->currentDealerAndBlinds(r.seatNr); });
        break;
    }
    case Type::call: {
        const auto r = Incoming::Call::fromJson(m);
        addFrameWork(type, [panel, r] {
            panel()->call(r);
            if (r.maps)
                panel()->stacksSyncFromServer(r.maps->stacks, r.maps->putIn);
        });
        qInfo().noquote() << r.allInText;
        break;
    }
    case Type::fold: {
        const auto r = Incoming::Fold::fromJson(m);
        addFrameWork(type, [panel, r] {
            if (r.seatNr > 0)
                panel()->fold(r.seatNr);
            if (r.timedOut)
                panel()->onTimeoutFoldFromServer(r.seatNr);
            else
                panel()->_resetTimeoutStrikeForSeat(r.seatNr);
        });
        break;
    }
    case Type::raise: {
        const auto r = Incoming::Raise::fromJson(m);
        addFrameWork(type, [panel, r] {
            panel()->raiseFromServer(r);
            if (r.maps)
                panel()->stacksSyncFromServer(r.maps->stacks, r.maps->putIn);
        });
        break;
    }
    case Type::chipsPutInDifference: {
        const auto r = Incoming::ChipsPutInDifference::fromJson(m);
        addFrameWork(type, [panel, r] { panel()->chipsPutInDifference(r.seatNr, r.amount); });
        break;
    }
    case Type::new_round: {
        const auto r = Incoming::NewRound::fromJson(m);
        addFrameWork(type, [panel, r] {
            panel()->newRound(r);
            if (r.maps)
                panel()->stacksSyncFromServer(r.maps->stacks, r.maps->putIn);
        });
        break;
    }
    case Type::winners: {
        const auto r = Incoming::Winners::fromJson(m);
        addFrameWork(type, [panel, r] { panel()->playerWins(r); });
        break;
    }
    case Type::showdown: {
        const auto r = Incoming::Showdown::fromJson(m);
        addFrameWork(type, [panel, r] { panel()->showdown(r); });
        break;
    }
    case Type::one_player_wins: {
        const auto r = Incoming::OnePlayerWins::fromJson(m);
        addFrameWork(type, [panel, r] {
            if (r.seatNr > 0)
                panel()->onePlayerWins(r.potSize, r.seatNr);
        });
        break;
    }
    case Type::selected_winners_splitpot: {
        const auto r = Incoming::SelectedWinnersSplitpot::fromJson(m);
        addFrameWork(type, [panel, r] { panel()->splitPotWinners(r); });
        break;
    }
    case Type::public_cam:
        // Handed on whole and at once; the camera ignores it unless it is bound to a table.
        if (cameraHandler())
            cameraHandler()(m);
        break;
    case Type::public_seat_released: {
        const auto r = Incoming::PublicSeatReleased::fromJson(m);
        addFrameWork(type, [panel, r] { panel()->_onPublicSeatReleased(r.seatNr, r.playerName, r.reason, r.stack); });
        break;
    }
    case Type::public_seat_changed: {
        const auto r = Incoming::PublicSeatChanged::fromJson(m);
        addFrameWork(type, [panel, r] {
            panel()->_onPublicSeatChanged(r.oldSeat, r.seatNr, r.playerName, r.stack, r.username);
        });
        break;
    }
    case Type::public_seat_action_error: {
        const auto r = Incoming::PublicSeatActionError::fromJson(m);
        addFrameWork(type, [panel, r] { panel()->_onPublicSeatActionError(r.message); });
        break;
    }
    case Type::remove_players: {
        const auto r = Incoming::RemovePlayers::fromJson(m);
        addFrameWork(type, [panel, r] { panel()->resetSeats(r.seatNrs, r.alone); });
        break;
    }
    case Type::one_player_error:
        addFrameWork(type, [panel] { panel()->onePlayerError(); });
        break;
    case Type::sitout: {
        const auto r = Incoming::Sitout::fromJson(m);
        addFrameWork(type, [panel, r] { panel()->sitoutFromServer(r.seatNr, r.alone); });
        break;
    }
    case Type::rejoin: {
        const auto r = Incoming::Rejoin::fromJson(m);
        addFrameWork(type, [panel, r] { panel()->rejoinFromServer(r.seatNr); });
        break;
    }
    case Type::new_gamemanager: {
        const auto r = Incoming::NewGamemanager::fromJson(m);
        addFrameWork(type, [panel, r] { panel()->newGamemanager(r.seatNr); });
        break;
    }
    case Type::new_small_blind: {
        const auto r = Incoming::NewSmallBlind::fromJson(m);
        addFrameWork(type, [panel, r] { panel()->newBlinds(r.smallBlind); });
        break;
    }
    case Type::reconnect: {
        auto r = Incoming::Reconnect::fromJson(m);
        if (!r.gameCode)
            r.gameCode = cg->gameCode;
        if (!r.playerName)
            r.playerName = playerName;
        addFrameWork(type, [this, r, arrival = socket.frameArrival()] { applyReconnect(r, arrival); });
        break;
    }
    case Type::error: {
        const auto r = Incoming::ErrorReport::fromJson(m);
        addFrameWork(type, [this, r] {
            if (r.gameGone && replies.onGameGone)
                replies.onGameGone();
        });
        break;
    }
    }
}

void CreateGameState::clientGameStart(qint64 arrival)
{
    const bool paused = GuardedStore::getBool(store, SessionKeys::gamePaused);
    // Only a reconnect on this link counts, measured from its arrival to the start's; a stamp that
    // lies after the start is stale and does not hold the start back.
    if (paused && m_lastReconnectAt) {
        const qint64 elapsed = arrival - *m_lastReconnectAt;
        if (elapsed >= 0 && elapsed < kReplayWindowMs) {
            qCDebug(lcServerMessages).noquote() << "Ignoring client_game_start (likely reconnect replay while paused)";
            return;
        }
    }
    // A flag that holds its value already is not written again.
    if (paused)
        GuardedStore::saveBool(store, SessionKeys::gamePaused, false);
    m_panel->stopwatchListenStart();
}

void CreateGameState::clientGamePause()
{
    if (!GuardedStore::getBool(store, SessionKeys::gamePaused))
        GuardedStore::saveBool(store, SessionKeys::gamePaused, true);
    m_panel->stopwatchListenPause();
}

void CreateGameState::applyReconnect(const Incoming::Reconnect &r, qint64 arrival)
{
    if (!m_mounted)
        return;
    m_lastReconnectAt = arrival;
    GuardedStore::saveInt(store, SessionKeys::lastReconnectMs, m_clock.epochMs());
    CreateGame &cg = *m_panel;
    if (r.withCards) {
        const bool mode = *r.withCards;
        setState([this, mode] { withCards = mode; });
        cg.applyWithCardsMode(mode);
    }
    const QString code = r.gameCode.value_or(QString());
    const QString name = r.playerName.value_or(QString());
    if (!code.isEmpty() && !name.isEmpty())
        cg.updateAliasAndGameCode(name, code, true);
    cg.reconnect(r.seatNr, r.manager, r.buyinchips, r.eliminated, r.isRunning, r.sittingOut);
}
