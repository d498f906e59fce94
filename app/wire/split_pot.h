#pragma once

#include "wire/read.h"
#include "wire/wire_json.h"

#include <QList>

// One pot of a split pot: the seats that share it and its size in whole chips. Its JSON form is
// {"players": [seat, ...], "potSize": chips}, in both directions.
struct SplitPot
{
    QList<int> players;
    int potSize = 0;

    // Both members are strict: "players" must be a list of whole numbers and "potSize" a whole
    // number, or Wire::Read::ReadError is thrown. Seats outside 1 to 10 are dropped.
    static SplitPot fromJson(const Wire::Json &object);
    Wire::Json toJson() const;

    bool operator==(const SplitPot &other) const = default;
};
