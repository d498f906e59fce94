/*
 * Writes, rereads and clears the public seat in the preference store so that it can be resumed
 * after a restart. save() writes every key, while saveSeat() touches only the seat number and only
 * while the public-mode flag is set. clear() resets the public keys and drops a public game code.
 * load() rebuilds a PublicTableResume from whatever is stored, using defaults for keys that are
 * missing.
 */
#include "public_table_session.h"

#include "platform/preference_store.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Keys = PublicTableKeys;

namespace {

// Narrows a stored integer to int by clamping to int's range, e.g. 5000000000 becomes 2147483647;
// a missing key gives `missing`.
int storedInt(const PreferenceStore &store, const QString &key, int missing)
{
    const std::optional<qint64> value = store.getIntFromStorage(key);
    if (!value)
        return missing;
    return static_cast<int>(
        std::clamp<qint64>(*value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// NaN and infinities store 0; otherwise llround rounds halves away from zero, so 2.5 gives 3 and
// -2.5 gives -3.
qint64 roundedBuyIn(double buyIn)
{
    return std::isfinite(buyIn) ? std::llround(buyIn) : 0;
}

} // namespace

PublicTableSession::PublicTableSession(PreferenceStore &store)
    : m_store(store)
{}

bool PublicTableSession::isPublicGameCode(const QString &gameCode)
{
    return gameCode.toUpper().startsWith(QLatin1String("PUB"));
}

void PublicTableSession::save(const PublicTableSeat &seat)
{
    m_store.saveBoolToStorage(Keys::publicMode, true);
    m_store.saveToStorage(Keys::gameCode, seat.gameCode);
    m_store.saveToStorage(Keys::playerName, seat.playerName);
    // The name is written to both keys; load() falls back to alias only when playerName reads
    // empty after trimming.
    m_store.saveToStorage(Keys::alias, seat.playerName);
    m_store.saveBoolToStorage(Keys::gameCodeReceived, true);
    m_store.saveIntToStorage(Keys::seatTaken, seat.seatNr);
    m_store.saveIntToStorage(Keys::maxSeats, seat.maxSeats);
    m_store.saveBoolToStorage(Keys::withFaces, seat.withFaces);
    m_store.saveBoolToStorage(Keys::camera, seat.cameraEnabled);
    m_store.saveIntToStorage(Keys::smallBlind, seat.smallBlind);
    m_store.saveIntToStorage(Keys::buyIn, roundedBuyIn(seat.buyIn));
}

void PublicTableSession::saveSeat(int seatNr)
{
    if (m_store.getBoolFromStorage(Keys::publicMode))
        m_store.saveIntToStorage(Keys::seatTaken, seatNr);
}

void PublicTableSession::clear()
{
    m_store.saveBoolToStorage(Keys::publicMode, false);
    m_store.saveIntToStorage(Keys::maxSeats, 0);
    m_store.saveBoolToStorage(Keys::withFaces, false);
    m_store.saveBoolToStorage(Keys::camera, false);
    m_store.saveIntToStorage(Keys::smallBlind, 0);
    m_store.saveIntToStorage(Keys::buyIn, 0);
    // A public game code would still read as a stored public seat, and the rejoin after the app
    // resumes would take it up again: the code goes too. A private game's code stays.
    if (isPublicGameCode(m_store.getFromStorage(Keys::gameCode).value_or(QString()).trimmed()))
        m_store.saveToStorage(Keys::gameCode, QString());
}

std::optional<PublicTableResume> PublicTableSession::load() const
{
    const QString gameCode = m_store.getFromStorage(Keys::gameCode).value_or(QString()).trimmed();
    QString playerName = m_store.getFromStorage(Keys::playerName).value_or(QString()).trimmed();
    if (playerName.isEmpty())
        playerName = m_store.getFromStorage(Keys::alias).value_or(QString()).trimmed();
    const bool publicMode = m_store.getBoolFromStorage(Keys::publicMode);
    // Either the flag or a "PUB" code marks a stored public game; with the flag set but an empty
    // code there is still nothing to resume.
    if (!publicMode && !isPublicGameCode(gameCode))
        return std::nullopt;
    if (gameCode.isEmpty())
        return std::nullopt;

    PublicTableResume resume;
    resume.gameCode = gameCode;
    resume.playerName = playerName;
    resume.seatNr = storedInt(m_store, Keys::seatTaken, 0);
    resume.smallBlind = storedInt(m_store, Keys::smallBlind, 0);
    // Unlike the other integers, the buy-in is read unclamped as a 64-bit value and converted to
    // double.
    resume.buyIn = static_cast<double>(m_store.getIntFromStorage(Keys::buyIn).value_or(0));
    // A missing key resumes as 10; after clear() the key holds 0, so 0 is returned.
    resume.maxSeats = storedInt(m_store, Keys::maxSeats, 10);
    resume.withFaces = m_store.getBoolFromStorage(Keys::withFaces);
    // Faces are also assumed when exactly 6 seats are stored, even if the faces flag reads false.
    if (!resume.withFaces)
        resume.withFaces = m_store.getIntFromStorage(Keys::maxSeats) == std::optional<qint64>(6);
    resume.cameraEnabled = m_store.getBoolFromStorage(Keys::camera);
    return resume;
}
