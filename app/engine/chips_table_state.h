#pragma once

#include "engine/chips_table_state_backend.h"
#include "engine/table_start_up_port.h"
#include "management/home_appbar.h"
#include "management/navigation_drawer_widget.h"
#include "management/poker_lobby_screen.h"
#include "platform/lifecycle_observer.h"
#include "table/seat_placement.h"
#include "table/table_themes.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class ActionPanel;
class ArrowButton;
class PublicTableView;
class BoardView;
class DealerAndChipsState;
class FelthavenLoadingView;
class GameCodeBadge;
class HoleCardsControl;
class LayerMotion;
class MuteToggle;
class QLabel;
class QPainter;
class ResizedPictures;
class SeatState;
class SitOutBar;
class StopwatchState;
class TableThemeToggle;
class Timer;
class WideThemeToggle;

// The table screen's state: the widget that carries the table engine and shows the table. It gives
// the engine its four host hooks (a redraw, whether it is on screen, a step after the next frame,
// dropping the focus) and composes, for the engine's state and the screen's size, the layers of the
// table, bottom to top: the background by theme and width; the table (the private ten-seat rows
// below 850 wide, the wide-screen section from 850) with the seats, their chip and dealer markers
// and the board; the action panel, sliding in on the own turn, with "See table" and "Your turn";
// the menu card's host; the start panel; the game clock bar with its small controls and "Show
// stopwatch"; the bottom bar (sitting-out banner, sit-out pill, hole cards, "Menu"); the app bar's
// and the drawer's hosts; the loading layer. It runs a public table's start-up and follows the app's
// life cycle. Everything it shows acts through the engine and the engine's link.
class ChipsTableState : public QWidget, public ChipsTableStateBackend, public LifecycleObserver
{
    Q_OBJECT
public:
    // Ports left empty take the application's defaults; notices show as top notices over this
    // screen and the action sounds play through Qt Multimedia.
    explicit ChipsTableState(std::unique_ptr<ChipsTable> table, EnginePorts ports = {}, QWidget *parent = nullptr);
    ~ChipsTableState() override;

    // The link and the start panel for the start-up and the resume; the composition root sets it
    // right after building the screen.
    void setStartUpPort(std::unique_ptr<TableStartUpPort> port);
    TableStartUpPort *startUpPort() const { return m_startUp.get(); }

    // Engine host hooks.
    void setState(const std::function<void()> &change) override;
    bool isMounted() const override { return !m_disposed; }
    void addPostFrameCallback(std::function<void()> step) override;
    void unfocus() override;
    // Places the layers now, or once at the end of the engine step that is open.
    void requestLayout();

    // ---- the views ----
    // The seat view and chip marker of logical seat n (1..10).
    SeatState *seatWidget(int seatNr) const;
    DealerAndChipsState *markerWidget(int seatNr) const;
    // The classic board (the private rows) and the wide board row.
    BoardView *boardView() const { return m_board; }
    BoardView *wideBoardView() const { return m_wideBoard; }
    StopwatchState *clockView() const { return m_clockView; }
    QWidget *clockBar() const { return m_clockBar; }
    // The action panel and its "See table" button, made the first time they are needed.
    ActionPanel *actionPanel();
    SitOutBar *sitOutBar() const { return m_sitOutBar; }
    // The public table's canvas and controls (public tables only, else null).
    PublicTableView *publicView() const { return m_publicView; }
    QPushButton *seeTableButton();
    ArrowButton *yourTurnButton() const { return m_yourTurn; }
    ArrowButton *showStopwatchButton() const { return m_showStopwatch; }
    ArrowButton *stopwatchMoveUpButton() const { return m_moveUp; }
    MuteToggle *muteToggle() const { return m_mute; }
    TableThemeToggle *tableThemeToggle() const { return m_themeToggle; }
    WideThemeToggle *compactWideThemeToggle() const { return m_wideToggleCompact; }
    WideThemeToggle *largeWideThemeToggle() const { return m_wideToggleLarge; }
    GameCodeBadge *gameCodeBadge() const { return m_badge; }
    HoleCardsControl *holeCardsControl() const { return m_holeCards; }
    QWidget *loadingLayer() const { return m_loadingLayer; }

    // ---- the app bar, the drawer and the menu card (table_screen_menus.cpp) ----
    // A game exists: the table has a game code, a seat is held, or the start panel holds a code.
    bool inGame();
    // The operations and flags the three are built with, afresh from the engine on each call.
    Meny::Operations menyOperations();
    NavigationDrawerWidget::Fields drawerFields();
    PokerLobbyScreen::Fields menuCardFields();
    MenyAppBar *appBar() const { return m_appBar; }
    NavigationDrawerWidget *drawer() const { return m_drawer; }
    PokerLobbyScreen *menuCard() const { return m_menuCard; }
    // The "Menu" button that brings the menu card up (at the end of the bottom bar).
    QPushButton *menuButton() const { return m_menuButton; }
    // The app bar's menu button: the drawer, built with the flags of this moment.
    void openDrawer();
    // Off in tests: the menu card appears at once.
    static void setMenuAnimationsEnabled(bool enabled);

    // ---- hosts of the layers that other parts of the screen fill ----
    // A narrow public table's canvas (ten-seat, six-seat, duel); the table area while it is used.
    QWidget *publicCanvasHost() const { return m_publicCanvasHost; }
    // A public table's top controls (theme selector, mute) and bottom-bar controls (sit-out, menu).
    QWidget *publicTopControlsHost() const { return m_publicTopHost; }
    QWidget *publicBottomControlsHost() const { return m_publicBottomHost; }
    // Lays out a narrow public canvas in its host; without one, a narrow public table shows its
    // seats in the private rows, turned to the player's seat.
    void setPublicCanvasLayout(std::function<void(const QRect &area)> layout);

    // The layers slide and fade into place (the running program's screens, set by the composition
    // root); off, they are placed at once.
    void setAnimationsEnabled(bool enabled) { m_animations = enabled; }
    bool animationsEnabled() const { return m_animations; }

    // ---- the screen's own state ----
    // The table's theme, and whether a choice at a bot duel has pinned it against the clock.
    TableThemeMode tableThemeMode() const { return m_tableThemeMode; }
    bool tableThemePinned() const { return m_tableThemePinned; }
    // The wide-screen table's picture.
    WideTableTheme wideTableTheme() const { return m_wideTableTheme; }
    // The action panel is down during the own turn ("See table"), or there is no own turn.
    bool actionBarCollapsed() const { return m_actionBar.actionBarCollapsed; }

    bool _isBotHeadsUp() const;
    // Narrower than 420.
    bool _tightBottomBar() const;
    bool isWide() const;
    // The sitting-out banner carries the table's one "Rejoin" (wide, while the own seat sits out in
    // a game): the bottom row's sit-out control gives way to it until the player is back.
    bool sitOutBannerCarriesRejoin() const;

    // ---- themes ----
    void _setTableThemeMode(TableThemeMode mode);
    void _setWideTableTheme(WideTableTheme theme);
    void _cycleTableTheme();
    void _cycleWideTableTheme();
    QString _tableAssetPath(double width) const;
    TableThemeMode _botHeadsUpTheme() const;
    void _scheduleBotDayNightTheme();
    void _applyBotHeadsUpClockTheme();

    // ---- seat slots ----
    int _heroSeatNr() const;
    // The logical seat at a visual position, 0 for none.
    int _logicalAtVisual(int visual) const;
    Seats &_visualNotifier(int visual);
    // The seat view and chip marker shown at a visual position, or null for none.
    SeatState *_seatAt(int visual) const;
    DealerAndChipsState *_chipsAt(int visual) const;
    // The seat's drawn lift in the private rows of the modern themes (occupied seats 12 up).
    QRect _withSeatVerticalOffset(const QRect &seatRect, int logicalSeat) const;
    bool _publicMobileSixMaxLayout() const;
    bool _publicMobileTenMaxLayout() const;
    bool _publicMobileSixMaxDarkLayout() const;
    BoardView *_buildCommunityBoardRow() const { return m_wideBoard; }
    // Where a narrow private table in a classic theme draws its table picture (on the screen's
    // colour); empty otherwise.
    QRectF classicPictureRect() const;
    // The copies of the background pictures at the screen's size; a new size's copy is made on a
    // worker while the frames stretch the one at hand.
    ResizedPictures &backgroundPictures();
    // Draws the picture at `path` (`whole` as read) covering `target`.
    void drawCovering(QPainter &painter, const QRectF &target, const QString &path, const QImage &whole);

    // ---- the action bar, the bottom bar and the handlers ----
    void _syncActionBarWithTurn();
    void _collapseActionBar();
    void _expandActionBar();
    // The sit-out pill: sits the player out, or back in while sitting out. At a public table without
    // a seat it asks for the seat back; at a private table without a seat it says to take one first.
    void _handleSitOutTap();
    void openMenuCard();
    void showClock();
    void hideClock();
    void rejoinFromBanner();
    void toggleMute();
    void toggleHoleCards();
    // The drawer's rotate-turn does nothing unless this device manages the game; the menu card's
    // says why.
    void rotateTurnFromDrawer();
    void rotateTurnFromMenuCard();
    int redrawCount() const { return m_redraws; }
    // How often the layers have been placed.
    int layoutCount() const { return m_layouts; }

    // Saves the game report with the table's figures of this moment (the menus' "PDF"): the
    // standings in play first, then the eliminated players, the last eliminated first.
    QCoro::Task<> generateAndDownloadPDF();

    // ---- life cycle and the public start-up ----
    void didChangeAppLifecycleState(AppLifecycleState state) override;
    QCoro::Task<> _resumeGameSync();
    QCoro::Task<> _persistPublicTableSession();
    void _maybePublicBootstrap();
    QCoro::Task<> _runPublicBootstrap();
    // How the last start-up ended.
    enum class BootstrapOutcome { none, running, joined, failed, abandoned };
    BootstrapOutcome bootstrapOutcome() const { return m_bootstrap; }

    static constexpr int kBootstrapDelayMs = 80;
    static constexpr int kPanelWaits = 50;
    static constexpr int kPanelWaitMs = 100;
    static constexpr int kJoinAttempts = 5;
    static constexpr int kJoinChecks = 40;
    static constexpr int kJoinCheckMs = 100;
    static constexpr int kResumeWaits = 10;
    static constexpr int kResumeWaitMs = 200;

signals:
    // A state change of the engine: everything the screen shows may have changed.
    void stateChanged();

protected:
    void flushRedraw() override;
    void makeGameActionView() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static EnginePorts withScreenPorts(EnginePorts ports);
    void initScreenState();
    void buildLayers();
    void buildActionPanel();
    void buildClockBar();
    void buildBottomBar();
    // Places every layer for the state and size of this moment.
    void layoutLayers();
    QRect bodyRect() const;
    // Places the seats, their markers and the board; whether the seats found room.
    // `onlyHeld`: only tells whether the wide ring keeps its seats in their places from hand to
    // hand with the controls as they are laid out now (true where the table is not the wide ring);
    // the layout that follows places them. `ringOnly`: whether it keeps them so in the shape of the
    // ring, not laid out as two rows.
    bool layoutTable(const QRect &body, bool onlyHeld = false, bool ringOnly = false);
    // Where the controls over the table (clock bar, bottom bar, top controls, buttons) come to rest,
    // and the room of those that come and go with the hands ("Your turn", the bottom bar at its
    // tallest) wherever they may come in this game: the seats keep off all of it.
    // `reserved` false: without the room of those that come and go, as they are now.
    QList<QRectF> controlsOverTable(bool reserved = true) const;
    // The lowest edge of the controls at the top of the screen, where they come to rest.
    int topControlsBottom(const QRect &body) const;
    // Room kept between the action panel and the controls above it.
    static constexpr int kPanelGap = 8;
    // `fixed`: the controls over the table with the room of those that come and go; `fixedNow`:
    // only as they are now, for seats placed by what they show now.
    bool layoutWideSection(const QRect &body, const QList<QRectF> &fixed, const QList<QRectF> &fixedNow,
                           const QRectF &area, bool onlyHeld = false, bool ringOnly = false);
    bool layoutPrivateRows(const QRect &body, const QList<QRectF> &fixed, const QList<QRectF> &fixedNow,
                           const QRectF &area);
    double privateRowsTop() const;
    // The private ten-seat rows' box on the screen.
    QRectF privateRowsBox(const QRect &body) const;
    // Where the clock's texts and buttons lie, in its own coordinates.
    QList<QRect> clockContent() const;
    // Places the clock bar's small controls and badge and sizes the clock around them: its height.
    int fitClockView(const QRect &body);
    void layoutClockBar(const QRect &body, bool animate);
    // `bannerInline`: the sit-out banner goes in the bar's row where it has room there.
    void layoutBottomBar(const QRect &body, bool animate, bool bannerInline = false);
    void handOverSitOutFocus(QWidget *focused);
    void layoutActionPanel(const QRect &body, bool animate);
    void syncControls();
    void focusActionPanel();
    void dispose();
    // Puts the app bar, the drawer and the menu card on the screen as the engine's state asks.
    void _buildMenuLayers();
    void placeMenuLayers();
    // An operation for the menus that does nothing once the screen is gone.
    std::function<void()> guard(std::function<void()> op);
    QCoro::Task<> waitMs(int ms);
    void bootstrapFailed(const QString &notice);

    ActionBarControl m_actionBar;
    bool m_wasPaused = false;
    std::optional<qint64> m_lastResumeSyncAt; // monotonic ms
    TableThemeMode m_tableThemeMode = TableThemeMode::responsive;
    WideTableTheme m_wideTableTheme = WideTableTheme::Mountain;
    std::unique_ptr<Timer> m_botThemeTimer;
    bool m_tableThemePinned = false;

    std::array<SeatState *, 10> m_seatViews{};
    std::array<DealerAndChipsState *, 10> m_markerViews{};
    BoardView *m_board = nullptr;
    BoardView *m_wideBoard = nullptr;
    QWidget *m_clockBar = nullptr;
    StopwatchState *m_clockView = nullptr;
    ArrowButton *m_moveUp = nullptr;
    MuteToggle *m_mute = nullptr;
    TableThemeToggle *m_themeToggle = nullptr;
    WideThemeToggle *m_wideToggleCompact = nullptr;
    WideThemeToggle *m_wideToggleLarge = nullptr;
    GameCodeBadge *m_badge = nullptr;
    ArrowButton *m_showStopwatch = nullptr;
    ActionPanel *m_actionPanel = nullptr;
    QPushButton *m_seeTable = nullptr;
    ArrowButton *m_yourTurn = nullptr;
    SitOutBar *m_sitOutBar = nullptr;
    PublicTableView *m_publicView = nullptr;
    HoleCardsControl *m_holeCards = nullptr;
    QPointer<MenyAppBar> m_appBar;
    QString m_appBarLook;
    QPointer<NavigationDrawerWidget> m_drawer;
    QPointer<PokerLobbyScreen> m_menuCard;
    QString m_menuCardLook;
    QPointer<QPushButton> m_menuButton;
    bool m_menuFocusReturn = false;
    QWidget *m_loadingLayer = nullptr;
    FelthavenLoadingView *m_loadingView = nullptr;
    QWidget *m_publicCanvasHost = nullptr;
    QWidget *m_publicTopHost = nullptr;
    QWidget *m_publicBottomHost = nullptr;
    std::function<void(const QRect &)> m_publicCanvasLayout;
    LayerMotion *m_panelMotion = nullptr;
    LayerMotion *m_clockMotion = nullptr;
    LayerMotion *m_bottomMotion = nullptr;
    // The room of the bottom bar at its tallest in this game, and of "Your turn" at rest, as the
    // last layout found them (empty where they never show); each layout sets them afresh.
    QRect m_bottomReserve;
    QRect m_yourTurnReserve;
    // Whether the window held the seats at their largest, and in play, when last asked, for each
    // arrangement. The wide ring's also with its rows fitted for seats drawn smaller, and for each
    // place of the sit-out banner (above the bottom bar's row, in it), both of which a layout asks.
    struct WideHeldMemos
    {
        SeatPlacement::HeldMemo largest;
        SeatPlacement::HeldMemo inPlay;
        SeatPlacement::HeldMemo smaller;
        SeatPlacement::HeldMemo smallerInPlay;
        SeatPlacement::HeldMemo rows;
        SeatPlacement::HeldMemo rowsInPlay;
        SeatPlacement::HeldMemo horseshoe;
        SeatPlacement::HeldMemo horseshoeInPlay;
    };
    std::array<WideHeldMemos, 2> m_heldWide;
    SeatPlacement::HeldMemo m_heldRows;
    SeatPlacement::HeldMemo m_heldSpread;
    SeatPlacement::HeldMemo m_heldRowsInPlay;
    SeatPlacement::HeldMemo m_heldSpreadInPlay;
    ResizedPictures *m_backgroundPictures = nullptr;
    std::unique_ptr<TableStartUpPort> m_startUp;
    BootstrapOutcome m_bootstrap = BootstrapOutcome::none;
    bool m_panelUp = false;
    bool m_firstShown = false;
    bool m_laidOut = false;
    bool m_layersBuilt = false;
    bool m_disposed = false;
    bool m_inLayout = false;
    bool m_resizing = false;
    bool m_seatLayoutQueued = false;
    bool m_animations = false;
    int m_redraws = 0;
    int m_layouts = 0;
};
