/*
 * Helps overlays hand the keyboard focus back when they close. giveBack leaves the focus alone
 * while it already sits outside the closing overlay. Otherwise it tries, in order, the remembered
 * opener, the first control of the topmost overlay still open, and the first control anywhere in
 * the window, found by walking the focus chain.
 */
#include "ui/focus_return.h"

namespace {

bool inside(const QWidget *w, const QWidget *ancestor)
{
    return ancestor && (w == ancestor || ancestor->isAncestorOf(w));
}

// The overlay drawn on top of `window`'s own controls other than `closing`: its last shown direct
// child that holds a control, or null.
const QWidget *topOverlay(QWidget *window, const QWidget *closing)
{
    const QObjectList children = window->children();
    // Children are scanned from last to first, the order in which Qt stacks them, so the topmost
    // comes first.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto *w = qobject_cast<QWidget *>(*it);
        if (!w || w == closing || w->isWindow() || !w->isVisible())
            continue;
        // Only an overlay covers the window; the window's own layout children are what lies under.
        if (w->geometry() != window->rect())
            return nullptr;
        if (FocusReturn::firstControl(window, w, closing))
            return w;
    }
    return nullptr;
}

} // namespace

namespace FocusReturn {

QPointer<QWidget> currentIn(QWidget *window)
{
    if (!window)
        return nullptr;
    return window->focusWidget();
}

bool takesFocus(const QWidget *w)
{
    return w && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

QWidget *firstControl(QWidget *window, const QWidget *within, const QWidget *closing)
{
    if (!window)
        return nullptr;
    QWidget *w = window;
    // The guard bounds the walk in case the focus chain never leads back to the window.
    for (int guard = 0; guard < 8192; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == window)
            return nullptr;
        // Controls in another top-level window, controls that cannot take Tab focus, and controls
        // inside the closing overlay are passed over.
        if (w->window() == window && takesFocus(w) && (!within || inside(w, within)) && !inside(w, closing))
            return w;
    }
    return nullptr;
}

void giveBack(QWidget *window, QWidget *closing, const QPointer<QWidget> &opener)
{
    if (!window)
        return;
    QWidget *now = window->focusWidget();
    // Focus that already sits on a visible control outside the closing overlay, other than the
    // window itself, is left where it is.
    if (now && !inside(now, closing) && now != window && now->isVisible())
        return;
    QWidget *to = opener && opener->window() == window && !inside(opener, closing) && takesFocus(opener) ? opener.data()
                                                                                                         : nullptr;
    if (!to)
        to = firstControl(window, topOverlay(window, closing), closing);
    // When no control can take the focus, focus left inside the closing overlay is cleared rather
    // than kept on a widget that is about to go away.
    if (to)
        to->setFocus(Qt::OtherFocusReason);
    else if (now && inside(now, closing))
        now->clearFocus();
}

} // namespace FocusReturn
