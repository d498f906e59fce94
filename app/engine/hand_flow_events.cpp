// What the engine tells the hand: a reset of a kind, the table state kept across a restart, a change
// at the seats and a new game joined. The hand decides what each means for its state.
//
// The hand's rows of the table's change matrix (engine_resets.cpp) are drawn here, in the matrix's
// order: each names an item and what each of the three resets makes of it; an empty cell leaves the
// item alone.

#include "engine/hand_flow.h"
#include "engine/table_roles.h"
#include "table/chips_table.h"

namespace {

using HandChange = void (*)(HandFlow &);

} // namespace

struct HandResetRow
{
    const char *item;
    HandChange runtime;
    HandChange server;
    HandChange all;
};

namespace {

HandChange handChangeOf(const HandResetRow &row, TableReset kind)
{
    switch (kind) {
    case TableReset::Runtime:
        return row.runtime;
    case TableReset::Server:
        return row.server;
    case TableReset::All:
        return row.all;
    }
    return nullptr;
}

} // namespace

// The rows' cells are written here, inside the hand, because they change its state.
std::span<const HandResetRow> HandFlow::resetRows()
{
    using Hand = HandFlow;
    static constexpr HandChange handEnded = [](Hand &h) { h.m_turn.handUnderWay = false; };
    static constexpr HandChange betsCleared = [](Hand &h) {
        ChipsTable &t = h.m_models.widget();
        t.currentBet = 0;
        t.chipsPutIn = 0;
    };
    static constexpr HandChange potEmptied = [](Hand &h) { h._updateGameActionPot(0.0); };
    static constexpr HandChange seatsActionsCleared = [](Hand &h) {
        for (Seats *s : h.m_models.getNotifierSeatList()) {
            s->isTurn = false;
            s->acted = false;
            s->chipsPutIn = 0;
            s->winner = false;
            s->action.clear();
        }
    };
    static constexpr HandChange seatsUnfolded = [](Hand &h) {
        for (Seats *s : h.m_models.getNotifierSeatList())
            s->folded = false;
    };
    // clang-format off
    static const HandResetRow rows[] = {
    {"currentTurnseatNr",
     [](Hand &h) { h.m_models.widget().currentTurnseatNr = 0; },
     nullptr,
     [](Hand &h) { h.m_models.widget().currentTurnseatNr = 0; }},
    // No hand is under way after a reset: the turn the table keeps is shown again to nobody.
    {"hand under way", handEnded, handEnded, handEnded},
    {"currentBet, chipsPutIn", betsCleared, betsCleared, betsCleared},
    {"pot", potEmptied, potEmptied, potEmptied},
    {"street",
     [](Hand &h) { h.resetStreet(); },
     nullptr,
     nullptr},
    {"board lists",
     [](Hand &h) { h.forgetCards(); },
     nullptr,
     nullptr},
    {"board views",
     [](Hand &h) { h._applyTableBoardForMode(); },
     [](Hand &h) { h.hideBoard(); },
     nullptr},
    {"action panel",
     [](Hand &h) {
         GameAction &panel = h.m_models.gameAction();
         panel.firstRound = true;
         panel.currentBet = 0;
         panel.canOnlyCall = false;
         panel.chipsPutIn = 0;
         panel.pot = 0;
         panel.holeCards.clear();
         panel.flopCards.clear();
         panel.turnCard.reset();
         panel.riverCard.reset();
     },
     [](Hand &h) {
         GameAction &panel = h.m_models.gameAction();
         panel.holeCards.clear();
         panel.currentBet = 0;
         panel.stack = 0;
         panel.smallBlind = 0;
         panel.pot = 0;
         panel.canOnlyCall = false;
     },
     nullptr},
    {"seat: isTurn, acted, chipsPutIn, winner, action", seatsActionsCleared, seatsActionsCleared, seatsActionsCleared},
    {"seat: folded", seatsUnfolded, seatsUnfolded, nullptr},
    {"seat: isSmallBlind, isBigBlind",
     [](Hand &h) {
         for (Seats *s : h.m_models.getNotifierSeatList()) {
             s->isSmallBlind = false;
             s->isBigBlind = false;
         }
     },
     nullptr,
     nullptr},
    {"markers",
     nullptr,
     nullptr,
     [](Hand &h) { h.clearMarkers(); }},
};
    // clang-format on
    return rows;
}

QStringList HandFlow::resetItems(TableReset kind)
{
    QStringList items;
    for (const HandResetRow &row : resetRows())
        if (handChangeOf(row, kind))
            items.append(QString::fromLatin1(row.item));
    return items;
}

void HandFlow::reset(TableReset kind)
{
    for (const HandResetRow &row : resetRows())
        if (HandChange change = handChangeOf(row, kind))
            change(*this);
    // The server reset closes the game's book: what the finished game kept for its standings goes.
    if (kind == TableReset::Server)
        _forgetEndedGame();
    // The board views and the seats' showdown cards show what the reset left.
    if (kind != TableReset::All) {
        _refreshBoardWidgets();
        _clearShowdownCards();
    }
    if (kind == TableReset::Runtime)
        m_models.gameAction().showBoard(false, false, false);
}

void HandFlow::restore(const StoredTable &stored)
{
    ChipsTable &t = m_models.widget();
    if (stored.currentTurnseatNr) {
        t.currentTurnseatNr = *stored.currentTurnseatNr;
        // A turn was stored only while a hand was under way (none: between hands).
        m_turn.handUnderWay = *stored.currentTurnseatNr != 0;
    }
    if (stored.currentBet)
        t.currentBet = *stored.currentBet;
}

void HandFlow::seatsChanged(SeatsChange change)
{
    ChipsTable &t = m_models.widget();
    switch (change) {
    case SeatsChange::OwnSeatTaken:
        // The action panel acts for the seat and shows the table's pot; the seat holds the turn of
        // the hand under way, which shows again (the last turn of a finished hand does not).
        _bindHeroSeat(t.seatNr);
        _updateGameActionPot(t.potSize);
        if (t.currentTurnseatNr != 0 && t.currentTurnseatNr == t.seatNr && m_turn.handUnderWay)
            playersTurnFunc(t.seatNr, m_turn.canOnlyCall);
        return;
    case SeatsChange::OwnSeatLeft:
        _updateGameActionPot(t.potSize);
        return;
    case SeatsChange::OwnSeatRegained:
        // A hand is under way: the clock shows as running and the turn is shown again, with the
        // action panel when the turn is this device's.
        if (t.currentTurnseatNr != 0 && m_turn.handUnderWay) {
            _markStopwatchRunningUi();
            playersTurnFunc(t.currentTurnseatNr, m_turn.canOnlyCall);
        }
        return;
    case SeatsChange::PlayerSeated:
        endWaitIfOpponentSeated();
        return;
    case SeatsChange::PlayerLeft:
        waitIfAlone();
        return;
    case SeatsChange::PlayerSatOut:
        if (_occupiedSeatCount() <= 1)
            _setWaitingForMorePlayers(true);
        return;
    case SeatsChange::PlayerSatOutLeavingOne:
        _setWaitingForMorePlayers(true);
        return;
    case SeatsChange::PlayerRejoined: {
        int active = 0;
        for (const Seats *s : m_models.getNotifierSeatList())
            active += s->occupied && !s->sittingOut ? 1 : 0;
        if (active > 1)
            _setWaitingForMorePlayers(false);
        return;
    }
    }
}

void HandFlow::newGameJoined()
{
    if (m_models.widget().withCards) {
        m_redraw.setState([this] { hideBoard(); });
        _refreshBoardWidgets();
    } else {
        applyWithCardsMode(false);
    }
}
