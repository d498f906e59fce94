// A public table's start-up: connect, wait for the start panel, join with the seat the lobby
// obtained, and note the seat for a later resume. Every wait runs on the engine's clock; after each
// one the start-up stops without a word when the screen has gone.
#include "engine/chips_table_state.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "ui/navigation_stack.h"
#include "wire/outgoing.h"
#include "wire/wire_json.h"

#include <QPointer>

#include <cmath>

namespace {

constexpr int kMaxNameLength = 12;
const QString kConnectFailed = QStringLiteral("Could not connect to the table. Try again.");
const QString kJoinFailed = QStringLiteral("Could not join the table. Try again.");

} // namespace

void ChipsTableState::_maybePublicBootstrap()
{
    const ChipsTable &t = widget();
    if (!t.publicMode || t.publicGameCode.isEmpty() || !(t.publicResume || t.publicSeatNr > 0))
        return;
    if (m_bootstrap != BootstrapOutcome::none)
        return;
    m_bootstrap = BootstrapOutcome::running;
    QPointer<QObject> alive(lifetime());
    addPostFrameCallback([this, alive] {
        if (!alive || !isMounted())
            return;
        clock().singleShot(kBootstrapDelayMs, lifetime(), [this] {
            if (isMounted())
                _runPublicBootstrap();
        });
    });
}

QCoro::Task<> ChipsTableState::_runPublicBootstrap()
{
    QPointer<ChipsTableState> self(this);
    auto gone = [&self] { return !self || self->m_disposed; };
    m_bootstrap = BootstrapOutcome::running;

    // 1. Connect.
    bool connected = false;
    if (m_startUp)
        connected = co_await m_startUp->connect();
    if (gone())
        co_return;

    // 2. Wait for the start panel.
    bool ready = false;
    for (int i = 0; i < kPanelWaits; ++i) {
        if (m_startUp && m_startUp->startPanelReady()) {
            ready = true;
            break;
        }
        co_await Async::sleepMs(kPanelWaitMs, clock());
        if (gone())
            co_return;
    }

    // 3. Without a panel or a link there is nothing to join.
    if (!ready || !connected || !m_startUp->isConnected()) {
        bootstrapFailed(kConnectFailed);
        co_return;
    }

    // 4. The start panel's dispatcher takes the table's frames.
    m_startUp->listenToServer();
    co_await Async::sleepMs(200, clock());
    if (gone())
        co_return;

    // 5. The name and the code, in the start panel and on the table.
    ChipsTable &t = widget();
    const QString name = t.publicPlayerName.left(kMaxNameLength);
    m_startUp->fillStartPanel(name, t.publicGameCode);
    t.gameCode = t.publicGameCode;
    setTablePlayerName(name);
    // The server's confirmation closes the start panel; it is looked for from here on.
    setState([this] {
        setTableVisible(true);
        setCreatePanelClosed(false);
    });

    // 6. Join: up to five attempts, each waiting about 4 s for the confirmation. A join another
    // path sent for this table (the rejoin of a channel that just opened) counts as this one: one
    // join per start-up, and the table is ready as soon as it is confirmed.
    bool joined = false;
    const auto confirmed = [&] { return panelLayout().createPanelClosed || m_startUp->joinConfirmed(t.gameCode); };
    for (int attempt = 0; attempt < kJoinAttempts && !joined; ++attempt) {
        if (!confirmed())
            m_startUp->joinGame(t.publicResume);
        for (int check = 0; check < kJoinChecks; ++check) {
            if (confirmed()) {
                joined = true;
                break;
            }
            // A confirmation that came and waits its turn behind other frames is not late.
            co_await Async::sleepMs(kJoinCheckMs, quietClock());
            if (gone())
                co_return;
        }
    }

    // 7. No confirmation, or the link dropped.
    if (!joined || !m_startUp->isConnected()) {
        bootstrapFailed(kJoinFailed);
        co_return;
    }

    // 8. Joined.
    m_startUp->clearGameCodeField(t.publicGameCode);
    const double buyIn = std::round(t.buyIn);
    publicTableFlow().notePublicStack(buyIn >= 1 ? buyIn : std::round(t.startingChips));
    if (!t.publicResume && t.publicSeatNr > 0) {
        if (t.seatNr < 1)
            t.seatNr = t.publicSeatNr;
        seatTakenFunc(t.seatNr, true);
    }
    _persistPublicTableSession();
    if (t.publicWithFaces)
        publicTableFlow().camera().bindCamera(false, t.gameCode, t.playerName);
    m_bootstrap = BootstrapOutcome::joined;
    setState([this] {
        setTableVisible(true);
        setCreatePanelClosed(true);
    });
}

void ChipsTableState::bootstrapFailed(const QString &notice)
{
    m_bootstrap = BootstrapOutcome::failed;
    notices().showSnackBar(3, notice);
    ChipsTable &t = widget();
    // A resumed seat keeps the screen, so that the player can use its own controls.
    if (t.publicResume) {
        setState([this] { setCreatePanelClosed(true); });
        return;
    }
    // The lobby holds a seat for the player: it is given back before the buy-in is credited.
    link().sendData(Wire::dumpQ(Outgoing::leaveGame(0, t.playerName.isEmpty() ? t.publicPlayerName : t.playerName,
                                                    t.gameCode.isEmpty() ? t.publicGameCode : t.gameCode)));
    QPointer<ChipsTableState> self(this);
    [](QPointer<ChipsTableState> self) -> QCoro::Task<> {
        if (!self)
            co_return;
        co_await self->publicTableFlow().cashOutIfPublic();
        if (!self || self->m_disposed)
            co_return;
        NavigationStack::popPage(self);
    }(self);
}
