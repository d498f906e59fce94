/*
 * Builds the short seat name from the display name or the username.
 */
#include "public_display_name.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

QString capitalizeWord(const QString &word)
{
    if (word.isEmpty())
        return word;
    if (word.size() == 1)
        return word.toUpper();
    // Example: "aNNA" becomes "Anna"; a one-letter word is just upper-cased.
    return word.left(1).toUpper() + word.mid(1).toLower();
}

QString fitHud(const QString &name)
{
    // Cuts to the first 12 characters.
    return name.left(12);
}

} // namespace

QString formatPublicTableName(const std::optional<QString> &provider, const std::optional<QString> &displayName,
                              const QString &username)
{
    const bool social = provider && (*provider == QLatin1String("google") || *provider == QLatin1String("facebook"));
    // A blank display name falls back to the username, even for a social account.
    const bool useDisplayName = social && displayName && !displayName->trimmed().isEmpty();
    const QString source = (useDisplayName ? *displayName : username).trimmed();
    if (source.isEmpty())
        return QStringLiteral("Player");
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList pieces = source.split(blanks, Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return QStringLiteral("Player");
    // Only social names keep a second word, cut to its initial: "anna berg" gives "Anna B".
    if (social && pieces.size() >= 2)
        return fitHud(capitalizeWord(pieces.at(0)) + QLatin1Char(' ') + pieces.at(1).left(1).toUpper());
    return fitHud(capitalizeWord(pieces.at(0)));
}
