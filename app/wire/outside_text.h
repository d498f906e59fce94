#pragma once

#include <QString>
#include <QtGlobal>

// Names that come from outside this program (a player's name in a server frame, a username or a
// display name from the account service, a camera peer's name), as the screens draw them and a
// screen reader says them. A name shows exactly as the player typed it, with the characters left
// out that would not show as themselves: control characters (NUL, the rest of C0 and C1, DEL), line
// and paragraph separators, and the direction controls (embeddings, overrides, isolates), whose
// effect would reach past the name into the words and figures beside it. Only what is shown and
// spoken changes: what is sent back to the server, stored or compared keeps the name as it came.
namespace OutsideText {

// The name without those characters: what a label shows and what an accessible name says.
// Exported from app.so for the chart module, which writes the players' names.
Q_DECL_EXPORT QString shownName(const QString &name);

// The shown name set apart from the text around it (a first-strong isolate, FSI ... PDI), for a
// name drawn inside a line: a name written right to left keeps its own direction and never moves
// the text beside it. An empty name stays empty.
QString isolatedName(const QString &name);

// Whether `c` is one of the characters shownName() leaves out.
bool isHidden(QChar c);

} // namespace OutsideText
