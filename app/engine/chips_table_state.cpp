/*
 * Hosts a chips table engine on screen. It fills in the screen-bound ports (notices, sounds,
 * dialogs, pages) the caller left empty, starts the engine state, then builds and lays out its
 * layers, and turns engine changes into layouts and repaints. Start-up runs from the constructor
 * through initScreenState; teardown goes through dispose, which runs once and deletes the views
 * before the engine models they show. A public table also runs a presence heartbeat, saves a
 * resume record, and on close starts a detached cash-out that clears that record once the chips
 * are credited. A two-seat public table switches its theme at each local day/night boundary with a
 * one-shot timer that is re-armed after each firing and after a resume from background.
 */
#include "engine/chips_table_state.h"

#include "engine/action_sound_player.h"
#include "engine/public_table_view.h"
#include "engine/table_layer_motion.h"
#include "engine/table_screen_dialogs.h"
#include "engine/table_screen_pages.h"
#include "management/stopwatch_state.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/local_daytime.h"
#include "platform/throttled_log.h"
#include "table/board_view.h"
#include "table/dealer_and_chips_state.h"
#include "table/panel/action_panel.h"
#include "table/public_table_layout.h"
#include "table/seat_shared_values.h"
#include "table/seat_state.h"
#include "table/sit_out_bar.h"
#include "table/table_screen_controls.h"
#include "ui/globals.h"

#include <QApplication>
#include <QDateTime>
#include <QPointer>

#include <limits>
#include <optional>

namespace {

// Top notices over the table screen.
class ScreenNotices final : public EngineNotices
{
public:
    // The screen is held through a QPointer, so once the widget is destroyed showSnackBar passes a
    // null screen instead of a dangling one.
    void setScreen(QWidget *screen) { m_screen = screen; }
    void showSnackBar(int seconds, const QString &text) override { Globals::showSnackBarFun(m_screen, seconds, text); }

private:
    QPointer<QWidget> m_screen;
};

// The cash-out that a closing public table starts: the engine's cash-out works on copies of the
// table's figures and touches the engine only while it is alive; the port belongs to the public
// session. The resume record goes only once the chips are credited back.
QCoro::Task<> cashOutAfterTable(QCoro::Task<bool> cashOut, std::shared_ptr<PublicPresence> play)
{
    // It starts false, so both a thrown exception and a false result keep the resume record.
    bool credited = false;
    try {
        // The coroutine owns the cash-out task, and its shared_ptr keeps the public presence alive
        // while it waits, even after the table screen is gone.
        credited = co_await std::move(cashOut);
    } catch (const std::exception &e) {
        qWarning().noquote() << "[public] cash-out of a closed table failed:" << e.what();
    }
    if (!credited)
        co_return;
    // A failure here is only logged, so the detached coroutine never lets an exception escape.
    try {
        play->clearTableResume();
    } catch (const std::exception &e) {
        qWarning().noquote() << "[public] the resume record cannot be cleared:" << e.what();
    }
}

} // namespace

// Only ports left null are replaced, so any port the caller supplied is kept as it is.
EnginePorts ChipsTableState::withScreenPorts(EnginePorts ports)
{
    if (!ports.notices)
        ports.notices = std::make_shared<ScreenNotices>();
    if (!ports.sounds)
        ports.sounds = std::make_unique<QtActionSoundPlayer>();
    if (!ports.dialogs)
        ports.dialogs = std::make_shared<TableScreenDialogs>();
    if (!ports.pages)
        ports.pages = std::make_shared<TableScreenPages>();
    return ports;
}

ChipsTableState::ChipsTableState(std::unique_ptr<ChipsTable> table, EnginePorts ports, QWidget *parent)
    : QWidget(parent)
    , ChipsTableStateBackend(std::move(table), withScreenPorts(std::move(ports)))
{
    // Only the default screen ports need this widget; a caller's port of another type makes the
    // cast return null and is left untouched.
    if (auto *screenNotices = dynamic_cast<ScreenNotices *>(&notices()))
        screenNotices->setScreen(this);
    if (auto *screenDialogs = dynamic_cast<TableScreenDialogs *>(&dialogs())) {
        screenDialogs->setScreen(this);
        screenDialogs->setLink(&link());
    }
    if (auto *screenPages = dynamic_cast<TableScreenPages *>(&pages()))
        screenPages->setScreen(this);
    setObjectName(QStringLiteral("ChipsTableState"));
    setAccessibleName(QStringLiteral("Table"));
    setFocusPolicy(Qt::NoFocus);
    // The screen paints every pixel of itself (colour, picture or both).
    setAttribute(Qt::WA_OpaquePaintEvent);
    // initScreenState sets the theme and the shared seat values before the layers are built and
    // laid out.
    initScreenState();
    buildLayers();
    layoutLayers();
}

ChipsTableState::~ChipsTableState()
{
    // dispose checks m_disposed, so an earlier explicit call makes this one do nothing.
    dispose();
}

void ChipsTableState::setStartUpPort(std::unique_ptr<TableStartUpPort> port)
{
    // The screen owns the start-up port; _resumeGameSync does nothing until one is set.
    m_startUp = std::move(port);
    // The start panel was laid over the screen before the port came: the upper layers go back on top.
    for (QWidget *layer : {clockBar(), static_cast<QWidget *>(showStopwatchButton()), publicTopControlsHost(),
                           static_cast<QWidget *>(sitOutBar()), loadingLayer()})
        if (layer)
            layer->raise();
    layoutLayers();
}

// ---- start and end ----

void ChipsTableState::initScreenState()
{
    // 1. The engine's start.
    initState();
    ChipsTable &t = widget();
    // 3. A public table takes its code, name and seat from the lobby's settings.
    if (t.publicMode && !t.publicGameCode.isEmpty()) {
        // The create panel closes and the clock bar opens whether or not a seat was taken; only a
        // taken seat marks the seat as held.
        const bool seated = t.startPublicTable();
        setCreatePanelClosed(true);
        setClockBarExpanded(true);
        if (seated)
            setHoldsSeat(true);
        setTableVisible(true);
    }
    // 4.-7. The themes.
    if (!t.publicMode)
        m_tableThemeMode = TableThemeMode::responsive;
    else
        m_tableThemeMode = t.publicMaxSeats == 2 ? _botHeadsUpTheme() : TableThemeMode::sunset;
    // A non-public table is responsive, a public two-seat table picks its day or night theme from
    // the local clock, and any other public table is sunset; only the two-seat table schedules the
    // next switch.
    if (_isBotHeadsUp())
        _scheduleBotDayNightTheme();
    m_wideTableTheme = WideTableTheme::Mountain;
    // The green-seat flag is a shared value that follows the chosen theme.
    SeatValues::seatIsGreenTheme().set(TableThemes::seatIsGreenThemeFor(m_tableThemeMode));
    // 8.-10. The shared seat values of the table's layout.
    SeatValues::publicTableSeatLimit().set(t.seatViewSeatLimit());
    PublicTableLayout::applyPublicTableLayout(t.maxSeats(), t.publicMode, t.publicWithFaces);
    // Both this and dispose reset the seated count to zero.
    SeatValues::publicSeatedCount().set(0);
    // 11. The app's life cycle.
    if (LifecycleSource *source = lifecycle())
        source->addObserver(this);
    // 12. The action sounds.
    initActionSounds();
    // 13. A public seat's start-up.
    _maybePublicBootstrap();
    // 14. At a public table: presence, the resume record and the tap on another player.
    if (t.publicMode) {
        publicTableFlow().startPublicPresenceHeartbeat();
        // The returned task is not awaited; its save is wrapped in try/catch, so a storage error
        // only logs.
        _persistPublicTableSession();
        for (Seats *s : getNotifierSeatList()) {
            // Each seat's profile tap goes to the public flow with the tapped name and the
            // optional username.
            s->onProfileTap = [this](const QString &name, const std::optional<QString> &username) {
                publicTableFlow().onPublicOtherPlayerTap(name, username);
            };
        }
    }
}

void ChipsTableState::dispose()
{
    // The flag also stops setState, flushRedraw, requestLayout and the day/night timer from doing
    // any more work.
    if (m_disposed)
        return;
    m_disposed = true;
    const ChipsTable &t = widget();
    // 2.-3. The duel's timer and the life cycle.
    m_botThemeTimer.reset();
    if (LifecycleSource *source = lifecycle())
        source->removeObserver(this);
    // 4. The engine's timers.
    handFlow().disposeEliminationTimer();
    publicTableFlow().disposePublicSeatChoiceTimer();
    // 5. A public stack not yet credited back goes back now, in the public session.
    if (t.publicMode && !publicTableFlow().state().cashedOut)
        cashOutAfterTable(publicTableFlow().cashOutIfPublic(), publicTableFlow().presenceShared());
    // 7. The sounds.
    disposeActionSounds();
    // 8. The shared values of a public table, and the camera.
    if (t.publicMode) {
        // A limit of 10 matches the ten seat and marker views, indexed by seat numbers 1 to 10.
        SeatValues::publicTableSeatLimit().set(10);
        SeatValues::publicSeatedCount().set(0);
        PublicTableLayout::resetPublicTableLayout();
        publicTableFlow().camera().unbindCamera();
    }
    // The views go before the engine's models they show.
    delete m_actionPanel;
    m_actionPanel = nullptr;
    delete m_sitOutBar;
    m_sitOutBar = nullptr;
    m_holeCards = nullptr;
    delete m_clockBar;
    m_clockBar = nullptr;
    m_clockView = nullptr;
    delete m_board;
    m_board = nullptr;
    delete m_wideBoard;
    m_wideBoard = nullptr;
    // Every slot is set to null after its delete, so a second pass never deletes a view twice.
    for (auto &view : m_seatViews) {
        delete view;
        view = nullptr;
    }
    for (auto &view : m_markerViews) {
        delete view;
        view = nullptr;
    }
}

// ---- host hooks ----

void ChipsTableState::setState(const std::function<void()> &change)
{
    // The change runs even after dispose; only the redraw is skipped there or while redraws are
    // deferred.
    if (change)
        change();
    if (m_disposed || deferRedraw())
        return;
    flushRedraw();
}

void ChipsTableState::flushRedraw()
{
    if (m_disposed)
        return;
    // m_redraws counts each flush.
    ++m_redraws;
    layoutLayers();
    update();
    emit stateChanged();
}

void ChipsTableState::requestLayout()
{
    if (m_disposed || deferRedraw())
        return;
    layoutLayers();
}

void ChipsTableState::addPostFrameCallback(std::function<void()> step)
{
    // The QPointer lets a queued step be dropped if the widget is destroyed before the event loop
    // reaches it.
    QPointer<ChipsTableState> self(this);
    // A step a frame queued is that frame's work, in the log as well.
    const bool frameWork = ThrottledLog::inFrameWork();
    QMetaObject::invokeMethod(
        this,
        [self, frameWork, step = std::move(step)] {
            if (!self || !step)
                return;
            std::optional<ThrottledLog::FrameWork> scope;
            if (frameWork)
                scope.emplace();
            // The step runs inside a RedrawBatch, like the tap handlers.
            RedrawBatch batch(*self);
            step();
        },
        Qt::QueuedConnection);
}

void ChipsTableState::unfocus()
{
    // Focus is cleared only when the focused widget lies inside this screen.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
}

// ---- simple predicates ----

bool ChipsTableState::_isBotHeadsUp() const
{
    // A bot heads-up table is any public table with exactly two seats.
    return widget().publicMode && widget().publicMaxSeats == 2;
}

bool ChipsTableState::_tightBottomBar() const
{
    // Below 420 px of width the bottom bar uses its tight form.
    return width() < 420;
}

bool ChipsTableState::isWide() const
{
    return WideTable::isWide(width());
}

bool ChipsTableState::sitOutBannerCarriesRejoin() const
{
    // The banner offers a rejoin only when the own seat is sitting out, a seat is held, a game
    // code exists and the screen is wide.
    return ownSeat().sittingOut && iHaveASeat() && !widget().gameCode.isEmpty() && isWide();
}

// ---- themes ----

void ChipsTableState::_setTableThemeMode(TableThemeMode mode)
{
    const TableThemes::ThemeChange change =
        TableThemes::setTableThemeMode(m_tableThemeMode, mode, _isBotHeadsUp(), m_tableThemePinned);
    // The pinned flag is stored even when the mode does not change.
    m_tableThemePinned = change.pinned;
    if (!change.changed)
        return;
    setState([&] { m_tableThemeMode = change.mode; });
    SeatValues::seatIsGreenTheme().set(TableThemes::seatIsGreenThemeFor(change.mode));
}

void ChipsTableState::_setWideTableTheme(WideTableTheme theme)
{
    if (theme == m_wideTableTheme)
        return;
    setState([&] { m_wideTableTheme = theme; });
}

void ChipsTableState::_cycleTableTheme()
{
    const TableThemes::ThemeChange change =
        TableThemes::cycleTableTheme(m_tableThemeMode, _isBotHeadsUp(), m_tableThemePinned);
    m_tableThemePinned = change.pinned;
    // Unlike _setTableThemeMode, a cycle always redraws and resets the seat colour.
    setState([&] { m_tableThemeMode = change.mode; });
    SeatValues::seatIsGreenTheme().set(TableThemes::seatIsGreenThemeFor(change.mode));
}

void ChipsTableState::_cycleWideTableTheme()
{
    setState([this] { m_wideTableTheme = TableThemes::otherWideTheme(m_wideTableTheme); });
}

QString ChipsTableState::_tableAssetPath(double width) const
{
    (void)width;
    const ChipsTable &t = widget();
    // The width argument is unused; the asset depends only on the theme and on whether a public
    // table shows faces.
    return TableThemes::tableAssetPath(m_tableThemeMode, t.publicMode && PublicTableLayout::publicFacesMode().value());
}

TableThemeMode ChipsTableState::_botHeadsUpTheme() const
{
    // clock() is non-const, hence the cast.
    return TableThemes::botHeadsUpTheme(isLocalDaytime(const_cast<ChipsTableState *>(this)->clock()));
}

void ChipsTableState::_scheduleBotDayNightTheme()
{
    // Dropping the old timer first keeps at most one switch pending.
    m_botThemeTimer.reset();
    if (!_isBotHeadsUp() || m_disposed)
        return;
    const qint64 now = clock().epochMs();
    const QDateTime boundary = nextLocalDayNightBoundary(QDateTime::fromMSecsSinceEpoch(now));
    // The extra second lands past the boundary, so the day/night check sees the new side. For
    // example, a boundary 28,800,000 ms away gives 28,801,000 ms, and a boundary already passed
    // gives 1,000 ms.
    const qint64 delay = std::max<qint64>(0, boundary.toMSecsSinceEpoch() - now) + 1000;
    m_botThemeTimer = clock().createTimer();
    m_botThemeTimer->setSingleShot(true);
    // Each firing applies the theme and then arms the next boundary, so the timer keeps chaining.
    QObject::connect(m_botThemeTimer.get(), &Timer::timeout, this, [this] {
        RedrawBatch batch(*this);
        _applyBotHeadsUpClockTheme();
        _scheduleBotDayNightTheme();
    });
    // The delay is capped at the int maximum (about 24.8 days), because start takes an int.
    m_botThemeTimer->start(int(std::min<qint64>(delay, std::numeric_limits<int>::max())));
}

void ChipsTableState::_applyBotHeadsUpClockTheme()
{
    // A theme the player pinned blocks the automatic switch.
    if (!_isBotHeadsUp() || m_disposed || m_tableThemePinned)
        return;
    const TableThemeMode wanted = _botHeadsUpTheme();
    if (wanted == m_tableThemeMode)
        return;
    setState([&] { m_tableThemeMode = wanted; });
    SeatValues::seatIsGreenTheme().set(true);
}

// ---- seat slots ----

int ChipsTableState::_heroSeatNr() const
{
    const ChipsTable &t = widget();
    if (!t.publicMode)
        return 0;
    // At a public table, the hero is seatNr once it is 1 or more, otherwise the lobby's
    // publicSeatNr; other tables use 0.
    return t.seatNr >= 1 ? t.seatNr : t.publicSeatNr;
}

int ChipsTableState::_logicalAtVisual(int visual) const
{
    const ChipsTable &t = widget();
    if (!t.publicMode)
        return visual;
    return PublicTableLayout::publicLogicalSeatAtVisual(t.maxSeats(), _heroSeatNr(), visual, t.publicWithFaces);
}

Seats &ChipsTableState::_visualNotifier(int visual)
{
    const int logical = _logicalAtVisual(visual);
    // A mapping below 1 falls back to the visual number itself.
    return notifierForSeat(logical >= 1 ? logical : visual);
}

SeatState *ChipsTableState::_seatAt(int visual) const
{
    const int logical = _logicalAtVisual(visual);
    // Seats outside 1..10 have no view, because the arrays are indexed by seat minus one.
    if (logical < 1 || logical > 10)
        return nullptr;
    SeatState *view = m_seatViews[logical - 1];
    if (widget().publicMode) {
        // Empty public seats are left out, except while the player may choose one.
        const Seats *s = seat(logical);
        // A public seat shows only when it exists, is visible in the layout, and is occupied or
        // offered for choosing.
        if (!s || !PublicTableLayout::publicSeatVisible(logical)
            || !(s->occupied || publicTableFlow().offersEmptySeat(logical)))
            return nullptr;
    }
    return view;
}

DealerAndChipsState *ChipsTableState::_chipsAt(int visual) const
{
    const int logical = _logicalAtVisual(visual);
    if (logical < 1 || logical > 10)
        return nullptr;
    if (widget().publicMode) {
        const Seats *s = seat(logical);
        // Markers show only for occupied public seats; an offered empty seat gets none.
        if (!s || !s->occupied)
            return nullptr;
    }
    return m_markerViews[logical - 1];
}

QRect ChipsTableState::_withSeatVerticalOffset(const QRect &seatRect, int logicalSeat) const
{
    // On a modern theme, occupied seats rise by 12 px, except at a heads-up table and in both
    // mobile layouts.
    if (_isBotHeadsUp() || _publicMobileSixMaxLayout() || _publicMobileTenMaxLayout())
        return seatRect;
    const Seats *s = seat(logicalSeat);
    if (TableThemes::isModern(m_tableThemeMode) && s && s->occupied)
        return seatRect.translated(0, -12);
    return seatRect;
}

bool ChipsTableState::_publicMobileSixMaxLayout() const
{
    // Mobile six-max means a public table on a modern theme with faces on a narrow screen.
    return widget().publicMode && TableThemes::isModern(m_tableThemeMode)
           && PublicTableLayout::publicFacesMode().value() && !isWide();
}

bool ChipsTableState::_publicMobileTenMaxLayout() const
{
    // Mobile ten-max means a public table without faces on a narrow screen, on any theme.
    return widget().publicMode && !PublicTableLayout::publicFacesMode().value() && !isWide();
}

bool ChipsTableState::_publicMobileSixMaxDarkLayout() const
{
    return widget().publicMode && TableThemes::isClassic(m_tableThemeMode)
           && PublicTableLayout::publicFacesMode().value() && !isWide();
}

// ---- the action bar, the bottom bar and the handlers ----

void ChipsTableState::_syncActionBarWithTurn()
{
    m_actionBar.sync(ownSeat().myTurnActive);
}

void ChipsTableState::_collapseActionBar()
{
    // Collapse and expand act only while it is the own turn; otherwise nothing redraws.
    if (!ownSeat().myTurnActive)
        return;
    setState([this] { m_actionBar.collapse(ownSeat().myTurnActive); });
}

void ChipsTableState::_expandActionBar()
{
    if (!ownSeat().myTurnActive)
        return;
    setState([this] { m_actionBar.expand(ownSeat().myTurnActive); });
}

void ChipsTableState::_handleSitOutTap()
{
    // Sitting out: the flag clears, then a held seat or a non-public table sends sitout(false) and
    // an unseated public player rejoins. Sitting in: a held seat sits out, an unseated public
    // player rejoins, and anyone else gets a notice.
    RedrawBatch batch(*this);
    const ChipsTable &t = widget();
    const bool seated = iHaveASeat();
    if (ownSeat().sittingOut) {
        setState([this] { setSittingOut(false); });
        if (!t.publicMode || seated)
            sitout(false);
        else
            rejoinToServer();
        return;
    }
    if (seated) {
        setState([this] { setSittingOut(true); });
        sitout(true);
    } else if (t.publicMode) {
        rejoinToServer();
    } else {
        notices().showSnackBar(3, QStringLiteral("Please take a seat first."));
    }
}

void ChipsTableState::openMenuCard()
{
    setState([this] {
        setMenuCardOpen(true);
        setCreatePanelClosed(false);
    });
}

void ChipsTableState::showClock()
{
    setState([this] { setClockBarExpanded(true); });
}

void ChipsTableState::hideClock()
{
    // Nothing happens while the table is hidden or the clock bar is already collapsed.
    if (!panelLayout().tableVisible || !panelLayout().clockBarExpanded)
        return;
    setState([this] { setClockBarExpanded(false); });
}

void ChipsTableState::rejoinFromBanner()
{
    RedrawBatch batch(*this);
    if (!ownSeat().sittingOut)
        return;
    setState([this] { setSittingOut(false); });
    sitout(false);
}

void ChipsTableState::toggleMute()
{
    RedrawBatch batch(*this);
    // The new value is taken from the current state before the change runs.
    const bool muted = !soundState().soundsMuted;
    setState([&] { setSoundsMuted(muted); });
}

void ChipsTableState::toggleHoleCards()
{
    // A global observable, toggled without setState, so no redraw is requested here.
    Observable<bool> &hidden = HoleCardsVisibility::holeCardsHidden();
    hidden.set(!hidden.value());
}

void ChipsTableState::rotateTurnFromDrawer()
{
    RedrawBatch batch(*this);
    // From the drawer, a player who is not game manager gets no notice, unlike from the menu card.
    if (ownSeat().gameManager)
        rotateTurn();
}

void ChipsTableState::rotateTurnFromMenuCard()
{
    RedrawBatch batch(*this);
    if (ownSeat().gameManager)
        rotateTurn();
    else
        notices().showSnackBar(2, QStringLiteral("You need to be game manager to use this button."));
}

// ---- life cycle ----

void ChipsTableState::didChangeAppLifecycleState(AppLifecycleState state)
{
    // Hidden and paused mark a pause; inactive and detached are ignored; resumed goes on only
    // after a pause was marked.
    switch (state) {
    case AppLifecycleState::hidden:
    case AppLifecycleState::paused:
        // Only a minimised or hidden window counts as background; losing the focus does not.
        m_wasPaused = true;
        return;
    case AppLifecycleState::resumed:
        break;
    case AppLifecycleState::inactive:
    case AppLifecycleState::detached:
        return;
    }
    if (!m_wasPaused)
        return;
    m_wasPaused = false;
    // A one-shot timer drifts across a suspend: look at the time again and arm it afresh.
    if (_isBotHeadsUp()) {
        _applyBotHeadsUpClockTheme();
        _scheduleBotDayNightTheme();
    }
    // The monotonic clock is used so wall-clock jumps do not affect how resumeSyncDue spaces out
    // the syncs.
    const qint64 now = clock().monotonicMs();
    if (!resumeSyncDue(m_lastResumeSyncAt, now))
        return;
    m_lastResumeSyncAt = now;
    // The sync task is not awaited.
    _resumeGameSync();
}

QCoro::Task<> ChipsTableState::waitMs(int ms)
{
    co_await Async::sleepMs(ms, clock());
}

QCoro::Task<> ChipsTableState::_resumeGameSync()
{
    // The widget can be destroyed during any sleep, so self is checked after each one before
    // members are touched.
    QPointer<ChipsTableState> self(this);
    if (m_disposed || !m_startUp)
        co_return;
    m_startUp->resumeLink();
    // The link gets at most kResumeWaits polls, kResumeWaitMs apart, to come back.
    for (int i = 0; i < kResumeWaits; ++i) {
        if (!self || self->m_disposed)
            co_return;
        if (m_startUp->isConnected())
            break;
        co_await Async::sleepMs(kResumeWaitMs, clock());
    }
    if (!self || self->m_disposed || !m_startUp)
        co_return;
    // The game is rejoined only if the link came back, a game code exists and the start panel is
    // ready; otherwise the sync ends quietly.
    if (m_startUp->isConnected() && !widget().gameCode.isEmpty() && m_startUp->startPanelReady())
        m_startUp->joinGame(true);
}

// ---- the public resume record ----

QCoro::Task<> ChipsTableState::_persistPublicTableSession()
{
    const ChipsTable &t = widget();
    if (!t.publicMode)
        co_return;
    PublicPresence::ResumeSeat seat;
    // The table's own code, name and seat win, and the lobby's public values fill in when they are
    // unset.
    seat.gameCode = t.gameCode.isEmpty() ? t.publicGameCode : t.gameCode;
    seat.playerName = t.playerName.isEmpty() ? t.publicPlayerName : t.playerName;
    seat.seatNr = t.seatNr >= 1 ? t.seatNr : t.publicSeatNr;
    seat.maxSeats = t.publicMaxSeats;
    seat.withFaces = t.publicWithFaces;
    seat.cameraEnabled = t.publicCameraEnabled;
    // The small blind is truncated to an int.
    seat.smallBlind = int(t.smallBlind);
    seat.buyIn = t.buyIn;
    try {
        publicTableFlow().presence().saveTableResume(seat);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Error saving to storage: ") + QString::fromUtf8(e.what()));
    }
    co_return;
}
