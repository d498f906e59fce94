#pragma once

#include <QString>

#include <optional>

class PreferenceStore;

// The stored public seat, as loaded for a resume after a restart.
struct PublicTableResume
{
    // Trimmed, never empty.
    QString gameCode;
    // Trimmed; may be empty.
    QString playerName;
    // 1 to 10, or 0 when none is stored.
    int seatNr = 0;
    int smallBlind = 0;
    double buyIn = 0;
    // 2, 6 or 10; 10 when never stored, 0 after a clear.
    int maxSeats = 10;
    bool withFaces = false;
    bool cameraEnabled = false;

    bool operator==(const PublicTableResume &) const = default;
};

// What PublicTableSession::save stores.
struct PublicTableSeat
{
    QString gameCode;
    QString playerName;
    int seatNr = 0;
    int smallBlind = 0;
    double buyIn = 0;
    int maxSeats = 0;
    bool withFaces = false;
    bool cameraEnabled = false;
};

namespace PublicTableKeys {
inline const QString publicMode = QStringLiteral("public_mode");
inline const QString gameCode = QStringLiteral("game_code");
inline const QString playerName = QStringLiteral("playerName");
inline const QString alias = QStringLiteral("alias");
inline const QString gameCodeReceived = QStringLiteral("game_code_received");
inline const QString seatTaken = QStringLiteral("seatTaken");
inline const QString maxSeats = QStringLiteral("public_max_seats");
inline const QString withFaces = QStringLiteral("public_with_faces");
inline const QString camera = QStringLiteral("public_camera");
inline const QString smallBlind = QStringLiteral("public_small_blind");
inline const QString buyIn = QStringLiteral("public_buy_in");
} // namespace PublicTableKeys

// The memory of the public table the player sits at, kept in the preference store so that the seat
// can be resumed after the application is started again. It shares the private session's keys
// "public_mode", "game_code", "playerName", "alias", "game_code_received" and "seatTaken".
// Errors of the store (StorageError) reach the caller; the keys written before stay written.
class PublicTableSession
{
public:
    explicit PublicTableSession(PreferenceStore &store);

    // Stores the seat, each key in turn; the values are stored as given (the buy-in rounded to a
    // whole number, halves away from zero).
    void save(const PublicTableSeat &seat);
    // Stores a changed or released (0) seat number, only while a public table is stored.
    void saveSeat(int seatNr);
    // Forgets the public table: afterwards load() answers none. A private game's code is left alone.
    void clear();
    // The stored public seat, or none when no public table is stored.
    std::optional<PublicTableResume> load() const;

    // A game code that, upper-cased, starts with "PUB" belongs to a public table.
    static bool isPublicGameCode(const QString &gameCode);

private:
    PreferenceStore &m_store;
};
