#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QPushButton>

#include <functional>

class QPainter;
class QWidget;

// Keeps the last picture a widget drew and draws it again while nothing it shows has changed.
// Antialiased shapes, gradients and styled buttons take far longer to draw than to copy, and the
// table screen redraws its controls on every repaint of the table.
class PaintCache
{
public:
    // Paints `widget` through the cache: `paint` draws (on a transparent picture of the widget's
    // size, in the widget's own units) only when `key`, the widget's size or its pixel ratio
    // changed since the last time. Call from the widget's paintEvent.
    void paint(QWidget &widget, const QByteArray &key, const std::function<void(QPainter &)> &paint);
    // The same, for a widget that tells itself whether what it shows has changed (`stale`).
    void paint(QWidget &widget, bool stale, const std::function<void(QPainter &)> &paint);
    // As paint() with a key, for a drawing that reads nothing but `key`, the widget's class, size,
    // pixel ratio and font (not its palette, style or style sheet): the picture is kept for the
    // whole program, so another widget of the same class showing the same, a new screen's say,
    // copies it instead of drawing it again.
    void paintShared(QWidget &widget, const QByteArray &key, const std::function<void(QPainter &)> &paint);
    // Forgets the pictures paintShared() keeps (a test then compares with a fresh drawing).
    static void forgetShared();

private:
    QByteArray m_key;
    QPixmap m_picture;
};

// A push button drawn through a PaintCache: its look is redrawn only when its text, icon, state
// (pressed, hovered, focused, checked, enabled), palette, font, style sheet or size changed.
class CachedPushButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PaintCache m_cache;
};
