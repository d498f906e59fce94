/*
 * Turns a stored photo's text into bytes: the text is trimmed, everything up to the first comma of
 * a data URI is dropped, any non-ASCII character is refused, and the rest must decode as strict
 * standard Base64, else none.
 */
#include "public/photo_base64.h"

std::optional<QByteArray> decodePhotoBase64(const std::optional<QString> &photo)
{
    if (!photo || photo->isEmpty())
        return std::nullopt;
    QString text = photo->trimmed();
    if (text.startsWith(QLatin1String("data:"))) {
        const qsizetype comma = text.indexOf(QLatin1Char(','));
        // A "data:" text without a comma is decoded whole, and its colon then fails the strict
        // decode.
        if (comma >= 0)
            text = text.mid(comma + 1);
    }
    // Base64 is ASCII; anything else would be folded by the conversion below.
    for (const QChar c : std::as_const(text)) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
    }
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::Base64Encoding
                                                                             | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}
