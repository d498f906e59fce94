#pragma once

#include "table/game_action_state.h"
#include "table/panel/action_figures.h"

#include <QPointer>
#include <QString>

#include <functional>

class GameAction;

// The link as the action panel uses it.
struct GameActionLink
{
    // Sends one text frame; true when it went out on an open link.
    std::function<bool(const QString &frame)> sendData;
    // Whether the link is up.
    std::function<bool()> isConnected;
};

// What the action panel's controls do, apart from drawing: the sizer's amount, check or call, bet
// or raise, and fold. Checking, calling, betting and raising are handed to the engine's callbacks;
// the fold message is sent here, at most once per turn. One action per turn: after the first
// press that took effect, the action buttons stay off until the engine starts the next turn.
class GameActionControls
{
public:
    enum class Outcome {
        Handed,    // the action went to the engine (and, for a fold, its message went out)
        LocalFold, // a fold of a turn whose fold message went out already: the engine folds again
        LinkDown,  // the link was down: nothing counts, the buttons stay on
        Ignored,   // the buttons are off for the rest of this turn
    };

    GameActionControls(GameActionState &state, GameActionLink link);

    GameAction *model() const;
    GameActionState *state() const { return m_state; }

    // The figures of this moment (asks the engine for the stack).
    ActionFigures figures() const;

    // Whether check, call, bet, raise and fold can be pressed.
    bool actionsEnabled() const;

    // The sizer moved: its amount, snapped to whole chips and held inside the range, becomes the
    // model's value. Returns the stored amount.
    qint64 setAmount(double amount);

    Outcome pressCheckOrCall();
    Outcome pressBetOrRaise();
    Outcome pressFold();
    // The link came back while the turn is still open: an action that was lost with the link can be
    // made again.
    void linkRestored();

private:
    // After an action handed to the engine: when the engine could not send it, the turn stays open
    // and the buttons on.
    Outcome afterHanding(bool sent);
    // Sends the fold message once per turn; false when the link dropped it.
    bool actionFold();

    QPointer<GameActionState> m_state;
    GameActionLink m_link;
};
