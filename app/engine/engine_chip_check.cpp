// The chip-conservation check: after each server event that moves chips, the pot and the stacks of
// the occupied seats are compared with the chips brought to the table. It only writes to the
// developer log, at most once per 800 ms and only when the figures changed.

#include "engine/chips_table_state_backend.h"
#include "platform/clock.h"
#include "table/game_action.h"
#include "table/table_text.h"

using TableText::saturatingAdd;
using TableText::wholeChips;

qint64 ChipsTableStateBackend::_computeStacksSum()
{
    qint64 sum = 0;
    for (Seats *s : getNotifierSeatList()) {
        if (s->occupied)
            sum = saturatingAdd(sum, wholeChips(s->buyInChips));
    }
    return sum;
}

qint64 ChipsTableStateBackend::_computePutInSum()
{
    qint64 sum = 0;
    for (Seats *s : getNotifierSeatList()) {
        if (s->occupied)
            sum = saturatingAdd(sum, s->chipsPutIn);
    }
    return sum;
}

namespace {

qint64 rebuySum(const Seats &s)
{
    double sum = 0.0;
    for (double chips : s.rebuyChips)
        sum += chips;
    return wholeChips(sum);
}

} // namespace

qint64 ChipsTableStateBackend::_computeExpectedChipsInGame()
{
    qint64 sum = 0;
    for (Seats *s : getNotifierSeatList()) {
        if (s->occupied)
            sum = saturatingAdd(sum, saturatingAdd(s->initialBuyIn, rebuySum(*s)));
    }
    return sum;
}

void ChipsTableStateBackend::_logChipInvariant(const QString &reason)
{
    // A pot that a result has paid out is in the winners' stacks already.
    const qint64 pot = chipCheckPotPaidOut ? 0 : gameAction().pot;
    const qint64 stacks = _computeStacksSum();
    const qint64 putInSum = _computePutInSum();
    const qint64 expected = _computeExpectedChipsInGame();
    if (expected <= 0)
        return;
    const qint64 total = saturatingAdd(pot, stacks);
    const qint64 delta = TableText::saturatingSub(total, expected);

    const bool changed =
        !(stacks == lastCheckStacks && pot == lastCheckPot && expected == lastCheckExpected && delta == lastCheckDelta);
    // Measured on the monotonic clock, so that a jump of the wall clock cannot silence the check.
    const qint64 now = clock().monotonicMs();
    const bool due = !lastCheckTime || now - *lastCheckTime > kChipCheckIntervalMs;
    if (!changed || !due)
        return;
    lastCheckStacks = stacks;
    lastCheckPot = pot;
    lastCheckExpected = expected;
    lastCheckDelta = delta;
    lastCheckTime = now;

    debugLog(QStringLiteral("[chip-check] reason=%1 expected=%2 stacks=%3 pot=%4 putInSum=%5 total=%6 delta=%7")
                 .arg(reason)
                 .arg(expected)
                 .arg(stacks)
                 .arg(pot)
                 .arg(putInSum)
                 .arg(total)
                 .arg(delta));
    if (total == expected)
        return;

    QStringList seats;
    for (Seats *s : getNotifierSeatList()) {
        if (!s->occupied)
            continue;
        seats.append(QStringLiteral("seat=%1 name=%2 stack=%3 putIn=%4 init=%5 rebuys=%6")
                         .arg(s->seatNrInt)
                         .arg(s->playerName)
                         .arg(wholeChips(s->buyInChips))
                         .arg(s->chipsPutIn)
                         .arg(s->initialBuyIn)
                         .arg(rebuySum(*s)));
    }
    debugLog(QStringLiteral("[chip-check][ERROR] invariant broken (delta=%1). Seats: ").arg(delta)
             + seats.join(QStringLiteral(" | "))
             + QStringLiteral(" | [chip-check] totals: stacks=%1 pot=%2 putInSum=%3 stacks+putIn=%4 "
                              "stacks+pot+putIn=%5 expected=%6")
                   .arg(stacks)
                   .arg(pot)
                   .arg(putInSum)
                   .arg(saturatingAdd(stacks, putInSum))
                   .arg(saturatingAdd(total, putInSum))
                   .arg(expected));
}
