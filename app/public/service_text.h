#pragma once

#include <QString>

// The rule for a failure text that a service sends (the account service's "error", the sign-in
// service's message) before the client takes it as the text to show: trimmed, it must be shorter
// than kLongText characters. A longer text is no message for a player, and laying out megabytes of
// it in a label would hold the window up; the client's own text for that failure stands instead.
// Labels show these texts as plain text.
namespace ServiceText {

inline constexpr int kLongText = 220;

bool fits(const QString &text);

} // namespace ServiceText
