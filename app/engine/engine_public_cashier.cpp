// The public table's money and presence: the cashier with its two flows, the one cash-out of a
// table screen, the presence heartbeat, and sharing the camera while seated at a face table.

#include "engine/chips_table_state_backend.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "table/table_text.h"
#include "wire/outgoing.h"
#include "wire/wire_json.h"

#include <QPointer>

#include <cmath>

namespace {

struct ChipProduct
{
    QString product;
    QString label;
    QString price;
};

const QList<ChipProduct> &chipProducts()
{
    static const QList<ChipProduct> products{
        {QStringLiteral("5000_for_15"), QStringLiteral("5 000 chips"), QStringLiteral("15 kr")},
        {QStringLiteral("100000_for_60"), QStringLiteral("100 000 chips"), QStringLiteral("60 kr")},
    };
    return products;
}

// Opens a choice sheet and waits for its one answer.
QCoro::Task<std::optional<int>> chooseFrom(std::shared_ptr<EngineDialogs> dialogs, EngineDialogs::ChoiceSheet sheet)
{
    // Shared between the callback and the coroutine, so the answer survives even when the callback
    // runs before the wait begins.
    auto answer = std::make_shared<std::optional<int>>();
    // The waiter lives on the heap and is freed with deleteLater once an answer has arrived;
    // settledOnce makes a callback that fires twice keep only its first answer.
    auto *waiter = new SignalWaiter;
    dialogs->showChoiceSheet(sheet, [answer, waiter](std::optional<int> chosen) {
        if (waiter->settledOnce)
            return;
        *answer = chosen;
        waiter->settle(true);
    });
    // When the sheet answers synchronously inside showChoiceSheet, the settled signal has already
    // fired, so waiting for it would never return and the wait is skipped.
    if (!waiter->settledOnce)
        co_await qCoro(waiter, &SignalWaiter::settled);
    waiter->deleteLater();
    co_return *answer;
}

// A PublicPlayError supplies its own message; any other exception falls back to the UTF-8 text of
// what().
QString failureText(const std::exception &e)
{
    if (const auto *failure = dynamic_cast<const PublicPlayError *>(&e))
        return failure->message();
    return QString::fromUtf8(e.what());
}

} // namespace

// Does nothing outside public mode. The balance in the first entry is read when the sheet opens.
// Index 0 starts the add-chips flow, index 1 the buy flow, and a dismissed sheet does nothing.
void ChipsTableStateBackend::showPublicCashier()
{
    if (!widget().publicMode)
        return;
    EngineDialogs::ChoiceSheet sheet;
    sheet.title = QStringLiteral("Cashier");
    sheet.entries = {
        {QStringLiteral("Add chips to table"), QStringLiteral("From your balance (%1)").arg(publicPlay().balance()),
         QString()},
        {QStringLiteral("Buy chips"), QStringLiteral("Purchase chips to your account"), QString()},
    };
    // If the engine's lifetime object is gone by the time the sheet answers, the callback returns
    // without touching this.
    QPointer<QObject> alive(lifetime());
    dialogs().showChoiceSheet(sheet, [this, alive](std::optional<int> chosen) {
        if (!alive || !chosen)
            return;
        if (*chosen == 0)
            _publicAddChipsFlow();
        else if (*chosen == 1)
            _publicBuyChipsFlow();
    });
}

// Shows one entry per bundle and asks the port to purchase the chosen product; the outcome ends in
// a snack bar only while the engine is still alive and mounted.
QCoro::Task<void> ChipsTableStateBackend::_publicBuyChipsFlow()
{
    EngineDialogs::ChoiceSheet sheet;
    sheet.title = QStringLiteral("Buy chips");
    sheet.note = QStringLiteral("Mock purchase for now — no real payment yet.");
    for (const ChipProduct &p : chipProducts())
        sheet.entries.append({p.label, QString(), p.price});
    QPointer<QObject> alive(lifetime());
    // The port is held in its own shared pointer before the first wait, so it stays usable after
    // this engine has gone.
    const std::shared_ptr<EnginePublicPlay> port = m_ports.publicPlay;
    const std::optional<int> chosen = co_await chooseFrom(m_ports.dialogs, sheet);
    // Rejects a dismissed sheet, any index outside the bundle list, and an engine that was
    // unmounted while the sheet was open.
    if (!alive || !isMounted() || !chosen || *chosen < 0 || *chosen >= chipProducts().size())
        co_return;
    QString failure;
    try {
        // The sheet entries were appended in list order, so the chosen index picks the matching
        // product.
        co_await port->purchase(chipProducts().at(*chosen).product);
    } catch (const std::exception &e) {
        failure = failureText(e);
    }
    if (!alive || !isMounted())
        co_return;
    if (failure.isNull())
        notices().showSnackBar(2, QStringLiteral("Chips added to your account."));
    else
        notices().showSnackBar(3, failure);
}

// Stake buy-in chosen from the small blind: 5 gives 1000, 25 gives 5000, and any other blind gives
// 500.
int ChipsTableStateBackend::_publicStakeBuyIn() const
{
    switch (widget().smallBlind) {
    case 5:
        return 1000;
    case 25:
        return 5000;
    default:
        return 500;
    }
}

// Offers one, two and five times the stake buy-in, keeping only the amounts the balance covers.
// For example, a balance of 3000 at small blind 5 keeps 1000 and 2000 and drops 5000. After buyIn
// succeeds, the chips reach the table through a publicAddChips frame.
QCoro::Task<void> ChipsTableStateBackend::_publicAddChipsFlow()
{
    const qint64 b = _publicStakeBuyIn();
    const qint64 balance = publicPlay().balance();
    QList<qint64> amounts;
    for (const qint64 amount : {b, 2 * b, 5 * b}) {
        if (amount >= 1 && amount <= balance)
            amounts.append(amount);
    }
    // Reached when even a single buy-in exceeds the balance, or the buy-in is below 1.
    if (amounts.isEmpty()) {
        notices().showSnackBar(3, QStringLiteral("Not enough balance. Buy chips first."));
        co_return;
    }
    EngineDialogs::ChoiceSheet sheet;
    sheet.title = QStringLiteral("Add chips to table");
    for (const qint64 amount : amounts)
        sheet.entries.append({QStringLiteral("%1 chips").arg(amount), QString(), QString()});
    QPointer<QObject> alive(lifetime());
    const std::shared_ptr<EnginePublicPlay> port = m_ports.publicPlay;
    const std::optional<int> chosen = co_await chooseFrom(m_ports.dialogs, sheet);
    if (!alive || !isMounted() || !chosen || *chosen < 0 || *chosen >= amounts.size())
        co_return;
    // The sheet entries were appended in the same loop order as amounts, so the chosen index maps
    // straight to the amount.
    const qint64 amount = amounts.at(*chosen);
    // Chips bought while the link is down could not reach the table: buy nothing then.
    if (!link().isConnected()) {
        tellLinkDown();
        co_return;
    }
    QString failure;
    try {
        co_await port->buyIn(amount);
    } catch (const std::exception &e) {
        failure = failureText(e);
    }
    if (!failure.isNull()) {
        if (alive && isMounted())
            notices().showSnackBar(3, failure);
        co_return;
    }
    // The table fields are read only while the engine is alive; if it is gone, sent stays false
    // and the refund below runs, so the chips go back to the balance.
    bool sent = false;
    QString gameCode;
    int seatNr = 0;
    if (alive) {
        const ChipsTable &t = widget();
        gameCode = t.publicGameCode;
        seatNr = t.publicSeatNr;
        sent = sendFrame(
            Wire::dumpQ(Outgoing::publicAddChips(t.publicGameCode, t.publicPlayerName, t.publicSeatNr, int(amount))));
    }
    if (!sent) {
        // The table never heard of the chips: they go back to the balance at once.
        const auto log = m_ports.debugLog;
        QString refundFailure;
        try {
            // A cash-out with no room id is used here as the refund of the amount just bought in.
            co_await port->cashOut(amount, std::nullopt);
        } catch (const std::exception &e) {
            refundFailure = failureText(e);
        }
        if (!refundFailure.isNull()) {
            // The chips left the balance and reached no table: the player must know, and the
            // figures stay in the log for whoever settles it.
            log(QStringLiteral("[publicAddChips] refund of %1 chips failed (table %2, seat %3): ")
                    .arg(amount)
                    .arg(gameCode, QString::number(seatNr))
                + refundFailure);
            if (alive && isMounted())
                notices().showSnackBar(3, kRefundFailedNotice);
            co_return;
        }
        if (alive && isMounted())
            tellLinkDown();
        co_return;
    }
    // Success is reported only on the path where the frame went out.
    if (isMounted())
        notices().showSnackBar(2, QStringLiteral("Added %1 chips to the table.").arg(amount));
}

// Amount returned on leaving, floored to whole chips. The own seat's buy-in chips come first, then
// the last known stack. If no positive stack was ever seen, the table buy-in or starting chips
// follow. A seen-positive stack that is now below 1 gives 0, which counts as a bust. No figure at
// all with nothing ever positive gives no value. For example, an own seat showing 0 with
// lastKnownStack 37.6 gives 37.
std::optional<qint64> ChipsTableStateBackend::_publicCashOutAmount() const
{
    const ChipsTable &t = widget();
    qint64 amount = 0;
    if (const Seats *own = seat(t.seatNr))
        amount = qint64(std::floor(own->buyInChips));
    if (amount < 1 && m_publicSeat.lastKnownStack > 0)
        amount = qint64(std::floor(m_publicSeat.lastKnownStack));
    if (amount < 1 && !m_publicSeat.hadPositiveStack) {
        amount = TableText::wholeChips(t.buyIn);
        if (amount < 1)
            amount = TableText::wholeChips(t.startingChips);
    }
    if (amount >= 0 && (amount > 0 || m_publicSeat.hadPositiveStack))
        return amount;
    return std::nullopt;
}

// Returns true only when the port credited the amount. A zero amount is sent under the room id
// prefixed with "bust:", and any positive amount goes under the public game code.
QCoro::Task<bool> ChipsTableStateBackend::cashOutIfPublic()
{
    const ChipsTable &t = widget();
    if (!t.publicMode || m_publicSeat.cashedOut)
        co_return false;
    const std::optional<qint64> amount = _publicCashOutAmount();
    if (!amount)
        co_return false;
    // Set before the first wait: a second caller in the same turn (disposal right after a leave)
    // sends nothing.
    m_publicSeat.cashedOut = true;
    const QString roomId = *amount > 0 ? t.publicGameCode : QStringLiteral("bust:") + t.publicGameCode;
    const std::shared_ptr<EnginePublicPlay> port = m_ports.publicPlay;
    const auto log = m_ports.debugLog;
    // The stack flags are captured for the log line before the wait, since they can change while
    // the cash-out is in flight.
    const QString noted = QStringLiteral(" (hadPositive=%1 lastKnown=%2)")
                              .arg(m_publicSeat.hadPositiveStack ? QStringLiteral("true") : QStringLiteral("false"))
                              .arg(m_publicSeat.lastKnownStack);
    QPointer<QObject> alive(lifetime());
    QString failure;
    try {
        co_await port->cashOut(*amount, roomId);
    } catch (const std::exception &e) {
        failure = failureText(e);
    }
    // The port answered without throwing, so the amount counts as credited and cashedOut stays
    // set.
    if (failure.isNull()) {
        log(QStringLiteral("[publicCashOut] credited %1").arg(*amount) + noted);
        co_return true;
    }
    log(QStringLiteral("[publicCashOut] failed (chips stay on server stack): ") + failure);
    // A later caller may try again.
    if (alive)
        m_publicSeat.cashedOut = false;
    co_return false;
}

// Restarting replaces any running heartbeat, because the old timer is stopped and dropped first.
// One beat goes out at once, then one every kPublicPresenceMs while mounted. The connection's
// context is lifetime(), so the timer stops reaching this engine once that object is destroyed.
void ChipsTableStateBackend::startPublicPresenceHeartbeat()
{
    if (!widget().publicMode)
        return;
    if (m_publicSeat.presenceTimer) {
        m_publicSeat.presenceTimer->stop();
        m_publicSeat.presenceTimer.reset();
    }
    _publicPresenceBeat();
    m_publicSeat.presenceTimer = clock().createTimer();
    m_publicSeat.presenceTimer->setSingleShot(false);
    QObject::connect(m_publicSeat.presenceTimer.get(), &Timer::timeout, lifetime(), [this] {
        RedrawBatch batch(*this);
        if (isMounted())
            _publicPresenceBeat();
    });
    m_publicSeat.presenceTimer->start(kPublicPresenceMs);
}

void ChipsTableStateBackend::_publicPresenceBeat()
{
    const ChipsTable &t = widget();
    EnginePublicPlay::TablePresence presence;
    // Prefers the table's own game code and falls back to the public one when it is empty.
    presence.gameCode = t.gameCode.isEmpty() ? t.publicGameCode : t.gameCode;
    presence.smallBlind = t.smallBlind;
    presence.maxSeats = t.publicMaxSeats;
    presence.withFaces = t.publicWithFaces;
    publicPlay().publishPresence(presence);
}

// Only a public face table touches the camera. A bound camera has its feed switched on or off; an
// unbound one is bound with the feed on only when seated and enabled. force carries the seated
// state: true after this device's seat change, false after its release.
QCoro::Task<void> ChipsTableStateBackend::_syncPublicCamera(bool force)
{
    const bool seated = force;
    const ChipsTable &t = widget();
    if (!t.publicMode || !t.publicWithFaces)
        co_return;
    // A table reopened after a restart never turns the camera on by itself.
    const bool cameraOn = t.publicCameraEnabled && !t.publicResume;
    const std::shared_ptr<EnginePublicPlay> port = m_ports.publicPlay;
    if (port->isCameraBound()) {
        if (seated && cameraOn)
            co_await port->enableCameraFeed();
        else
            co_await port->disableCameraFeed();
        co_return;
    }
    co_await port->bindCamera(seated && cameraOn, t.gameCode, t.playerName);
}
