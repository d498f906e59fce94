#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QRect>

class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QWidget;

// Moves one layer of the table screen to where the screen's state puts it: sliding over a set
// time, fading in or out over another, and hidden (out of the keyboard's reach too) once it has
// left the screen.
class LayerMotion : public QObject
{
    Q_OBJECT
public:
    LayerMotion(QWidget *layer, int slideMs, int fadeMs, QObject *parent);

    // Places the layer at `target`, shown or not; without `animate` at once.
    void place(const QRect &target, bool shown, bool animate);
    void setSlideMs(int ms) { m_slideMs = ms; }
    bool shown() const { return m_shown; }
    QRect target() const { return m_target; }
    bool moving() const;

private:
    void settle();
    void dropEffect();

    QPointer<QWidget> m_layer;
    QPropertyAnimation *m_slide = nullptr;
    QPropertyAnimation *m_fade = nullptr;
    QGraphicsOpacityEffect *m_effect = nullptr;
    QRect m_target;
    bool m_shown = false;
    bool m_placed = false;
    int m_slideMs;
    int m_fadeMs;
};
