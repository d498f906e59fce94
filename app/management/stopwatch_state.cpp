/*
 * A clock card that shows a MyStopwatch's state and forwards start, pause, reset and stop presses
 * to it. setClock connects the clock's changed signal to redraw, which rebuilds every label from
 * the clock and writes text, style sheets, icons and the accessible description only when they
 * differ. Presses go through a manager gate: the manager confirms reset or stop in an overlay
 * dialog, or starts and pauses at once, while anyone else gets a snack bar offering the role,
 * after which the action runs. Actions that change the game check linkUp first, and deferred
 * callbacks hold QPointer guards so that a destroyed card or clock ends them quietly.
 */
#include "stopwatch_state.h"

#include "management/my_stopwatch.h"
#include "platform/guarded_store.h"
#include "table/table_style.h"
#include "ui/clock_overlay_dialog.h"
#include "ui/globals.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace {

// Shown whenever an action is tried while the clock has no game code.
const QString kCreateGameFirst = QStringLiteral("Please create a game first.");
const QString kOnlyManagerStartPause = QStringLiteral("Only the game manager can start or pause the game.");

// Glyph colours: red for reset and stop, white for start and pause; the live and dimmed colours
// belong to the status light.
const QColor kRed(0xE5, 0x48, 0x4D);
const QColor kWhite(0xF4, 0xF7, 0xF8);
const QColor kLive(0x3D, 0xD6, 0x8C);
const QColor kDimmed(0x6B, 0x77, 0x7D);

enum class Glyph { restart, play, pause, stop };

// The pixmap is twice the size with a device pixel ratio of 2, so drawing stays in logical units
// and the icon is sharp on dense screens: size 22 gives a 44 by 44 pixmap. Every coordinate is a
// fraction of the size.
QIcon glyphIcon(Glyph glyph, const QColor &colour, int size)
{
    QPixmap pm(size * 2, size * 2);
    pm.setDevicePixelRatio(2.0);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const qreal s = size;
    switch (glyph) {
    case Glyph::play: {
        QPainterPath path;
        path.moveTo(s * 0.30, s * 0.18);
        path.lineTo(s * 0.84, s * 0.50);
        path.lineTo(s * 0.30, s * 0.82);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case Glyph::pause:
        p.drawRoundedRect(QRectF(s * 0.24, s * 0.18, s * 0.18, s * 0.64), s * 0.04, s * 0.04);
        p.drawRoundedRect(QRectF(s * 0.58, s * 0.18, s * 0.18, s * 0.64), s * 0.04, s * 0.04);
        break;
    case Glyph::stop:
        p.drawRoundedRect(QRectF(s * 0.22, s * 0.22, s * 0.56, s * 0.56), s * 0.06, s * 0.06);
        break;
    case Glyph::restart: {
        // An open ring running anticlockwise from the top, with the arrow head at its start.
        QPen pen(colour, s * 0.12, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const QRectF ring(s * 0.18, s * 0.18, s * 0.64, s * 0.64);
        // Qt arc angles are in sixteenths of a degree; the arc starts at the top and spans 300
        // degrees, leaving a 60-degree gap where the arrow head sits.
        p.drawArc(ring, 90 * 16, -300 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        QPainterPath head;
        head.moveTo(s * 0.36, s * 0.02);
        head.lineTo(s * 0.62, s * 0.18);
        head.lineTo(s * 0.36, s * 0.34);
        head.closeSubpath();
        p.drawPath(head);
        break;
    }
    }
    return QIcon(pm);
}

// The small round light before "LIVE" or "PAUSED".
class StatusLight : public QWidget
{
public:
    using QWidget::QWidget;
    // redraw calls this on every clock change, so an unchanged state skips the repaint.
    void setLive(bool live)
    {
        if (live == m_live)
            return;
        m_live = live;
        update();
    }
    QSize sizeHint() const override { return {10, 10}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by one pixel so the antialiased edge of the circle is not clipped by the widget.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        // Live draws a translucent halo and a solid core; paused draws only a dimmed core of the
        // same size.
        if (m_live) {
            p.setPen(Qt::NoPen);
            QColor glow = kLive;
            glow.setAlpha(70);
            p.setBrush(glow);
            p.drawEllipse(r);
            p.setBrush(kLive);
            p.drawEllipse(r.adjusted(1.5, 1.5, -1.5, -1.5));
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(kDimmed);
            p.drawEllipse(r.adjusted(1.5, 1.5, -1.5, -1.5));
        }
    }

private:
    bool m_live = false;
};

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: #8FA3AD; font-size: 10px; font-weight: 700; letter-spacing: 1px;"));
    return l;
}

QLabel *badge(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setStyleSheet(QStringLiteral("color: #1B262C; background: %1; border-radius: 8px; padding: 1px 8px;"
                                    " font-size: 12px; font-weight: 700;")
                         .arg(TableStyle::css(TableStyle::gold())));
    return l;
}

QToolButton *controlButton(QWidget *parent, int iconSize)
{
    auto *b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setIconSize(QSize(iconSize, iconSize));
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; border-radius: 14px;"
                                    " padding: 3px; }"
                                    "QToolButton:hover { background: rgba(255,255,255,30); }"
                                    "QToolButton:focus { background: rgba(242,193,78,60); }"));
    return b;
}

// redraw runs on every clock change; this leaves a label alone when its text is already right.
void setTextIfChanged(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

} // namespace

// build must come before setClock, because setClock calls redraw, which writes to the labels that
// build creates.
StopwatchState::StopwatchState(MyStopwatch *clock, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("gameClock"));
    setAttribute(Qt::WA_StyledBackground, false);
    setAccessibleName(QStringLiteral("Game clock"));
    build();
    setClock(clock);
}

StopwatchState::~StopwatchState() = default;

void StopwatchState::setClock(MyStopwatch *clock)
{
    // The old connection is dropped so that a replaced clock no longer triggers redraws of this
    // card.
    if (m_clockConnection)
        disconnect(m_clockConnection);
    m_clock = clock;
    if (clock)
        m_clockConnection = connect(clock, &MyStopwatch::changed, this, &StopwatchState::redraw);
    redraw();
}

// Hours are not padded and can run past two digits; the result is then padded to eight characters.
// 3725 gives "1:02:05" and then "01:02:05"; 100 hours gives "100:00:00". Negative input shows
// "00:00:00".
QString StopwatchState::formatTime(qint64 seconds)
{
    seconds = std::max<qint64>(0, seconds);
    const qint64 h = seconds / 3600;
    const qint64 m = (seconds % 3600) / 60;
    const qint64 s = seconds % 60;
    const QString text =
        QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return text.rightJustified(8, QLatin1Char('0'));
}

// Minutes do not wrap at the hour: 3725 seconds gives "62 : 05".
QString StopwatchState::formattedTime(qint64 seconds)
{
    seconds = std::max<qint64>(0, seconds);
    return QStringLiteral("%1 : %2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Unchanged insets return at once. Before build has made a layout only the fields change, and
// build then uses them; the fixed margins of 14 and 10 match build's.
void StopwatchState::setInsets(int top, int bottom)
{
    if (top == m_topInset && bottom == m_bottomInset)
        return;
    m_topInset = top;
    m_bottomInset = bottom;
    if (layout())
        layout()->setContentsMargins(14, 10 + top, 14, 10 + bottom);
}

void StopwatchState::build()
{
    // The card paints itself; nothing inside takes a background from the screen around it.
    setStyleSheet(QStringLiteral("QWidget { background: transparent; } QLabel { color: #EEF3F5; }"));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(14, 10 + m_topInset, 14, 10 + m_bottomInset);
    root->setSpacing(6);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(14);
    root->addLayout(columns);

    // First column: status, total time, controls.
    auto *first = new QVBoxLayout;
    first->setSpacing(2);
    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(6);
    auto *light = new StatusLight(this);
    light->setFixedSize(10, 10);
    m_light = light;
    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_statusLabel->setStyleSheet(QStringLiteral("font-size: 11px; font-weight: 800; letter-spacing: 2px;"));
    statusRow->addWidget(m_light);
    statusRow->addWidget(m_statusLabel);
    statusRow->addStretch(1);
    first->addLayout(statusRow);

    m_timeLabel = new QLabel(this);
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    m_timeLabel->setFont(TableStyle::monospaceFont(26, QFont::Bold));
    first->addWidget(m_timeLabel);

    auto *controls = new QHBoxLayout;
    controls->setSpacing(6);
    m_resetButton = controlButton(this, 22);
    m_resetButton->setObjectName(QStringLiteral("resetButton"));
    m_resetButton->setIcon(glyphIcon(Glyph::restart, kRed, 22));
    m_resetButton->setToolTip(QStringLiteral("Reset game"));
    m_resetButton->setAccessibleName(QStringLiteral("Reset game"));
    m_startPauseButton = controlButton(this, 28);
    m_startPauseButton->setObjectName(QStringLiteral("startPauseButton"));
    m_stopButton = controlButton(this, 22);
    m_stopButton->setObjectName(QStringLiteral("stopButton"));
    m_stopButton->setIcon(glyphIcon(Glyph::stop, kRed, 22));
    m_stopButton->setToolTip(QStringLiteral("Stop game"));
    m_stopButton->setAccessibleName(QStringLiteral("Stop game"));
    controls->addWidget(m_resetButton);
    controls->addWidget(m_startPauseButton);
    controls->addWidget(m_stopButton);
    controls->addStretch(1);
    first->addLayout(controls);
    columns->addLayout(first);

    connect(m_resetButton, &QToolButton::clicked, this, &StopwatchState::onResetPressed);
    connect(m_startPauseButton, &QToolButton::clicked, this, &StopwatchState::onStartPausePressed);
    connect(m_stopButton, &QToolButton::clicked, this, &StopwatchState::onStopPressed);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setStyleSheet(QStringLiteral("color: rgba(255,255,255,40);"));
    columns->addWidget(divider);

    // Second column: next blind level, blinds, game mode.
    auto *second = new QVBoxLayout;
    second->setSpacing(3);
    second->addStretch(1);
    // The caption and countdown share one widget so that redraw can hide both at once for cash
    // games.
    m_blindBox = new QWidget(this);
    auto *blindLayout = new QVBoxLayout(m_blindBox);
    blindLayout->setContentsMargins(0, 0, 0, 0);
    blindLayout->setSpacing(0);
    m_blindBox->setObjectName(QStringLiteral("blindBox"));
    m_nextBlindCaption = caption(QString(), m_blindBox);
    m_nextBlindCaption->setObjectName(QStringLiteral("nextBlindCaption"));
    m_countdownLabel = new QLabel(m_blindBox);
    m_countdownLabel->setObjectName(QStringLiteral("countdownLabel"));
    m_countdownLabel->setStyleSheet(
        QStringLiteral("font-size: 15px; font-weight: 700; color: %1;").arg(TableStyle::css(TableStyle::gold())));
    blindLayout->addWidget(m_nextBlindCaption);
    blindLayout->addWidget(m_countdownLabel);
    second->addWidget(m_blindBox);

    auto *blindsRow = new QHBoxLayout;
    blindsRow->setSpacing(6);
    blindsRow->addWidget(caption(QStringLiteral("BLINDS"), this));
    m_blindsLabel = badge(this);
    m_blindsLabel->setObjectName(QStringLiteral("blindsLabel"));
    blindsRow->addWidget(m_blindsLabel);
    blindsRow->addStretch(1);
    second->addLayout(blindsRow);

    auto *modeRow = new QHBoxLayout;
    modeRow->setSpacing(6);
    modeRow->addWidget(caption(QStringLiteral("GAME MODE"), this));
    m_modeLabel = new QLabel(this);
    m_modeLabel->setObjectName(QStringLiteral("modeLabel"));
    m_modeLabel->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 600;"));
    modeRow->addWidget(m_modeLabel);
    modeRow->addStretch(1);
    second->addLayout(modeRow);
    second->addStretch(1);
    columns->addLayout(second, 1);

    // Under both columns: the pot.
    m_potRow = new QWidget(this);
    m_potRow->setObjectName(QStringLiteral("potRow"));
    auto *potLayout = new QVBoxLayout(m_potRow);
    potLayout->setContentsMargins(0, 0, 0, 0);
    potLayout->setSpacing(4);
    auto *line = new QFrame(m_potRow);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: rgba(255,255,255,40);"));
    potLayout->addWidget(line);
    auto *potRow = new QHBoxLayout;
    potRow->setSpacing(6);
    potRow->addWidget(caption(QStringLiteral("POT"), m_potRow));
    m_potLabel = badge(m_potRow);
    m_potLabel->setObjectName(QStringLiteral("potLabel"));
    potRow->addWidget(m_potLabel);
    potRow->addStretch(1);
    potLayout->addLayout(potRow);
    root->addWidget(m_potRow);
}

void StopwatchState::redraw()
{
    MyStopwatch *c = m_clock;
    // Switched only when the clock comes or goes, so that a redraw never takes the view out from
    // under a dialog that covers it.
    if ((c != nullptr) != m_hasClock) {
        // setEnabled greys out the card and its buttons while there is no clock.
        m_hasClock = c != nullptr;
        setEnabled(m_hasClock);
    }
    if (!c)
        return;
    // Shown as running when either the clock runs or its ticker is active.
    m_shownRunning = c->isRunning() || c->tickerActive();

    // m_light is kept as a plain QWidget pointer; build always stores a StatusLight there, which
    // makes the cast hold.
    static_cast<StatusLight *>(m_light)->setLive(m_shownRunning);
    setTextIfChanged(m_statusLabel, m_shownRunning ? QStringLiteral("LIVE") : QStringLiteral("PAUSED"));
    // A style sheet set again is parsed and polished again: set only when it changes.
    const QString statusStyle =
        m_shownRunning ? QStringLiteral("font-size: 11px; font-weight: 800; letter-spacing: 2px; color: #3DD68C;")
                       : QStringLiteral("font-size: 11px; font-weight: 800; letter-spacing: 2px; color: #8FA3AD;");
    if (m_statusLabel->styleSheet() != statusStyle)
        m_statusLabel->setStyleSheet(statusStyle);
    const QString total = formatTime(c->currentTotalElapsedSeconds());
    setTextIfChanged(m_timeLabel, total);

    const QString startPauseName = m_shownRunning ? QStringLiteral("Pause game") : QStringLiteral("Start game");
    // The accessible name also records which icon is shown, so the icon is drawn again only when
    // the state flips between running and paused.
    if (m_startPauseButton->accessibleName() != startPauseName) {
        m_startPauseButton->setIcon(glyphIcon(m_shownRunning ? Glyph::pause : Glyph::play, kWhite, 28));
        m_startPauseButton->setAccessibleName(startPauseName);
    }

    QString blindSummary;
    m_blindBox->setVisible(!c->cashGame());
    if (!c->cashGame()) {
        // With late registration the interval replaces the countdown; blindSummary carries
        // whichever text is shown into the accessible description.
        if (c->lateRegistered()) {
            const QString interval = QStringLiteral("INTERVAL  %1m").arg(c->blindIncreaseInterval());
            setTextIfChanged(m_nextBlindCaption, interval);
            m_countdownLabel->setVisible(false);
            blindSummary = interval;
        } else {
            setTextIfChanged(m_nextBlindCaption, QStringLiteral("NEXT BLIND"));
            const QString countdown = formattedTime(c->currentBlindRemainingSeconds());
            setTextIfChanged(m_countdownLabel, countdown);
            m_countdownLabel->setVisible(true);
            blindSummary = QStringLiteral("NEXT BLIND ") + countdown;
        }
    }
    // 2LL makes the doubling a 64-bit multiplication.
    const QString blinds = QStringLiteral("%1 / %2").arg(c->smallBlind()).arg(2LL * c->smallBlind());
    setTextIfChanged(m_blindsLabel, blinds);
    const QString mode = c->cashGame() ? QStringLiteral("Cash game") : QStringLiteral("Tournament");
    setTextIfChanged(m_modeLabel, mode);

    const double pot = c->pot();
    // A NaN, infinite, zero or negative pot hides the pot row; its badge then keeps its last text
    // but is not shown.
    const bool showPot = std::isfinite(pot) && pot > 0;
    QString potText;
    if (showPot) {
        // Capped at 9e15 so that llround stays within long long; 1234.6 shows as "1235".
        potText = QString::number(std::llround(std::min(pot, 9.0e15)));
        setTextIfChanged(m_potLabel, potText);
    }
    m_potRow->setVisible(showPot);

    // The description repeats the visible labels in order, so a screen reader hears the whole card
    // as one line.
    QStringList summary{m_statusLabel->text(), total};
    if (!blindSummary.isEmpty())
        summary << blindSummary;
    summary << QStringLiteral("BLINDS ") + blinds << QStringLiteral("GAME MODE ") + mode;
    if (showPot)
        summary << QStringLiteral("POT ") + potText;
    const QString description = summary.join(QStringLiteral(", "));
    if (accessibleDescription() != description)
        setAccessibleDescription(description);
}

void StopwatchState::paintEvent(QPaintEvent *)
{
    // The background is handed to m_background with an empty key and paintBackground as the
    // drawing callback.
    m_background.paintShared(*this, QByteArray(), [this](QPainter &p) { paintBackground(p); });
}

void StopwatchState::paintBackground(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    // A half-pixel inset puts the one-pixel border on pixel centres, so it is drawn crisp.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0x22, 0x31, 0x38, 235));
    g.setColorAt(1, QColor(0x14, 0x1D, 0x22, 235));
    p.setBrush(g);
    p.setPen(QPen(QColor(255, 255, 255, 38), 1));
    p.drawRoundedRect(r, 14, 14);
}

// ---- controls ----

void StopwatchState::notice(const QString &text)
{
    // Shown as a snack bar on the card's top-level window.
    Globals::showSnackBarFun(window(), 2, text);
}

// A manager-only control of the clock: what a player who is not the manager is told, the
// manager's confirmation, and what the control does.
struct StopwatchState::ManagerAction
{
    QString onlyManager;
    QString title;
    QString question;
    QString confirmLabel;
    // A plain function pointer, so the actions hold no captures and can be copied into deferred
    // callbacks by value.
    void (*run)(MyStopwatch &);
};

const StopwatchState::ManagerAction StopwatchState::kResetAction{
    QStringLiteral("Only the game manager can reset the game."), QStringLiteral("Reset game?"),
    QStringLiteral("Are you sure you want to reset the game?"), QStringLiteral("Reset"),
    [](MyStopwatch &c) { c.resetVariables(false); }};

const StopwatchState::ManagerAction StopwatchState::kStopAction{
    QStringLiteral("Only the game manager can stop the game."), QStringLiteral("Stop game?"),
    QStringLiteral("Are you sure you want to stop the game?"), QStringLiteral("Stop"),
    [](MyStopwatch &c) { c.stop(); }};

void StopwatchState::onResetPressed()
{
    runAsManager(kResetAction);
}

void StopwatchState::onStopPressed()
{
    runAsManager(kStopAction);
}

// Without a clock nothing happens. The manager gets the confirmation dialog; anyone else gets the
// become-manager prompt.
void StopwatchState::runAsManager(const ManagerAction &action)
{
    if (!m_clock)
        return;
    if (m_clock->gameManager()) {
        confirmThenRun(action);
        return;
    }
    // "Become manager" is the player's answer already: the action runs at once, without the
    // manager's confirmation.
    QPointer<StopwatchState> self(this);
    const auto run = action.run;
    showBecomeGameManagerPrompt(action.onlyManager, [self, run] {
        if (self && self->m_clock && self->linkUp())
            run(*self->m_clock);
    });
}

void StopwatchState::onStartPausePressed()
{
    if (!m_clock)
        return;
    // The state shown at the moment of the press is captured, so the action that runs after
    // becoming manager pauses or starts according to what the user saw, not what the clock says
    // later.
    const bool running = m_shownRunning;
    QPointer<StopwatchState> self(this);
    auto managerPress = [self, running] {
        if (!self)
            return;
        if (running)
            self->pauseAsManager();
        else
            self->handleStartPressed();
    };
    if (!m_clock->gameManager()) {
        showBecomeGameManagerPrompt(kOnlyManagerStartPause, managerPress);
        return;
    }
    managerPress();
}

void StopwatchState::confirmThenRun(const ManagerAction &action)
{
    if (!m_clock)
        return;
    // Without a game code there is nothing to reset or stop, and the dialog is never opened.
    if (m_clock->gameCode().isEmpty()) {
        notice(kCreateGameFirst);
        return;
    }
    // Nothing is asked that could not be done: the others would never hear of it.
    if (!linkUp())
        return;
    QPointer<StopwatchState> self(this);
    const auto run = action.run;
    // Cancel answers 0 and the confirm button answers 1. When the dialog closes, the card, the
    // clock and the link are checked again, as any of them may have changed while it was open.
    ClockOverlayDialog::open(this, action.title, action.question, nullptr,
                             {{QStringLiteral("Cancel"), 0, false, false}, {action.confirmLabel, 1, true, false}}, true,
                             [self, run](int answer) {
                                 if (answer == 1 && self && self->m_clock && self->linkUp())
                                     run(*self->m_clock);
                             });
}

bool StopwatchState::linkUp()
{
    // With no clock or no confirmLinkUp callback the link counts as up.
    if (!m_clock || !m_clock->callbacks().confirmLinkUp)
        return true;
    return m_clock->callbacks().confirmLinkUp();
}

void StopwatchState::pauseAsManager()
{
    QPointer<MyStopwatch> c = m_clock;
    // Nothing is paused while the link is down.
    if (!c || !linkUp())
        return;
    c->pause();
    c->pauseTotalTimeTimer();
    // c is checked again before the pauseGame callback, so the callback is skipped if the clock
    // was destroyed by the pause calls.
    if (c && c->callbacks().pauseGame)
        c->callbacks().pauseGame();
}

void StopwatchState::handleStartPressed()
{
    if (!m_clock)
        return;
    // Checked again because this also runs as the retry after becoming manager.
    if (m_clock->gameManager()) {
        runStartAction();
        return;
    }
    QPointer<StopwatchState> self(this);
    showBecomeGameManagerPrompt(kOnlyManagerStartPause, [self] {
        if (self)
            self->runStartAction();
    });
}

void StopwatchState::runStartAction()
{
    if (!m_clock)
        return;
    if (m_clock->gameCode().isEmpty()) {
        notice(kCreateGameFirst);
        return;
    }
    if (!linkUp())
        return;
    // The flag is set before the dialog opens, so the question is asked at most once per clock,
    // even if the dialog is dismissed; dismissing it (no answer) starts nothing.
    if (!m_clock->configured() && !m_clock->startDialogShown()) {
        m_clock->setStartDialogShown(true);
        QPointer<StopwatchState> self(this);
        showStartConfigDialog([self](std::optional<bool> configure) {
            if (!self || !self->m_clock || !configure)
                return;
            if (*configure)
                self->configureThenStart();
            else
                self->finishStart();
        });
        return;
    }
    finishStart();
}

// A coroutine: configureGame is awaited, and the card and clock are checked again after it
// returns, because either may be gone by then. An unsaved configuration starts nothing and leaves
// the clock unconfigured.
QCoro::Task<> StopwatchState::configureThenStart()
{
    QPointer<StopwatchState> self(this);
    const auto configure = m_clock->callbacks().configureGame;
    if (!configure)
        co_return;
    const bool saved = co_await configure();
    if (!self || !self->m_clock || !saved)
        co_return;
    self->m_clock->setConfigured(true);
    self->finishStart();
}

// The stored paused flag is cleared before the clock starts, and c is checked again after start,
// before the total-time timer and the startGame callback.
void StopwatchState::finishStart()
{
    QPointer<MyStopwatch> c = m_clock;
    if (!c || !linkUp())
        return;
    GuardedStore::saveBool(c->store(), MyStopwatch::kGamePaused, false);
    c->start();
    if (!c)
        return;
    c->startTotalTimeTimer();
    if (c->callbacks().startGame)
        c->callbacks().startGame();
}

void StopwatchState::showStartConfigDialog(std::function<void(std::optional<bool>)> onAnswer)
{
    auto *chips = new QWidget;
    auto *row = new QHBoxLayout(chips);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const QString chipStyle = QStringLiteral("color: #DDE6EA; background: #2B3940; border-radius: 9px;"
                                             " padding: 3px 9px; font-size: 12px;");
    auto addChip = [&](const QString &icon, const QString &text) {
        auto *l = new QLabel(icon + QStringLiteral("  ") + text, chips);
        l->setAccessibleName(text);
        l->setStyleSheet(chipStyle);
        row->addWidget(l);
    };
    // Without a clock the chips show zero and real cards.
    const int smallBlind = m_clock ? m_clock->smallBlind() : 0;
    const int interval = m_clock ? m_clock->blindIncreaseInterval() : 0;
    const bool withCards = m_clock && m_clock->withCards();
    addChip(QStringLiteral("\u25CF"), QStringLiteral("SB: %1").arg(smallBlind));
    addChip(QStringLiteral("\u25F7"), QStringLiteral("%1 min").arg(interval));
    addChip(QStringLiteral("\u2660"), withCards ? QStringLiteral("In\u2011app cards") : QStringLiteral("Real cards"));
    row->addStretch(1);

    ClockOverlayDialog::open(
        this, QString(), QStringLiteral("Do you want to configure the game now, or start with the default settings?"),
        chips, {{QStringLiteral("Use defaults"), 0, false, false}, {QStringLiteral("Configure"), 1, false, true}}, true,
        [onAnswer = std::move(onAnswer)](int answer) {
            // Dismissing the dialog gives no answer; otherwise "Configure" (1) gives true and "Use
            // defaults" (0) gives false.
            if (answer == ClockOverlayDialog::kDismissed)
                onAnswer(std::nullopt);
            else
                onAnswer(answer == 1);
        });
}

void StopwatchState::showBecomeGameManagerPrompt(const QString &reason, std::function<void()> retry)
{
    QPointer<StopwatchState> self(this);
    // The action checks that the card and clock still exist, asks for ownership through
    // takeOwnership, and runs retry only if this device is now the game manager.
    auto action = [self, retry = std::move(retry)] {
        if (!self || !self->m_clock)
            return;
        QPointer<MyStopwatch> c = self->m_clock;
        if (c->callbacks().takeOwnership)
            c->callbacks().takeOwnership();
        // The action goes on only once this device holds the role; with the link down the action
        // itself refuses, so nothing is started, paused or reset that the others never hear of.
        if (self && retry && c && c->gameManager())
            retry();
    };
    Globals::showSnackBarWithAction(window(), 4, reason + QStringLiteral("\n\nDo you want to become game manager?"),
                                    QStringLiteral("Become manager"),
                                    QStringLiteral("You need manager access for this action."), std::move(action));
}
