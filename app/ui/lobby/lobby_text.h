#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Text helpers of the lobby's painted controls.
namespace LobbyText {

// `text` broken into at most `maxLines` lines of at most `width` pixels; the last line is cut with
// an ellipsis when the text does not fit.
QStringList wrapLines(const QString &text, const QFont &font, double width, int maxLines);
// The width of the widest line of `text` set on one line.
double naturalWidth(const QString &text, const QFont &font);

} // namespace LobbyText
