/*
 * Keeps the start panel's geometry, visibility, input and focus in line with the table screen's
 * state. The constructor makes one geometry animation and filters the screen's resizes and the
 * panel's layout requests. Every change funnels into sync(), which works out inPlace() and shown()
 * from the screen's panel layout, computes targetGeometry(), and then either jumps there or
 * animates there. m_wasInPlace remembers the last placement, so that sync() can tell a slide from
 * a resize and take focus only on the move into place.
 */
#include "startup/start_panel_placement.h"

#include "engine/chips_table_state.h"
#include "startup/start_panel_screen.h"
#include "ui/clock_overlay_dialog.h"
#include "ui/lobby/lobby_style.h"
#include "ui/lobby/luxury_lobby_panel.h"

#include <QApplication>
#include <QEvent>
#include <QPropertyAnimation>

namespace {

// One switch for the whole process, shared by every placement; while it is off, sync() always
// jumps.
bool &animationsEnabled()
{
    static bool enabled = true;
    return enabled;
}

} // namespace

StartPanelPlacement::StartPanelPlacement(ChipsTableState &screen, StartPanelScreen &panel)
    : QObject(&panel)
    , m_screen(&screen)
    , m_panel(&panel)
{
    // The animation is parented to this placement, which is itself a child of the panel, so both
    // go with the panel.
    m_animation = new QPropertyAnimation(&panel, "geometry", this);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    screen.installEventFilter(this);
    panel.installEventFilter(this);
    // -1 lets sync() choose the duration. The sync(0) below places the panel at once.
    connect(&screen, &ChipsTableState::stateChanged, this, [this] { sync(-1); });
    sync(0);
}

void StartPanelPlacement::setAnimationsEnabled(bool enabled)
{
    animationsEnabled() = enabled;
}

bool StartPanelPlacement::inPlace() const
{
    if (!m_screen)
        return false;
    return !m_screen->widget().publicMode && !m_screen->panelLayout().createPanelClosed
           && m_screen->panelLayout().createPanelShown;
}

bool StartPanelPlacement::shown() const
{
    if (!m_screen)
        return false;
    const ChipsTableState &s = *m_screen;
    // A table with no game code always shows the panel. A table with a code shows it only while it
    // slides and the engine has closed it or not shown it yet.
    return s.widget().gameCode.isEmpty()
           || (s.panelLayout().panelSliding
               && (s.panelLayout().createPanelClosed || !s.panelLayout().createPanelShown));
}

QRect StartPanelPlacement::targetGeometry() const
{
    if (!m_screen || !m_panel)
        return {};
    const int screenWidth = m_screen->width();
    const int screenHeight = m_screen->height();
    const bool wide = screenWidth >= LobbyStyle::kWideBreakpoint;
    const int shadow = m_panel->panelFrame() ? m_panel->panelFrame()->shadowMargin() : 0;
    // Example: on a wide screen 1000 wide, with a shadow margin of 12, the width is min(1000, 400
    // + 24) = 424 and x = (1000 − 424) / 2 = 288.
    const int width = wide ? std::min(screenWidth, kMaxWideWidth + 2 * shadow) : screenWidth;
    // Takes heightForWidth first, and sizeHint when the panel has none; the result is then kept at
    // least at the minimum size hint and at most at the screen's height.
    int height = m_panel->hasHeightForWidth() ? m_panel->heightForWidth(width) : -1;
    if (height < 0)
        height = m_panel->sizeHint().height();
    height = std::min(std::max(height, m_panel->minimumSizeHint().height()), screenHeight);
    const int x = (screenWidth - width) / 2;
    // Out of place, the panel keeps its size and drops a whole screen height plus 48: on a
    // 700-high screen, a 300-high panel moves from y 400 to y 1148.
    int y = screenHeight - height;
    if (!inPlace())
        y += screenHeight + kBelowMargin;
    return QRect(x, y, width, height);
}

void StartPanelPlacement::sync(int animateMs)
{
    if (!m_screen || !m_panel)
        return;
    const bool place = inPlace();
    const bool closed = m_screen->panelLayout().createPanelClosed;
    // A move into or out of place slides; a change of size follows in a short step; the first
    // placement and a resized screen jump.
    if (animateMs < 0)
        animateMs = place != m_wasInPlace ? kSlideMs : kResizeMs;
    // The first sync, or any sync with animations off, jumps no matter what duration was asked
    // for.
    if (!m_synced || !animationsEnabled())
        animateMs = 0;

    // While closed, clicks pass through the panel, and any focus inside it is cleared so that keys
    // stop reaching it.
    m_panel->setAttribute(Qt::WA_TransparentForMouseEvents, closed);
    if (closed) {
        QWidget *focused = QApplication::focusWidget();
        if (focused && (focused == m_panel || m_panel->isAncestorOf(focused)))
            focused->clearFocus();
    }
    const bool visible = shown();
    // isVisibleTo(m_screen) looks at the panel's own hidden state relative to the screen, so it
    // works even when the screen itself is not on show.
    if (m_panel->isVisibleTo(m_screen) != visible)
        m_panel->setVisible(visible);

    const QRect target = targetGeometry();
    if (animateMs == 0) {
        m_animation->stop();
        m_panel->setGeometry(target);
    } else if (m_animation->endValue().toRect() != target || m_animation->state() != QAbstractAnimation::Running) {
        // A running animation already headed for the same target is left alone, so repeated layout
        // requests during a slide do not restart it. A new target restarts the animation from the
        // current geometry.
        if (m_panel->geometry() != target) {
            m_animation->stop();
            m_animation->setDuration(animateMs);
            m_animation->setStartValue(m_panel->geometry());
            m_animation->setEndValue(target);
            m_animation->start();
        }
    }

    // Focus is taken only on the change from out of place to in place, and only while the panel is
    // visible.
    if (place && !m_wasInPlace && visible)
        takeFocus();
    m_wasInPlace = place;
    m_synced = true;
}

void StartPanelPlacement::takeFocus()
{
    m_panel->raise();
    // A dialog over the window keeps the keyboard (and stays on top); the panel takes it once the
    // dialog has been answered.
    if (ClockOverlayDialog *dialog = ClockOverlayDialog::openOver(m_panel)) {
        dialog->raise();
        // Once the dialog is destroyed, the panel takes the focus, but only if it is still in
        // place and visible by then.
        connect(dialog, &QObject::destroyed, this, [this] {
            if (m_panel && inPlace() && m_panel->isVisible())
                m_panel->setFocus(Qt::OtherFocusReason);
        });
        return;
    }
    m_panel->setFocus(Qt::OtherFocusReason);
}

// A screen resize jumps (0). A layout request from the panel, when its content changes size, lets
// sync() choose, which is the short resize step unless the placement has changed too.
bool StartPanelPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_screen && event->type() == QEvent::Resize)
        sync(0);
    else if (watched == m_panel && event->type() == QEvent::LayoutRequest)
        sync(-1);
    return QObject::eventFilter(watched, event);
}
