// The public table's money and presence: the cashier with its two flows, the one cash-out of a
// table screen, the presence heartbeat, and sharing the camera while seated at a face table.

#include "engine/public_table_flow.h"
#include "engine/table_roles.h"
#include "platform/callback_task.h"
#include "platform/clock.h"
#include "table/chips_table.h"
#include "table/seats.h"
#include "table/table_text.h"
#include "wire/outgoing.h"
#include "wire/wire_json.h"

#include <QPointer>

#include <cmath>

namespace {

// One entry of the Buy chips sheet. `product` is the identifier passed to the wallet's purchase;
// `label` and `price` are only shown on the sheet.
struct ChipProduct
{
    QString product;
    QString label;
    QString price;
};

// Built once, on the first call. The buy flow uses the chosen sheet index directly as an index
// into this list, so the order here is the order shown.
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
    // Wraps the callback-style sheet in an awaitable task. The task resumes with whatever value
    // the dialog passes to `answer`, and callers treat an empty value as no choice.
    return CallbackTask::await<std::optional<int>>(
        [dialogs = std::move(dialogs), sheet = std::move(sheet)](std::function<void(std::optional<int>)> answer) {
            dialogs->showChoiceSheet(sheet, std::move(answer));
        });
}

// A PublicPlayError supplies its own message. Any other exception falls back to its what() text,
// read as UTF-8. Callers treat a null result string as success.
QString failureText(const std::exception &e)
{
    if (const auto *failure = dynamic_cast<const PublicPlayError *>(&e))
        return failure->message();
    return QString::fromUtf8(e.what());
}

} // namespace

// Shows nothing off public tables. Entry 0 starts the add-chips flow and entry 1 the buy flow,
// matching the order of `sheet.entries`. The started tasks are not awaited.
void PublicTableFlow::showPublicCashier()
{
    if (!m_models.widget().publicMode)
        return;
    EngineDialogs::ChoiceSheet sheet;
    sheet.title = QStringLiteral("Cashier");
    sheet.entries = {
        {QStringLiteral("Add chips to table"), QStringLiteral("From your balance (%1)").arg(wallet().balance()),
         QString()},
        {QStringLiteral("Buy chips"), QStringLiteral("Purchase chips to your account"), QString()},
    };
    // The callback captures `this`. Checking `alive` keeps an answer that arrives after the table
    // screen's lifetime object is gone from touching the flow.
    QPointer<QObject> alive(m_redraw.lifetime());
    m_dialogs->showChoiceSheet(sheet, [this, alive](std::optional<int> chosen) {
        if (!alive || !chosen)
            return;
        if (*chosen == 0)
            _publicAddChipsFlow();
        else if (*chosen == 1)
            _publicBuyChipsFlow();
    });
}

QCoro::Task<void> PublicTableFlow::_publicBuyChipsFlow()
{
    EngineDialogs::ChoiceSheet sheet;
    sheet.title = QStringLiteral("Buy chips");
    sheet.note = QStringLiteral("Mock purchase for now — no real payment yet.");
    for (const ChipProduct &p : chipProducts())
        sheet.entries.append({p.label, QString(), p.price});
    QPointer<QObject> alive(m_redraw.lifetime());
    // The wallet port is held by its own shared_ptr so it stays held across both waits.
    const std::shared_ptr<PublicWallet> port = m_ports.wallet;
    const std::optional<int> chosen = co_await chooseFrom(m_dialogs, sheet);
    // The index comes from the dialog, so it is bounds-checked against the product list before
    // use.
    if (!alive || !m_redraw.isMounted() || !chosen || *chosen < 0 || *chosen >= chipProducts().size())
        co_return;
    QString failure;
    try {
        co_await port->purchase(chipProducts().at(*chosen).product);
    } catch (const std::exception &e) {
        failure = failureText(e);
    }
    // The purchase is not undone when the screen left during it; only the report is skipped.
    if (!alive || !m_redraw.isMounted())
        co_return;
    if (failure.isNull())
        m_notices.showSnackBar(2, QStringLiteral("Chips added to your account."));
    else
        m_notices.showSnackBar(3, failure);
}

// Buy-in unit by small blind: 5 gives 1000, 25 gives 5000, and any other blind gives 500.
int PublicTableFlow::_publicStakeBuyIn() const
{
    switch (m_models.widget().smallBlind) {
    case 5:
        return 1000;
    case 25:
        return 5000;
    default:
        return 500;
    }
}

QCoro::Task<void> PublicTableFlow::_publicAddChipsFlow()
{
    const qint64 b = _publicStakeBuyIn();
    const qint64 balance = wallet().balance();
    QList<qint64> amounts;
    // With small blind 5, b is 1000 and the offers are 1000, 2000 and 5000. A balance of 3000
    // keeps 1000 and 2000. A balance of 800 keeps none, so the player is told to buy chips.
    for (const qint64 amount : {b, 2 * b, 5 * b}) {
        if (amount >= 1 && amount <= balance)
            amounts.append(amount);
    }
    if (amounts.isEmpty()) {
        m_notices.showSnackBar(3, QStringLiteral("Not enough balance. Buy chips first."));
        co_return;
    }
    EngineDialogs::ChoiceSheet sheet;
    sheet.title = QStringLiteral("Add chips to table");
    for (const qint64 amount : amounts)
        sheet.entries.append({QStringLiteral("%1 chips").arg(amount), QString(), QString()});
    QPointer<QObject> alive(m_redraw.lifetime());
    const std::shared_ptr<PublicWallet> port = m_ports.wallet;
    const std::optional<int> chosen = co_await chooseFrom(m_dialogs, sheet);
    if (!alive || !m_redraw.isMounted() || !chosen || *chosen < 0 || *chosen >= amounts.size())
        co_return;
    // The amount is taken by index from the filtered list, so the amount bought is the one shown
    // at that position.
    const qint64 amount = amounts.at(*chosen);
    // Chips bought while the link is down could not reach the table: buy nothing then.
    if (!m_link.isConnected()) {
        m_redraw.tellLinkDown();
        co_return;
    }
    QString failure;
    try {
        // A failed buy-in sends nothing to the table. Its error is shown only while the screen is
        // still there.
        co_await port->buyIn(amount);
    } catch (const std::exception &e) {
        failure = failureText(e);
    }
    if (!failure.isNull()) {
        if (alive && m_redraw.isMounted())
            m_notices.showSnackBar(3, failure);
        co_return;
    }
    // The frame is sent only while the screen lives. If the screen is gone, `sent` stays false and
    // the chips are refunded just as after a dropped send. `gameCode` and `seatNr` are kept for
    // the refund log.
    bool sent = false;
    QString gameCode;
    int seatNr = 0;
    if (alive) {
        const ChipsTable &t = m_models.widget();
        gameCode = t.publicGameCode;
        seatNr = t.publicSeatNr;
        sent = m_link.sendData(
            Wire::dumpQ(Outgoing::publicAddChips(t.publicGameCode, t.publicPlayerName, t.publicSeatNr, int(amount))));
    }
    if (!sent) {
        // The table never heard of the chips: they go back to the balance at once.
        const auto log = m_log;
        QString refundFailure;
        try {
            // A cash-out with no room id is used as the refund to the balance.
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
            if (alive && m_redraw.isMounted())
                m_notices.showSnackBar(3, kRefundFailedNotice);
            co_return;
        }
        // After a successful refund the player is still told that the link is down.
        if (alive && m_redraw.isMounted())
            m_redraw.tellLinkDown();
        co_return;
    }
    if (m_redraw.isMounted())
        m_notices.showSnackBar(2, QStringLiteral("Added %1 chips to the table.").arg(amount));
}

// Sources are tried in order: the own seat's buyInChips, then the last known positive stack, then
// (only if no positive stack was ever seen) the table's buy-in, then its starting chips. Each is
// cut to whole chips, so 1234.7 gives 1234. A zero is returned only after a positive stack was
// seen, which is the busted case. A negative value, or a zero without a positive stack, gives
// none.
std::optional<qint64> PublicTableFlow::_publicCashOutAmount() const
{
    const ChipsTable &t = m_models.widget();
    qint64 amount = 0;
    if (const Seats *own = m_models.seat(t.seatNr))
        amount = qint64(std::floor(own->buyInChips));
    if (amount < 1 && m_state.lastKnownStack > 0)
        amount = qint64(std::floor(m_state.lastKnownStack));
    if (amount < 1 && !m_state.hadPositiveStack) {
        amount = TableText::wholeChips(t.buyIn);
        if (amount < 1)
            amount = TableText::wholeChips(t.startingChips);
    }
    if (amount >= 0 && (amount > 0 || m_state.hadPositiveStack))
        return amount;
    return std::nullopt;
}

QCoro::Task<bool> PublicTableFlow::cashOutIfPublic()
{
    const ChipsTable &t = m_models.widget();
    if (!t.publicMode || m_state.cashedOut)
        co_return false;
    const std::optional<qint64> amount = _publicCashOutAmount();
    if (!amount)
        co_return false;
    // Set before the first wait: a second caller in the same turn (disposal right after a leave)
    // sends nothing.
    m_state.cashedOut = true;
    // A zero amount is still sent, under the game code prefixed with "bust:".
    const QString roomId = *amount > 0 ? t.publicGameCode : QStringLiteral("bust:") + t.publicGameCode;
    const std::shared_ptr<PublicWallet> port = m_ports.wallet;
    // The log and the state snapshot are taken before the wait, so the outcome can be logged
    // without reading the flow's state afterwards.
    const auto log = m_log;
    const QString noted = QStringLiteral(" (hadPositive=%1 lastKnown=%2)")
                              .arg(m_state.hadPositiveStack ? QStringLiteral("true") : QStringLiteral("false"))
                              .arg(m_state.lastKnownStack);
    QPointer<QObject> alive(m_redraw.lifetime());
    QString failure;
    try {
        co_await port->cashOut(*amount, roomId);
    } catch (const std::exception &e) {
        failure = failureText(e);
    }
    if (failure.isNull()) {
        log(QStringLiteral("[publicCashOut] credited %1").arg(*amount) + noted);
        co_return true;
    }
    log(QStringLiteral("[publicCashOut] failed (chips stay on server stack): ") + failure);
    // A later caller may try again.
    if (alive)
        m_state.cashedOut = false;
    co_return false;
}

// Does nothing off public tables. A running timer is stopped and replaced, so only one heartbeat
// repeats. The first beat is sent at once, then one every kPublicPresenceMs. The connection's
// context is the screen's lifetime object, so ticks stop with the screen.
void PublicTableFlow::startPublicPresenceHeartbeat()
{
    if (!m_models.widget().publicMode)
        return;
    if (m_state.presenceTimer) {
        m_state.presenceTimer->stop();
        m_state.presenceTimer.reset();
    }
    _publicPresenceBeat();
    m_state.presenceTimer = m_clock.createTimer();
    m_state.presenceTimer->setSingleShot(false);
    QObject::connect(m_state.presenceTimer.get(), &Timer::timeout, m_redraw.lifetime(), [this] {
        TableRedraw::RedrawBatch batch(m_redraw);
        if (m_redraw.isMounted())
            _publicPresenceBeat();
    });
    m_state.presenceTimer->start(kPublicPresenceMs);
}

void PublicTableFlow::_publicPresenceBeat()
{
    const ChipsTable &t = m_models.widget();
    PublicPresence::TablePresence presence;
    // Uses the table's gameCode and falls back to publicGameCode only when gameCode is empty.
    presence.gameCode = t.gameCode.isEmpty() ? t.publicGameCode : t.gameCode;
    presence.smallBlind = t.smallBlind;
    presence.maxSeats = t.publicMaxSeats;
    presence.withFaces = t.publicWithFaces;
    m_ports.presence->publishPresence(presence);
}

// Returns at once unless this is a public face table. A bound camera only switches its feed. An
// unbound camera is bound with the feed already on or off. For example, seated with the camera
// enabled on a resumed table gives cameraOn false, so the feed is disabled.
QCoro::Task<void> PublicTableFlow::_syncPublicCamera(bool force)
{
    const bool seated = force;
    const ChipsTable &t = m_models.widget();
    if (!t.publicMode || !t.publicWithFaces)
        co_return;
    // A table reopened after a restart never turns the camera on by itself.
    const bool cameraOn = t.publicCameraEnabled && !t.publicResume;
    const std::shared_ptr<PublicCamera> port = m_ports.camera;
    if (port->isCameraBound()) {
        if (seated && cameraOn)
            co_await port->enableCameraFeed();
        else
            co_await port->disableCameraFeed();
        co_return;
    }
    co_await port->bindCamera(seated && cameraOn, t.gameCode, t.playerName);
}

void PublicTableFlow::syncPublicCameraInBackground(bool seated)
{
    QPointer<QObject> alive(m_redraw.lifetime());
    // The sync runs as a detached coroutine that is not awaited. A failure is logged through
    // `self` only while the screen's lifetime object exists.
    [](PublicTableFlow *self, QPointer<QObject> alive, bool seated) -> QCoro::Task<void> {
        try {
            co_await self->_syncPublicCamera(seated);
        } catch (const std::exception &e) {
            if (alive)
                self->m_log(QStringLiteral("public camera sync failed: ") + QString::fromUtf8(e.what()));
        }
    }(this, alive, seated);
}

void PublicTableFlow::notePublicStack(double stack)
{
    if (!m_models.widget().publicMode)
        return;
    // A positive finite stack marks that a positive stack was seen. Zero, negative or non-finite
    // stacks reset the last stack to 0 only after such a stack was seen; before that they are
    // ignored, so the cash-out falls back to the table's buy-in. For example, 500 then 0 leaves
    // lastKnownStack at 0 with hadPositiveStack true.
    if (std::isfinite(stack) && stack > 0) {
        m_state.hadPositiveStack = true;
        m_state.lastKnownStack = stack;
    } else if (m_state.hadPositiveStack) {
        m_state.lastKnownStack = 0.0;
    }
}
