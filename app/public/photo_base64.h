#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The bytes of a stored photo: the text trimmed, a data URI's header ("data:...,") dropped, the
// rest read as standard Base64. None for no text, an empty text or text that is not Base64.
std::optional<QByteArray> decodePhotoBase64(const std::optional<QString> &photo);
