#pragma once

#include <QWidget>

// The lobby's centre panel. Flush: the child with 4 pixels of room on every side and no frame.
// Framed: the child with 28 pixels of room across and 22 down, in a frame of lightly frosted, nearly
// clear glass with rounded corners (radius 22), a faint gold hairline and a soft shadow. The shadow
// needs room outside the frame: a framed panel is `shadowMargin()` larger on every side than its
// frame, and whoever places it allows for that.
class LuxuryLobbyPanel : public QWidget
{
    Q_OBJECT
public:
    LuxuryLobbyPanel(QWidget *child, bool flush = false, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    bool isFlush() const { return m_flush; }
    // Room for the shadow around the frame (0 when flush).
    int shadowMargin() const;
    // The frame's rectangle in the panel (the whole panel when flush).
    QRect frameRect() const;

    static constexpr double kRadius = 22;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_child;
    bool m_flush;
};
