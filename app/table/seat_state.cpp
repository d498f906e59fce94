#include "seat_state.h"

#include "table/card_code.h"
#include "table/card_painter.h"
#include "table/public_table_layout.h"
#include "table/seat_services.h"
#include "table/seat_shared_values.h"
#include "table/table_art.h"
#include "table/table_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDebug>
#include <QEasingCurve>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

// Drawing units.
constexpr double kMarginX = 14;
constexpr double kMarginTop = 20; // room for the winner badge above the card
constexpr double kMarginBottom = 12;
constexpr double kRadius = 16.5;
constexpr double kEdge = 1.6;
constexpr double kPad = 9;
constexpr double kHeaderHeight = 14;
constexpr double kNameHeight = 16;
constexpr double kChipsHeight = 14;
constexpr double kActionHeight = 14;
constexpr double kBarSlot = 9;
constexpr double kHudHeight = 8 + kHeaderHeight + 4 + kNameHeight + kChipsHeight + kActionHeight + kBarSlot + 6;
constexpr QSizeF kShowdownCard(24, 34);
constexpr QSizeF kWinnerShowdownCard(36, 50);
constexpr double kWideScreen = 850;

bool g_animationsEnabled = true;

// Colours.
const QColor kCyan(0x00, 0xE5, 0xFF);
const QColor kTeal(0x00, 0x97, 0xA7);
const QColor kTealText(0x4D, 0xD0, 0xE1);
const QColor kGreenGrey(0xA7, 0xC9, 0xB3);
const QColor kGraphite(0xC9, 0xD1, 0xD9);
const QColor kGold(0xD4, 0xAF, 0x37);
const QColor kGoldLight(0xFF, 0xD5, 0x4F);
const QColor kPinkRed(0xFF, 0x7A, 0x8C);
const QColor kRedAccent(0xFF, 0x52, 0x52);
const QColor kNameColour(0xE0, 0xF7, 0xFA);

QColor alpha(QColor c, double a)
{
    c.setAlphaF(std::clamp(a, 0.0, 1.0));
    return c;
}

QFont tableFont(double pixelSize, int weight, bool mono = false)
{
    QFont f;
    f.setFamilies(mono ? TableArt::monospaceFamilies() : TableArt::fontFamilies());
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setWeight(QFont::Weight(weight));
    return f;
}

const QFont &nameFont()
{
    static const QFont f = tableFont(12, QFont::DemiBold);
    return f;
}
const QFont &chipsFont()
{
    static const QFont f = tableFont(11, QFont::Bold);
    return f;
}
const QFont &actionFont()
{
    static const QFont f = tableFont(10, QFont::Bold);
    return f;
}
const QFont &tagFont()
{
    static const QFont f = tableFont(9, QFont::Bold, true);
    return f;
}
const QFont &chipLabelFont()
{
    static const QFont f = tableFont(7, QFont::Bold);
    return f;
}

double easeOutBack(double t)
{
    static const QEasingCurve curve(QEasingCurve::OutBack);
    return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

double easeInOut(double t)
{
    static const QEasingCurve curve(QEasingCurve::InOutSine);
    return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

// The glow of a state: a colour, a blur and a spread, fitted into the room around the card.
void stateGlow(QPainter &p, const QRectF &card, const QColor &colour, double blur, double spread, double room,
               QPointF offset = QPointF())
{
    const double extent = spread + blur * 0.75;
    if (extent > room && extent > 0) {
        const double k = room / extent;
        blur *= k;
        spread *= k;
    }
    TableArt::paintGlow(p, card, kRadius, colour, blur, spread, offset);
}

QString winsNumber(const QString &action)
{
    static const QRegularExpression pattern(QStringLiteral("Wins (\\d+)"));
    const QRegularExpressionMatch match = pattern.match(action);
    return match.hasMatch() ? match.captured(1) : QString();
}

void paintChip(QPainter &p, const QRectF &r, const QColor &fill, const QColor &border, const QColor &text,
               const QString &label)
{
    p.setPen(QPen(border, 0.6));
    p.setBrush(fill);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setFont(chipLabelFont());
    p.setPen(text);
    const QString shown = QFontMetricsF(chipLabelFont()).elidedText(label, Qt::ElideRight, r.width() - 6);
    p.drawText(r, Qt::AlignCenter, shown);
}

enum class SeatLook { Eliminated, HandWinner, Turn, Dimmed, Mine, Other };

QColor ownDark(bool green)
{
    return green ? QColor(0x24, 0x4B, 0x32) : QColor(0x2E, 0x34, 0x40);
}

// Glows, background and the faint suit of an occupied seat's card `card`.
void paintSeatChrome(QPainter &p, const QRectF &card, SeatLook look, SeatLook background, bool green, bool isPublic,
                     double pulse, QChar suit, bool redSuit)
{
    if (look == SeatLook::HandWinner) {
        stateGlow(p, card, alpha(QColor(0xFF, 0xA0, 0x00), 0.18 + 0.2 * pulse), 34 + 14 * pulse, 6 + 4 * pulse,
                  kMarginX - 1);
        stateGlow(p, card, alpha(kGoldLight, 0.55 + 0.35 * pulse), 14 + 12 * pulse, 2 + 3 * pulse, kMarginX - 4);
    }
    switch (look) {
    case SeatLook::Eliminated:
        stateGlow(p, card, alpha(kRedAccent, 0.45), 12, 1, kMarginX - 2);
        break;
    case SeatLook::Turn:
        stateGlow(p, card, alpha(kCyan, 0.22), 22, 2, kMarginX - 1);
        stateGlow(p, card, alpha(kCyan, 0.5), 8, 0, kMarginX - 4);
        break;
    case SeatLook::Mine:
        if (isPublic)
            stateGlow(p, card, alpha(ownDark(green), 0.45), 6, 0, kMarginX - 2);
        else
            stateGlow(p, card, alpha(ownDark(green), 0.5), 12, 2, kMarginX - 2);
        break;
    case SeatLook::Dimmed:
    case SeatLook::Other:
        stateGlow(p, card, QColor(0, 0, 0, look == SeatLook::Dimmed ? 110 : 120), 10, 0, kMarginX - 2, QPointF(0, 3));
        break;
    case SeatLook::HandWinner:
        break;
    }

    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);
    if (background == SeatLook::Eliminated) {
        p.fillPath(shape, QColor(0x2A, 0x0A, 0x10));
    } else {
        QLinearGradient bg(card.topLeft(), card.bottomRight());
        if (background == SeatLook::Dimmed) {
            bg.setColorAt(0, QColor(0x0A, 0x0F, 0x1A));
            bg.setColorAt(1, QColor(0x11, 0x18, 0x27));
        } else if (background == SeatLook::Mine && green) {
            bg.setColorAt(0, QColor(0x10, 0x23, 0x19));
            bg.setColorAt(0.5, QColor(0x1A, 0x36, 0x25));
            bg.setColorAt(1, QColor(0x24, 0x4B, 0x32));
        } else if (background == SeatLook::Mine) {
            bg.setColorAt(0, QColor(0x12, 0x15, 0x1A));
            bg.setColorAt(0.5, QColor(0x1C, 0x20, 0x27));
            bg.setColorAt(1, QColor(0x2A, 0x30, 0x38));
        } else {
            bg.setColorAt(0, QColor(0x05, 0x0D, 0x1A));
            bg.setColorAt(0.5, QColor(0x0A, 0x16, 0x28));
            bg.setColorAt(1, QColor(0x0F, 0x20, 0x40));
        }
        p.fillPath(shape, bg);
    }

    // The faint suit in the body's lower right.
    p.save();
    p.setClipPath(shape);
    p.setPen(Qt::NoPen);
    p.setBrush(redSuit ? alpha(kPinkRed, 0.05) : alpha(Qt::white, 0.05));
    p.drawPath(TableArt::suitPath(suit, QRectF(card.right() - 54, card.bottom() - 52, 50, 50)));
    p.restore();
}

// The card's 1.6-unit edge in the frame gradient of its look.
void paintSeatFrame(QPainter &p, const QRectF &card, SeatLook look, bool green)
{
    QLinearGradient frame(card.topLeft(), card.bottomRight());
    switch (look) {
    case SeatLook::Eliminated:
        frame.setColorAt(0, kRedAccent);
        frame.setColorAt(1, QColor(0x7F, 0x1D, 0x1D));
        break;
    case SeatLook::HandWinner:
        frame.setColorAt(0, QColor(0xFF, 0xF3, 0xB0));
        frame.setColorAt(0.5, kGoldLight);
        frame.setColorAt(1, QColor(0xB8, 0x86, 0x0B));
        break;
    case SeatLook::Turn:
        frame.setColorAt(0, QColor(0x9B, 0xF9, 0xFF));
        frame.setColorAt(0.5, kCyan);
        frame.setColorAt(1, QColor(0x14, 0x90, 0xA6));
        break;
    case SeatLook::Dimmed:
        frame.setColorAt(0, alpha(Qt::white, 0.12));
        frame.setColorAt(1, alpha(Qt::white, 0.04));
        break;
    case SeatLook::Mine:
        frame.setColorAt(0, green ? kGreenGrey : kGraphite);
        frame.setColorAt(0.5, alpha(kGold, 0.55));
        frame.setColorAt(1, ownDark(green));
        break;
    case SeatLook::Other:
        frame.setColorAt(0, alpha(kCyan, 0.55));
        frame.setColorAt(0.5, QColor(0x0F, 0x20, 0x40));
        frame.setColorAt(1, alpha(kTeal, 0.45));
        break;
    }
    p.setPen(QPen(QBrush(frame), kEdge));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(card.adjusted(kEdge / 2, kEdge / 2, -kEdge / 2, -kEdge / 2), kRadius - kEdge / 2,
                      kRadius - kEdge / 2);
}

// ---------------------------------------------------------------------------------------------
// Accessibility: a painted seat says what it shows and can be pressed to take the seat.

class SeatAccessible : public QAccessibleWidget
{
public:
    explicit SeatAccessible(SeatState *seat)
        : QAccessibleWidget(seat, QAccessible::StaticText)
    {}

    SeatState *seatView() const { return static_cast<SeatState *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return seatView()->accessibleText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::Role role() const override
    {
        Seats *seat = seatView()->seat();
        return seat && seat->canPickOpenSeat() ? QAccessible::Button : QAccessible::StaticText;
    }

    QStringList actionNames() const override
    {
        Seats *seat = seatView()->seat();
        if (seat && seat->canPickOpenSeat())
            return {pressAction()};
        return QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        Seats *seat = seatView()->seat();
        if (actionName == pressAction() && seat && seat->canPickOpenSeat()) {
            seatView()->pressTakeSeat();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }
};

QAccessibleInterface *seatAccessibleFactory(const QString &, QObject *object)
{
    if (auto *seat = qobject_cast<SeatState *>(object))
        return new SeatAccessible(seat);
    return nullptr;
}

void installAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(seatAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

// ---------------------------------------------------------------------------------------------

struct SeatState::Layout
{
    bool visible = false;
    bool occupied = false;
    bool faces = false;
    bool isPublic = false;
    bool handWinner = false;
    bool dimmed = false;
    bool showCards = false;
    bool showAction = false;
    bool showBar = false;
    QRectF card;
    QRectF faceTile;
    QRectF header;
    QRectF showdownRow;
    QRectF nameRow;
    QRectF chipsRow;
    QRectF actionRow;
    QRectF barRow;
    QRectF emptyBox;
    QRectF takeTile;
    QRectF leaveX;
    QRectF trophy;
    QRectF profileIcon;
};

SeatState::SeatState(Seats &seat, QWidget *parent)
    : QWidget(parent)
    , m_seat(&seat)
    , m_action(seat.action)
{
    installAccessibleFactory();
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("seat%1").arg(seat.seatNrInt));
    m_attachment.reset(seat.key, this);
    m_countdown.setSecondsLeft(TurnCountdown::kTurnSeconds);
    connect(&m_countdown, &TurnCountdown::ticked, this, qOverload<>(&QWidget::update));
    connect(&m_countdown, &TurnCountdown::expired, this, qOverload<>(&QWidget::update));
    connect(&seat, &ChangeNotifier::changed, this, &SeatState::onModelChanged);

    // The six shared values every seat follows.
    for (ChangeNotifier *shared : std::initializer_list<ChangeNotifier *>{
             &SeatValues::seatIsGreenTheme(), &SeatValues::publicTableSeatLimit(), &SeatValues::publicSeatedCount(),
             &PublicTableLayout::publicActiveSeats(), &PublicTableLayout::publicFacesMode(),
             &PublicTableLayout::publicMobileSixMaxHudScale()})
        connect(shared, &ChangeNotifier::changed, this, &SeatState::redraw);

    m_scale = occupiedSeatScale(kWideScreen, seat.isPublicTable());
    m_wasHandWinner = seat.isHandWinner();
    m_lastAccessibleText = accessibleText();
}

SeatState::~SeatState()
{
    if (QWidget *w = window(); w && w != this)
        w->removeEventFilter(this);
}

void SeatState::setAnimationsEnabled(bool enabled)
{
    g_animationsEnabled = enabled;
}

double SeatState::occupiedSeatScale(double screenWidth, bool isPublic)
{
    if (screenWidth >= kWideScreen)
        return 1.0;
    return (isPublic ? 1.06 : 1.1) * PublicTableLayout::publicMobileSixMaxHudScale().value();
}

bool SeatState::turnBarShown() const
{
    return m_seat && m_seat->isTurn && !m_seat->folded;
}

// ---------------------------------------------------------------------------------------------
// Operations of the engine.

void SeatState::refreshState()
{
    if (m_seat)
        m_action = m_seat->action;
    redraw();
}

void SeatState::resetTimer()
{
    if (!m_seat)
        return;
    qDebug().noquote() << "Reset Timer Called for seat" << m_seat->seatNrInt;
    m_countdownPaused = false;
    qDebug().noquote() << "Creating new timer for seat" << m_seat->seatNrInt;
    m_countdown.restart();
}

void SeatState::pauseTimer()
{
    m_countdownPaused = true;
    m_countdown.cancel();
    redraw();
}

void SeatState::removeTimer()
{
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
    if (!m_buyInChipsCopy)
        m_buyInChipsCopy = m_seat ? m_seat->buyInChips : 0.0;
    return *m_buyInChipsCopy;
}

QCoro::Task<> SeatState::navigateAndDisplaySelection()
{
    QPointer<SeatState> self(this);
    if (!m_seat)
        co_return;
    if (!m_seat->individualConfig) {
        notice(3, QStringLiteral("Individual player settings not allowed in this game"));
        co_return;
    }
    m_seat->updateActivated();
    const PlayerSettingsRequest request = m_seat->playerSettingsRequest();
    const auto open = seatServices().openPlayerSettings;
    if (!open)
        co_return;
    const std::optional<BoxedReturns> result = co_await open(this, request);
    if (!self || !m_seat || !result || !result->saved)
        co_return;
    m_seat->applyPlayerSettings(*result);
    refreshState();
}

// ---------------------------------------------------------------------------------------------
// The seat's controls.

void SeatState::pressTakeSeat()
{
    if (!m_seat)
        return;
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
    SeatValues::setSeatRequestInFlight(true);
    m_takeSeatPending = true;
    QPointer<SeatState> self(this);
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
    if (!m_seat || !m_seat->showLeaveSeatX())
        return;
    m_seat->occupied = false;
    m_seat->updateActivated();
    m_seat->leaveSeat(false);
    m_seat->seatLeftFunc(m_seat->seatNrInt);
    m_seat->isMine = false;
    redraw();
}

void SeatState::pressProfile()
{
    if (!m_seat || !m_seat->occupied || !m_seat->onProfileTap || m_seat->bot)
        return;
    m_seat->onProfileTap(m_seat->playerName, m_seat->username);
}

void SeatState::notice(int seconds, const QString &text)
{
    if (const auto &show = seatServices().showNotice)
        show(this, seconds, text);
}

// ---------------------------------------------------------------------------------------------
// Redrawing, accessibility, scale and animations.

QString SeatState::accessibleText() const
{
    if (!m_seat || !PublicTableLayout::publicSeatVisible(m_seat->seatNrInt))
        return QString();
    return m_seat->accessibleText(m_action);
}

void SeatState::onModelChanged()
{
    redraw();
}

void SeatState::redraw()
{
    syncAnimations();
    updateGeometry();
    update();
    const QString text = accessibleText();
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
    const bool handWinner = m_seat && m_seat->occupied && m_seat->isHandWinner();
    if (handWinner && !m_wasHandWinner && g_animationsEnabled) {
        if (!m_popIn) {
            m_popIn = new QVariantAnimation(this);
            m_popIn->setStartValue(0.0);
            m_popIn->setEndValue(1.0);
            m_popIn->setDuration(450);
            connect(m_popIn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
        }
        m_popIn->stop();
        m_popIn->start();
    }
    m_wasHandWinner = handWinner;
    const bool pulse = handWinner && g_animationsEnabled && isVisible();
    if (pulse && !m_pulse) {
        m_pulse = new QVariantAnimation(this);
        m_pulse->setStartValue(0.0);
        m_pulse->setEndValue(2.0); // there and back: 1100 ms each way
        m_pulse->setDuration(2200);
        m_pulse->setLoopCount(-1);
        connect(m_pulse, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    }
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
    if (QWidget *w = window(); w && w != this)
        w->installEventFilter(this);
    updateScale(false);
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

bool SeatState::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && event->type() == QEvent::Resize)
        updateScale(m_seat && !m_seat->isPublicTable());
    return QWidget::eventFilter(watched, event);
}

void SeatState::updateScale(bool animate)
{
    if (!m_seat)
        return;
    const QWidget *w = window();
    const double target = occupiedSeatScale(w ? w->width() : kWideScreen, m_seat->isPublicTable());
    if (std::abs(target - m_scale) < 1e-9)
        return;
    if (!animate || !g_animationsEnabled) {
        m_scale = target;
        updateGeometry();
        return;
    }
    if (!m_scaleAnimation) {
        m_scaleAnimation = new QVariantAnimation(this);
        m_scaleAnimation->setDuration(180);
        m_scaleAnimation->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_scaleAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_scale = value.toDouble();
            updateGeometry();
            update();
        });
    }
    m_scaleAnimation->stop();
    m_scaleAnimation->setStartValue(m_scale);
    m_scaleAnimation->setEndValue(target);
    m_scaleAnimation->start();
}

// ---------------------------------------------------------------------------------------------
// Geometry.

double SeatState::contentHeight() const
{
    if (!m_seat || !m_seat->occupied)
        return kHudHeight;
    const bool faces = PublicTableLayout::publicFacesMode().value();
    double h = kHudHeight + (faces ? kFaceTileHeight : 0);
    if (!faces && !m_seat->showdownCards.isEmpty())
        h += (m_seat->isHandWinner() ? kWinnerShowdownCard.height() : kShowdownCard.height()) + 5;
    return h;
}

QSizeF SeatState::logicalSize() const
{
    return QSizeF(kCardWidth + 2 * kMarginX, kMarginTop + contentHeight() + kMarginBottom);
}

QSize SeatState::sizeHint() const
{
    const QSizeF s = logicalSize() * m_scale;
    return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

QSize SeatState::minimumSizeHint() const
{
    return (logicalSize() * 0.5).toSize();
}

QTransform SeatState::logicalTransform() const
{
    const QSizeF logical = logicalSize();
    const double scale = std::min(width() / logical.width(), height() / logical.height());
    QTransform t;
    t.translate((width() - logical.width() * scale) / 2, (height() - logical.height() * scale) / 2);
    t.scale(scale, scale);
    return t;
}

SeatState::Layout SeatState::layout() const
{
    Layout l;
    if (!m_seat || !PublicTableLayout::publicSeatVisible(m_seat->seatNrInt))
        return l;
    const Seats &s = *m_seat;
    l.visible = true;
    l.occupied = s.occupied;
    l.isPublic = s.isPublicTable();
    const QSizeF logical = logicalSize();
    if (!s.occupied) {
        l.emptyBox = QRectF((logical.width() - kEmptyBoxWidth) / 2, kMarginTop + (kHudHeight - kEmptyBoxHeight) / 2,
                            kEmptyBoxWidth, kEmptyBoxHeight);
        l.takeTile = QRectF(l.emptyBox.center() - QPointF(29, 29), QSizeF(58, 58));
        return l;
    }
    l.faces = PublicTableLayout::publicFacesMode().value();
    l.handWinner = s.isHandWinner();
    l.dimmed = s.isDimmed();
    l.card = QRectF(kMarginX, kMarginTop, kCardWidth, contentHeight());
    double y = l.card.top();
    if (l.faces) {
        l.faceTile = QRectF(l.card.left(), y, kCardWidth, kFaceTileHeight);
        y += kFaceTileHeight;
    }
    const double left = l.card.left() + kPad;
    const double inner = kCardWidth - 2 * kPad;
    y += 8;
    l.header = QRectF(left, y, inner, kHeaderHeight);
    y += kHeaderHeight + 4;
    l.showCards = !l.faces && !s.showdownCards.isEmpty();
    if (l.showCards) {
        const double h = l.handWinner ? kWinnerShowdownCard.height() : kShowdownCard.height();
        l.showdownRow = QRectF(left, y, inner, h);
        y += h + 5;
    }
    l.nameRow = QRectF(left, y, inner, kNameHeight);
    double right = l.nameRow.right();
    if (!l.faces && s.winner) {
        l.trophy = QRectF(right - 12, y + 2, 12, 12);
        right -= 14;
    }
    if (s.showLeaveSeatX()) {
        l.leaveX = QRectF(right - 13, y + 1.5, 13, 13);
        right -= 15;
    }
    l.nameRow.setRight(right);
    y += kNameHeight;
    l.chipsRow = QRectF(left, y, inner, kChipsHeight);
    y += kChipsHeight;
    l.actionRow = QRectF(left, y, inner, kActionHeight);
    y += kActionHeight;
    l.barRow = QRectF(left, y + 2, inner, 4);
    if (l.isPublic) {
        l.showAction = !m_action.isEmpty() && !s.gameCode.isEmpty()
                       && !(l.faces && s.winner && m_action.startsWith(QLatin1String("Wins")));
    } else {
        l.showAction = !m_action.isEmpty() && !s.gameCode.isEmpty();
    }
    l.showBar = s.isTurn && !s.folded;
    if (l.isPublic && s.occupied && s.onProfileTap)
        l.profileIcon = QRectF(l.header.right() - 11, l.header.top() + 1.5, 11, 11);
    return l;
}

SeatState::Target SeatState::targetAt(const QPointF &widgetPos) const
{
    if (!m_seat)
        return Target::None;
    bool invertible = false;
    const QPointF pos = logicalTransform().inverted(&invertible).map(widgetPos);
    if (!invertible)
        return Target::None;
    const Layout l = layout();
    if (!l.visible)
        return Target::None;
    if (!l.occupied)
        return !l.isPublic && m_seat->canPickOpenSeat() && l.emptyBox.contains(pos) ? Target::TakeSeat : Target::None;
    if (!l.leaveX.isNull() && l.leaveX.adjusted(-3, -3, 3, 3).contains(pos))
        return Target::LeaveSeat;
    if (!l.profileIcon.isNull() && l.profileIcon.adjusted(-3, -3, 3, 3).contains(pos))
        return Target::Profile;
    if (m_seat->onProfileTap && !m_seat->isMine && l.card.contains(pos))
        return Target::Card;
    return Target::None;
}

// ---------------------------------------------------------------------------------------------
// Input.

void SeatState::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton ? targetAt(event->position()) : Target::None;
    if (m_pressed == Target::None)
        QWidget::mousePressEvent(event);
}

void SeatState::mouseReleaseEvent(QMouseEvent *event)
{
    const Target pressed = m_pressed;
    m_pressed = Target::None;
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
    const Target hovered = targetAt(event->position());
    if (hovered != m_hovered) {
        m_hovered = hovered;
        setCursor(hovered == Target::None ? Qt::ArrowCursor : Qt::PointingHandCursor);
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void SeatState::leaveEvent(QEvent *event)
{
    if (m_hovered != Target::None) {
        m_hovered = Target::None;
        unsetCursor();
        update();
    }
    QWidget::leaveEvent(event);
}

void SeatState::keyPressEvent(QKeyEvent *event)
{
    const bool activate = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
                          || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Select;
    if (activate && m_seat && m_seat->canPickOpenSeat()) {
        pressTakeSeat();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Drawing.

void SeatState::paintEvent(QPaintEvent *)
{
    const Layout l = layout();
    if (!l.visible)
        return;
    if (!l.occupied && (l.isPublic || !m_seat->canPickOpenSeat()))
        return; // nothing is drawn for an empty seat that cannot be taken here
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setTransform(logicalTransform());
    if (l.occupied)
        paintOccupiedSeat(p, l);
    else
        paintEmptySeat(p, l);
}

namespace {
void paintTakeSeatTile(QPainter &p, const QRectF &tile, bool hover);
} // namespace

void SeatState::paintEmptySeat(QPainter &p, const Layout &l)
{
    const bool hover = m_hovered == Target::TakeSeat || hasFocus();
    TableArt::drawCached(p, l.takeTile, QStringLiteral("takeseat|%1").arg(hover), 12.0,
                         [hover](QPainter &tp, const QRectF &tile) { paintTakeSeatTile(tp, tile, hover); });
}

namespace {

void paintTakeSeatTile(QPainter &p, const QRectF &tile, bool hover)
{
    // Raised navy tile.
    TableArt::paintGlow(p, tile, 14, QColor(0, 0, 0, 150), 10, 0, QPointF(0, 3));
    if (hover)
        TableArt::paintGlow(p, tile, 14, alpha(kCyan, 0.35), 10, 1);
    QLinearGradient fill(tile.topLeft(), tile.bottomRight());
    fill.setColorAt(0.0, QColor(0x0F, 0x20, 0x40));
    fill.setColorAt(1.0, QColor(0x05, 0x0D, 0x1A));
    p.setPen(QPen(hover ? alpha(kCyan, 0.85) : alpha(kCyan, 0.28), 1.2));
    p.setBrush(fill);
    p.drawRoundedRect(tile, 14, 14);
    // Highlight along the top edge.
    QLinearGradient sheen(tile.topLeft(), tile.bottomLeft());
    sheen.setColorAt(0.0, QColor(255, 255, 255, 30));
    sheen.setColorAt(0.45, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawRoundedRect(tile.adjusted(1, 1, -1, -1), 13, 13);

    // The ring with "+".
    const QRectF ring(tile.center() - QPointF(20, 20), QSizeF(40, 40));
    p.setPen(QPen(alpha(kGold, 0.9), 1.1));
    p.setBrush(alpha(QColor(0x05, 0x0D, 0x1A), 0.6));
    p.drawEllipse(ring);
    p.setPen(QPen(hover ? kCyan : kGoldLight, 2.2, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = ring.center();
    p.drawLine(c - QPointF(7, 0), c + QPointF(7, 0));
    p.drawLine(c - QPointF(0, 7), c + QPointF(0, 7));
}

} // namespace

void SeatState::paintOccupiedSeat(QPainter &p, const Layout &l)
{
    const Seats &s = *m_seat;
    const bool green = SeatValues::seatIsGreenTheme().value();
    const QColor ownAccent = green ? kGreenGrey : kGraphite;
    const QRectF card = l.card;

    // The seat's look: the first matching state applies.
    SeatLook look = SeatLook::Other;
    if (s.eliminated)
        look = SeatLook::Eliminated;
    else if (l.handWinner)
        look = SeatLook::HandWinner;
    else if (s.isTurn)
        look = SeatLook::Turn;
    else if (l.dimmed)
        look = SeatLook::Dimmed;
    else if (s.isMine)
        look = SeatLook::Mine;
    // The background is chosen in its own order: a folded seat whose turn it still is keeps the cyan
    // frame on the dimmed background.
    SeatLook background = look;
    if (look != SeatLook::Eliminated && l.dimmed)
        background = SeatLook::Dimmed;
    else if (look == SeatLook::HandWinner || look == SeatLook::Turn)
        background = s.isMine ? SeatLook::Mine : SeatLook::Other;

    // Winner highlight, pulsing.
    double pulse = 0.5;
    if (g_animationsEnabled && m_pulse && m_pulse->state() == QAbstractAnimation::Running) {
        const double v = m_pulse->currentValue().toDouble();
        // In twelfths, so that the pictures of the pulse are drawn once and reused.
        pulse = std::round(easeInOut(v <= 1.0 ? v : 2.0 - v) * 12.0) / 12.0;
    }

    // Glows, background and the faint suit are one cached picture per look and size.
    const QChar suit = TableArt::suitLetterOf(s.seatSuit());
    const QString chromeKey = QStringLiteral("seat|%1|%2|%3|%4|%5|%6")
                                  .arg(int(look))
                                  .arg(int(background))
                                  .arg(green)
                                  .arg(l.isPublic)
                                  .arg(suit)
                                  .arg(l.handWinner ? qRound(pulse * 12) : 0);
    TableArt::drawCached(p, card, chromeKey, kMarginX, [&](QPainter &cp, const QRectF &r) {
        paintSeatChrome(cp, r, look, background, green, l.isPublic, pulse, suit, s.seatSuitIsRed());
    });

    if (l.faces) {
        p.save();
        QPainterPath shape;
        shape.addRoundedRect(card, kRadius, kRadius);
        p.setClipPath(shape);
        paintFaceTile(p, l);
        p.restore();
    }

    paintHeader(p, l);

    // Showdown cards.
    if (l.showCards) {
        const QSizeF size = l.handWinner ? kWinnerShowdownCard : kShowdownCard;
        const int count = int(std::min<qsizetype>(2, s.showdownCards.size()));
        const double rowWidth = count * size.width() + (count - 1) * 4;
        double x = l.handWinner ? l.showdownRow.center().x() - rowWidth / 2 : l.showdownRow.left();
        for (int i = 0; i < count; ++i) {
            paintShowdownCard(p, QRectF(QPointF(x, l.showdownRow.top()), size), s.showdownCards.at(i), l.handWinner);
            x += size.width() + 4;
        }
    }

    // Name row.
    const bool faded = s.sittingOut || s.folded;
    p.setFont(nameFont());
    p.setPen(faded ? alpha(Qt::white, 0.24) : kNameColour);
    const QString name = QFontMetricsF(nameFont()).elidedText(s.shownName(), Qt::ElideRight, l.nameRow.width());
    p.drawText(l.nameRow, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    if (!l.leaveX.isNull()) {
        const bool hover = m_hovered == Target::LeaveSeat;
        p.setPen(QPen(alpha(kRedAccent, hover ? 0.95 : 0.6), 1));
        p.setBrush(alpha(kRedAccent, hover ? 0.3 : 0.14));
        p.drawEllipse(l.leaveX);
        p.setPen(QPen(QColor(0xFF, 0xCD, 0xD2), 1.4, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = l.leaveX.center();
        p.drawLine(c + QPointF(-2.6, -2.6), c + QPointF(2.6, 2.6));
        p.drawLine(c + QPointF(-2.6, 2.6), c + QPointF(2.6, -2.6));
    }
    if (!l.trophy.isNull()) {
        QLinearGradient gold(l.trophy.topLeft(), l.trophy.bottomRight());
        gold.setColorAt(0, QColor(0xFF, 0xF3, 0xB0));
        gold.setColorAt(1, QColor(0xB8, 0x86, 0x0B));
        p.setPen(Qt::NoPen);
        p.setBrush(gold);
        p.drawPath(TableArt::trophyPath(l.trophy));
    }

    // Chips row: a gold coin and the stack.
    const QRectF coin(l.chipsRow.left(), l.chipsRow.center().y() - 5.5, 11, 11);
    QRadialGradient coinFill(coin.center() - QPointF(1.5, 2), 7);
    coinFill.setColorAt(0, QColor(0xFF, 0xE0, 0x82));
    coinFill.setColorAt(0.7, kGold);
    coinFill.setColorAt(1, QColor(0xB8, 0x86, 0x0B));
    p.setPen(QPen(QColor(0x8A, 0x6A, 0x12), 0.7));
    p.setBrush(coinFill);
    p.drawEllipse(coin);
    p.setFont(chipLabelFont());
    p.setPen(QColor(0x5D, 0x40, 0x37));
    p.drawText(coin, Qt::AlignCenter, QStringLiteral("$"));
    p.setFont(chipsFont());
    p.setPen(faded ? alpha(Qt::white, 0.4) : (s.isMine ? ownAccent : alpha(kNameColour, 0.92)));
    p.drawText(l.chipsRow.adjusted(15, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QString::number(s.stackChips()));

    // Action and turn bar.
    if (l.showAction) {
        p.setFont(actionFont());
        p.setPen(l.handWinner ? kGoldLight : (s.isMine ? ownAccent : kTealText));
        const QString action = QFontMetricsF(actionFont()).elidedText(m_action, Qt::ElideRight, l.actionRow.width());
        p.drawText(l.actionRow, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, action);
    }
    if (l.showBar) {
        p.setPen(Qt::NoPen);
        p.setBrush(alpha(Qt::white, 0.1));
        p.drawRoundedRect(l.barRow, 2, 2);
        const double fraction = m_countdown.fractionLeft();
        if (fraction > 0) {
            QRectF fill = l.barRow;
            fill.setWidth(l.barRow.width() * fraction);
            QLinearGradient bar(l.barRow.topLeft(), l.barRow.topRight());
            bar.setColorAt(0, kGoldLight);
            bar.setColorAt(1, kCyan);
            p.setBrush(bar);
            p.drawRoundedRect(fill, 2, 2);
        }
    }

    // The frame's edge on top of everything inside.
    TableArt::drawCached(p, card, QStringLiteral("seatframe|%1|%2").arg(int(look)).arg(green), 1.0,
                         [&](QPainter &fp, const QRectF &r) { paintSeatFrame(fp, r, look, green); });

    if (l.handWinner)
        paintWinnerBadge(p, card);
}

void SeatState::paintHeader(QPainter &p, const Layout &l)
{
    const Seats &s = *m_seat;
    const bool green = SeatValues::seatIsGreenTheme().value();
    const QColor accent = s.isMine ? (green ? kGreenGrey : kGraphite) : kTealText;
    const QRectF h = l.header;
    const double cy = h.center().y();

    // Status dot.
    const QPointF dot(h.left() + 2.5, cy);
    if (s.isTurn) {
        QRadialGradient glow(dot, 6);
        glow.setColorAt(0, alpha(kCyan, 0.6));
        glow.setColorAt(1, alpha(kCyan, 0.0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(dot, 6, 6);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(s.isTurn ? kCyan : (s.isMine ? (green ? kGreenGrey : kGraphite) : kTeal));
    p.drawEllipse(dot, 2.5, 2.5);

    // Suit and tag.
    double x = h.left() + 9;
    p.setBrush(s.seatSuitIsRed() ? kPinkRed : accent);
    p.drawPath(TableArt::suitPath(TableArt::suitLetterOf(s.seatSuit()), QRectF(x, cy - 4.5, 9, 9)));
    x += 12;
    p.setFont(tagFont());
    p.setPen(accent);
    const double tagWidth = QFontMetricsF(tagFont()).horizontalAdvance(s.seatTag());
    p.drawText(QRectF(x, h.top(), tagWidth + 1, h.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               s.seatTag());
    x += tagWidth + 5;

    // Right side: profile icon, then the turn chip.
    double right = h.right();
    if (!l.profileIcon.isNull()) {
        const bool hover = m_hovered == Target::Profile;
        p.setPen(Qt::NoPen);
        p.setBrush(alpha(accent, hover ? 1.0 : 0.75));
        p.drawPath(TableArt::personPath(l.profileIcon));
        right = l.profileIcon.left() - 3;
    }
    if (s.isTurn) {
        const QRectF act(right - 24, cy - 5.5, 24, 11);
        paintChip(p, act, alpha(kCyan, 0.18), alpha(kCyan, 0.6), kCyan, QStringLiteral("ACT"));
        right = act.left() - 3;
    }
    if (s.sittingOut && right - x > 14) {
        const double w = std::min(right - x, 52.0);
        paintChip(p, QRectF(x, cy - 5.5, w, 11), alpha(Qt::white, 0.1), alpha(Qt::white, 0.25), alpha(Qt::white, 0.75),
                  QStringLiteral("sitting out"));
    }
}

void SeatState::paintFaceTile(QPainter &p, const Layout &l)
{
    const Seats &s = *m_seat;
    const QRectF tile = l.faceTile;
    // No camera stream here yet: the camera-off tile with the player's initial. Its lower 24 units fade
    // into the card's background.
    QLinearGradient bg(tile.topLeft(), tile.bottomLeft());
    const double fadeStart = (tile.height() - 24) / tile.height();
    bg.setColorAt(0, QColor(0x16, 0x30, 0x54));
    bg.setColorAt(fadeStart, QColor(0x0A, 0x17, 0x2C));
    bg.setColorAt(1, QColor(0x0A, 0x17, 0x2C, 0));
    p.fillRect(tile, bg);
    const QString name = s.shownName();
    const QString initial = name.isEmpty() ? QStringLiteral("?") : TableText::cutToCodePoints(name, 1);
    const QRectF avatar(tile.center().x() - 17, tile.top() + 14, 34, 34);
    QRadialGradient avatarFill(avatar.center() - QPointF(5, 6), 22);
    avatarFill.setColorAt(0, QColor(0x2C, 0x5F, 0x9E));
    avatarFill.setColorAt(1, QColor(0x0F, 0x20, 0x40));
    p.setPen(QPen(s.isMine ? alpha(kGreenGrey, 0.8) : alpha(kCyan, 0.5), 1.2));
    p.setBrush(avatarFill);
    p.drawEllipse(avatar);
    p.setFont(tableFont(15, QFont::Bold));
    p.setPen(kNameColour);
    p.drawText(avatar, Qt::AlignCenter, initial);
    // Camera-off mark at the top left.
    const QRectF cam(tile.left() + 8, tile.top() + 7, 12, 8);
    p.setPen(QPen(alpha(Qt::white, 0.45), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(cam.adjusted(0, 0, -3, 0), 1.5, 1.5);
    p.drawLine(QPointF(cam.right() - 3, cam.center().y()), QPointF(cam.right(), cam.top() + 1));
    p.drawLine(QPointF(cam.right() - 3, cam.center().y()), QPointF(cam.right(), cam.bottom() - 1));
    p.setPen(QPen(alpha(kPinkRed, 0.8), 1.2));
    p.drawLine(cam.topLeft() + QPointF(-1, -1), cam.bottomRight() + QPointF(-2, 1));

    // Overlays.
    if (s.winner && !l.handWinner) {
        const QRectF trophy(tile.center().x() - 8, tile.top() + 3, 16, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(kGoldLight);
        p.drawPath(TableArt::trophyPath(trophy));
    }
    if (!s.showdownCards.isEmpty()) {
        const QSizeF size = l.handWinner ? kWinnerShowdownCard : kShowdownCard;
        double x = tile.left() + 6;
        const double y = tile.bottom() - size.height() - 4;
        const int count = int(std::min<qsizetype>(2, s.showdownCards.size()));
        for (int i = 0; i < count; ++i) {
            paintShowdownCard(p, QRectF(QPointF(x, y), size), s.showdownCards.at(i), l.handWinner);
            x += size.width() + 3;
        }
    }
    if (s.winner && m_action.startsWith(QLatin1String("Wins"))) {
        double pop = 1.0;
        if (g_animationsEnabled && m_popIn && m_popIn->state() == QAbstractAnimation::Running)
            pop = m_popIn->currentValue().toDouble();
        const QString amount = winsNumber(m_action);
        const QString text = amount.isEmpty() ? QString() : QStringLiteral("+") + amount;
        p.setFont(actionFont());
        const double textWidth = text.isEmpty() ? 0 : QFontMetricsF(actionFont()).horizontalAdvance(text) + 4;
        const QRectF badge(tile.right() - 8 - 20 - textWidth, tile.top() + 5, 20 + textWidth, 20);
        p.save();
        p.setOpacity(std::clamp(pop, 0.0, 1.0));
        p.translate(badge.center());
        const double scale = 0.6 + 0.4 * easeOutBack(pop);
        p.scale(scale, scale);
        p.translate(-badge.center());
        p.setPen(QPen(alpha(kGoldLight, 0.7), 0.8));
        p.setBrush(QColor(0x05, 0x0D, 0x1A, 210));
        p.drawRoundedRect(badge, 10, 10);
        TableArt::drawChips(p, QRectF(badge.left() + 2, badge.top() + 2, 16, 16));
        if (!text.isEmpty()) {
            p.setPen(kGoldLight);
            p.drawText(QRectF(badge.left() + 19, badge.top(), textWidth, badge.height()),
                       Qt::AlignVCenter | Qt::AlignLeft, text);
        }
        p.restore();
    }
}

void SeatState::paintShowdownCard(QPainter &p, const QRectF &rect, const QString &code, bool handWinner)
{
    p.save();
    if (handWinner) {
        double pop = 1.0;
        if (g_animationsEnabled && m_popIn && m_popIn->state() == QAbstractAnimation::Running)
            pop = std::min(1.0, m_popIn->currentValue().toDouble() * 450.0 / 420.0);
        const double scale = 0.7 + 0.3 * easeOutBack(pop);
        p.translate(rect.center());
        p.scale(scale, scale);
        p.translate(-rect.center());
        TableArt::paintGlow(p, rect, SimpleCardFace::kCornerRadius, alpha(kGoldLight, 0.55), 8, 0.5);
    } else {
        TableArt::paintGlow(p, rect, SimpleCardFace::kCornerRadius, QColor(0, 0, 0, 90), 5, 0, QPointF(0, 1.5));
    }
    QPainterPath clip;
    clip.addRoundedRect(rect, SimpleCardFace::kCornerRadius, SimpleCardFace::kCornerRadius);
    p.save();
    p.setClipPath(clip, Qt::IntersectClip);
    SimpleCardFace::paint(p, rect, code, Qt::white, 2.0);
    p.restore();
    if (handWinner) {
        p.setPen(QPen(kGoldLight, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(rect.adjusted(0.8, 0.8, -0.8, -0.8), SimpleCardFace::kCornerRadius,
                          SimpleCardFace::kCornerRadius);
    }
    p.restore();
}

void SeatState::paintWinnerBadge(QPainter &p, const QRectF &card)
{
    double pop = 1.0;
    if (g_animationsEnabled && m_popIn && m_popIn->state() == QAbstractAnimation::Running)
        pop = m_popIn->currentValue().toDouble();
    const QRectF badge(card.center().x() - 34, card.top() - 9, 68, 17);
    p.save();
    p.translate(badge.center());
    const double scale = 0.4 + 0.6 * easeOutBack(pop);
    p.scale(scale, scale);
    p.translate(-badge.center());
    TableArt::paintGlow(p, badge, 8.5, QColor(0xFF, 0xA0, 0x00, 110), 8, 0);
    QLinearGradient gold(badge.topLeft(), badge.bottomLeft());
    gold.setColorAt(0, QColor(0xFF, 0xF3, 0xB0));
    gold.setColorAt(0.5, kGoldLight);
    gold.setColorAt(1, QColor(0xC8, 0x96, 0x10));
    p.setPen(QPen(QColor(0x8A, 0x6A, 0x12), 0.8));
    p.setBrush(gold);
    p.drawRoundedRect(badge, 8.5, 8.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4E, 0x34, 0x2E));
    p.drawPath(TableArt::trophyPath(QRectF(badge.left() + 6, badge.top() + 2.5, 12, 12)));
    p.setFont(tableFont(8, QFont::Black));
    p.setPen(QColor(0x3E, 0x27, 0x23));
    p.drawText(badge.adjusted(18, 0, -4, 0), Qt::AlignCenter, QStringLiteral("WINNER"));
    p.restore();
}
