/*
 * Holds the fixed gift catalogue and the avatar index rules. catalogue is a function-local static
 * built on first use, so the pointers that find returns stay valid for the rest of the run.
 */
#include "public/gift_kind.h"

const QList<GiftKind> &GiftKind::catalogue()
{
    static const QList<GiftKind> kinds{
        {QStringLiteral("clover"), QStringLiteral("Lucky Clover"), 100,
         QStringLiteral("assets/images/gifts/gift_clover.png")},
        {QStringLiteral("chips"), QStringLiteral("Chip Stack"), 250,
         QStringLiteral("assets/images/gifts/gift_chips.png")},
        {QStringLiteral("champagne"), QStringLiteral("Champagne"), 500,
         QStringLiteral("assets/images/gifts/gift_champagne.png")},
        {QStringLiteral("crown"), QStringLiteral("Crown"), 1000, QStringLiteral("assets/images/gifts/gift_crown.png")},
        {QStringLiteral("trophy"), QStringLiteral("Trophy"), 2500,
         QStringLiteral("assets/images/gifts/gift_trophy.png")},
    };
    return kinds;
}

const GiftKind *GiftKind::find(const QString &key)
{
    for (const GiftKind &kind : catalogue()) {
        // A linear, case-sensitive exact match. An unknown or empty key gives null.
        if (kind.key == key)
            return &kind;
    }
    return nullptr;
}

namespace ProfileAvatars {

int shownIndex(int avatarIndex)
{
    // For example, 0 or 6 gives 1, while 3 stays 3.
    return avatarIndex < 1 || avatarIndex > kCount ? 1 : avatarIndex;
}

QString asset(int avatarIndex)
{
    return QStringLiteral("assets/images/avatars/avatar_%1.png").arg(shownIndex(avatarIndex));
}

} // namespace ProfileAvatars
