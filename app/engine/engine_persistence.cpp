// The table's share of a private game's memory across a restart: the own seat, the turn, the
// current bet, the own stack, the manager role, whether the game has started, whether this device
// sits out, and the game's book (the configured settings, every seat's first buy-in, rebuys and
// loans, and the players who left). The start panel restores them at start and joins the game again;
// the server's "reconnect" then corrects whatever changed in the meantime.

#include "engine/chips_table_state_backend.h"
#include "engine/table_state_keys.h"
#include "platform/guarded_store.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A stored or live figure as the int the store keeps for the stack: its fraction dropped, held
// within the int range; nothing for a value that is not a number.
std::optional<int> wholeStack(double stack)
{
    if (!std::isfinite(stack))
        return std::nullopt;
    const double cut = std::trunc(stack);
    constexpr double lowest = double(std::numeric_limits<int>::min());
    constexpr double highest = double(std::numeric_limits<int>::max());
    return int(std::clamp(cut, lowest, highest));
}

int storedInt(const PreferenceStore &store, const QString &key)
{
    const qint64 value = store.getIntFromStorage(key).value_or(0);
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

QCoro::Task<> ChipsTableStateBackend::saveData()
{
    debugLog(QStringLiteral("saved data chipstable"));
    ChipsTable &t = widget();
    // The own stack is the one the seat holds now, not a copy taken when the seat was first shown.
    for (Seats *s : getNotifierSeatList()) {
        if (!s->isMine)
            continue;
        if (const std::optional<int> stack = wholeStack(s->buyInChips))
            m_ownSeat.myBuyInChips = *stack;
    }
    GuardedStore::save([&] {
        PreferenceStore &keys = store();
        keys.saveIntToStorage(TableStateKeys::seatTaken, t.seatNr);
        keys.saveIntToStorage(TableStateKeys::currentTurn, t.currentTurnseatNr);
        keys.saveIntToStorage(TableStateKeys::currentBet, t.currentBet);
        keys.saveIntToStorage(TableStateKeys::buyinchips, m_ownSeat.myBuyInChips);
        keys.saveBoolToStorage(TableStateKeys::gameManager, m_ownSeat.gameManager);
        keys.saveBoolToStorage(TableStateKeys::hasStarted, m_gameRun.hasStarted);
        keys.saveBoolToStorage(TableStateKeys::sittingOut, m_ownSeat.sittingOut);
        m_tableChipCheck->_storeChipLedger();
        if (t.publicMode) {
            PublicPresence::ResumeSeat seat;
            seat.cameraEnabled = t.publicCameraEnabled;
            seat.gameCode = t.gameCode;
            seat.maxSeats = t.publicMaxSeats;
            seat.playerName = t.playerName.isEmpty() ? t.publicPlayerName : t.playerName;
            seat.seatNr = t.seatNr >= 1 ? t.seatNr : t.publicSeatNr;
            seat.smallBlind = t.smallBlind;
            seat.buyIn = t.buyIn;
            seat.withFaces = t.publicWithFaces;
            m_publicFlow->presence().saveTableResume(seat);
        }
    });
    co_return;
}

QCoro::Task<> ChipsTableStateBackend::loadData(const QString &gameCode, const QString &alias)
{
    (void)alias;
    ChipsTable &t = widget();
    try {
        const PreferenceStore &keys = store();
        t.currentTurnseatNr = storedInt(keys, TableStateKeys::currentTurn);
        t.currentBet = keys.getIntFromStorage(TableStateKeys::currentBet).value_or(0);
        // A seat number from another version or a damaged file is no seat.
        const int seatNr = storedInt(keys, TableStateKeys::seatTaken);
        t.seatNr = (seatNr >= 1 && seatNr <= 10) ? seatNr : 0;
        m_ownSeat.myBuyInChips = storedInt(keys, TableStateKeys::buyinchips);
        m_gameRun.hasStarted = keys.getBoolFromStorage(TableStateKeys::hasStarted);
        const bool manager = keys.getBoolFromStorage(TableStateKeys::gameManager);
        m_ownSeat.gameManager = manager;
        stopwatch().setGameManager(manager);
        currentClock().setGameManager(manager);
        m_ownSeat.sittingOut = keys.getBoolFromStorage(TableStateKeys::sittingOut);
    } catch (const std::exception &e) {
        GuardedStore::logLoadError(e);
        co_return;
    }
    m_tableChipCheck->_loadChipLedger(gameCode);
    // A game that had started runs on: every seat is in a running game again, as on the devices that
    // never stopped (the buy-in is locked, settings apply as in a running game).
    if (m_gameRun.hasStarted)
        for (Seats *s : getNotifierSeatList())
            s->isRunning = true;
    // The seat is this device's again; whether it is occupied, and with what, the server says.
    if (Seats *own = seat(t.seatNr)) {
        own->isMine = true;
        own->buyInChips = double(m_ownSeat.myBuyInChips);
        own->sittingOut = m_ownSeat.sittingOut;
        refreshSeatViewOf(*own);
        own->notifyChanged();
    }
    setState([] {});
    co_return;
}

void ChipsTableStateBackend::_storeGameStarted()
{
    GuardedStore::save([&] { store().saveBoolToStorage(TableStateKeys::hasStarted, m_gameRun.hasStarted); });
}

QCoro::Task<> ChipsTableStateBackend::resetSharedPrefs()
{
    GuardedStore::save([&] {
        PreferenceStore &keys = store();
        keys.saveIntToStorage(TableStateKeys::seatTaken, 0);
        keys.saveIntToStorage(TableStateKeys::currentTurn, 0);
        keys.saveIntToStorage(TableStateKeys::currentBet, 0);
        keys.saveBoolToStorage(TableStateKeys::gameManager, false);
        keys.saveBoolToStorage(TableStateKeys::hasStarted, false);
        keys.saveBoolToStorage(TableStateKeys::sittingOut, false);
        keys.removeFromStorage(TableStateKeys::chipLedger);
        m_publicFlow->presence().clearTableResume();
    });
    co_return;
}
