/*
 * Paints a fixed-size loading square: the logo clipped to rounded corners, or a plain rounded box
 * when the image does not load, with a progress ring at its centre. A timer from the shared clock
 * asks for a repaint every frame while the view is shown. showEvent resets the time origin and
 * starts the timer, and hideEvent stops it, so isSpinning simply reports the timer. Each paint
 * takes the arc's position and length from the elapsed time alone, so frames that are skipped do
 * not slow the ring.
 */
#include "felthaven_loading_view.h"

#include "lobby_images.h"
#include "lobby_style.h"
#include "platform/clock.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

constexpr int kSide = 180;
constexpr double kCornerRadius = 39.6;
constexpr double kRing = 32;
constexpr double kStroke = 2.5;
// 16 ms between repaints, about 60 frames a second.
constexpr int kFrameMs = 16;
constexpr double kTurnMs = 1333; // one turn of the ring

} // namespace

FelthavenLoadingView::FelthavenLoadingView(QWidget *parent)
    : QWidget(parent)
    , m_timer(Clock::instance().createTimer())
{
    setObjectName(QStringLiteral("FelthavenLoadingView"));
    setFixedSize(kSide, kSide);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Loading"));
    // Each timeout only schedules a repaint; paintEvent takes the angle from the clock.
    connect(m_timer.get(), &Timer::timeout, this, qOverload<>(&QWidget::update));
}

FelthavenLoadingView::~FelthavenLoadingView() = default;

QString FelthavenLoadingView::logoAsset()
{
    return QStringLiteral("assets/images/felthavenseptember.png");
}

bool FelthavenLoadingView::isSpinning() const
{
    return m_timer->isActive();
}

void FelthavenLoadingView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // With the origin reset, each showing starts the arc at the top (90°) at its shortest length.
    m_startedAt = Clock::instance().monotonicMs();
    m_timer->start(kFrameMs);
}

void FelthavenLoadingView::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}

void FelthavenLoadingView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF square(0, 0, kSide, kSide);
    QPainterPath rounded;
    rounded.addRoundedRect(square, kCornerRadius, kCornerRadius);
    // The logo is looked up on every paint; LobbyImages::load keeps it cached after the first
    // read.
    const QImage logo = LobbyImages::load(logoAsset());
    if (logo.isNull()) {
        p.fillPath(rounded, LobbyStyle::footerBoxColor());
    } else {
        p.save();
        p.setClipPath(rounded);
        LobbyImages::drawCover(p, square, logo, Qt::AlignCenter);
        p.restore();
    }

    // The progress ring: a faint full track and a sweeping arc whose length breathes as it turns.
    const double elapsed = double(Clock::instance().monotonicMs() - m_startedAt);
    // The fraction of the current turn: at 2000 ms, 2000 / 1333 ≈ 1.5, so halfway round.
    const double turn = std::fmod(elapsed / kTurnMs, 1.0);
    // breathe runs 0 → 1 → 0 over one and a half turns (about 2000 ms): 0 at the start and 1 at
    // 1000 ms.
    const double breathe = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * std::fmod(elapsed / (kTurnMs * 1.5), 1.0));
    // The rectangle is inset by half the stroke, so the outer edge of the stroked circle is kRing
    // across.
    const QRectF ring(square.center().x() - kRing / 2 + kStroke / 2, square.center().y() - kRing / 2 + kStroke / 2,
                      kRing - kStroke, kRing - kStroke);
    const QColor cyan = LobbyStyle::cyan();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(LobbyStyle::withAlpha(cyan, 0.18), kStroke));
    p.drawEllipse(ring);
    QPen arc(cyan, kStroke);
    arc.setCapStyle(Qt::RoundCap);
    p.setPen(arc);
    // The arc spans 40° when breathe is 0 and 270° when it is 1.
    const double span = 40 + 230 * breathe;
    // The start angle falls from 90° as turn grows. Qt counts angles counter-clockwise, so the arc
    // moves clockwise.
    const double start = 90 - turn * 360;
    // Qt takes arc angles in sixteenths of a degree; the negative span draws the arc clockwise
    // from the start.
    p.drawArc(ring, int(start * 16), int(-span * 16));
}
