/*
 * Converts a SplitPot to and from its JSON form: fromJson checks for an object and reads both
 * members with the strict readers, throwing ReadError on any failure, and toJson writes them back.
 */
#include "split_pot.h"

#include "wire/chip_figures.h"
#include "wire/read.h"

SplitPot SplitPot::fromJson(const Wire::Json &object)
{
    if (!object.is_object())
        throw Wire::Read::ReadError(std::string("pot: expected an object, got ") + Wire::Read::kindName(object));
    SplitPot pot;
    // Seats outside 1..10 are dropped here, so toJson may write a shorter list than was read.
    pot.players = Wire::Read::seatList(Wire::Read::strictList(object, "players"), "players");
    pot.potSize = Wire::Read::chips(Wire::Read::strictInt(object, "potSize"), "potSize");
    return pot;
}

Wire::Json SplitPot::toJson() const
{
    Wire::Json out;
    Wire::Json seats = Wire::Json::array();
    for (int seat : players)
        seats.push_back(seat);
    out["players"] = std::move(seats);
    out["potSize"] = potSize;
    return out;
}
