/*
 * Implements the table screens' public-play port: the resume seat is copied into a PublicTableSeat
 * and saved or cleared through PublicTableSession over the preference store, and the signed-in
 * name and cash-out go through the public session; with no services, or nobody signed in, there is
 * no name and no credit.
 */
#include "startup/table_public_play.h"

#include "public/public_session.h"
#include "public/public_table_session.h"
#include "startup/public_play_services.h"

#include <QDebug>

TablePublicPlay::TablePublicPlay(PreferenceStore &store, PublicPlayServices *services)
    : m_store(store)
    , m_services(services)
{
}

std::optional<QString> TablePublicPlay::signedInUsername() const
{
    if (!m_services || !m_services->session().isSignedIn())
        return std::nullopt;
    return m_services->session().profile()->username;
}

void TablePublicPlay::saveTableResume(const ResumeSeat &seat)
{
    // Each seat field is copied across one by one.
    PublicTableSeat record;
    record.gameCode = seat.gameCode;
    record.playerName = seat.playerName;
    record.seatNr = seat.seatNr;
    record.smallBlind = seat.smallBlind;
    record.buyIn = seat.buyIn;
    record.maxSeats = seat.maxSeats;
    record.withFaces = seat.withFaces;
    record.cameraEnabled = seat.cameraEnabled;
    PublicTableSession(m_store).save(record);
}

void TablePublicPlay::clearTableResume()
{
    PublicTableSession(m_store).clear();
}

QCoro::Task<bool> TablePublicPlay::cashOutTableStack(TableCashOut cashOut)
{
    // Zero or negative chips count as success without contacting the session.
    if (cashOut.chips <= 0)
        co_return true; // nothing to credit
    QPointer<PublicPlayServices> services = m_services;
    if (!services || !services->session().isSignedIn())
        co_return false;
    try {
        // Any std::exception from the cash-out is logged and gives false; true only when it
        // completes.
        co_await services->session().cashOut(cashOut.chips, cashOut.gameCode);
    } catch (const std::exception &e) {
        qWarning().noquote() << "[public] cash-out failed:" << e.what();
        co_return false;
    }
    co_return true;
}
