#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;

// The live picture inside an occupied seat's card at face tables. The seat view places it over the
// card's tile and hands it what to draw on top (the showdown cards, the winner's badge).
class SeatFaceView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The seat's player and whether it is this device's own seat.
    virtual void setSeat(const QString &playerName, bool isSelf) = 0;

    using OverlayPainter = std::function<void(QPainter &painter)>;
    // Drawn over the picture, in the view's own coordinates.
    void setOverlayPainter(OverlayPainter painter)
    {
        m_overlay = std::move(painter);
        update();
    }

protected:
    void paintOverlay(QPainter &painter) const
    {
        if (m_overlay)
            m_overlay(painter);
    }

private:
    OverlayPainter m_overlay;
};
