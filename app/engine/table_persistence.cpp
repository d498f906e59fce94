// Saving, restoring and clearing the table state kept across a restart (see TablePersistence).

#include "engine/table_persistence.h"

#include "engine/engine_ports.h"
#include "engine/engine_state.h"
#include "engine/table_chip_check.h"
#include "engine/table_roles.h"
#include "engine/table_state_keys.h"
#include "platform/guarded_store.h"
#include "table/chips_table.h"
#include "table/seats.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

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

TablePersistence::TablePersistence(PersistenceModels &models, PersistenceOutlet &outlet, TableChipCheck &chipCheck,
                                   std::shared_ptr<PublicPresence> presence, PreferenceStore &store, DebugLog log)
    : m_models(models)
    , m_outlet(outlet)
    , m_chipCheck(chipCheck)
    , m_presence(std::move(presence))
    , m_store(store)
    , m_log(std::move(log))
{}

QCoro::Task<> TablePersistence::saveData()
{
    m_log(QStringLiteral("saved data chipstable"));
    const ChipsTable &t = m_models.widget();
    // The own stack is the one the seat holds now, not a copy taken when the seat was first shown.
    for (const Seats *s : m_models.seats()) {
        if (!s->isMine)
            continue;
        if (const std::optional<int> stack = wholeStack(s->buyInChips))
            m_outlet.keepStoredRun({*stack, m_models.gameRun().hasStarted, m_models.ownSeat().sittingOut});
    }
    GuardedStore::save([&] {
        PreferenceStore &keys = m_store;
        keys.saveIntToStorage(TableStateKeys::seatTaken, t.seatNr);
        // Only the turn the server waits for from this device is kept: any other turn, and the hand
        // with it, may have passed while the program was closed, and a seat that sits out acts no
        // more. After a restart no turn of a finished hand comes back; the server tells the turn of
        // a hand still under way.
        const bool ownTurnWaits = m_models.handUnderWay() && t.seatNr >= 1 && t.currentTurnseatNr == t.seatNr
                                  && !m_models.ownSeat().sittingOut;
        keys.saveIntToStorage(TableStateKeys::currentTurn, ownTurnWaits ? t.currentTurnseatNr : 0);
        keys.saveIntToStorage(TableStateKeys::currentBet, t.currentBet);
        keys.saveIntToStorage(TableStateKeys::buyinchips, m_models.ownSeat().myBuyInChips);
        keys.saveBoolToStorage(TableStateKeys::gameManager, m_models.ownSeat().gameManager);
        keys.saveBoolToStorage(TableStateKeys::hasStarted, m_models.gameRun().hasStarted);
        keys.saveBoolToStorage(TableStateKeys::sittingOut, m_models.ownSeat().sittingOut);
        m_chipCheck._storeChipLedger();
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
            m_presence->saveTableResume(seat);
        }
    });
    co_return;
}

QCoro::Task<> TablePersistence::loadData(const QString &gameCode, const QString &alias)
{
    (void)alias;
    try {
        const PreferenceStore &keys = m_store;
        {
            // What was read goes back on the table, also when a later read fails.
            StoredTable table;
            const auto putBack = qScopeGuard([&] { m_models.restoreTableState(table); });
            table.currentTurnseatNr = storedInt(keys, TableStateKeys::currentTurn);
            table.currentBet = keys.getIntFromStorage(TableStateKeys::currentBet).value_or(0);
            // A seat number from another version or a damaged file is no seat.
            const int seatNr = storedInt(keys, TableStateKeys::seatTaken);
            table.seatNr = (seatNr >= 1 && seatNr <= 10) ? seatNr : 0;
        }
        StoredRun stored;
        stored.myBuyInChips = storedInt(keys, TableStateKeys::buyinchips);
        stored.hasStarted = keys.getBoolFromStorage(TableStateKeys::hasStarted);
        const bool manager = keys.getBoolFromStorage(TableStateKeys::gameManager);
        stored.sittingOut = keys.getBoolFromStorage(TableStateKeys::sittingOut);
        m_outlet.keepStoredRun(stored);
        m_outlet.restoreGameManager(manager);
    } catch (const std::exception &e) {
        GuardedStore::logLoadError(e);
        co_return;
    }
    m_chipCheck._loadChipLedger(gameCode);
    // A game that had started runs on, and the seat is this device's again; whether it is occupied,
    // and with what, the server says.
    m_models.showRestoredOwnSeat();
    co_return;
}

void TablePersistence::_storeGameStarted()
{
    GuardedStore::save([&] { m_store.saveBoolToStorage(TableStateKeys::hasStarted, m_models.gameRun().hasStarted); });
}

QCoro::Task<> TablePersistence::resetSharedPrefs()
{
    GuardedStore::save([&] {
        PreferenceStore &keys = m_store;
        keys.saveIntToStorage(TableStateKeys::seatTaken, 0);
        keys.saveIntToStorage(TableStateKeys::currentTurn, 0);
        keys.saveIntToStorage(TableStateKeys::currentBet, 0);
        keys.saveBoolToStorage(TableStateKeys::gameManager, false);
        keys.saveBoolToStorage(TableStateKeys::hasStarted, false);
        keys.saveBoolToStorage(TableStateKeys::sittingOut, false);
        keys.removeFromStorage(TableStateKeys::chipLedger);
        m_chipCheck._dropDueChipLedger();
        m_presence->clearTableResume();
    });
    co_return;
}
