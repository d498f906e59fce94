#pragma once

#include "lobby_style.h"

#include <QColor>
#include <QWidget>

// The plain backdrop of the settings and results pages. On a screen at least `breakpoint` wide: the
// mountain-lobby picture filling the screen under a veil of the page colour that is nearly opaque at
// the left edge and fades towards the right, and the child on top. On a narrower screen: the child
// on the plain colour.
class LobbyBackground : public QWidget
{
    Q_OBJECT
public:
    LobbyBackground(QWidget *child, QColor narrowColor, int breakpoint = LobbyStyle::kWideBreakpoint,
                    QWidget *parent = nullptr);

    // Whether the window that holds `context` is at least `breakpoint` logical pixels wide.
    static bool isWideScreen(const QWidget *context, int breakpoint = LobbyStyle::kWideBreakpoint);

    QWidget *child() const { return m_child; }
    QColor narrowColor() const { return m_narrowColor; }
    int breakpoint() const { return m_breakpoint; }
    // Whether the picture and its veil are drawn (a wide screen).
    bool showsPicture() const;

    static QString pictureAsset();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_child;
    QColor m_narrowColor;
    int m_breakpoint;
};
