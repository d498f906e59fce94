/*
 * Draws a turning arc over a faint full circle, repainted on each tick of a timer from the
 * application Clock. showEvent() resets the start time and starts 16 ms ticks, and hideEvent()
 * stops them. paintEvent() derives the angle from elapsed monotonic time, not from a tick count.
 */
#include "ui/progress_ring.h"

#include "platform/clock.h"

#include <QPainter>

#include <cmath>

namespace {

// 16 ms is about 60 frames a second; kTurnMs is one full turn.
constexpr int kFrameMs = 16;
constexpr double kTurnMs = 1200;
constexpr double kStroke = 3;

} // namespace

ProgressRing::ProgressRing(int side, QWidget *parent)
    : QWidget(parent)
    , m_timer(Clock::instance().createTimer())
{
    setObjectName(QStringLiteral("ProgressRing"));
    setFixedSize(side, side);
    setAccessibleName(QStringLiteral("Loading"));
    connect(m_timer.get(), &Timer::timeout, this, qOverload<>(&QWidget::update));
}

ProgressRing::~ProgressRing() = default;

bool ProgressRing::isSpinning() const
{
    return m_timer->isActive();
}

void ProgressRing::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_startedAt = Clock::instance().monotonicMs();
    m_timer->start(kFrameMs);
}

void ProgressRing::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}

void ProgressRing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by the stroke so the pen stays inside the widget: a 36-pixel side gives a 30-pixel
    // circle.
    const QRectF ring = QRectF(rect()).adjusted(kStroke, kStroke, -kStroke, -kStroke);
    const QColor cyan = QColor::fromRgba(0xFF00E5FF);
    p.setPen(QPen(QColor(0, 229, 255, 46), kStroke));
    p.drawEllipse(ring);
    QPen arc(cyan, kStroke);
    arc.setCapStyle(Qt::RoundCap);
    p.setPen(arc);
    // The fraction of a turn: 1800 ms elapsed over 1200 is 1.5, and fmod leaves 0.5.
    const double turn = std::fmod(double(Clock::instance().monotonicMs() - m_startedAt) / kTurnMs, 1.0);
    // Qt angles are sixteenths of a degree from three o'clock, counter-clockwise. The start moves
    // clockwise from the top as the turn grows, and the arc sweeps 100 degrees clockwise; at turn
    // 0.5 it starts at the bottom.
    p.drawArc(ring, int((90 - turn * 360) * 16), int(-100 * 16));
}
