#pragma once

#include <QPainterPath>

// The four suits as paths in a unit box [-1, 1] x [-1, 1], y pointing down. The table's views and
// the picture generator draw every suit from these.
namespace SuitShapes {

QPainterPath unitSpade();
QPainterPath unitHeart();
QPainterPath unitDiamond();
QPainterPath unitClub();

} // namespace SuitShapes
