#pragma once

#include "wire/wire_json.h"

#include <string>
#include <string_view>

namespace Wire {

// What an incoming frame may hold. No message of the game server comes near these bounds; a frame
// beyond them is refused whole. Every frame within them is read in time proportional to its size.
struct FrameLimits
{
    // Objects and lists inside one another (the message itself is level 1).
    int maxDepth = 16;
    // Distinct keys of one object.
    int maxKeys = 64;
    // Values in the whole frame: every object, list, text, number, flag and null counts one.
    int maxValues = 10'000;
    // Characters of one number.
    int maxNumberChars = 64;
};

// The limits of the lobby's frames: a list of public tables holds a dozen values for each table,
// so "public_tables" and "public_join_assigned" are read with room for tens of thousands of
// tables. The byte limit of every frame (kMaxFrameBytes) still holds, so the read stays bounded.
FrameLimits lobbyFrameLimits();

struct ParsedFrame
{
    enum class Status {
        ok,      // `value` holds the decoded frame
        invalid, // the text is not JSON; `error` says where and why
        refused, // well-formed as far as it was read, but beyond the limits; `error` names the limit
    };
    Status status = Status::invalid;
    Json value;
    std::string error;
    // The message's "type" when it was read before the parser stopped (a refused frame is logged
    // by its type and size only). Cut to 64 bytes.
    std::string type;
};

// Decodes one incoming frame. The result equals what nlohmann's own parser gives for the same text
// (key order, duplicate keys: the first place with the last value; number kinds: unsigned, signed
// or float, with integers too large for 64 bits read as floats; non-finite numbers refused as
// invalid), but objects are built without searching every earlier key, so a frame of tens of
// thousands of keys costs no more than any other frame of its size. Texts longer than
// kMaxFrameBytes are refused.
ParsedFrame parseFrame(std::string_view text, const FrameLimits &limits = {});

} // namespace Wire
