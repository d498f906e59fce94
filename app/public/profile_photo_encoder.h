#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <string>

// A photo the player chose was refused; the message is the text to show.
class PhotoRefusal : public std::runtime_error
{
public:
    explicit PhotoRefusal(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Prepares a chosen photo for upload: only real pictures of the picker's formats pass, and what
// goes out is a fresh encoding of the pixels alone, turned upright, without any metadata (EXIF
// with its location, XMP, comments, text chunks, colour profiles).
namespace ProfilePhotoEncoder {

// The most bytes a chosen file, and the photo sent, may have.
inline constexpr qint64 kMaxBytes = 180000;
// The longest side a photo may have, in pixels.
inline constexpr int kMaxSide = 4096;
inline constexpr int kJpegQuality = 90;

QString tooLargeText();
QString notAPictureText();
// The extensions the open-file dialog offers under "Images".
const QStringList &pickerExtensions();

struct Encoded
{
    QByteArray bytes;
    // "jpeg" (opaque pictures) or "png" (pictures with transparency).
    QByteArray format;
    QSize size;
};

// Decodes `file` (an animation gives its first frame) with its orientation applied and encodes it
// again. Throws PhotoRefusal: notAPictureText() when it is no picture of the picker's formats,
// tooLargeText() when the file or the result has more than kMaxBytes bytes or a side is longer
// than kMaxSide. Safe to run on any thread.
Encoded encodeForUpload(const QByteArray &file);

} // namespace ProfilePhotoEncoder
