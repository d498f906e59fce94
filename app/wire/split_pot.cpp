#include "split_pot.h"

#include "wire/read.h"

SplitPot SplitPot::fromJson(const wire::Json &object)
{
    if (!object.is_object())
        throw wire::read::ReadError(std::string("pot: expected an object, got ") + wire::read::kindName(object));
    SplitPot pot;
    pot.players = wire::read::seatList(wire::read::strictList(object, "players"), "players");
    pot.potSize = wire::read::strictInt(object, "potSize");
    return pot;
}

wire::Json SplitPot::toJson() const
{
    wire::Json out;
    wire::Json seats = wire::Json::array();
    for (int seat : players)
        seats.push_back(seat);
    out["players"] = std::move(seats);
    out["potSize"] = potSize;
    return out;
}
