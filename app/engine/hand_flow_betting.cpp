// Betting: this device's call, raise and fold, the server's echoes of every player's actions, the
// put-in correction, the stack sync, the chip markers and the pot figures.

#include "engine/engine_ports.h"
#include "engine/hand_flow.h"
#include "engine/table_chip_check.h"
#include "engine/table_roles.h"
#include "management/my_stopwatch.h"
#include "table/chips_table.h"
#include "table/game_action_state.h"
#include "table/table_text.h"
#include "wire/outgoing.h"
#include "wire/wire_json.h"

#include <QDebug>
#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

using TableText::saturatingAdd;
using TableText::wholeChips;

namespace {

// The largest stack: 2^53 chips, the most a real-number figure counts chip by chip.
constexpr double kLargestStack = 9'007'199'254'740'992.0;

int betToWireInt(qint64 v)
{
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A real number in the developer log: whole values keep a ".0" as on the wire.
QString logNumber(double v)
{
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v)) + QStringLiteral(".0");
    return QString::number(v, 'g', 15);
}

template <typename Map, typename Fmt>
QString logMap(const Map &map, Fmt fmt)
{
    QStringList parts;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        parts.append(QStringLiteral("%1: %2").arg(it.key()).arg(fmt(it.value())));
    return QStringLiteral("{") + parts.join(QStringLiteral(", ")) + QStringLiteral("}");
}

} // namespace

// ---- this device's actions ----

void HandFlow::bindActionPanel(GameAction::Init &init)
{
    init.flopCards = m_cards.shownFlop;
    init.turnCard = m_cards.shownTurn;
    init.riverCard = m_cards.shownRiver;
    // The action panel's buttons are engine steps.
    init.call = [this](int seat, qint64 amount, qint64 stackAfter, bool allIn, bool fromPanel) {
        TableStep::RedrawBatch batch(m_redraw);
        return call(seat, amount, stackAfter, allIn, fromPanel);
    };
    init.raise = [this](int seat, qint64 amount, qint64 stackAfter, bool allIn, bool fromPanel) {
        TableStep::RedrawBatch batch(m_redraw);
        return raise(seat, amount, stackAfter, allIn, fromPanel);
    };
    init.fold = [this](int seat) {
        TableStep::RedrawBatch batch(m_redraw);
        fold(seat);
    };
    init.stackSource = [this] { return _currentPlayerStack(); };
}

// Clamps the payment to the seat's whole-chip stack and sends the call before changing anything on
// the table. If the send fails, it reports the link down and returns false, and the seat, pot and
// panel stay as they were.
bool HandFlow::call(int seatNr, qint64 amount, qint64 stackAfter, bool allIn, bool /*fromPanel*/)
{
    m_outlet.resetTimeoutStrikeForSeat(seatNr);
    Seats *s = m_models.seat(seatNr);

    // Without a seat model, the caller's amount and stackAfter go into the message unchecked.
    qint64 paid = amount;
    qint64 remaining = stackAfter;
    if (s) {
        const qint64 stack = std::max<qint64>(0, wholeChips(s->buyInChips));
        // For example, with a stack of 150 and an amount of 200, paid is 150 and remaining is 0,
        // so the call counts as all-in even when allIn was false.
        paid = std::clamp<qint64>(amount, 0, stack);
        remaining = std::clamp<qint64>(stack - paid, 0, stack);
    }
    const bool all = allIn || remaining == 0;
    QString label;
    // A zero payment is a check. The label is also what later decides whether a chip marker is
    // placed.
    if (paid == 0)
        label = QStringLiteral("Check");
    else if (all)
        label = QStringLiteral("Call all-in %1").arg(paid);
    else
        label = QStringLiteral("Call %1").arg(paid);

    ChipsTable &t = m_models.widget();
    // The pot and put-in after this call are worked out before the send, so the message carries
    // the new pot. saturatingAdd and the floor of 0 keep both from wrapping or going negative.
    const qint64 newPotInt = std::max<qint64>(0, saturatingAdd(t.potInt, paid));
    const qint64 newPutIn = std::max<qint64>(0, saturatingAdd(t.chipsPutIn, paid));

    // The call message never carries a small-blind flag or a big-blind flag from this device.
    if (!action_call(all, paid, remaining, false, false, newPotInt)) {
        m_redraw.tellLinkDown();
        return false;
    }

    // The turn ends, and the seat takes its new stack, only after the message has gone out.
    m_redraw.setState([&] {
        m_outlet.setMyTurnActive(false);
        if (s) {
            s->buyInChips = double(remaining);
            // A check leaves acted unchanged. Only a payment marks the seat as acted, and raise
            // reads that flag to decide the blind flags.
            if (paid > 0)
                s->acted = true;
            s->action = label;
            m_models.gameAction().stack = remaining;
        }
        t.potInt = newPotInt;
        t.chipsPutIn = newPutIn;
        GameAction &panel = m_models.gameAction();
        panel.chipsPutIn = t.chipsPutIn;
        panel.currentBet = t.currentBet;
    });
    if (s) {
        m_outlet.refreshSeatViewOf(*s);
        // A check puts no chips in front of the seat, so no marker is set.
        if (label != QLatin1String("Check"))
            addChips(seatNr);
    }
    t.notifyChanged();
    m_models.refreshActionPanel();
    return true;
}

// Same order as call: clamp, send, then update. A raise also makes its payment the table's current
// bet, always marks the seat as acted and always sets its chip marker.
bool HandFlow::raise(int seatNr, qint64 amount, qint64 stackAfter, bool allIn, bool /*fromPanel*/)
{
    m_outlet.resetTimeoutStrikeForSeat(seatNr);
    Seats *s = m_models.seat(seatNr);
    ChipsTable &t = m_models.widget();

    qint64 paid = amount;
    qint64 remaining = stackAfter;
    bool sb = false;
    bool bb = false;
    if (s) {
        const qint64 stack = std::max<qint64>(0, wholeChips(s->buyInChips));
        paid = std::clamp<qint64>(amount, 0, stack);
        remaining = std::clamp<qint64>(stack - paid, 0, stack);
        // The blinds are flagged only for the seat's first action of a hand, before the flop.
        const bool preflop = m_cards.street == QLatin1String("preflop");
        // For example, the big blind's first action before the flop sends bb=true. Once the seat
        // has paid chips, acted is true and later actions carry no blind flags.
        sb = preflop && s->isSmallBlind && !s->acted;
        bb = preflop && s->isBigBlind && !s->acted;
    }
    const bool all = allIn || remaining == 0;
    QString label;
    // The all-in label takes precedence. With no standing bet (currentBet below 1) the label is
    // "Bet"; otherwise it is "Raise to".
    if (all)
        label = QStringLiteral("Raise all-in %1").arg(paid);
    else if (t.currentBet < 1)
        label = QStringLiteral("Bet %1").arg(paid);
    else
        label = QStringLiteral("Raise to %1").arg(paid);

    const qint64 newPotInt = std::max<qint64>(0, saturatingAdd(t.potInt, paid));
    const qint64 newPutIn = std::max<qint64>(0, saturatingAdd(t.chipsPutIn, paid));

    if (!action_raise(all, seatNr, paid, remaining, sb, bb, newPotInt)) {
        m_redraw.tellLinkDown();
        return false;
    }

    m_redraw.setState([&] {
        m_outlet.setMyTurnActive(false);
        if (s) {
            s->buyInChips = double(remaining);
            s->acted = true;
            s->action = label;
            m_models.gameAction().stack = remaining;
        }
        t.potInt = newPotInt;
        t.chipsPutIn = newPutIn;
        // The table's current bet becomes this action's payment.
        t.currentBet = paid;
        GameAction &panel = m_models.gameAction();
        panel.chipsPutIn = t.chipsPutIn;
        panel.currentBet = paid;
    });
    if (s) {
        m_outlet.refreshSeatViewOf(*s);
        addChips(seatNr);
    }
    t.notifyChanged();
    m_models.refreshActionPanel();
    return true;
}

// Sends the call for the table's own seat with every amount clamped to int. The sb flag is dropped
// and only bb goes out. potSize grows only after a successful send.
bool HandFlow::action_call(bool allIn, qint64 amount, qint64 remaining, bool /*sb*/, bool bb, qint64 pot)
{
    ChipsTable &t = m_models.widget();
    const Wire::Json message =
        Outgoing::GameActionMessage::call(t.seatNr, t.gameCode, t.playerName, betToWireInt(amount),
                                          betToWireInt(remaining), allIn, bb, betToWireInt(pot));
    if (!m_link.sendData(Wire::dumpQ(message)))
        return false;
    t.potSize += double(amount);
    return true;
}

// Unlike action_call, this takes the seat from its caller and, after the send, pushes the grown
// potSize to the panel through _updateGameActionPot.
bool HandFlow::action_raise(bool allIn, int seatNr, qint64 amount, qint64 remaining, bool sb, bool bb, qint64 pot)
{
    ChipsTable &t = m_models.widget();
    const Wire::Json message =
        Outgoing::GameActionMessage::raise(seatNr, betToWireInt(amount), allIn, t.gameCode, betToWireInt(remaining),
                                           t.playerName, sb, bb, betToWireInt(pot));
    m_log(QStringLiteral("action_raise:%1").arg(seatNr));
    if (!m_link.sendData(Wire::dumpQ(message)))
        return false;
    t.potSize += double(amount);
    _updateGameActionPot(t.potSize);
    return true;
}

// ---- fold: this device's and the server's echo ----

void HandFlow::fold(int seatNr)
{
    Seats *s = m_models.seat(seatNr);
    // A fold is heard once: this device's own fold is applied again by the server's echo.
    if (s && !s->folded)
        m_outlet.playActionSound(ActionSoundPlayer::kFoldSound);
    // When the view is not mounted, the seat keeps its state; only the sound above may already
    // have played.
    if (!m_redraw.isMounted())
        return;
    try {
        m_redraw.setState([&] {
            // Only a fold of the table's own seat ends this device's turn.
            if (seatNr == m_models.widget().seatNr)
                m_outlet.setMyTurnActive(false);
            if (s) {
                s->action = QStringLiteral("fold");
                s->folded = true;
            }
        });
        if (s)
            m_outlet.refreshSeatViewOf(*s);
        m_outlet.refreshAllSeatViews();
    } catch (const std::exception &e) {
        m_log(QStringLiteral("fold UI error: %1\n").arg(QString::fromUtf8(e.what())));
    }
}

// ---- echoes ----

void HandFlow::callFromServer(const Incoming::Call &echo)
{
    // The echo's chip stack, all-in and blind flags are not used.
    const int seatNr = echo.seatNr;
    const int amount = echo.amount;
    const double pot = echo.potsize;
    const int currentBet = echo.currentBet;
    m_outlet.resetTimeoutStrikeForSeat(seatNr);
    // The call sound plays when a bet stands or chips moved; the check sound plays only when both
    // are zero.
    m_outlet.playActionSound(currentBet > 0 || amount > 0 ? ActionSoundPlayer::kCallSound
                                                          : ActionSoundPlayer::kCheckSound);
    ChipsTable &t = m_models.widget();
    // The echo's pot and current bet replace the local figures, and potInt is derived from the
    // echoed pot.
    m_redraw.setState([&] {
        t.potSize = pot;
        t.potInt = wholeChips(pot);
        t.currentBet = currentBet;
        m_models.gameAction().currentBet = currentBet;
    });
    _updateGameActionPot(pot);
    Seats *s = m_models.seat(seatNr);
    if (s) {
        // Only an echo without the me flag adds the amount to the seat's put-in.
        if (!echo.me && amount > 0)
            s->chipsPutIn = saturatingAdd(s->chipsPutIn, amount);
        s->action = amount > 0 ? QStringLiteral("Call %1").arg(amount) : QStringLiteral("Check");
        m_outlet.refreshSeatViewOf(*s);
        // An empty setState requests a redraw after the seat view refresh.
        m_redraw.setState([] {});
    }
    // A marker is set only when chips moved against a standing bet.
    if (amount > 0 && t.currentBet > 0)
        addChips(seatNr);
    t.notifyChanged();
    m_chipCheck._logChipInvariantAfterEcho(QStringLiteral("call_from_server"));
}

void HandFlow::raiseFromServer(const Incoming::Raise &echo)
{
    // The echo's chip stack and blind flags are not used.
    const int seatNr = echo.seatNr;
    const int amount = echo.amount;
    const double pot = echo.potsize;
    const int currentBet = echo.currentBet;
    m_outlet.resetTimeoutStrikeForSeat(seatNr);
    ChipsTable &t = m_models.widget();
    // The standing bet is read before the echo overwrites it, so the sound and label describe the
    // table as it was. For example, a bet of 0 before gives "bet 40"; a bet of 20 before gives
    // "raise to 40".
    const bool hadBet = t.currentBet > 0;
    m_outlet.playActionSound(hadBet ? ActionSoundPlayer::kRaiseSound : ActionSoundPlayer::kBetSound);
    m_redraw.setState([&] {
        t.potSize = pot;
        t.potInt = wholeChips(pot);
        t.currentBet = currentBet;
        m_models.gameAction().currentBet = currentBet;
    });
    const QString label = hadBet ? QStringLiteral("raise to %1").arg(amount) : QStringLiteral("bet %1").arg(amount);
    // Whether the raise is this device's own is decided by seat number here, not by an echo flag
    // as in callFromServer.
    const bool mine = seatNr == t.seatNr;
    Seats *s = m_models.seat(seatNr);
    if (s) {
        if (!mine && amount > 0)
            s->chipsPutIn = saturatingAdd(s->chipsPutIn, amount);
        // An all-in echo replaces the bet or raise label.
        m_redraw.setState([&] { s->action = echo.allIn ? QStringLiteral("Raise all-in %1").arg(amount) : label; });
        m_outlet.refreshSeatViewOf(*s);
    }
    if (amount > 0 && currentBet > 0)
        addChips(seatNr);
    _updateGameActionPot(pot);
    t.notifyChanged();
    m_chipCheck._logChipInvariantAfterEcho(QStringLiteral("raise_from_server"));
}

void HandFlow::chipsPutInDifference(int seatNr, double amount)
{
    // The correction is applied once, to the seat's model, whether or not its view is on screen.
    // A stack never goes below zero. A correction larger than any stack, or one that would take the
    // stack beyond the largest, is refused whole: the stack keeps its value.
    if (Seats *s = m_models.seat(seatNr)) {
        // The amount may be negative. For example, a stack of 100 with an amount of -130 gives
        // -30, which is stored as 0 below.
        const double corrected = s->buyInChips + amount;
        // A NaN amount, an amount above 2^53 in size, or a result above 2^53 is logged and the
        // seat keeps its stack.
        if (!std::isfinite(amount) || std::fabs(amount) > kLargestStack || !std::isfinite(corrected)
            || corrected > kLargestStack) {
            m_log(QStringLiteral("[chipsPutInDifference] refused a correction of %1 chips for seat %2: the stack "
                                 "of %3 would go beyond what a stack can hold")
                      .arg(logNumber(amount))
                      .arg(seatNr)
                      .arg(logNumber(s->buyInChips)));
        } else {
            m_redraw.setState([&] { s->buyInChips = std::max(0.0, corrected); });
            m_outlet.refreshSeatViewOf(*s);
        }
    }
    // The invariant is logged even when the seat is unknown or the correction was refused.
    m_chipCheck._logChipInvariant(QStringLiteral("chips_put_in_diff"));
}

void HandFlow::stacksSyncFromServer(const QMap<int, double> &seatStacks, const QMap<int, int> &putIns)
{
    // An empty stack map ends the sync, even when putIns has entries.
    if (seatStacks.isEmpty())
        return;
    ChipsTable &t = m_models.widget();
    if (t.publicMode && t.seatNr > 0 && seatStacks.contains(t.seatNr))
        m_outlet.notePublicStack(seatStacks.value(t.seatNr));
    m_log(QStringLiteral("[stacksSync] Updating seat stacks: ") + logMap(seatStacks, logNumber)
          + QStringLiteral(", chipsPutIn: ") + logMap(putIns, [](int v) { return QString::number(v); }));

    // This sync's own check supersedes the check of the echo it came with.
    m_chipCheck._dropEchoCheck();
    // The table's own put-in is synced only for a seat number from 1 to 10.
    const bool ownSeat = t.seatNr >= 1 && t.seatNr <= 10;
    m_redraw.setState([&] {
        for (Seats *s : m_models.getNotifierSeatList()) {
            const int n = s->seatNrInt;
            // A seat missing from the map, or with a non-finite stack, keeps its stack.
            if (auto it = seatStacks.constFind(n); it != seatStacks.cend() && std::isfinite(it.value())) {
                const double stack = it.value();
                if (s->buyInChips != stack)
                    s->buyInChips = stack;
                // A positive stack brings a seat back by clearing its rebuy and eliminated flags;
                // a stack of 0 leaves both flags as they are.
                if (stack > 0 && (s->rebuyPending || s->eliminated)) {
                    s->rebuyPending = false;
                    s->eliminated = false;
                }
            }
            // Seats absent from putIns keep their put-in.
            if (auto it = putIns.constFind(n); it != putIns.cend())
                s->chipsPutIn = it.value();
            s->notifyChanged();
        }
        if (ownSeat) {
            // When the own seat is missing from putIns, the table put-in resets to 0. For example,
            // putIns {2: 40} with own seat 3 gives 0.
            t.chipsPutIn = putIns.value(t.seatNr, 0);
            m_models.gameAction().chipsPutIn = t.chipsPutIn;
        }
    });
    m_redraw.refreshSeatsFun();
    t.notifyChanged();
    m_chipCheck._logChipInvariant(QStringLiteral("stacks_sync"));
}

// ---- chip markers and pot ----

void HandFlow::addChips(int seatNr)
{
    // Sets the chips flag on every marker whose mySeat matches; ensureBoardModels gives the ten
    // markers seats 1 to 10. A seat with no marker changes nothing, but the buttons are still
    // refreshed.
    m_redraw.setState([&] {
        for (int i = 0; i < 10; ++i) {
            DealerAndChips &marker = dealerAndChips(i);
            if (marker.mySeat != seatNr)
                continue;
            marker.chips = true;
        }
    });
    refreshButtonStatesAll();
}

void HandFlow::_updateGameActionPot(std::optional<double> pot)
{
    ChipsTable &t = m_models.widget();
    // With no value given, the current potSize is kept, and potInt and the panel pot are derived
    // from it again.
    const double value = pot.value_or(t.potSize);
    t.potSize = value;
    t.potInt = wholeChips(value);
    m_models.gameAction().pot = t.potInt;
    m_chipCheck._markPotInPlay();
    // An error from the clock is swallowed so the panel view is still rebuilt.
    try {
        m_models.currentClock().setPot(value);
    } catch (...) {
    }
    if (GameActionState *panel = m_models.gameActionView())
        panel->rebuild();
}

// Looks first at the model of the table's seat, then the own seat notifier, and falls back to the
// starting chips.
qint64 HandFlow::_currentPlayerStack()
{
    if (const Seats *s = m_models.seat(m_models.widget().seatNr))
        return wholeChips(s->buyInChips);
    if (m_models.ownSeat().mySeatNotifier)
        return wholeChips(m_models.ownSeat().mySeatNotifier->buyInChips);
    return wholeChips(m_models.widget().startingChips);
}
