#pragma once

#include "wire/read.h"

#include <string>
#include <string_view>

// Chips. No figure of chips the server sends is below zero (only the correction of
// "chipsPutInDifference" is a difference and may be): a chip figure read strictly fails the message
// when it is negative, one read leniently falls back to its default, and a seat-keyed map of chips
// drops such an entry as it drops a key that is not a seat.
namespace Wire::Read {

template <typename Number>
Number chips(Number value, std::string_view what)
{
    if (value < 0)
        throw ReadError("\"" + std::string(what) + "\": a figure of chips below zero");
    return value;
}

} // namespace Wire::Read
