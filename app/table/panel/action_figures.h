#pragma once

#include <QString>
#include <QtGlobal>

class GameAction;

// What the action panel shows and sends for the current figures of its model, worked out afresh at
// every redraw. Amounts are whole chips throughout: the sizer's positions snap to whole chips, so the
// slider's label, the amount text, the bet button and the amount handed to the engine always agree.
struct ActionFigures
{
    // The sizer offers at most this many steps between its ends.
    static constexpr int kMaxDivisions = 40;

    qint64 stack = 0;      // chips behind, from the engine's stack query
    qint64 currentBet = 0; // the bet to match in this street
    qint64 pot = 0;
    qint64 owed = 0;        // current bet minus what the player already put in, not below 0
    qint64 toCall = 0;      // owed, limited to the stack
    qint64 floor = 0;       // the bet floor
    qint64 sliderMin = 0;   // the floor held inside 0 .. stack
    qint64 sliderMax = 0;   // the stack (0 when the stack is empty)
    int divisions = 0;      // steps of the sizer; 0 when its range is empty
    qint64 shownAmount = 0; // the sizer's amount, snapped and held inside the range
    bool canOnlyCall = false;
    bool callOrFoldOnly = false; // the sizer gives way to the notice line

    // Works the figures out from the model. Refreshes the model's stack from the engine.
    static ActionFigures compute(GameAction &model);

    // True when the stack is empty or the shown amount takes all of it.
    bool isAllIn() const { return stack <= 0 || shownAmount >= stack; }
    // The shown amount is the top of the range: the amount reads as an all-in.
    bool atMaximum() const { return shownAmount == sliderMax; }
    bool showToCall() const { return currentBet > 0; }

    // The sizer's position p (0 .. divisions) as an amount, snapped to whole chips.
    qint64 amountAt(int position) const;
    // The position nearest to an amount.
    int positionOf(qint64 amount) const;
    // An amount moved onto the nearest step of the sizer and held inside the range.
    qint64 snap(double amount) const;
    // The amount `steps` steps away from `amount` (negative steps go down), held inside the range.
    qint64 stepFrom(qint64 amount, int steps) const;

    // Texts, as the panel shows them.
    QString title() const;          // "Bet" or "Raise to"
    QString amountText() const;     // "120" or "All-in 480"
    QString sliderLabel() const;    // "120" or "All in"
    QString betButtonText() const;  // "Bet 120" or "Raise to 120"
    QString callButtonText() const; // "Check", "Call 20" or "Call all-in 15"
    QString noticeText() const;     // the line shown in place of the sizer
};
