/*
 * A widget that draws one seat of the table from its Seats model and turns presses and keys on it
 * into seat actions. It follows the model's change signal and six shared observables, and each
 * change goes through redraw, which brings the winner animations, the live face tile, the geometry
 * and the accessible name up to date. Everything drawn, hit-tested or measured comes from one
 * SeatPainter input built by paintInput, which combines the model with view state: hover, focus,
 * animation phases and three scale factors. paintEvent redraws its cached picture only when that
 * input differs from the last one drawn. The occupied-seat scale follows the window's width
 * through an event filter that is installed on show and removed on hide and on destruction.
 */
#include "seat_state.h"

#include "table/public_table_layout.h"
#include "table/seat_accessible.h"
#include "table/seat_face_view.h"
#include "table/seat_services.h"
#include "table/seat_shared_values.h"
#include "table/table_art.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDebug>
#include <QEasingCurve>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

// While this is off, every animation below rests at its end value: no pop-in, the pulse at phase
// 0.5, and the scale jumping straight to its target.
bool g_animationsEnabled = true;

// Maps a linear progress, clamped to 0..1, onto a sine ease that is slow at both ends: for
// example, 0.25 gives about 0.15, 0.5 gives 0.5 and 0.75 gives about 0.85.
double easeInOut(double t)
{
    static const QEasingCurve curve(QEasingCurve::InOutSine);
    return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

} // namespace

// ---------------------------------------------------------------------------------------------

SeatState::SeatState(Seats &seat, QWidget *parent)
    : QWidget(parent)
    , m_seat(&seat)
    , m_action(seat.action)
{
    SeatAccessible::install();
    // The widget fills no background of its own, so anything outside the card shows the table
    // beneath.
    setAttribute(Qt::WA_TranslucentBackground);
    // Mouse tracking is needed so that mouseMoveEvent sees moves with no button held; the hover
    // target and cursor depend on it.
    setMouseTracking(true);
    // Strong focus lets the seat take focus from Tab as well as from a click, so keyPressEvent can
    // activate it.
    setFocusPolicy(Qt::StrongFocus);
    // The object name follows the seat number, for example "seat3".
    setObjectName(QStringLiteral("seat%1").arg(seat.seatNrInt));
    m_attachment.reset(seat.key, this);
    // The countdown starts full, at the length of a turn.
    m_countdown.setSecondsLeft(TurnCountdown::kTurnSeconds);
    // Countdown ticks and expiry only repaint through redrawn; they skip the fuller redraw.
    connect(&m_countdown, &TurnCountdown::ticked, this, &SeatState::redrawn);
    connect(&m_countdown, &TurnCountdown::expired, this, &SeatState::redrawn);
    // Model changes take the full redraw path.
    connect(&seat, &ChangeNotifier::changed, this, &SeatState::onModelChanged);

    // The six shared values every seat follows.
    for (ChangeNotifier *shared : std::initializer_list<ChangeNotifier *>{
             &SeatValues::seatIsGreenTheme(), &SeatValues::publicTableSeatLimit(), &SeatValues::publicSeatedCount(),
             &PublicTableLayout::publicActiveSeats(), &PublicTableLayout::publicFacesMode(),
             &PublicTableLayout::publicMobileSixMaxHudScale()})
        connect(shared, &ChangeNotifier::changed, this, &SeatState::redraw);

    // Starts as if on a wide screen, which gives 1.0, until showEvent measures the real window.
    m_scale = occupiedSeatScale(SeatPainter::kWideScreen, seat.isPublicTable());
    m_restingScale = m_scale;
    // The current winner state is recorded here, so a seat created while already the hand's winner
    // does not play the pop-in; the pop-in only plays on a change from not winning to winning.
    m_wasHandWinner = seat.isHandWinner();
    // This is the baseline for redraw, which announces a name change only when the text differs
    // from this value.
    m_lastAccessibleText = accessibleText();
}

SeatState::~SeatState()
{
    // This undoes the filter that showEvent installs on the top window.
    if (QWidget *w = window(); w && w != this)
        w->removeEventFilter(this);
}

void SeatState::setAnimationsEnabled(bool enabled)
{
    g_animationsEnabled = enabled;
}

double SeatState::occupiedSeatScale(double screenWidth, bool isPublic)
{
    if (screenWidth >= SeatPainter::kWideScreen)
        return 1.0;
    return (isPublic ? 1.06 : 1.1) * PublicTableLayout::publicMobileSixMaxHudScale().value();
}

bool SeatState::turnBarShown() const
{
    // Without a model there is no turn bar.
    return m_seat && m_seat->toAct();
}

// ---------------------------------------------------------------------------------------------
// Operations of the engine.

void SeatState::refreshState()
{
    // The counter goes up on each call. The model's current action is taken here, and m_action
    // changes nowhere else after construction, so action changes reach the drawing only through
    // this call.
    ++m_refreshes;
    if (m_seat)
        m_action = m_seat->action;
    redraw();
}

void SeatState::resetTimer()
{
    if (!m_seat)
        return;
    qDebug().noquote() << "Reset Timer Called for seat" << m_seat->seatNrInt;
    // Clears the paused flag and restarts the countdown; its ticks then repaint the seat, so no
    // redraw is called here.
    m_countdownPaused = false;
    qDebug().noquote() << "Creating new timer for seat" << m_seat->seatNrInt;
    m_countdown.restart();
}

void SeatState::pauseTimer()
{
    // The countdown is cancelled, not just frozen, and the redraw shows the stopped bar.
    m_countdownPaused = true;
    m_countdown.cancel();
    redraw();
}

void SeatState::removeTimer()
{
    // This and the engine operations that follow hand the work to the model when there is one, and
    // redraw either way.
    if (m_seat)
        m_seat->removeTimer();
    redraw();
}

void SeatState::sitout(bool sittingOut)
{
    if (m_seat)
        m_seat->sitout(sittingOut);
    redraw();
}

void SeatState::resetAll(bool lock, bool wasMine)
{
    if (m_seat)
        m_seat->resetAll(lock, wasMine);
    redraw();
}

void SeatState::setIDontHaveASeat()
{
    if (m_seat)
        m_seat->setIDontHaveASeat();
    redraw();
}

void SeatState::thisDeviceSitAlready(bool seated)
{
    if (m_seat)
        m_seat->thisDeviceSitAlready(seated);
    redraw();
}

void SeatState::setShowdownCards(const QStringList &cards)
{
    if (m_seat)
        m_seat->setShowdownCards(cards);
    redraw();
}

double SeatState::buyInChips()
{
    // The first call takes a copy of the model's buy-in (0 without a model); every later call
    // returns that copy, even if the model's value changes.
    if (!m_buyInChipsCopy)
        m_buyInChipsCopy = m_seat ? m_seat->buyInChips : 0.0;
    return *m_buyInChipsCopy;
}

QCoro::Task<> SeatState::navigateAndDisplaySelection()
{
    // The settings page stays open across the co_await, and the view may be destroyed meanwhile;
    // self tells whether it is still there afterwards.
    QPointer<SeatState> self(this);
    if (!m_seat)
        co_return;
    if (!m_seat->individualConfig) {
        notice(3, QStringLiteral("Individual player settings not allowed in this game"));
        co_return;
    }
    // The model's activation is brought up to date before the request is built from it.
    m_seat->updateActivated();
    const PlayerSettingsRequest request = m_seat->playerSettingsRequest();
    // The hook is copied into the coroutine, so this call keeps its callable even if the services
    // are reset while it waits.
    const auto open = seatServices().openPlayerSettings;
    if (!open)
        co_return;
    const std::optional<BoxedReturns> result = co_await open(this, request);
    // self is tested first, so m_seat is read only while the view still exists. A page closed
    // without saving, or a missing result, changes nothing.
    if (!self || !m_seat || !result || !result->saved)
        co_return;
    m_seat->applyPlayerSettings(*result);
    // refreshState takes the model's action afresh and redraws after the settings are applied.
    refreshState();
}

// ---------------------------------------------------------------------------------------------
// The seat's controls.

void SeatState::pressTakeSeat()
{
    if (!m_seat)
        return;
    // A request already in flight anywhere, or this seat's own press not yet settled, drops the
    // press, so a quick double tap sends one request.
    if (SeatValues::seatRequestInFlight() || m_takeSeatPending)
        return;
    if (m_seat->occupied || m_seat->thisDeviceSeated)
        return;
    if (m_seat->gameCode.isEmpty()) {
        notice(2, QStringLiteral("Please create a game first."));
        return;
    }
    // Taking a seat the server never hears of would leave this device seated alone: while the link is
    // down nothing is taken.
    if (!m_seat->linkUp()) {
        notice(3, kServerDownNotice);
        return;
    }
    // Both flags are set before seatTakenFunc runs, so any press that arrives while it runs is
    // ignored.
    SeatValues::setSeatRequestInFlight(true);
    m_takeSeatPending = true;
    QPointer<SeatState> self(this);
    // seatTakenFunc may end up destroying this view, which is why self is checked right after.
    // When it returns false, this view marks the seat occupied and mine at once and calls
    // takeSeat; when it returns true, the seat is left unmarked here.
    const bool confirmedLater = m_seat->seatTakenFunc(m_seat->seatNrInt);
    if (!self)
        return;
    if (!confirmedLater && m_seat) {
        m_seat->occupied = true;
        m_seat->isMine = true;
        redraw();
        m_seat->updateActivated();
        // The engine sends "seat_taken"; when the link dropped it the engine has given the seat up
        // again and told the player.
        if (!m_seat->takeSeat(m_seat->seatNrInt) && self)
            redraw();
    }
    if (!self)
        return;
    // The press is settled once the next frame has been drawn.
    QMetaObject::invokeMethod(
        this, [this] { m_takeSeatPending = false; }, Qt::QueuedConnection);
}

void SeatState::pressLeaveSeat()
{
    // Leaving is possible only while the model shows the leave control.
    if (!m_seat || !m_seat->showLeaveSeatX())
        return;
    // occupied is cleared and activation updated before leaveSeat and the seatLeftFunc callback
    // run. isMine stays true through both and is cleared only after them.
    m_seat->occupied = false;
    m_seat->updateActivated();
    m_seat->leaveSeat(false);
    m_seat->seatLeftFunc(m_seat->seatNrInt);
    m_seat->isMine = false;
    redraw();
}

bool SeatState::canLeaveSeat() const
{
    // The keyboard path checks this. It also requires the seat to be visible in the current
    // layout, since a hidden seat draws nothing to press.
    return m_seat && m_seat->showLeaveSeatX() && PublicTableLayout::publicSeatVisible(m_seat->seatNrInt);
}

bool SeatState::canOpenProfile() const
{
    // A profile opens only for an occupied seat at a public table, with a tap handler set, a human
    // player and a seat visible in the layout.
    return m_seat && m_seat->occupied && m_seat->onProfileTap && !m_seat->bot && m_seat->isPublicTable()
           && PublicTableLayout::publicSeatVisible(m_seat->seatNrInt);
}

void SeatState::pressProfile()
{
    // Mouse and keyboard both come through this check.
    if (!canOpenProfile())
        return;
    m_seat->onProfileTap(m_seat->playerName, m_seat->username);
}

void SeatState::notice(int seconds, const QString &text)
{
    // The hook is the default top notice unless the services have been replaced; when it is empty,
    // nothing is shown.
    if (const auto &show = seatServices().showNotice)
        show(this, seconds, text);
}

// ---------------------------------------------------------------------------------------------
// Redrawing, accessibility, scale and animations.

QString SeatState::accessibleText() const
{
    // A seat outside the layout has an empty accessible name.
    if (!m_seat || !PublicTableLayout::publicSeatVisible(m_seat->seatNrInt))
        return QString();
    // The text uses the view's m_action rather than the model's current action, so it matches what
    // is drawn.
    return m_seat->accessibleText(m_action);
}

void SeatState::onModelChanged()
{
    redraw();
}

// This is the cheap path used by timers and animation frames: it repaints and signals, without
// touching animations, geometry or the face tile.
void SeatState::redrawn()
{
    update();
    emit drawingChanged();
}

void SeatState::redraw()
{
    // Animations are brought up to date first, so pulse and pop-in state are current before the
    // face tile, the geometry and the repaint read paintInput.
    syncAnimations();
    syncFaceTile();
    updateGeometry();
    redrawn();
    const QString text = accessibleText();
    // The stored text is updated whether or not accessibility is active. A NameChanged event goes
    // out only when the text really changed and an accessibility client is listening.
    if (text != m_lastAccessibleText) {
        m_lastAccessibleText = text;
        if (QAccessible::isActive()) {
            QAccessibleEvent event(this, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void SeatState::syncAnimations()
{
    // Only an occupied seat counts as the hand's winner.
    const bool handWinner = m_seat && m_seat->occupied && m_seat->isHandWinner();
    // The pop-in plays only on the change from not winning to winning, and only with animations
    // on.
    if (handWinner && !m_wasHandWinner && g_animationsEnabled) {
        // The animation is created on first need and parented to the view, so it is deleted with
        // it; popInProgress reads its value from 0 to 1 over 450 ms.
        if (!m_popIn) {
            m_popIn = new QVariantAnimation(this);
            m_popIn->setStartValue(0.0);
            m_popIn->setEndValue(1.0);
            m_popIn->setDuration(450);
            connect(m_popIn, &QVariantAnimation::valueChanged, this, &SeatState::redrawn);
        }
        // Stopping first makes a pop-in that is still running start again from 0.
        m_popIn->stop();
        m_popIn->start();
    }
    // The edge is recorded even with animations off, so turning them on later does not replay an
    // old win.
    m_wasHandWinner = handWinner;
    // The pulse runs only while the seat wins, animations are on and the seat is visible.
    const bool pulse = handWinner && g_animationsEnabled && isVisible();
    if (pulse && !m_pulse) {
        m_pulse = new QVariantAnimation(this);
        m_pulse->setStartValue(0.0);
        m_pulse->setEndValue(2.0); // there and back: 1100 ms each way
        m_pulse->setDuration(2200);
        // A loop count of -1 repeats until stopped.
        m_pulse->setLoopCount(-1);
        connect(m_pulse, &QVariantAnimation::valueChanged, this, &SeatState::redrawn);
    }
    // Once created, the pulse is never deleted; it is only started or stopped to match the current
    // state.
    if (m_pulse) {
        if (pulse && m_pulse->state() != QAbstractAnimation::Running)
            m_pulse->start();
        else if (!pulse && m_pulse->state() == QAbstractAnimation::Running)
            m_pulse->stop();
    }
}

void SeatState::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The filter goes on the top window, not on the seat itself, so that window resizes reach
    // eventFilter.
    if (QWidget *w = window(); w && w != this)
        w->installEventFilter(this);
    // On show, the scale snaps to fit the window without animating.
    updateScale(false);
    // Now that the seat is visible, the pulse may start.
    syncAnimations();
}

void SeatState::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (QWidget *w = window(); w && w != this)
        w->removeEventFilter(this);
    // The pulse stops while the seat is off screen.
    if (m_pulse)
        m_pulse->stop();
}

// A resize of the top window changes the occupied-seat scale. Private tables animate to it; public
// tables snap.
bool SeatState::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && event->type() == QEvent::Resize)
        updateScale(m_seat && !m_seat->isPublicTable());
    // The event is always passed on; the filter never consumes it.
    return QWidget::eventFilter(watched, event);
}

void SeatState::updateScale(bool animate)
{
    if (!m_seat)
        return;
    const QWidget *w = window();
    // Without a window, the wide-screen width is assumed, which gives a scale of 1.0.
    const double target = occupiedSeatScale(w ? w->width() : SeatPainter::kWideScreen, m_seat->isPublicTable());
    // The resting scale is set even when nothing else changes, because largestInputAt reads it to
    // measure where the seat will come to rest.
    m_restingScale = target;
    if (std::abs(target - m_scale) < 1e-9)
        return;
    // The snap path stops any running animation first; otherwise a later frame would overwrite the
    // jump.
    if (!animate || !g_animationsEnabled) {
        if (m_scaleAnimation)
            m_scaleAnimation->stop();
        m_scale = target;
        updateGeometry();
        syncFaceTile();
        emit scaleChanged();
        return;
    }
    // The animation is created once: 180 ms with an OutCubic ease. Each frame sets m_scale and
    // moves the geometry and face tile with it.
    if (!m_scaleAnimation) {
        m_scaleAnimation = new QVariantAnimation(this);
        m_scaleAnimation->setDuration(180);
        m_scaleAnimation->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_scaleAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_scale = value.toDouble();
            updateGeometry();
            syncFaceTile();
            update();
            emit scaleChanged();
        });
        // When the animation ends, one more update lets paintEvent, no longer seeing a change of
        // scale, draw the seat sharp.
        connect(m_scaleAnimation, &QAbstractAnimation::finished, this, qOverload<>(&QWidget::update));
    }
    // The animation restarts from the current m_scale, so a resize during an animation carries on
    // from where the seat is, with no jump.
    m_scaleAnimation->stop();
    m_scaleAnimation->setStartValue(m_scale);
    m_scaleAnimation->setEndValue(target);
    m_scaleAnimation->start();
}

// ---------------------------------------------------------------------------------------------
// What is drawn, and where.

SeatPainter::Input SeatState::paintInput() const
{
    // paintEvent compares this whole input with the last one drawn, so any value that changes the
    // picture must be carried here.
    SeatPainter::Input in;
    in.greenTheme = SeatValues::seatIsGreenTheme().value();
    in.faces = PublicTableLayout::publicFacesMode().value();
    in.action = m_action;
    in.turnFraction = m_countdown.fractionLeft();
    in.hovered = m_hovered;
    // The focus ring shows only for focus that came from the keyboard.
    in.focused = hasFocus() && m_keyboardFocus;
    in.pulse = pulsePhase();
    in.popIn = popInProgress();
    // The three factors multiply: for example, 1.1 × 1.0 × 0.8 gives 0.88.
    in.scale = m_scale * m_layoutScale * m_fitScale;
    in.badgeDrop = m_badgeDrop;
    // Without a model the seat is invisible, and the remaining fields keep their defaults.
    if (!m_seat) {
        in.visible = false;
        return in;
    }
    const Seats &s = *m_seat;
    // A seat outside the current layout draws nothing, but keeps its size.
    in.visible = PublicTableLayout::publicSeatVisible(s.seatNrInt);
    in.occupied = s.occupied;
    in.isPublic = s.isPublicTable();
    in.hasGameCode = !s.gameCode.isEmpty();
    in.name = s.shownName();
    in.suit = s.seatSuit();
    in.redSuit = s.seatSuitIsRed();
    in.tag = s.seatTag();
    in.stack = s.stackChips();
    in.eliminated = s.eliminated;
    in.winner = s.winner;
    in.isTurn = s.toAct();
    in.folded = s.folded;
    in.sittingOut = s.sittingOut;
    in.isMine = s.isMine;
    in.showdownCards = s.showdownCards;
    in.canTakeSeat = s.canPickOpenSeat();
    in.leaveSeatX = s.showLeaveSeatX();
    in.profileTap = bool(s.onProfileTap);
    // The live face tile is marked only when a tile exists, faces mode is on and the seat is
    // occupied.
    in.liveFaceTile = m_faceTile && in.faces && in.occupied;
    return in;
}

SeatFaceView *SeatState::faceTile() const
{
    return m_faceTile;
}

void SeatState::syncFaceTile()
{
    SeatPainter::Input in = paintInput();
    const auto &make = seatServices().makeFaceTile;
    // A tile is wanted only for a visible, occupied seat in faces mode, and only when the services
    // provide a factory.
    const bool wanted = m_seat && in.visible && in.faces && in.occupied && make;
    if (!wanted) {
        // Deleting through the guarded pointer leaves it null; with no tile, this does nothing.
        delete m_faceTile.data();
        return;
    }
    if (!m_faceTile) {
        // The factory may return null, and then the seat keeps painting without a tile.
        m_faceTile = make(this, m_seat->playerName, m_seat->isMine);
        if (!m_faceTile)
            return;
        QPointer<SeatState> self(this);
        // The painter captures a guarded pointer, so it draws nothing once the view or its tile is
        // gone. It shifts by the tile's position and applies the seat's transform, so the overlays
        // land where the seat itself would draw them.
        m_faceTile->setOverlayPainter([self](QPainter &p) {
            if (!self || !self->m_faceTile)
                return;
            SeatPainter::Input now = self->paintInput();
            now.liveFaceTile = true;
            p.save();
            p.translate(-QPointF(self->m_faceTile->pos()));
            p.setTransform(SeatPainter::transform(now, self->size()), true);
            SeatPainter::paintFaceOverlays(p, now, SeatPainter::layout(now));
            p.restore();
        });
        in.liveFaceTile = true;
    } else {
        // An existing tile is pointed at the seat's current player and ownership.
        m_faceTile->setSeat(m_seat->playerName, m_seat->isMine);
    }
    // The layout is asked with the tile present, so it reserves the tile's box even on the pass
    // that created it.
    in.liveFaceTile = true;
    // The tile's box comes from the painter's layout, mapped into widget pixels and rounded
    // outward to whole pixels.
    const QRect box = SeatPainter::transform(in, size()).mapRect(SeatPainter::layout(in).faceTile).toAlignedRect();
    if (m_faceTile->geometry() != box)
        m_faceTile->setGeometry(box);
    m_faceTile->show();
    m_faceTile->update();
}

void SeatState::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The tile's box depends on the widget's size.
    syncFaceTile();
}

double SeatState::pulsePhase() const
{
    if (!g_animationsEnabled || !m_pulse || m_pulse->state() != QAbstractAnimation::Running)
        return 0.5;
    const double v = m_pulse->currentValue().toDouble();
    // The animation runs from 0 to 2; values past 1 are folded back, so each loop goes there and
    // back before easing. For example, 1.75 folds to 0.25 and eases to about 0.15. At rest the
    // phase is 0.5.
    return easeInOut(v <= 1.0 ? v : 2.0 - v);
}

double SeatState::popInProgress() const
{
    // When the pop-in is not running, 1.0 draws the seat at full size.
    if (!g_animationsEnabled || !m_popIn || m_popIn->state() != QAbstractAnimation::Running)
        return 1.0;
    return m_popIn->currentValue().toDouble();
}

void SeatState::setLayoutScale(double scale)
{
    // The layout scale can only enlarge: for example, 0.8 becomes 1.0. Changes below 1e-9 are
    // ignored.
    scale = std::max(1.0, scale);
    if (std::abs(scale - m_layoutScale) < 1e-9)
        return;
    m_layoutScale = scale;
    updateGeometry();
    syncFaceTile();
    update();
}

bool SeatState::isChangingScale() const
{
    return m_scaleAnimation && m_scaleAnimation->state() == QAbstractAnimation::Running;
}

void SeatState::setFitScale(double fit)
{
    // The fit only shrinks, and never below a tenth: for example, 1.3 becomes 1.0 and 0.05 becomes
    // 0.1.
    fit = std::clamp(fit, 0.1, 1.0);
    if (std::abs(fit - m_fitScale) < 1e-9)
        return;
    m_fitScale = fit;
    updateGeometry();
    syncFaceTile();
    update();
}

SeatPainter::Input SeatState::paintInputAt(double fit) const
{
    SeatPainter::Input in = paintInput();
    // This is a trial fit for measuring; m_fitScale itself is left unchanged.
    in.scale = m_scale * m_layoutScale * std::clamp(fit, 0.1, 1.0);
    return in;
}

QSizeF SeatState::cardSizeAt(double fit) const
{
    const SeatPainter::Input in = paintInputAt(fit);
    // The card is measured at the seat's preferred size, not at the widget's current size.
    return SeatPainter::cardRect(in, SeatPainter::preferredSize(in)).size();
}

SeatPainter::Input SeatState::largestInputAt(double fit) const
{
    SeatPainter::Input in = paintInputAt(fit);
    if (m_placement == Placement::asShown)
        return in;
    // Where it comes to rest: placed by the frames of a change of size, the seats would be sought
    // room for afresh at every frame.
    in.scale = m_restingScale * m_layoutScale * std::clamp(fit, 0.1, 1.0);
    // An empty seat is measured as it is.
    if (!in.occupied)
        return in;
    // The seat as the hand's winner shows it: with an action, its cards shown at the winner's size
    // and the winner's badge over it, and on its turn ("ACT" and the turn bar), as a seat may be
    // while the hand ends, and, placed at its largest, sitting out ("sitting out" beside "ACT").
    in.folded = false;
    in.eliminated = false;
    in.sittingOut = m_placement == Placement::largest;
    in.isTurn = true;
    in.winner = true;
    // Real showdown cards are kept when there are at least two; otherwise two placeholder cards
    // reserve the room.
    if (in.showdownCards.size() < 2)
        in.showdownCards = {QStringLiteral("As"), QStringLiteral("Ad")};
    in.action = QStringLiteral("Call");
    // The badge is measured without any drop.
    in.badgeDrop = 0;
    return in;
}

QSizeF SeatState::largestCardSizeAt(double fit) const
{
    const SeatPainter::Input in = largestInputAt(fit);
    return SeatPainter::cardRect(in, SeatPainter::preferredSize(in)).size();
}

void SeatState::setBadgeDrop(double pixels)
{
    // pixels are converted into painter units by dividing by the full scale: for example, 12 px at
    // a scale of 1.2 gives 10 units. A negative drop, or a scale of zero, gives 0. Because the
    // drop is stored in units, it grows and shrinks with the seat.
    const double scale = m_scale * m_layoutScale * m_fitScale;
    const double units = scale > 0 ? std::max(0.0, pixels) / scale : 0.0;
    if (std::abs(units - m_badgeDrop) < 1e-6)
        return;
    m_badgeDrop = units;
    update();
}

QRectF SeatState::cardRect() const
{
    // This is the card within the widget's current size, unlike cardSize, which measures at the
    // preferred size.
    return SeatPainter::cardRect(paintInput(), size());
}

QSizeF SeatState::cardSize() const
{
    const SeatPainter::Input in = paintInput();
    return SeatPainter::cardRect(in, SeatPainter::preferredSize(in)).size();
}

QRect SeatState::geometryForCard(const QRectF &card) const
{
    // This is the inverse of cardRect: the widget's top-left is the card's top-left minus the
    // card's margins, with the preferred size, rounded to whole pixels.
    const SeatPainter::Input in = paintInput();
    const QMarginsF margins = SeatPainter::cardMargins(in);
    const QSize size = SeatPainter::preferredSize(in);
    return QRect(QPoint(qRound(card.left() - margins.left()), qRound(card.top() - margins.top())), size);
}

bool SeatState::drawsSomething() const
{
    const SeatPainter::Input in = paintInput();
    // A visible seat draws something when it is occupied or offers a take-seat control.
    return in.visible && (in.occupied || in.canTakeSeat);
}

QSize SeatState::sizeHint() const
{
    return SeatPainter::preferredSize(paintInput());
}

QSize SeatState::minimumSizeHint() const
{
    // The widget may shrink to half the painter's logical size.
    return (SeatPainter::logicalSize(paintInput()) * 0.5).toSize();
}

SeatState::Target SeatState::targetAt(const QPointF &widgetPos) const
{
    if (!m_seat)
        return Target::None;
    return SeatPainter::targetAt(paintInput(), size(), widgetPos);
}

void SeatState::paintEvent(QPaintEvent *)
{
    const SeatPainter::Input in = paintInput();
    if (!in.visible)
        return;
    // The card, its glows and texts take far longer to draw than to copy: a seat is drawn again
    // only when something it shows changes.
    // While the seat grows or shrinks, its pictures are stretched from the size they have; the frame
    // after the change draws them anew, sharp.
    const bool moving = isChangingScale();
    // A frame drawn during a change of scale also counts as stale, so the first frame after the
    // change is redrawn sharp.
    const bool stale = !(in == m_drawnInput) || m_drawnMoving;
    m_drawnInput = in;
    m_drawnMoving = moving;
    m_drawn.paint(*this, stale, [&](QPainter &p) {
        const TableArt::InMotion motion(moving);
        SeatPainter::paint(p, in, size());
    });
}

// ---------------------------------------------------------------------------------------------
// Input.

SeatState *SeatState::seatBeneath(const QPointF &pos) const
{
    // A seat's view reaches beyond its card (the glows, the winner's badge), over a neighbour's
    // card: a press there belongs to the neighbour.
    const QWidget *parent = parentWidget();
    // A press on this seat's own card belongs to this seat.
    if (!parent || cardRect().contains(pos))
        return nullptr;
    const QObjectList siblings = parent->children();
    // Siblings earlier in the child list lie beneath this one. Walking back from this seat finds
    // the nearest one beneath first.
    for (qsizetype i = siblings.indexOf(const_cast<SeatState *>(this)) - 1; i >= 0; --i) {
        auto *seat = qobject_cast<SeatState *>(siblings.at(i));
        if (!seat || !seat->isVisible())
            continue;
        // The point is mapped through the shared parent into the neighbour's coordinates.
        const QPointF there = seat->mapFromParent(mapToParent(pos));
        // The point must lie both within the neighbour's widget and on its card, not just on its
        // glow.
        if (seat->rect().contains(there.toPoint()) && seat->cardRect().contains(there))
            return seat;
    }
    return nullptr;
}

void SeatState::forwardTo(SeatState *beneath, const QMouseEvent *event) const
{
    // The event is rebuilt in the neighbour's coordinates and sent at once, keeping its button,
    // buttons and modifiers.
    const QPointF there = beneath->mapFromParent(mapToParent(event->position()));
    QMouseEvent forwarded(event->type(), there, beneath->mapToGlobal(there), event->button(), event->buttons(),
                          event->modifiers());
    QCoreApplication::sendEvent(beneath, &forwarded);
}

void SeatState::mousePressEvent(QMouseEvent *event)
{
    // Only a left press can pick a target.
    m_pressed = event->button() == Qt::LeftButton ? targetAt(event->position()) : Target::None;
    m_pressForwarded = nullptr;
    // A left press on nothing of this seat's own may belong to a card beneath. That seat is
    // remembered so the matching release goes to it too.
    if (m_pressed == Target::None && event->button() == Qt::LeftButton) {
        if (SeatState *beneath = seatBeneath(event->position())) {
            m_pressForwarded = beneath;
            forwardTo(beneath, event);
            return;
        }
    }
    // Presses this seat does not handle go to the base class.
    if (m_pressed == Target::None)
        QWidget::mousePressEvent(event);
}

void SeatState::mouseReleaseEvent(QMouseEvent *event)
{
    // The release of a forwarded press goes to the same seat, wherever the pointer is now.
    if (QPointer<SeatState> beneath = m_pressForwarded) {
        m_pressForwarded = nullptr;
        forwardTo(beneath, event);
        return;
    }
    const Target pressed = m_pressed;
    m_pressed = Target::None;
    // An action fires only when a left release lands on the same target as the press; dragging off
    // the target cancels it.
    if (pressed == Target::None || event->button() != Qt::LeftButton || targetAt(event->position()) != pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    switch (pressed) {
    case Target::TakeSeat:
        pressTakeSeat();
        break;
    case Target::LeaveSeat:
        pressLeaveSeat();
        break;
    // The profile control and the card body both open the profile.
    case Target::Profile:
    case Target::Card:
        pressProfile();
        break;
    case Target::None:
        break;
    }
}

void SeatState::mouseMoveEvent(QMouseEvent *event)
{
    // The cursor and the repaint change only when the target under the pointer changes.
    const Target hovered = targetAt(event->position());
    if (hovered != m_hovered) {
        m_hovered = hovered;
        setCursor(hovered == Target::None ? Qt::ArrowCursor : Qt::PointingHandCursor);
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void SeatState::focusInEvent(QFocusEvent *event)
{
    // The ring shows where the keyboard brought the focus, not where the window left it.
    const Qt::FocusReason reason = event->reason();
    // Mouse, window activation and popup focus leave the ring off.
    m_keyboardFocus = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                      || reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason;
    QWidget::focusInEvent(event);
    update();
}

void SeatState::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QWidget::focusOutEvent(event);
    update();
}

void SeatState::leaveEvent(QEvent *event)
{
    // Leaving the widget clears the hover and restores the cursor.
    if (m_hovered != Target::None) {
        m_hovered = Target::None;
        unsetCursor();
        update();
    }
    QWidget::leaveEvent(event);
}

void SeatState::keyPressEvent(QKeyEvent *event)
{
    // Space, Return, Enter or Select takes an open seat if one is offered, otherwise opens the
    // profile. Delete or Backspace leaves the seat; any other key goes to the base class.
    const bool activate = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
                          || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Select;
    // pressTakeSeat still applies its own checks after this one.
    if (activate && m_seat && m_seat->canPickOpenSeat()) {
        pressTakeSeat();
        return;
    }
    if (activate && canOpenProfile()) {
        pressProfile();
        return;
    }
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && canLeaveSeat()) {
        pressLeaveSeat();
        return;
    }
    QWidget::keyPressEvent(event);
}
