#pragma once

class QComboBox;

// The drop-downs of the game manager's dialogs and pages as a screen reader reaches them. The list
// keeps its own accessible name (its label); its value and its description say the entry it shows,
// or its placeholder while it shows none, and change with every choice. Each entry is a child of
// the list whose "Press" chooses it the way a click in the open list does: the list shows it and
// says so with `activated` and `currentIndexChanged`. "ShowMenu" (and "Press" on the list) opens
// the list as Space does.
namespace DropDownAccessible {

void attach(QComboBox *combo);

} // namespace DropDownAccessible
