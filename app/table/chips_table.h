#pragma once

#include "table/change_notifier.h"

#include <QList>
#include <QString>

#include <memory>

// The settings a public table is opened with. They never change afterwards, except the seat,
// which the engine keeps current in `publicSeatNr`.
struct PublicTableOptions
{
    bool publicCameraEnabled = false;
    QString publicGameCode;
    int publicMaxSeats = 10;
    bool publicMode = false;
    QString publicPlayerName;
    bool publicResume = false;
    int publicSeatNr = 0;
    bool publicWithFaces = false;
};

// A stored public seat to reopen after a restart.
struct PublicResumeSettings
{
    QString gameCode;
    QString playerName;
    int seatNr = 0;
    qint64 smallBlind = 0;
    double buyIn = 0.0;
    int maxSeats = 10;
    bool withFaces = false;
    bool cameraEnabled = false;
};

// A seat the public lobby was assigned by the server.
struct PublicSeatAssignment
{
    QString gameCode;
    int seatNr = 0;
    qint64 smallBlind = 0;
    double buyIn = 0.0;
    int maxSeats = 0; // below 1: the seat count the player asked for
    bool withFaces = false;
    int requestedSeats = 10; // the table size the player asked for
    QString seatName;        // the lobby's seat name
    bool cameraEnabled = false;
};

// The description of one open table: the settings it was opened with, the public-table settings,
// and the live figures of the hand in progress, which the engine writes in place on every server
// message and reads when it sends. After a batch of writes the engine calls notifyChanged().
class ChipsTable : public ChangeNotifier
{
    Q_OBJECT
public:
    // The private home table's settings are the defaults.
    explicit ChipsTable(qint64 blindIncrease = 2, qint64 blindIncreaseInterval = 20, qint64 duration = 6,
                        qint64 smallBlind = 2, double buyIn = 20.0, double startingChips = 500.0,
                        const PublicTableOptions &options = {});

    // The private home table: (2, 20, 6, 2, 20.0, 500.0).
    static std::unique_ptr<ChipsTable> homeTable();
    // A stored public seat: a small blind below 1 becomes 2, a buy-in not above 0 becomes 500.0
    // (also the starting chips), maximum seats below 1 become 10.
    static std::unique_ptr<ChipsTable> resumedPublicTable(const PublicResumeSettings &resume);
    // A seat the lobby entered: maximum seats below 1 become the count the player asked for; a
    // table with faces when the assignment says so or the player asked for six seats.
    static std::unique_ptr<ChipsTable> assignedPublicTable(const PublicSeatAssignment &assignment);

    // The table's size: `publicMaxSeats`, 10 when it is below 1.
    int maxSeats() const;
    qint64 bigBlind() const { return smallBlind * 2; }

    // The live fields back to their initial values (the reset paths).
    void resetLiveFields();
    // resetLiveFields, and the own seat, the seat lock, the game code and the player name cleared
    // (leaving a game).
    void clearAfterLeave();

    // At a public table with a code: the code becomes `gameCode`; the public player name, trimmed
    // and cut to 12 characters, becomes `playerName` when it is not empty; a public seat of 1 or
    // more becomes the own seat. Returns whether the table now holds a seat.
    bool startPublicTable();

    // The highest seat number whose take-seat control is offered: 10 at a private table and at a
    // face or six-seat public table, else the table's size.
    int seatViewSeatLimit() const;

    // Applies this table's seat layout to the shared layout values.
    void applySeatLayout() const;

    // Live figures and settings.
    qint64 currentBet = 0;
    int seatNr = 0;
    qint64 chipsPutIn = 0;
    bool cashGame = true;
    qint64 blindIncrease;
    qint64 blindIncreaseInterval;
    double buyIn;
    qint64 duration;
    double startingChips;
    double chipsPool = 0.0;
    bool configured = false;
    qint64 smallBlind;
    bool withCards = true;
    bool hasSeat = false;
    QString playerName;
    QString gameCode;
    QList<int> eliminatedSeats;
    bool seatButtonsLocked = false;
    bool individualConfig = true;
    int currentTurnseatNr = 0;
    qint64 potInt = 0;
    double potSize = 0.0;

    // Public-table settings.
    const bool publicMode;
    const QString publicGameCode;
    int publicSeatNr; // kept current by the engine
    const QString publicPlayerName;
    const int publicMaxSeats;
    const bool publicWithFaces;
    const bool publicCameraEnabled;
    const bool publicResume;

    static constexpr double kDefaultStartingChips = 500.0;
};
