// Leaving a game: the server is told, the stored session is cleared, and the player ends up in the
// public lobby or the private home (public table) or on a fresh screen tree (private table). Every
// leave ends with automatic reconnection on and the link open, whatever failed on the way.

#include "engine/chips_table_state_backend.h"
#include "wire/outgoing.h"

#include <QPointer>

#include <exception>

namespace {

const QString kLeaveLog = QStringLiteral("[leaveGame] ");

QString describe(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

} // namespace

QCoro::Task<> ChipsTableStateBackend::leaveGameServer()
{
    leaveSeat(true);
    // The seat is still this device's: giving it up does not clear it.
    const ChipsTable &t = widget();
    sendFrame(Wire::dumpQ(Outgoing::leaveGame(t.seatNr, t.playerName, t.gameCode)));
    co_return;
}

QCoro::Task<> ChipsTableStateBackend::leaveGame(QString reason, QObject *context)
{
    (void)reason;
    (void)context;
    // The closing step needs only the link, which outlives every screen: it is taken now, because
    // the table screen may be gone (or asked to go) by the time the step runs.
    QPointer<GameLink> link(&this->link());
    const std::function<void(const QString &)> log = m_ports.debugLog;
    QPointer<QObject> alive(lifetime());
    std::exception_ptr failure;

    link->setManualReconnect(true);

    // A failed cash-out is handled inside the cash-out; anything else it throws is logged here.
    try {
        co_await m_publicFlow->cashOutIfPublic();
    } catch (...) {
        log(kLeaveLog + QStringLiteral("cash-out failed: ") + describe(std::current_exception()));
    }
    if (alive) {
        try {
            co_await leaveGameServer();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (alive && !failure) {
        try {
            if (appShell().startPanelMounted())
                co_await appShell().resetStartPanelSession();
            if (alive)
                co_await m_tablePersistence->resetSharedPrefs();
        } catch (...) {
            failure = std::current_exception();
        }
    }

    if (alive && !failure && isMounted()) {
        try {
            if (widget().publicMode) {
                if (!widget().publicResume && m_publicFlow->navigation().canGoBack())
                    m_publicFlow->navigation().goBack();
                else
                    m_publicFlow->_openPrivateGameHome();
            } else {
                ++m_panelLayout.panelGeneration;
                _resetLobbyAfterLeave();
                _reopenCreateGamePanel();
                link->closeConnection();
                // Once the restart is asked for, nothing of this screen is touched again: it goes
                // when the restart runs.
                if (!appShell().restartScreenTree()) {
                    link->establishConnection();
                    if (appShell().startPanelMounted())
                        appShell().listenToServer();
                }
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure)
        log(kLeaveLog + QStringLiteral("failed: ") + describe(failure));

    // Always: automatic reconnection on again, and the link open.
    if (link) {
        link->setManualReconnect(false);
        if (!link->isConnected())
            link->establishConnection();
    }
}

void ChipsTableStateBackend::leaveGame3()
{
    EngineConfirm question;
    question.title = QStringLiteral("Leaving Game");
    question.text = QStringLiteral("Are you sure you want to leave the game?");
    question.cancelLabel = QStringLiteral("Cancel");
    question.confirmLabel = QStringLiteral("Leave Game");
    question.confirmDestructive = true;
    // A tap outside keeps the question open; Escape answers "Cancel".
    question.dismissible = false;
    question.escapeCancels = true;
    QPointer<QObject> alive(lifetime());
    dialogs().showConfirmDialog(question, [this, alive](bool leave) {
        if (leave && alive)
            leaveGame(QStringLiteral("Left game"));
    });
}
