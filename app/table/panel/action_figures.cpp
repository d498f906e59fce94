/*
 * Turns a GameAction into the panel's figures in one pass. compute reads the floor first, which
 * refreshes the stack. It then works out what is owed and what can be called, and sets up a sizer
 * from the floor to the stack with at most kMaxDivisions steps. amountAt, positionOf and snap
 * convert between positions and whole-chip amounts. The text methods build their labels from the
 * snapped shownAmount.
 */
#include "action_figures.h"

#include "table/game_action.h"
#include "table/table_text.h"

#include <algorithm>
#include <cmath>

using TableText::saturatingSub;
using TableText::wholeChips;

ActionFigures ActionFigures::compute(GameAction &model)
{
    ActionFigures f;
    // The floor asks the engine for the stack and stores it in the model.
    const double floor = model.lowestValue();
    f.stack = model.stack;
    f.currentBet = model.currentBet;
    f.pot = model.pot;
    f.canOnlyCall = model.canOnlyCall;
    // owed ignores the stack and toCall caps it. A bet of 100 with 30 put in and a stack of 50
    // gives owed 70 and toCall 50.
    f.owed = std::max<qint64>(saturatingSub(model.currentBet, model.chipsPutIn), 0);
    f.toCall = std::clamp<qint64>(f.owed, 0, std::max<qint64>(f.stack, 0));
    f.floor = wholeChips(floor);
    // With an empty stack both ends stay 0, so the range is empty and there are no divisions.
    if (f.stack > 0) {
        f.sliderMin = std::clamp<qint64>(f.floor, 0, f.stack);
        f.sliderMax = f.stack;
    }
    const qint64 width = f.sliderMax - f.sliderMin;
    // A range narrower than 40 chips gets one step per chip. A wider one gets 40 steps: from 40 to
    // 480 each step is 11 chips.
    f.divisions = width > 0 ? int(std::min<qint64>(width, kMaxDivisions)) : 0;
    f.shownAmount = f.snap(model.value());
    f.callOrFoldOnly = f.stack < f.currentBet || f.canOnlyCall;
    return f;
}

qint64 ActionFigures::amountAt(int position) const
{
    if (divisions <= 0)
        return sliderMin;
    const int p = std::clamp(position, 0, divisions);
    // The top position returns sliderMax exactly, so a fractional step cannot leave the last
    // position short of the stack.
    if (p == divisions)
        return sliderMax;
    const double step = double(sliderMax - sliderMin) / divisions;
    return std::clamp<qint64>(sliderMin + wholeChips(p * step), sliderMin, sliderMax);
}

int ActionFigures::positionOf(qint64 amount) const
{
    if (divisions <= 0)
        return 0;
    const double step = double(sliderMax - sliderMin) / divisions;
    // Amounts outside the range land on the nearer end. From 40 to 480, an amount of 100 gives
    // 60/11 ≈ 5.45, which is position 5, and position 5 is 40 + 55 = 95.
    const double p = double(std::clamp(amount, sliderMin, sliderMax) - sliderMin) / step;
    return std::clamp(int(std::lround(p)), 0, divisions);
}

qint64 ActionFigures::snap(double amount) const
{
    // A NaN would pass through std::clamp unchanged, so it goes to the bottom end first.
    if (std::isnan(amount))
        return sliderMin;
    const double held = std::clamp(amount, double(sliderMin), double(sliderMax));
    return amountAt(positionOf(wholeChips(held)));
}

qint64 ActionFigures::stepFrom(qint64 amount, int steps) const
{
    return amountAt(positionOf(amount) + steps);
}

QString ActionFigures::title() const
{
    return currentBet < 1 ? QStringLiteral("Bet") : QStringLiteral("Raise to");
}

QString ActionFigures::amountText() const
{
    // With an empty stack both shownAmount and sliderMax are 0, so the text reads "All-in 0".
    if (atMaximum())
        return QStringLiteral("All-in %1").arg(shownAmount);
    return QString::number(shownAmount);
}

QString ActionFigures::sliderLabel() const
{
    return atMaximum() ? QStringLiteral("All in") : QString::number(shownAmount);
}

QString ActionFigures::betButtonText() const
{
    return QStringLiteral("%1 %2").arg(title()).arg(shownAmount);
}

QString ActionFigures::callButtonText() const
{
    // An empty stack or nothing owed gives "Check". A call of exactly the stack, such as toCall 50
    // with a stack of 50, reads as all-in.
    if (stack < 1 || toCall == 0)
        return QStringLiteral("Check");
    if (toCall < stack)
        return QStringLiteral("Call %1").arg(toCall);
    return QStringLiteral("Call all-in %1").arg(toCall);
}

QString ActionFigures::noticeText() const
{
    // The notice shows when the stack is below the current bet or only a call is allowed. The
    // second text covers the first case.
    return canOnlyCall ? QStringLiteral("Only call or fold this round.")
                       : QStringLiteral("All chips are already committed.");
}
