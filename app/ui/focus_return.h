#pragma once

#include <QPointer>
#include <QWidget>

// The keyboard focus of a window as an overlay or a page comes and goes: what had it when the
// overlay opened gets it back when the overlay closes, so that a keyboard or screen-reader user
// goes on where they were.
namespace FocusReturn {

// The control of `window` that holds the keyboard focus now (also while the window is not active),
// or null.
QPointer<QWidget> currentIn(QWidget *window);

// Whether `w` can be given the keyboard focus from the keyboard: shown, enabled, in the tab chain.
bool takesFocus(const QWidget *w);

// The first control in the focus chain that lies inside `within` (or anywhere in `window` when
// `within` is null) and outside `closing`, or null.
QWidget *firstControl(QWidget *window, const QWidget *within, const QWidget *closing = nullptr);

// Hands the keyboard focus back as `closing` leaves `window`: to `opener` while it can take it,
// else to the first control of what lies under `closing` (the topmost other overlay of the window,
// else the window's own controls). Nothing moves while the focus lies outside `closing` on a
// control that is still shown: someone else has placed it.
void giveBack(QWidget *window, QWidget *closing, const QPointer<QWidget> &opener);

} // namespace FocusReturn
