#pragma once

#include "engine/engine_ports.h"

#include <QCoroTask>
#include <QString>

#include <memory>

class PersistenceModels;
class PersistenceOutlet;
class PublicPresence;
class TableChipCheck;

// The table's share of a private game's memory across a restart: the own seat, the turn, the
// current bet, the own stack, the manager role, whether the game has started, whether this device
// sits out, and the game's book (kept by the chip check). The start panel restores them at start and
// joins the game again; the server's "reconnect" then corrects whatever changed in the meantime.
// It keeps no state of its own: it writes the store and reaches the rest of the engine through the
// roles it is handed; a restored state is put back through the named operations of its models.
class TablePersistence
{
public:
    // `presence` keeps a public table's seat for the start-up to resume; the table state is kept in
    // `store`.
    TablePersistence(PersistenceModels &models, PersistenceOutlet &outlet, TableChipCheck &chipCheck,
                     std::shared_ptr<PublicPresence> presence, PreferenceStore &store, DebugLog log);
    TablePersistence(const TablePersistence &) = delete;
    TablePersistence &operator=(const TablePersistence &) = delete;

    // Stores the own seat, the turn, the current bet, the own stack as it stands now, the manager
    // role, whether the game has started, whether this device sits out and the chip check's
    // figures. The store is written before the task is returned; a failure is logged and ends the
    // writes.
    QCoro::Task<> saveData();
    // Restores them (the chip check's figures only when stored for `gameCode`; the alias is not
    // used) and gives the stored seat back to this device's model; a stored seat outside 1..10 is
    // no seat. A failure is logged.
    QCoro::Task<> loadData(const QString &gameCode, const QString &alias);
    // Zeroes them, all but the stack ("buyinchips" keeps the last stack), and drops the chip
    // check's figures.
    QCoro::Task<> resetSharedPrefs();
    // Stores whether the game has started, as it changes (a start, the end of a game, a reset).
    void _storeGameStarted();

private:
    PersistenceModels &m_models;
    PersistenceOutlet &m_outlet;
    TableChipCheck &m_chipCheck;
    std::shared_ptr<PublicPresence> m_presence;
    PreferenceStore &m_store;
    DebugLog m_log;
};
