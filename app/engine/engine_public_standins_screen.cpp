// The public table's engine operations that the table screen's start-up and disposal call. These
// are the plain forms: the cash-out goes through the public-play port; the presence heartbeat, the
// seat-choice timer and the tap on another player do nothing until the public table brings them.
#include "engine/chips_table_state_backend.h"

#include <QPointer>

#include <cmath>

EnginePublicPlay::TableCashOut ChipsTableStateBackend::publicCashOutFigures() const
{
    const ChipsTable &t = widget();
    EnginePublicPlay::TableCashOut figures;
    figures.gameCode = t.gameCode.isEmpty() ? t.publicGameCode : t.gameCode;
    figures.playerName = t.playerName.isEmpty() ? t.publicPlayerName : t.playerName;
    figures.seatNr = t.seatNr >= 1 ? t.seatNr : t.publicSeatNr;
    const Seats *own = seat(figures.seatNr);
    // Before the table ever showed a stack (a start-up that failed) the buy-in is what goes back.
    double stack = own && own->occupied ? own->buyInChips : hadPositiveStack ? lastKnownStack : t.buyIn;
    if (!std::isfinite(stack) || stack < 0)
        stack = 0;
    figures.chips = qint64(std::llround(stack));
    return figures;
}

QCoro::Task<bool> ChipsTableStateBackend::cashOutIfPublic()
{
    if (!widget().publicMode || cashedOut)
        co_return false;
    cashedOut = true;
    const EnginePublicPlay::TableCashOut figures = publicCashOutFigures();
    // The port outlives this engine; the answer only touches the engine while it is alive.
    std::shared_ptr<EnginePublicPlay> play = m_ports.publicPlay;
    QPointer<QObject> alive(lifetime());
    const bool credited = co_await play->cashOutTableStack(figures);
    if (!credited && alive)
        cashedOut = false;
    co_return credited;
}

void ChipsTableStateBackend::startPublicPresenceHeartbeat()
{
}

void ChipsTableStateBackend::disposePublicSeatChoiceTimer()
{
}

void ChipsTableStateBackend::onPublicOtherPlayerTap(const QString &playerName, const std::optional<QString> &username)
{
    (void)playerName, (void)username;
}
