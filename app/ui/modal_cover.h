#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// What an overlay drawn inside a window (a dialog, a bottom sheet) covers cannot be used while it
// is open: not by the mouse (the overlay's barrier takes it), not from the keyboard (the focus stays
// in the overlay) and not through accessibility, whose press action would otherwise reach a control
// past the barrier. So a control that opens a dialog cannot open a second one while the first is
// open, whichever way it is pressed.
//
// The cover disables the window's parts that lie under the overlay (its direct children stacked
// below it) from cover() until release(), and then enables again those it disabled: a part that was
// disabled already when the overlay opened stays so. The controls inside a part keep their own
// enabled state throughout. Covers nest: a part two overlays cover comes back once both are gone, in
// whichever order they close. A part added to the window after the overlay opened is not covered.
// release() runs once; the overlay calls it as it closes, before the focus goes back to the control
// that opened it (a disabled control cannot take it).
class ModalCover
{
public:
    ModalCover() = default;
    ModalCover(const ModalCover &) = delete;
    ModalCover &operator=(const ModalCover &) = delete;

    // Covers what lies under `overlay` (a direct child of `window`, already raised).
    void cover(QWidget *window, QWidget *overlay);
    // Covers the whole of `window`: for a question asked in a window of its own (the system's
    // open-file dialog), which lies over all of it.
    void coverWhole(QWidget *window);
    void release();
    bool isCovering() const { return m_covering; }

private:
    void coverPart(QWidget *part);

    QList<QPointer<QWidget>> m_parts;
    bool m_covering = false;
};
