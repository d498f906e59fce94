#pragma once

#include <QString>

// A request to join a friend's table, handed back by the own-profile page and the player sheet to
// the screen that opened them.
struct FriendTableJoin
{
    // The friend's table, untrimmed.
    QString gameCode;
    // 0 or less: none is known.
    qint64 smallBlind = 0;
    int maxSeats = 0;
    bool withFaces = false;
    // The friend's display name.
    QString friendName;

    // A seat count below 1 becomes 6 for a face table and 10 otherwise; a table of exactly 6 given
    // seats is a face table.
    static FriendTableJoin fromPresence(const QString &friendName, const QString &gameCode, int maxSeats,
                                        qint64 smallBlind, bool withFaces);
    bool operator==(const FriendTableJoin &) const = default;
};
