#pragma once

#include "engine/engine_state.h"

#include <QString>

#include <memory>

class ChipCheckModels;
class ChipCheckOutlet;
class QJsonObject;
class Seats;
class TableStandings;
class TableStep;
class Timer;

// The chip-conservation check: after each server event that moves chips, the pot and the stacks of
// the occupied seats are compared with the chips brought to the table. It only writes to the
// developer log, at most once per 800 ms and only when the figures changed. It also keeps the
// game's book across a restart. It owns its figures (ChipCheck) and reaches the rest of the engine
// through the roles it is handed; the departed players are the standings'. What it changes of the
// seats and the table goes through the named operations of its models.
class TableChipCheck
{
public:
    TableChipCheck(ChipCheckModels &models, ChipCheckOutlet &outlet, TableStep &step, TableStandings &standings);
    ~TableChipCheck();
    TableChipCheck(const TableChipCheck &) = delete;
    TableChipCheck &operator=(const TableChipCheck &) = delete;

    const ChipCheck &state() const { return m_state; }

    void _logChipInvariant(const QString &reason);
    // The chip check of a call or raise echo runs once the step that delivered the echo is over:
    // when the same message also carried the seat maps, their sync has run by then and the echo's
    // own check (which would see the actor's old stack) is dropped in favour of the sync's.
    void _logChipInvariantAfterEcho(const QString &reason);
    // A sync of the seat maps checks the chips itself: the check of the echo it came with is dropped.
    void _dropEchoCheck() { m_state.pendingEchoCheck.clear(); }
    qint64 _computeStacksSum();
    qint64 _computePutInSum();
    // The chips brought to the table: each occupied seat's first buy-in and rebuys, and what the
    // players who left during this game brought and lost to the others.
    qint64 _computeExpectedChipsInGame();
    // A player leaves the seat: the chips the player brought and does not take away stay in play.
    void _noteChipsLeftBehind(const Seats &leaving);
    // A new game (or new stacks for everyone): nobody has left anything behind yet.
    void _clearChipsLeftBehind();
    // The game's book kept across a restart (a configured game's settings, the first buy-ins, rebuys
    // and loans of the seats, the players who left and what they left behind), stored with the game
    // code; a restored seat takes its own back when the server seats the same player there again,
    // the settings and the players who left come back at once.
    // Within an engine step the book is written once, when the outermost step ends
    // (_writeDueChipLedger): a slice of the server's frames that changes it many times writes it once.
    void _storeChipLedger();
    // Writes the book if a step asked for it; the engine calls this as its outermost step ends.
    void _writeDueChipLedger();
    // The stored book was cleared: a write asked for in this step is not made.
    void _dropDueChipLedger() { m_ledgerDue = false; }
    void _loadChipLedger(const QString &gameCode);
    // The stored settings of a configured game back on the table and its clock.
    void _restoreStoredGame(const QJsonObject &game);
    // The seat takes its stored book when its player is the one stored for it, while the restored
    // book waits.
    void _restoreChipLedgerSeat(const Seats &s);
    // Whether a stored book waits for the player of this seat.
    bool hasRestoredLedger(int seatNr) const { return m_state.restoredLedger.contains(seatNr); }

    // ---- a restarted device's book and the rejoin ----
    // The stored book waits from its restore until the rejoin is complete: this device's join is
    // confirmed and the seats the server announces with its answer are known. The answer is over
    // kRejoinAnswerMs after its last frame, or at the first step that is no part of it (a seat left,
    // a player's settings, a configuration, a chip check). Then the book is reconciled once: each
    // seat the same player holds has taken its entry, every other entry is settled (its player left
    // while this device was away; what he took with him is not known here, so he is not ranked) and
    // never applied to a later seat. A seat this device held comes back whole or not at all.
    //
    // This device's join was confirmed with "reconnect": the chip check counts afresh from what it
    // sees next. Returns true when a restored book starts to wait for the answer's seats now.
    bool _rejoinConfirmed();
    // A frame of the server's answer to the rejoin (a seat announced, "reconnect"): the answer goes on.
    void _rejoinAnswerGoesOn();
    // The server's "reconnect" gave this device the seat (0: none).
    void _noteRejoinSeat(int seatNr);
    // The answer is over: the restored book is reconciled (nothing happens when none waits).
    void _completeRejoin();
    // A reset, a leave or a new game on this table: nothing restored waits any more.
    void _endRestoredBook();
    // A result paid the pot out to the winners: until the next pot figure arrives the chip check and
    // the standings count the pot as 0 (its label may still show what was won). The result handlers
    // call this after their own pot update.
    void _markPotPaidOut() { m_state.potPaidOut = true; }
    // A new pot figure arrived: the pot is in play again.
    void _markPotInPlay() { m_state.potPaidOut = false; }

    static constexpr qint64 kChipCheckIntervalMs = 800;
    // How long the server's answer to a rejoin may pause between two of its frames; time in which
    // received frames wait their turn does not count.
    static constexpr int kRejoinAnswerMs = 1000;

private:
    // The seat this device held before the restart, once the server's answer is known: kept when
    // its player still holds it, else given up (no seat, no cashier, no stale own seat on show).
    void _settleOwnSeat();

    // The tests' accessor of the engine's state reaches this part's state too.
    friend struct EngineStateAccess;
    using LedgerSeat = ChipCheck::LedgerSeat;

    void writeChipLedger();

    ChipCheckModels &m_models;
    ChipCheckOutlet &m_outlet;
    TableStep &m_step;
    TableStandings &m_standings;
    ChipCheck m_state;
    // A step asked for the book to be written.
    bool m_ledgerDue = false;
    // Ends the server's answer to a rejoin when no frame of it came for kRejoinAnswerMs.
    std::unique_ptr<Timer> m_rejoinAnswerTimer;
};
