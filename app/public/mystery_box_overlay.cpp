/*
 * Draws a full-window reward overlay: a dimmed backdrop, a chest animated from MysteryBoxPhases,
 * and a reward block. open builds it over the context's top-level window. A 16 ms repeating timer
 * repaints it, while a single-shot timer fires finishRun at the end of the 3 s run; finishRun
 * stops the repaints and schedules _dismiss 1.6 s later. Each frame asks the injected Clock for
 * the elapsed time, so progress and fade come from the clock and not from counting ticks. _dismiss
 * does its work once: it hides the widget, defers its deletion and then calls onClosed.
 */
#include "public/mystery_box_overlay.h"

#include "platform/clock.h"
#include "ui/lobby/lobby_style.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Repaint period of roughly 60 frames a second; a tick only calls update(), and the animation
// position always comes from the clock.
constexpr int kTickMs = 16;
// Object name that openOver searches for among the window's children, so the constructor must set
// it.
const char *const kOverlayName = "MysteryBoxOverlay";

QColor wood()
{
    return QColor(0x6B, 0x3E, 0x1F);
}

// Draws one coin filling box, with its opacity multiplied into the painter's current opacity so
// the overlay fade and the reward fade still apply. The highlight sits up and left of centre, and
// the inner ring is inset by 22% on each side. Pen widths scale with the coin but never drop below
// 1 pixel.
void paintCoin(QPainter &p, const QRectF &box, double opacity)
{
    p.save();
    p.setOpacity(p.opacity() * opacity);
    QRadialGradient g(box.center() - QPointF(box.width() * 0.15, box.height() * 0.15), box.width() * 0.6);
    g.setColorAt(0, LobbyStyle::lightGold());
    g.setColorAt(1, QColor(0x9C, 0x74, 0x14));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x7A, 0x5A, 0x10), std::max(1.0, box.width() / 14)));
    p.drawEllipse(box);
    p.setPen(QPen(QColor(0xFF, 0xF3, 0xC4, 180), std::max(1.0, box.width() / 16)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box.adjusted(box.width() * 0.22, box.height() * 0.22, -box.width() * 0.22, -box.height() * 0.22));
    p.restore();
}

} // namespace

MysteryBoxOverlay *MysteryBoxOverlay::open(QWidget *context, qint64 chips, const QString &kind, Clock &clock,
                                           std::function<void()> onClosed)
{
    // Without a context there is no window to cover, so the close callback runs at once, which
    // keeps the promise that onClosed runs once.
    if (!context) {
        if (onClosed)
            onClosed();
        return nullptr;
    }
    // Parenting to the top-level window lets the overlay cover the whole window and not only the
    // context widget.
    QWidget *window = context->window();
    auto *overlay = new MysteryBoxOverlay(window, chips, kind, clock, std::move(onClosed));
    overlay->show();
    overlay->raise();
    // Focus is needed so that keyPressEvent receives the first key and dismisses the overlay.
    overlay->setFocus(Qt::OtherFocusReason);
    return overlay;
}

MysteryBoxOverlay *MysteryBoxOverlay::openOver(const QWidget *context)
{
    if (!context)
        return nullptr;
    // Dismissed overlays stay children until deleteLater runs, so they are skipped and the first
    // live one is returned.
    for (auto *overlay : context->window()->findChildren<MysteryBoxOverlay *>(QLatin1String(kOverlayName))) {
        if (!overlay->isDismissed())
            return overlay;
    }
    return nullptr;
}

MysteryBoxOverlay::MysteryBoxOverlay(QWidget *window, qint64 chips, const QString &kind, Clock &clock,
                                     std::function<void()> onClosed)
    : QWidget(window)
    , m_window(window)
    , m_chips(chips)
    , m_kind(kind)
    , m_clock(clock)
    , m_onClosed(std::move(onClosed))
{
    setObjectName(QLatin1String(kOverlayName));
    setAccessibleName(barrierLabel());
    setAccessibleDescription(titleText() + QLatin1Char(' ') + amountText(chips) + QLatin1Char(' ') + kindText(kind));
    setFocusPolicy(Qt::StrongFocus);
    // Matches the window now; the event filter installed next keeps it matched on later resizes.
    setGeometry(window->rect());
    window->installEventFilter(this);
    // Time zero for progress() and fade(); both measure from here.
    m_startedAt = m_clock.monotonicMs();
    m_ticker = m_clock.createTimer();
    m_ticker->setSingleShot(false);
    connect(m_ticker.get(), &Timer::timeout, this, &MysteryBoxOverlay::tick);
    m_ticker->start(kTickMs);
    m_end = m_clock.createTimer();
    m_end->setSingleShot(true);
    connect(m_end.get(), &Timer::timeout, this, &MysteryBoxOverlay::finishRun);
    // The end timer and the ticker start together, so finishRun fires just as progress() reaches
    // 1.
    m_end->start(MysteryBoxPhases::kAnimationMs);
}

QString MysteryBoxOverlay::amountText(qint64 chips)
{
    return QStringLiteral("+") + QString::number(chips) + QStringLiteral(" chips");
}

QString MysteryBoxOverlay::kindText(const QString &kind)
{
    return kind == QStringLiteral("welcome") ? QStringLiteral("Welcome to Corvane!")
                                             : QStringLiteral("Low balance refill \u2014 good luck!");
}

double MysteryBoxOverlay::progress() const
{
    // Elapsed time over 3000, clamped: 1500 ms gives 0.5, anything past 3000 stays at 1, and a
    // clock reading earlier than the start gives 0.
    const double elapsed = static_cast<double>(m_clock.monotonicMs() - m_startedAt);
    return std::clamp(elapsed / MysteryBoxPhases::kAnimationMs, 0.0, 1.0);
}

double MysteryBoxOverlay::fade() const
{
    const double elapsed = static_cast<double>(m_clock.monotonicMs() - m_startedAt);
    // The same elapsed time over the 250 ms fade-in: 125 ms gives 0.5, so the backdrop is fully
    // shown long before the chest finishes popping in.
    return std::clamp(elapsed / MysteryBoxPhases::kFadeInMs, 0.0, 1.0);
}

void MysteryBoxOverlay::tick()
{
    update();
}

void MysteryBoxOverlay::finishRun()
{
    // Guards against a second call, so the close is scheduled only once.
    if (m_ran)
        return;
    m_ran = true;
    // After the run every phase is at its end, so frames no longer change and repainting stops;
    // one last update draws the final state.
    m_ticker->stop();
    update();
    // The QPointer lets the delayed close notice that a click already dismissed and deleted the
    // overlay in the meantime.
    QPointer<MysteryBoxOverlay> self(this);
    m_clock.singleShot(MysteryBoxPhases::kCloseAfterMs, this, [self] {
        if (self)
            self->_dismiss();
    });
}

void MysteryBoxOverlay::_dismiss()
{
    // A click, a key or the delayed close can each arrive here; only the first does the work, so
    // onClosed runs at most once.
    if (m_dismissed)
        return;
    m_dismissed = true;
    m_ticker->stop();
    m_end->stop();
    if (m_window)
        m_window->removeEventFilter(this);
    hide();
    // The callback is moved out and the member cleared before it runs, and deleteLater only
    // schedules the deletion. The object is therefore still alive while onClosed runs, and a
    // re-entrant _dismiss finds nothing to call.
    auto onClosed = std::move(m_onClosed);
    m_onClosed = nullptr;
    deleteLater();
    if (onClosed)
        onClosed();
}

void MysteryBoxOverlay::mousePressEvent(QMouseEvent *event)
{
    // The click is consumed so it does not reach the widgets underneath.
    event->accept();
    _dismiss();
}

void MysteryBoxOverlay::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    _dismiss();
}

bool MysteryBoxOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // Follows the window's size so the backdrop keeps covering it; the event is still passed on.
    if (watched == m_window && event->type() == QEvent::Resize)
        setGeometry(m_window->rect());
    return QWidget::eventFilter(watched, event);
}

void MysteryBoxOverlay::paintEvent(QPaintEvent *)
{
    using namespace MysteryBoxPhases;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The fade multiplies into every later opacity, because each nested block sets p.opacity()
    // times its own factor.
    p.setOpacity(fade());
    // Backdrop alpha is lround(0.72 × 255) = 184.
    p.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(std::lround(0.72 * 255))));

    const Phases ph = phases();
    const QFont titleFont = LobbyStyle::font(30, 900);
    const QFont amountFont = LobbyStyle::font(24, 800);
    const QFont lineFont = LobbyStyle::font(15, 500);
    const QFont tapFont = LobbyStyle::font(13, 500);
    const double rewardHeight = 36 + 10 + 34 + 8 + 22;
    const double chestHeight = 210;
    const double gap = 24;
    const double tapHeight = 20;
    const double total = rewardHeight + 18 + chestHeight + gap + tapHeight;
    double top = (height() - total) / 2.0;
    const double cx = width() / 2.0;

    // The reward block.
    p.save();
    p.setOpacity(p.opacity() * rewardOpacity(ph));
    const double scale = rewardScale(ph);
    // Scales the reward block about its own centre: the centre moves to the origin, the block is
    // scaled by 0.6 to 1, and the centre moves back.
    p.translate(cx, top + rewardHeight / 2.0);
    p.scale(scale, scale);
    p.translate(-cx, -(top + rewardHeight / 2.0));
    p.setFont(titleFont);
    p.setPen(LobbyStyle::gold());
    p.drawText(QRectF(0, top, width(), 36), Qt::AlignCenter, titleText());
    const QString amount = amountText(m_chips);
    const double amountWidth = QFontMetricsF(amountFont).horizontalAdvance(amount);
    const double coinSide = 26;
    // Centres the coin, the 8-pixel gap and the text as one row: with a 120-wide amount the row is
    // 154 wide and starts 77 left of centre.
    const double rowLeft = cx - (coinSide + 8 + amountWidth) / 2.0;
    // The coin sits 4 below the row top, so its 26 pixels are centred in the 34-high amount line.
    paintCoin(p, QRectF(rowLeft, top + 46 + 4, coinSide, coinSide), 1.0);
    p.setFont(amountFont);
    p.setPen(Qt::white);
    p.drawText(QRectF(rowLeft + coinSide + 8, top + 46, amountWidth + 4, 34), Qt::AlignVCenter | Qt::AlignLeft, amount);
    p.setFont(lineFont);
    p.setPen(QColor(255, 255, 255, 210));
    p.drawText(QRectF(0, top + 46 + 34 + 8, width(), 22), Qt::AlignCenter, kindText(m_kind));
    p.restore();
    top += rewardHeight + 18;

    // The chest box is 220 wide, which is the width that CoinPlacement values are measured in.
    paintChest(p, QRectF(cx - 110, top, 220, chestHeight), ph);
    top += chestHeight + gap;

    p.save();
    // The hint fades in together with the reward.
    p.setOpacity(p.opacity() * rewardOpacity(ph));
    p.setFont(tapFont);
    p.setPen(QColor(255, 255, 255, 190));
    p.drawText(QRectF(0, top, width(), tapHeight), Qt::AlignCenter, tapText());
    p.restore();
}

void MysteryBoxOverlay::paintChest(QPainter &p, const QRectF &box, const MysteryBoxPhases::Phases &ph) const
{
    using namespace MysteryBoxPhases;
    p.save();
    // Both the shake and the pop-in pivot here, so the chest grows from its base and rocks on it.
    const QPointF bottomCentre(box.center().x(), box.bottom());
    // Turned by the shake and scaled by the pop-in, about the bottom centre.
    p.translate(bottomCentre);
    // chestTurn is in radians, while QPainter::rotate takes degrees.
    p.rotate(chestTurn(ph) * 180.0 / std::numbers::pi);
    const double s = chestScale(ph);
    p.scale(s, s);
    p.translate(-bottomCentre);

    // The glow.
    const double d = glowDiameter(ph);
    const QPointF glowCentre(bottomCentre.x(), box.bottom() - 60);
    QRadialGradient glow(glowCentre, d / 2.0);
    QColor gold = LobbyStyle::gold();
    // The opacity is clamped to 0..1 before it goes to setAlphaF as a float.
    gold.setAlphaF(static_cast<float>(std::clamp(glowOpacity(ph), 0.0, 1.0)));
    glow.setColorAt(0, gold);
    glow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(glowCentre, d / 2.0, d / 2.0);

    // The coins.
    for (const Coin &coin : coins()) {
        const CoinPlacement placed = placeCoin(coin, ph.burst);
        if (!placed.shown)
            continue;
        // placed.left and placed.bottom are relative to the box's left edge and bottom edge, with
        // bottom measured upwards, so the rect's top is the box bottom minus bottom minus size.
        const QRectF c(box.left() + placed.left, box.bottom() - placed.bottom - placed.size, placed.size, placed.size);
        paintCoin(p, c, placed.opacity);
    }

    const QPen goldPen(LobbyStyle::gold(), 3);
    // The body.
    const QRectF body(bottomCentre.x() - 95, box.bottom() - 108, 190, 108);
    QLinearGradient woodFill(body.topLeft(), body.bottomLeft());
    woodFill.setColorAt(0, wood().lighter(125));
    woodFill.setColorAt(1, wood().darker(130));
    p.setBrush(woodFill);
    p.setPen(goldPen);
    p.drawRoundedRect(body, 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(LobbyStyle::gold());
    for (double dx : {-60.0, 60.0})
        p.drawRect(QRectF(bottomCentre.x() + dx - 6, body.top(), 12, body.height()));
    // The lock plate with an open lock.
    const QRectF plate(bottomCentre.x() - 16, body.top() + 4, 32, 36);
    p.setBrush(LobbyStyle::lightGold());
    p.drawRoundedRect(plate, 5, 5);
    p.setPen(QPen(QColor(0x50, 0x38, 0x0A), 2.5));
    p.setBrush(Qt::NoBrush);
    const QRectF lockBody(plate.center().x() - 7, plate.center().y() - 1, 14, 11);
    p.drawRect(lockBody);
    QPainterPath shackle;
    shackle.moveTo(lockBody.left() + 2, lockBody.top());
    shackle.arcTo(QRectF(lockBody.left() + 2, lockBody.top() - 12, 10, 14), 180, -180);
    shackle.lineTo(lockBody.right() - 2 + 4, lockBody.top() - 6);
    p.drawPath(shackle);

    // The lid, turned about its bottom edge with a slight perspective.
    const double hingeY = box.bottom() - 104;
    p.save();
    const double angle = lidTurn(ph);
    // The matrix has m22 = cos(angle) and m23 = −sin(angle) × 0.0016. The lid's height shrinks as
    // it turns, and past π/2 the cosine is negative, so its rows land on the other side of the
    // hinge line; at 1.9 radians cos is about −0.32. The m23 term divides each point by 1 −
    // 0.0016·sin·y, which gives a slight perspective.
    const QTransform turn(1, 0, 0, 0, std::cos(angle), -std::sin(angle) * 0.0016, 0, 0, 1);
    // QTransform products apply left to right: first the turn in lid coordinates, then the move to
    // the hinge, then the chest's rotate and scale already on the painter.
    p.setTransform(turn * QTransform::fromTranslate(bottomCentre.x(), hingeY) * p.transform());
    // Lid coordinates put the hinge at y = 0, with the lid above it.
    const QRectF lidRect(-98, -58, 196, 58);
    QLinearGradient lidFill(lidRect.topLeft(), lidRect.bottomLeft());
    lidFill.setColorAt(0, wood().lighter(140));
    lidFill.setColorAt(1, wood());
    p.setBrush(lidFill);
    p.setPen(goldPen);
    p.drawRoundedRect(lidRect, 14, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(LobbyStyle::gold());
    for (double dx : {-60.0, 60.0})
        p.drawRect(QRectF(dx - 6, lidRect.top(), 12, lidRect.height()));
    p.restore();
    p.restore();
}

void showMysteryBoxOverlay(QWidget *context, qint64 chips, const QString &kind, std::function<void()> onClosed,
                           Clock *clock)
{
    // A null clock falls back to the shared Clock instance; the overlay keeps a reference to
    // whichever clock is used.
    MysteryBoxOverlay::open(context, chips, kind, clock ? *clock : Clock::instance(), std::move(onClosed));
}
