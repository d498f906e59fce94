/*
 * Strips the characters that `isHidden` picks out from names received from outside, and can wrap
 * the result in a first-strong isolate for drawing inside a line.
 */
#include "wire/outside_text.h"

namespace OutsideText {

bool isHidden(QChar c)
{
    // Each UTF-16 code unit is tested on its own; every hidden character is in the basic plane, so
    // a surrogate half is never hidden.
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
        return true; // C0 (NUL included), DEL and C1
    if (u == 0x2028 || u == 0x2029)
        return true;                                                     // line and paragraph separators
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069); // embeddings, overrides, isolates
}

QString shownName(const QString &name)
{
    // Scans for the first hidden character; a name with none is returned as it came, with nothing
    // built. For example, "A" U+202E "B" stops at 1, copies "A", then appends "B", giving "AB".
    qsizetype first = 0;
    while (first < name.size() && !isHidden(name.at(first)))
        ++first;
    if (first == name.size())
        return name;
    QString out = name.left(first);
    out.reserve(name.size());
    for (qsizetype i = first + 1; i < name.size(); ++i) {
        if (!isHidden(name.at(i)))
            out.append(name.at(i));
    }
    return out;
}

QString isolatedName(const QString &name)
{
    const QString shown = shownName(name);
    // An empty shown name gets no isolate marks, so a name made only of hidden characters draws as
    // nothing at all.
    if (shown.isEmpty())
        return shown;
    return QChar(0x2068) + shown + QChar(0x2069);
}

} // namespace OutsideText
