#pragma once

#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

// Text from outside (a player's name, a username, a description) shown exactly as it stands: never
// read as rich text, never as a keyboard mnemonic. Names go through OutsideText::shownName first.
namespace LiteralText {

// Sets `text` on the label as plain text. A label with a buddy reads "&" as a mnemonic marker, so
// there each "&" is doubled; set the buddy before the text.
void setLabelText(QLabel *label, const QString &text);

// The text to hand a button (or tick box) so that it shows `text`: each "&" doubled, no mnemonic.
QString buttonText(const QString &text);

// Sets `text` on the button as it stands; its accessible name is the text itself.
void setButtonText(QAbstractButton *button, const QString &text);

// A tooltip that shows `text` as it stands, also where it would pass for rich text.
QString toolTip(const QString &text);

// Sets the tooltip; where it had to be written as rich text, the widget's accessible description
// (which a screen reader takes from the tooltip) is the plain text.
void setToolTip(QWidget *widget, const QString &text);

} // namespace LiteralText
