/*
 * Turns presses on the action panel into at most one action per turn, shared through
 * GameActionState. Each press first checks actionsEnabled and then marks the state as acted.
 * Check, call, bet and raise go to the model's callbacks, and afterHanding reopens the turn when a
 * callback reports that nothing was sent. A fold first sends its own message through actionFold,
 * which claims the state's fold flag so that the message goes out only once per turn. linkRestored
 * clears the acted flag and rebuilds the state, so a press lost with the link can be made again.
 */
#include "game_action_controls.h"

#include "table/game_action.h"
#include "table/game_action_state.h"
#include "wire/outgoing.h"
#include "wire/wire_json.h"

GameActionControls::GameActionControls(GameActionState &state, GameActionLink link)
    : m_state(&state)
    , m_link(std::move(link))
{}

GameAction *GameActionControls::model() const
{
    // m_state is a QPointer, so it reads null once the state object is destroyed, and callers then
    // see no model.
    return m_state ? m_state->model() : nullptr;
}

ActionFigures GameActionControls::figures() const
{
    GameAction *m = model();
    return m ? ActionFigures::compute(*m) : ActionFigures();
}

bool GameActionControls::actionsEnabled() const
{
    return m_state && model() && !m_state->actionTaken;
}

qint64 GameActionControls::setAmount(double amount)
{
    GameAction *m = model();
    if (!m)
        return 0;
    // snap works on figures recomputed from the engine, so the whole-chip amount is what gets
    // stored and returned, not the raw sizer value. rebuild then refreshes the state from it.
    const qint64 snapped = figures().snap(amount);
    m->setValue(double(snapped));
    m_state->rebuild();
    return snapped;
}

GameActionControls::Outcome GameActionControls::pressCheckOrCall()
{
    if (!actionsEnabled())
        return Outcome::Ignored;
    GameAction &m = *model();
    figures(); // the stack, fresh from the engine
    const GameAction::BetRequest request = m.callRequest();
    // Set before the callback runs, so any press made from inside the callback is Ignored.
    // afterHanding clears it again if the send failed.
    m_state->actionTaken = true;
    // The callback is copied out before it is called, so it stays callable even if the call
    // reassigns the model's member.
    const GameAction::BetCallback call = m.call;
    return afterHanding(call(request.seat, request.amount, request.remaining, request.allIn, true));
}

GameActionControls::Outcome GameActionControls::pressBetOrRaise()
{
    if (!actionsEnabled())
        return Outcome::Ignored;
    GameAction &m = *model();
    const ActionFigures f = figures();
    // The amount shown is the amount sent; above the stack it is the stack, an all-in.
    const GameAction::BetRequest request = m.raiseRequest(double(f.shownAmount));
    m_state->actionTaken = true;
    const GameAction::BetCallback raise = m.raise;
    return afterHanding(raise(request.seat, request.amount, request.remaining, request.allIn, true));
}

GameActionControls::Outcome GameActionControls::pressFold()
{
    if (!actionsEnabled())
        return Outcome::Ignored;
    // Read before actionFold runs, because actionFold claims the fold flag. True here means this
    // turn's fold message already went out, so the result is LocalFold.
    const bool sentBefore = m_state->foldSent;
    if (!actionFold())
        return Outcome::LinkDown;
    m_state->actionTaken = true;
    GameAction &m = *model();
    const GameAction::FoldCallback fold = m.fold;
    fold(m.actionSeatNr());
    return sentBefore ? Outcome::LocalFold : Outcome::Handed;
}

GameActionControls::Outcome GameActionControls::afterHanding(bool sent)
{
    if (sent)
        return Outcome::Handed;
    if (m_state)
        m_state->actionTaken = false;
    return Outcome::LinkDown;
}

bool GameActionControls::actionFold()
{
    if (!m_state->claimFold())
        return true; // went out earlier in this turn
    const GameAction &m = *model();
    const QString frame = Wire::dumpQ(Outgoing::GameActionMessage::fold(m.actionSeatNr(), m.gameCode, m.playerName));
    // An empty sendData counts as not sent, the same as a send that failed.
    const bool sent = m_link.sendData && m_link.sendData(frame);
    if (!sent)
        m_state->foldSent = false; // not sent: the next press tries again
    return sent;
}

void GameActionControls::linkRestored()
{
    if (m_state && m_state->actionTaken) {
        m_state->actionTaken = false;
        m_state->rebuild();
    }
}
