/*
 * Builds a join request from a friend's presence, filling in a default seat count and the
 * face-table flag.
 */
#include "friend_table_join.h"

FriendTableJoin FriendTableJoin::fromPresence(const QString &friendName, const QString &gameCode, int maxSeats,
                                              qint64 smallBlind, bool withFaces)
{
    FriendTableJoin join;
    join.gameCode = gameCode;
    join.smallBlind = smallBlind;
    // For example, seats 0 with faces gives 6, and seats 6 without faces still marks a face table.
    join.maxSeats = maxSeats >= 1 ? maxSeats : (withFaces ? 6 : 10);
    join.withFaces = withFaces || maxSeats == 6;
    join.friendName = friendName;
    return join;
}
