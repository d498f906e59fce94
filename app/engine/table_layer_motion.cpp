/*
 * Moves a widget to a target rectangle, either at once or with a geometry animation, and fades it
 * through an opacity effect when its shown state flips. place records the target and shown state,
 * chooses between jumping and animating, and starts the slide and, when needed, the fade. When the
 * slide finishes, settle applies the final visibility and drops the effect unless a fade still
 * runs. The opacity effect and its fade animation exist only during a show or hide transition and
 * are removed by dropEffect.
 */
#include "engine/table_layer_motion.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QWidget>

LayerMotion::LayerMotion(QWidget *layer, int slideMs, int fadeMs, QObject *parent)
    : QObject(parent)
    , m_layer(layer)
    , m_slideMs(slideMs)
    , m_fadeMs(fadeMs)
{
    m_slide = new QPropertyAnimation(layer, "geometry", this);
    m_slide->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_slide, &QPropertyAnimation::finished, this, &LayerMotion::settle);
}

bool LayerMotion::moving() const
{
    return m_slide->state() == QAbstractAnimation::Running;
}

void LayerMotion::place(const QRect &target, bool shown, bool animate)
{
    if (!m_layer)
        return;
    const bool same = m_placed && target == m_target && shown == m_shown;
    // A slide under way goes on when asked to slide again; asked to be in place, it is there at once.
    if (same && (animate ? moving() || m_layer->geometry() == target : !moving() && m_layer->geometry() == target))
        return;
    // A layer marked shown but not visible counts as hidden, so showing it fades it in rather than
    // jumping.
    const bool wasShown = m_shown && m_layer->isVisible();
    m_target = target;
    m_shown = shown;
    m_placed = true;
    // Jumps at once when no animation is asked, when the layer is hidden both before and after, or
    // when its parent is not on screen.
    if (!animate || (!wasShown && !shown) || !m_layer->parentWidget() || !m_layer->parentWidget()->isVisible()) {
        m_slide->stop();
        if (m_fade)
            m_fade->stop();
        m_layer->setGeometry(target);
        m_layer->setVisible(shown);
        m_layer->setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
        dropEffect();
        return;
    }
    m_layer->setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    if (shown)
        m_layer->setVisible(true);
    m_slide->stop();
    m_slide->setDuration(m_slideMs);
    m_slide->setStartValue(m_layer->geometry());
    m_slide->setEndValue(target);
    if (m_fadeMs > 0 && wasShown != shown) {
        if (!m_effect) {
            m_effect = new QGraphicsOpacityEffect(m_layer);
            m_effect->setOpacity(shown ? 0.0 : 1.0);
            m_layer->setGraphicsEffect(m_effect);
            m_fade = new QPropertyAnimation(m_effect, "opacity", this);
        }
        m_fade->stop();
        m_fade->setDuration(m_fadeMs);
        // Starting from the current opacity lets a reversed fade carry on from where it stands.
        m_fade->setStartValue(m_effect->opacity());
        m_fade->setEndValue(shown ? 1.0 : 0.0);
        m_fade->start();
    }
    m_slide->start();
}

void LayerMotion::settle()
{
    if (!m_layer)
        return;
    m_layer->setVisible(m_shown);
    if (!m_fade || m_fade->state() != QAbstractAnimation::Running)
        dropEffect();
}

void LayerMotion::dropEffect()
{
    if (!m_effect || !m_layer)
        return;
    if (m_fade) {
        m_fade->stop();
        delete m_fade;
        m_fade = nullptr;
    }
    // The effect goes with the widget's setGraphicsEffect.
    m_layer->setGraphicsEffect(nullptr);
    m_effect = nullptr;
}
