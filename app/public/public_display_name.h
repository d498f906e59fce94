#pragma once

#include <QString>

#include <optional>

// The name shown on a public seat: for a Google or Facebook account its display name ("Anna B"
// for Anna Berg), otherwise the username ("Anna" for anna), capitalised, at most 12 characters;
// "Player" when nothing is left.
QString formatPublicTableName(const std::optional<QString> &provider, const std::optional<QString> &displayName,
                              const QString &username);
