// The game manager's administration and the table's own panels: losing the role to another
// device, the offer of the role for manager-only actions, removing players, spectating, the own
// player settings, the start panel and menu card, the loading overlay and the unknown game code.

#include "engine/chips_table_state_backend.h"
#include "platform/clock.h"
#include "wire/outgoing.h"
#include "wire/wire_json.h"

#include <QPointer>

// Handles the game manager role and the table's panels around it. Manager-only actions go through
// offerManagerRole, which asks the user, takes the role and only then carries on with the action.
// Both removePlayers and the refused hook that managerTable hands to the dialogs use it. Confirm
// dialogs keep a QPointer to lifetime(), so an answer that arrives after that object is destroyed
// does nothing. Closing and reopening the panels share m_panelLayout.panelGeneration: each change
// raises it and each delayed step compares its captured value, so only the latest change
// completes.
void ChipsTableStateBackend::newGamemanager(int seatNr)
{
    (void)seatNr;
    // On a device that does not hold the role this is only news. The flags change only on the
    // device that loses the role.
    if (!m_ownSeat.gameManager) {
        notices().showSnackBar(2, QStringLiteral("New game manager has been appointed."));
        return;
    }
    // Both clocks lose the flag: the one the table shows would otherwise go on raising the blinds
    // and starting the game as if this device still managed it.
    setState([this] {
        m_ownSeat.gameManager = false;
        stopwatch().setGameManager(false);
        currentClock().setGameManager(false);
    });
    notices().showSnackBar(
        4, QStringLiteral(
               "Someone else really wanted to be the game manager, don't worry you're probably a better player."));
}

// goOn runs only if three things hold: the user confirms, the lifetime object still exists, and
// takeOwnershipGamemanager reports success. Cancelling or dismissing the dialog drops goOn without
// running it.
void ChipsTableStateBackend::offerManagerRole(const QString &reason, std::function<void()> goOn)
{
    EngineConfirm offer;
    offer.title = QStringLiteral("Game Manager");
    offer.text = reason + QStringLiteral("\n\nWould you like to become the game manager?");
    offer.cancelLabel = QStringLiteral("Cancel");
    offer.confirmLabel = QStringLiteral("Become Game Manager");
    offer.dismissible = true;
    offer.icon = EngineConfirm::Icon::ManagerShield;
    // The QPointer becomes null when the lifetime object is destroyed. The callback checks it
    // first, so a dialog answered after teardown does not touch this.
    QPointer<QObject> alive(lifetime());
    dialogs().showConfirmDialog(offer, [this, alive, goOn = std::move(goOn)](bool confirmed) {
        if (!confirmed || !alive)
            return;
        // Without the role the manager-only action does not go on.
        if (takeOwnershipGamemanager() && goOn)
            goOn();
    });
}

// A manager goes straight to the dialog. Anyone else gets the offer and, after taking the role,
// reaches the same dialog through the goOn callback.
void ChipsTableStateBackend::removePlayers()
{
    if (m_ownSeat.gameManager) {
        _openRemovePlayerDialog();
        return;
    }
    offerManagerRole(QStringLiteral("Only the game manager can remove players."),
                     [this] { _openRemovePlayerDialog(); });
}

void ChipsTableStateBackend::_openRemovePlayerDialog()
{
    const QList<Seats *> players = getPlayersInGameObjects();
    // The list leaves out the device's own seat. With only this device seated, the dialog never
    // opens.
    if (players.isEmpty()) {
        notices().showSnackBar(2, QStringLiteral("There are no other players in-game yet."));
        return;
    }
    dialogs().showSelectRemovePlayer(players, widget().gameCode);
}

// The hooks read the backend's state each time they are called rather than copying it now, so the
// dialogs always see the current seats and role. They capture this. refused sends a refusal
// through offerManagerRole, so the refused action can be retried once the role is taken.
EngineDialogs::ManagerTable ChipsTableStateBackend::managerTable()
{
    EngineDialogs::ManagerTable table;
    table.otherPlayers = [this] {
        QList<const Seats *> players;
        for (const Seats *s : getPlayersInGameObjects())
            players.append(s);
        return players;
    };
    table.playerAt = [this](int seatNr) {
        const Seats *s = seat(seatNr);
        // An empty name stands for an unknown seat number or an empty seat.
        return s && s->occupied ? s->playerName : QString();
    };
    table.managing = [this] { return m_ownSeat.gameManager; };
    table.refused = [this](const QString &reason, std::function<void()> again) {
        offerManagerRole(reason, std::move(again));
    };
    return table;
}

// Collects every occupied seat except the device's own, in the order that getNotifierSeatList
// returns them.
QList<Seats *> ChipsTableStateBackend::getPlayersInGameObjects()
{
    QList<Seats *> players;
    for (Seats *s : getNotifierSeatList()) {
        if (s->occupied && !s->isMine)
            players.append(s);
    }
    return players;
}

// Sends all the given seats in one removal frame, together with the game code and the seat whose
// turn it is. Returns whether sendFrame accepted the frame. spectate also uses it, with the own
// seat.
bool ChipsTableStateBackend::remove_player_server(const QList<int> &seatNrs)
{
    const ChipsTable &t = widget();
    return sendFrame(Wire::dumpQ(Outgoing::GameActionMessage::removePlayers(t.gameCode, seatNrs, t.currentTurnseatNr)));
}

void ChipsTableStateBackend::spectate()
{
    ChipsTable &t = widget();
    if (t.publicMode)
        return;
    // Seat number 0 counts the same as having no seat.
    if (!t.hasSeat || t.seatNr == 0) {
        notices().showSnackBar(3, QStringLiteral("You are already spectating."));
        return;
    }
    EngineConfirm question;
    question.title = QStringLiteral("Spectate Game");
    question.text = QStringLiteral("If you spectate, your seat will be removed.");
    question.cancelLabel = QStringLiteral("Cancel");
    question.confirmLabel = QStringLiteral("Spectate");
    question.dismissible = false;
    QPointer<QObject> alive(lifetime());
    dialogs().showConfirmDialog(question, [this, alive](bool confirmed) {
        if (!confirmed || !alive)
            return;
        ChipsTable &table = widget();
        // The seat may have gone while the question was open.
        if (!table.hasSeat || table.seatNr == 0)
            return;
        // The seat is given up only when the server hears of it; it frees the seat with its answer.
        if (!remove_player_server({table.seatNr})) {
            // When the send fails, hasSeat stays true, so the seat is still held locally.
            tellLinkDown();
            return;
        }
        setState([&table] { table.hasSeat = false; });
    });
}

void ChipsTableStateBackend::showPlayerSettings()
{
    const ChipsTable &t = widget();
    if (t.publicMode)
        return;
    if (!t.individualConfig) {
        notices().showSnackBar(3, QStringLiteral("Individual rebuys and settings not allowed for this game"));
        return;
    }
    // Searches seats 1 to 10 for the one that is marked as mine, has the table's seat number and
    // has a view. Only that view opens the page. The loading overlay is cleared on both paths.
    if (m_ownSeat.holdsSeat) {
        for (int n = 1; n <= 10; ++n) {
            const Seats *s = seat(n);
            SeatPort *view = seatView(n);
            if (!view || !s->isMine || s->seatNrInt != t.seatNr)
                continue;
            // The page runs on its own; the seat view applies what it saves.
            (void)_openPlayerSettings(view);
            setLoadingFalse();
            return;
        }
    }
    notices().showSnackBar(2, QStringLiteral("Please take a seat first."));
    setLoadingFalse();
}

// Waits until the settings page finishes, then saves the persisted table data. If the lifetime
// object went away in the meantime, nothing is saved.
QCoro::Task<> ChipsTableStateBackend::_openPlayerSettings(SeatPort *view)
{
    QPointer<QObject> alive(lifetime());
    co_await view->navigateAndDisplaySelection();
    if (!alive)
        co_return;
    RedrawBatch step(*this);
    m_tablePersistence->saveData();
}

void ChipsTableStateBackend::closeCreateGame()
{
    _closePanels(false);
}

void ChipsTableStateBackend::closeCreateGameWithSlide()
{
    _closePanels(true);
}

// Example: a sliding close raises the generation to 5, then a second close raises it to 6 before
// kPanelSlideMs has passed. When the first timer fires it sees 6 ≠ 5 and returns, so the panel
// layout follows only the latest close.
void ChipsTableStateBackend::_closePanels(bool slide)
{
    unfocus();
    const int generation = ++m_panelLayout.panelGeneration;
    setState([this, slide] {
        m_panelLayout.panelSliding = slide;
        m_panelLayout.createPanelClosed = true;
        m_panelLayout.menuCardOpen = false;
    });
    // Without a slide, tableVisible and the clock bar are left as they are.
    if (!slide)
        return;
    clock().singleShot(kPanelSlideMs, lifetime(), [this, generation] {
        RedrawBatch batch(*this);
        if (!isMounted() || m_panelLayout.panelGeneration != generation)
            return;
        setState([this] { m_panelLayout.panelSliding = false; });
        const ChipsTable &t = widget();
        // With a game code, the table and the expanded clock bar show at once. clockBarInstant is
        // cleared again after the next frame, unless a newer panel change has come in. Without a
        // code, and outside public mode, the start panel comes back instead.
        if (!t.gameCode.isEmpty()) {
            setState([this] {
                m_panelLayout.tableVisible = true;
                m_panelLayout.clockBarInstant = true;
                m_panelLayout.clockBarExpanded = true;
            });
            QPointer<QObject> alive(lifetime());
            addPostFrameCallback([this, alive, generation] {
                if (!alive || !isMounted() || m_panelLayout.panelGeneration != generation)
                    return;
                setState([this] { m_panelLayout.clockBarInstant = false; });
            });
        } else if (!t.publicMode) {
            _reopenCreateGamePanel();
        }
    });
}

void ChipsTableStateBackend::_reopenCreateGamePanel()
{
    // Raising the generation here cancels any pending slide step from _closePanels. The panel is
    // marked as shown only after kStartPanelDelayMs, and only if nothing newer has happened by
    // then.
    const int generation = ++m_panelLayout.panelGeneration;
    setState([this] {
        m_panelLayout.createPanelClosed = false;
        m_panelLayout.panelSliding = false;
        m_ownSeat.myTurnActive = false;
        m_panelLayout.createPanelShown = false;
    });
    clock().singleShot(kStartPanelDelayMs, lifetime(), [this, generation] {
        RedrawBatch batch(*this);
        if (!isMounted() || m_panelLayout.panelGeneration != generation)
            return;
        setState([this] { m_panelLayout.createPanelShown = true; });
    });
}

void ChipsTableStateBackend::setLoadingTrue()
{
    setState([this] { m_gameRun.loading = true; });
}

void ChipsTableStateBackend::setLoadingFalse()
{
    setState([this] { m_gameRun.loading = false; });
}

void ChipsTableStateBackend::gameCodeNotFound()
{
    EngineConfirm message;
    message.title = QStringLiteral("Game Code Not Found");
    message.text = QStringLiteral("The game code you provided doesn't exist.");
    message.cancelLabel = QStringLiteral("Close");
    message.dismissible = false;
    // The dialog has only a close button, and its answer is ignored.
    dialogs().showConfirmDialog(message, [](bool) {});
}
