#pragma once

#include "engine/engine_ports.h"
#include "engine/engine_state.h"

#include <QString>

#include <optional>

class ChipCheckModels;
class Clock;
class ChipCheckOutlet;
class QJsonObject;
class Seats;
class TableStandings;
class TableStep;

// The chip-conservation check: after each server event that moves chips, the pot and the stacks of
// the occupied seats are compared with the chips brought to the table. It only writes to the
// developer log, at most once per 800 ms and only when the figures changed. It also keeps the
// game's book across a restart. It owns its figures (ChipCheck) and reaches the rest of the engine
// through the roles it is handed; the departed players are the standings'. What it changes of the
// seats and the table goes through the named operations of its models.
class TableChipCheck
{
public:
    // The book is kept in `store`; the check's log is throttled on `clock` and written to `log`.
    TableChipCheck(ChipCheckModels &models, ChipCheckOutlet &outlet, TableStep &step, TableStandings &standings,
                   PreferenceStore &store, Clock &clock, DebugLog log);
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
    // Returns what was counted as left behind. `shownEmpty`: the seat is this device's, which its
    // view has emptied already.
    qint64 _noteChipsLeftBehind(const Seats &leaving, bool shownEmpty = false);
    // A new game (or new stacks for everyone): nobody has left anything behind yet.
    void _clearChipsLeftBehind();
    // The game's book kept across a restart (a configured game's settings, the first buy-ins, rebuys
    // and loans of the seats, the players who left and what they left behind), stored with the game
    // code; a restored seat takes its own back when the server seats the same sitting of its player
    // again, the settings and the players who left come back at once.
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
    // The stored book waits from its restore for the server's word on each seat; no clock and no
    // hand decides about it, so the server may answer in any order and however late. An entry is
    // taken up by the same sitting of its player: the seat frame names him, at this seat or another
    // (a seat change while this device was away), and the chips it seats him with agree with the
    // entry (see sameSitting). It ends, and is never applied to a later sitting, on a frame that
    // shows its seat held by another player or emptied, its player leaving or sitting anew: then it
    // is the departed player's, as on a device that saw him go. A reset, a leave or a new game on
    // this table drop it with the book. The seat this device held comes back whole at the rejoin and
    // is its own until the server's word on it ("reconnect", a frame that shows it held by another
    // player or empty) or the next hand; a seat given away is given up whole (no seat, no cashier,
    // no stale own seat on show). The rejoin is complete once no entry waits and the own seat is
    // settled.
    //
    // This device's join was confirmed with "reconnect": the chip check counts afresh from what it
    // sees next. Returns true when a restored book starts to wait for the server's seats now.
    bool _rejoinConfirmed();
    // The server's "reconnect", now applied, gave this device the seat (0: none).
    void _noteRejoinSeat(int seatNr);
    // A seat frame put its player at the seat. A newcomer there (the seat did not hold him) who
    // gave up another seat of this game takes the book of that seat with him. A waiting entry of his
    // is taken up when it is the same sitting; the seat's entry of anyone else ends.
    void _seatTold(const Seats &s, bool newcomer);
    // How the players of emptied seats went: leaving the game, giving up the seat only, or removed.
    enum class SeatEnd { Left, SeatOnly, Removed };
    // A frame emptied these seats, or named this player going (empty: no name).
    void _seatsEmptied(const QList<int> &seatNrs, const QString &playerName, SeatEnd how);
    // A new hand starts: the own seat stays as the table shows it. What waits for the server's word
    // on the other seats goes on waiting: the server may name them after the hand's first frames.
    void _handStarts();
    // A configuration before the start gives every seat this first buy-in; so it does to an entry that
    // still waits for its seat.
    void _startingChipsConfigured(qint64 initialBuyIn);
    // A player's settings for a seat whose entry still waits (the seat is not shown yet) go to the
    // entry: a first buy-in (when one applies), a rebuy and the loans. Returns whether one waited.
    bool _configureWaitingSeat(int seatNr, std::optional<qint64> initialBuyIn, double rebuyChips,
                               const QMap<QString, double> &borrowList);
    // A reset, a leave or a new game on this table: nothing restored waits any more.
    void _endRestoredBook();
    // A result paid the pot out to the winners: until the next pot figure arrives the chip check and
    // the standings count the pot as 0 (its label may still show what was won). The result handlers
    // call this after their own pot update. The stacks the result leaves are stored with the book.
    void _markPotPaidOut()
    {
        m_state.potPaidOut = true;
        _storeChipLedger();
    }
    // A new pot figure arrived: the pot is in play again.
    void _markPotInPlay() { m_state.potPaidOut = false; }

    static constexpr qint64 kChipCheckIntervalMs = 800;

private:
    using LedgerSeat = ChipCheck::LedgerSeat;

    // The seat this device held before the restart, once the server has said where it stands: kept
    // when its player still holds it, else given up.
    void _settleOwnSeat();
    // These entries end without their player: each is the departed player's (as a seat change when
    // he only gave up the seat), and the book is stored without them.
    void endEntries(const QList<int> &seatNrs, SeatEnd how = SeatEnd::Left);
    // Whether the seat's player, as the server seats him now, is the sitting the entry was stored
    // for. The chips he is seated with decide: the stack stored with the entry agrees; a fresh
    // sitting brings the standard buy-in, so those chips where the entry held others are a new
    // sitting; any other figure is the stored sitting's stack after hands played meanwhile.
    bool sameSitting(const LedgerSeat &entry, const Seats &s) const;
    // The entry stored for `storedSeatNr` goes to the seat of its player.
    void takeUpEntry(int storedSeatNr, const Seats &s);
    // The rejoin is complete when nothing restored waits any more: the book is reconciled and stored.
    void completeRejoinIfSettled();

    // The tests' accessor of the engine's state reaches this part's state too.
    friend struct EngineStateAccess;

    void writeChipLedger();

    ChipCheckModels &m_models;
    ChipCheckOutlet &m_outlet;
    TableStep &m_step;
    TableStandings &m_standings;
    PreferenceStore &m_store;
    Clock &m_clock;
    DebugLog m_log;
    ChipCheck m_state;
    // A step asked for the book to be written.
    bool m_ledgerDue = false;
};
