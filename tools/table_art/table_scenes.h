#pragma once

#include <QImage>

// The table screen's pictures, at the pixel sizes the layouts rely on.
namespace TableScenes {

// "mountaintable.png" (mountain) or "widescreen.png": 1672 x 941.
QImage wideTable(bool mountain);
// "lobbywidescreen.png": 1672 x 941.
QImage wideLobby();

} // namespace TableScenes
