#pragma once

#include <QString>

// The backdrop of a lobby scaffold: `standard` behind the sign-in page, `insidePublic` behind the
// public lobby.
enum class LuxuryLobbyBackdrop { standard, insidePublic };

namespace LuxuryLobbyBackdrops {

// The picture behind a scaffold: the mountain lobby on wide screens; on narrow ones the sign-in
// picture for `standard`, and for `insidePublic` the evening or the daylight lobby.
QString assetFor(LuxuryLobbyBackdrop backdrop, bool wide, bool evening);

} // namespace LuxuryLobbyBackdrops
