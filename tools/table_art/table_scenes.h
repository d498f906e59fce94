#pragma once

#include <QImage>

// The table screen's pictures, at the pixel sizes the layouts rely on.
namespace TableScenes {

// "mountaintable.png" (mountain) or "widescreen.png": 1672 x 941.
QImage wideTable(bool mountain);
// "lobbywidescreen.png": 1672 x 941.
QImage wideLobby();
// "bestebakgrunnsbilde.png": 862 x 1527, felt from (0.021, 0.451) to (0.978, 0.771).
QImage narrowModernTable();
// "tablegreen3.png": 880 x 1343, felt (0.235, 0.206) to (0.77, 0.911); "tableblack.png": 819 x 1075,
// felt (0.19, 0.201) to (0.81, 0.899). Transparent around the table.
QImage classicTable(bool green);
// "pokertable2026.png": 941 x 1672.
QImage sunsetSixSeat();

} // namespace TableScenes
