/*
 * Paints an on/off switch that never changes its own checked state: a click reaches
 * nextCheckState, which only emits the requested opposite value, and paintEvent draws whatever
 * isChecked currently says.
 */
#include "lobby_switch.h"

#include "lobby_style.h"

#include <QPainter>

LobbySwitch::LobbySwitch(const QString &accessibleLabel, QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("LobbySwitch"));
    setCheckable(true);
    setText(accessibleLabel);
    setAccessibleName(accessibleLabel);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LobbySwitch::sizeHint() const
{
    return QSize(46, 28);
}

// The base class is not called, so the button never toggles itself; the owner must answer with
// setChecked.
void LobbySwitch::nextCheckState()
{
    emit toggleRequested(!isChecked());
}

void LobbySwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // At the 46 by 28 hint the track is 40 by 18, so the knob is 22 wide and overhangs the track
    // by 2 pixels on every side.
    const QRectF track = QRectF(rect()).adjusted(3, 5, -3, -5);
    const double r = track.height() / 2;
    const bool on = isChecked();
    p.setPen(QPen(on ? LobbyStyle::gold() : QColor(255, 255, 255, 90), 1.0));
    p.setBrush(on ? LobbyStyle::withAlpha(LobbyStyle::gold(), 0.55) : QColor(255, 255, 255, 30));
    p.drawRoundedRect(track, r, r);
    const double knob = track.height() + 4;
    const double x = on ? track.right() - knob + 2 : track.left() - 2;
    const QRectF knobRect(x, track.center().y() - knob / 2, knob, knob);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? LobbyStyle::lightGold() : QColor(0xC9, 0xD3, 0xD8));
    p.drawEllipse(knobRect);
    // The focus ring is drawn just inside the widget's edge, around the knob's overhang.
    if (hasFocus()) {
        p.setPen(QPen(QColor(255, 255, 255, 220), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 2, -1, -2), r + 2, r + 2);
    }
}
