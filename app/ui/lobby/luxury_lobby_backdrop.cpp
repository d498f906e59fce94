/*
 * Maps a scaffold's backdrop, width and evening flag to an image path; width is checked first, so
 * on a wide screen the other two make no difference.
 */
#include "luxury_lobby_backdrop.h"

namespace LuxuryLobbyBackdrops {

QString assetFor(LuxuryLobbyBackdrop backdrop, bool wide, bool evening)
{
    if (wide)
        return QStringLiteral("assets/images/mountainlobby.png");
    if (backdrop == LuxuryLobbyBackdrop::standard)
        return QStringLiteral("assets/images/lobbymobile2.png");
    return evening ? QStringLiteral("assets/images/insidelobby.png")
                   : QStringLiteral("assets/images/nylobbydagslys.png");
}

} // namespace LuxuryLobbyBackdrops
