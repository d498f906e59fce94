#pragma once

#include <QList>
#include <QString>

// One kind of gift a player can send another: its key (the "giftType" sent and counted), its label,
// its price in chips and its picture.
struct GiftKind
{
    QString key;
    QString label;
    qint64 price = 0;
    QString asset;

    // The five kinds, in the order they are shown.
    static const QList<GiftKind> &catalogue();
    // The kind of that key, or null.
    static const GiftKind *find(const QString &key);
};

// The five avatar pictures, numbered 1 to 5.
namespace ProfileAvatars {

inline constexpr int kCount = 5;

// The avatar shown for an index: one outside 1 to 5 counts as 1.
int shownIndex(int avatarIndex);
// "assets/images/avatars/avatar_<n>.png" of the shown index.
QString asset(int avatarIndex);

} // namespace ProfileAvatars
