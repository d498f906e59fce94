/*
 * Builds the hand's incoming records straight from plain values, so a test can hand a frame to the
 * hand without JSON or the dispatcher. Each function fills a fresh record field by field from its
 * arguments, in the order the record lists them, and returns it by value. No state is shared, so
 * the functions can be called in any order.
 */
#pragma once

// The records of the hand's frames, made from their values in the order the frame's record lists
// them, for tests that hand a frame to the hand without the dispatcher.

#include "wire/incoming.h"
#include "wire/split_pot.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace HandFrames {

// The dealer, big blind seat and turn seat are optional, so a test can build a round that carries
// no seat for them; passing std::nullopt leaves that field empty.
inline Incoming::NewRound newRound(const QString &subtype, std::optional<int> dealer, int smallBlindSeat,
                                   int smallBlind, std::optional<int> bigBlindSeat, int bigBlind,
                                   std::optional<int> turnSeat, int currentBet, int playersTotal, int pot)
{
    Incoming::NewRound r;
    r.subtype = subtype;
    r.currentDealerSeatNr = dealer;
    r.smallBlindSeatNr = smallBlindSeat;
    r.smallBlind = smallBlind;
    r.bigBlindSeatNr = bigBlindSeat;
    r.bigBlind = bigBlind;
    r.currentTurnseatNr = turnSeat;
    r.currentBetSize = currentBet;
    r.playersTotal = playersTotal;
    r.pot = pot;
    return r;
}

// The pot arrives as a double and goes to potsize; "me" marks the call as one the receiving client
// made itself.
inline Incoming::Call call(int seatNr, int amount, int chipStack, bool allIn, bool me, bool sb, bool bb, double pot,
                           int currentBet)
{
    Incoming::Call r;
    r.seatNr = seatNr;
    r.amount = amount;
    r.chipStack = chipStack;
    r.allIn = allIn;
    r.me = me;
    r.sb = sb;
    r.bb = bb;
    r.potsize = pot;
    r.currentBet = currentBet;
    return r;
}

inline Incoming::Raise raise(bool allIn, int seatNr, int amount, int chipStack, bool sb, bool bb, double pot,
                             int currentBet)
{
    Incoming::Raise r;
    r.allIn = allIn;
    r.seatNr = seatNr;
    r.amount = amount;
    r.chipStack = chipStack;
    r.sb = sb;
    r.bb = bb;
    r.potsize = pot;
    r.currentBet = currentBet;
    return r;
}

// The split pots and the players in the hand are copied as given; nothing checks that they agree
// with the pot size.
inline Incoming::Showdown showdown(bool splitPot, double pot, const QList<SplitPot> &splitPots,
                                   const QList<int> &playersInHand)
{
    Incoming::Showdown r;
    r.splitPot = splitPot;
    r.potSize = pot;
    r.splitPots = splitPots;
    r.playersInHand = playersInHand;
    return r;
}

// The winners list fills winnersNoSplitPot, and the pots are keyed by their number; the other
// arguments are stored as passed.
inline Incoming::Winners winners(bool splitPot, const QList<int> &winners, const QMap<int, SplitPot> &pots, double pot,
                                 int amount, const QMap<int, double> &seatChipsMap,
                                 const QMap<int, int> &winningsBySeat)
{
    Incoming::Winners r;
    r.splitPot = splitPot;
    r.winnersNoSplitPot = winners;
    r.pots = pots;
    r.potSize = pot;
    r.amount = amount;
    r.seatChipsMap = seatChipsMap;
    r.winningsBySeat = winningsBySeat;
    return r;
}

// With std::nullopt the record carries no chip map at all, which differs from an empty map.
inline Incoming::SelectedWinnersSplitpot splitPrizes(const QMap<int, int> &prizes,
                                                     const std::optional<QMap<int, double>> &seatChipsMap)
{
    Incoming::SelectedWinnersSplitpot r;
    r.seatNrToPrize = prizes;
    r.seatChipsMap = seatChipsMap;
    return r;
}

// The turn and river are plain strings, so a street that has not shown them passes empty text, as
// HandPlayer::startStreet does.
inline Incoming::BoardCards board(const QStringList &flop, const QString &turn, const QString &river,
                                  const QString &street)
{
    Incoming::BoardCards r;
    r.flop = flop;
    r.turn = turn;
    r.river = river;
    r.street = street;
    return r;
}

} // namespace HandFrames
