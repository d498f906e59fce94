// The table screen's layers: what is on screen, where, for the engine's state and the screen's size.
#include "engine/chips_table_state.h"
#include "engine/public_table_view.h"
#include "engine/table_layer_motion.h"
#include "management/stopwatch_state.h"
#include "platform/clock.h"
#include "table/board_view.h"
#include "table/dealer_and_chips_state.h"
#include "table/panel/action_panel.h"
#include "table/panel/game_action_controls.h"
#include "table/public_table_layout.h"
#include "table/seat_placement.h"
#include "table/seat_room.h"
#include "table/seat_shared_values.h"
#include "table/seat_state.h"
#include "table/sit_out_bar.h"
#include "table/table_screen_controls.h"
#include "ui/lobby/felthaven_loading_view.h"
#include "ui/lobby/lobby_images.h"
#include "ui/lobby/resized_pictures.h"
#include "ui/paint_cache.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// The background colour of a theme.
QColor backgroundColour(TableThemeMode mode)
{
    return TablePictures::screenColour(TableThemes::geometryTheme(mode));
}

// The private rows' box, in its own units.
constexpr double kRowsWidth = 390;
constexpr double kRowsModernHeight = 620;
constexpr double kRowsClassicHeight = 660;
constexpr double kRowsTop = 120;
constexpr double kSeatW = 119;
constexpr double kSeatH = 100;
constexpr double kChipW = 36;
constexpr double kChipH = 40;

struct RowCell
{
    double x;
    double y;
};
// Seat n's place (top-left, box units) and its chip slot's, clockwise from the top right.
constexpr RowCell kRowSeats[10] = {{201, 0},  {271, 152}, {271, 260}, {271, 368}, {201, 520},
                                   {70, 520}, {0, 368},   {0, 260},   {0, 152},   {70, 0}};
constexpr RowCell kRowChips[10] = {{242.5, 106}, {231, 182}, {231, 290}, {231, 398}, {242.5, 474},
                                   {111.5, 474}, {123, 398}, {123, 290}, {123, 182}, {111.5, 106}};

QImage tablePicture(const QString &assetPath)
{
    return LobbyImages::load(assetPath);
}

} // namespace

// ---- building ----

void ChipsTableState::buildLayers()
{
    // Layer 2/4: the table. The seats and chip markers of the ten logical seats, placed by layout.
    const BoardModels &board = handFlow().boardModels();
    for (int i = 0; i < 10; ++i) {
        auto *seatView = new SeatState(*seat(i + 1), this);
        m_seatViews[i] = seatView;
        auto *marker = new DealerAndChipsState(board.dealerAndChips[i], this);
        m_markerViews[i] = marker;
    }
    m_board = new BoardView(board.flop, board.turn, board.river, this);
    m_board->setObjectName(QStringLiteral("classicBoard"));
    m_wideBoard = new BoardView(board.wideFlop, board.wideTurn, board.wideRiver, this);
    m_wideBoard->setObjectName(QStringLiteral("wideBoard"));
    m_publicCanvasHost = new QWidget(this);
    m_publicCanvasHost->setObjectName(QStringLiteral("publicCanvasHost"));
    m_publicCanvasHost->hide();

    // Layer 3: the large wide-table toggle before a game is joined.
    m_wideToggleLarge = new WideThemeToggle(WideThemeToggle::Size::large, this);
    m_wideToggleLarge->setObjectName(QStringLiteral("largeWideThemeToggle"));
    QObject::connect(m_wideToggleLarge, &QAbstractButton::clicked, this, [this] { _cycleWideTableTheme(); });

    // Layer 7: "Your turn" (the action panel and "See table" are made when first needed).
    m_yourTurn = new ArrowButton(ArrowButton::Direction::up, 44, true, this);
    m_yourTurn->setObjectName(QStringLiteral("yourTurnButton"));
    m_yourTurn->setText(QStringLiteral("Your turn"));
    m_yourTurn->setAccessibleName(QStringLiteral("Your turn"));
    m_yourTurn->setAccent(QColor(0xF2, 0xC1, 0x4E));
    m_yourTurn->hide();
    QObject::connect(m_yourTurn, &QAbstractButton::clicked, this, [this] { _expandActionBar(); });

    // Layers 10-11: the clock bar and "Show stopwatch"; the public top controls' host.
    buildClockBar();
    m_showStopwatch = new ArrowButton(ArrowButton::Direction::down, 36, true, this);
    m_showStopwatch->setObjectName(QStringLiteral("showStopwatchButton"));
    m_showStopwatch->setToolTip(QStringLiteral("Show stopwatch"));
    m_showStopwatch->setAccessibleName(QStringLiteral("Show stopwatch"));
    m_showStopwatch->hide();
    QObject::connect(m_showStopwatch, &QAbstractButton::clicked, this, [this] { showClock(); });
    m_publicTopHost = new QWidget(this);
    m_publicTopHost->setObjectName(QStringLiteral("publicTopControlsHost"));
    m_publicTopHost->hide();

    // Layer 12: the bottom bar.
    buildBottomBar();

    // Layer 13: loading.
    m_loadingLayer = new QWidget(this);
    m_loadingLayer->setObjectName(QStringLiteral("loadingLayer"));
    m_loadingLayer->setAttribute(Qt::WA_StyledBackground);
    m_loadingLayer->setStyleSheet(QStringLiteral("#loadingLayer { background: rgba(5, 13, 26, 0.82); }"));
    m_loadingView = new FelthavenLoadingView(m_loadingLayer);
    m_loadingLayer->hide();

    // A public table's canvas and its own top and bottom controls go into their hosts.
    if (widget().publicMode) {
        m_publicView = new PublicTableView(*this);
        PublicTableCanvas *canvas = m_publicView->canvas();
        canvas->setParent(m_publicCanvasHost);
        canvas->show();
        auto *topRow = new QHBoxLayout(m_publicTopHost);
        topRow->setContentsMargins(0, 0, 0, 0);
        topRow->addWidget(m_publicView->topControls());
        auto *bottomRow = new QHBoxLayout(m_publicBottomHost);
        bottomRow->setContentsMargins(0, 0, 0, 0);
        bottomRow->addWidget(m_publicView->bottomControls());
        setPublicCanvasLayout([this, canvas = QPointer<PublicTableCanvas>(canvas)](const QRect &area) {
            if (!canvas)
                return;
            canvas->setGeometry(area);
            canvas->relayout();
        });
    }

    // Every layer follows the hosts' contents and the hole cards.
    m_publicCanvasHost->installEventFilter(this);
    QObject::connect(&HoleCardsVisibility::holeCardsHidden(), &ChangeNotifier::changed, this,
                     [this] { requestLayout(); });
    QObject::connect(&PublicTableLayout::publicFacesMode(), &ChangeNotifier::changed, this,
                     [this] { requestLayout(); });
    for (int i = 0; i < 10; ++i) {
        // A seat filling or emptying moves the wide top seats and shows or hides public seats.
        QObject::connect(seat(i + 1), &ChangeNotifier::changed, this, [this] {
            if (!m_inLayout)
                requestLayout();
        });
        // A seat growing or shrinking with the window's width (over a short animation at a private
        // table) is placed anew at every step, so the table follows its size.
        QObject::connect(m_seatViews[i], &SeatState::scaleChanged, this, [this] {
            // Once for all the seats that change together, before the frame is drawn.
            if (m_seatLayoutQueued)
                return;
            m_seatLayoutQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_seatLayoutQueued = false;
                    requestLayout();
                },
                Qt::QueuedConnection);
        });
    }
    m_layersBuilt = true;
}

void ChipsTableState::buildClockBar()
{
    m_clockBar = new QWidget(this);
    m_clockBar->setObjectName(QStringLiteral("clockBar"));
    m_clockView = new StopwatchState(&currentClock(), m_clockBar);
    m_clockView->setObjectName(QStringLiteral("stopwatch_") + currentClock().gameCode());
    QObject::connect(&notifier(), &ChangeNotifier::changed, m_clockView, [this] {
        m_clockView->setClock(notifier().value());
        m_clockView->setObjectName(QStringLiteral("stopwatch_") + currentClock().gameCode());
    });
    m_moveUp = new ArrowButton(ArrowButton::Direction::up, 30, false, m_clockBar);
    m_moveUp->setObjectName(QStringLiteral("moveStopwatchUp"));
    m_moveUp->setToolTip(QStringLiteral("Move stopwatch up"));
    m_moveUp->setAccessibleName(QStringLiteral("Move stopwatch up"));
    QObject::connect(m_moveUp, &QAbstractButton::clicked, this, [this] { hideClock(); });
    m_mute = new MuteToggle(MuteToggle::Size::Compact, m_clockBar);
    m_mute->setObjectName(QStringLiteral("muteToggle"));
    QObject::connect(m_mute, &QAbstractButton::clicked, this, [this] { toggleMute(); });
    m_themeToggle = new TableThemeToggle(m_clockBar);
    m_themeToggle->setObjectName(QStringLiteral("tableThemeToggle"));
    QObject::connect(m_themeToggle, &QAbstractButton::clicked, this, [this] { _cycleTableTheme(); });
    m_wideToggleCompact = new WideThemeToggle(WideThemeToggle::Size::compact, m_clockBar);
    m_wideToggleCompact->setObjectName(QStringLiteral("compactWideThemeToggle"));
    QObject::connect(m_wideToggleCompact, &QAbstractButton::clicked, this, [this] { _cycleWideTableTheme(); });
    m_badge = new GameCodeBadge(m_clockBar);
    m_badge->setObjectName(QStringLiteral("gameCodeBadge"));
    m_clockBar->hide();
    m_clockMotion = new LayerMotion(m_clockBar, 500, 0, this);
}

void ChipsTableState::buildBottomBar()
{
    m_sitOutBar = new SitOutBar(this);
    QObject::connect(m_sitOutBar, &SitOutBar::sitOutTapped, this, [this] { _handleSitOutTap(); });
    QObject::connect(m_sitOutBar, &SitOutBar::rejoinTapped, this, [this] { rejoinFromBanner(); });
    m_publicBottomHost = new QWidget;
    m_publicBottomHost->setObjectName(QStringLiteral("publicBottomControlsHost"));
    m_sitOutBar->addTrailing(m_publicBottomHost);
    m_publicBottomHost->hide();
    m_holeCards = new HoleCardsControl;
    QObject::connect(m_holeCards, &HoleCardsControl::toggled, this, [this] { toggleHoleCards(); });
    m_sitOutBar->addTrailing(m_holeCards);
    m_sitOutBar->hide();
    m_bottomMotion = new LayerMotion(m_sitOutBar, 500, 250, this);
}

void ChipsTableState::setPublicCanvasLayout(std::function<void(const QRect &area)> layout)
{
    m_publicCanvasLayout = std::move(layout);
    layoutLayers();
}

// ---- placing ----

void ChipsTableState::buildActionPanel()
{
    // Layers 5-6: the action panel and "See table".
    ActionPanelServices services;
    services.sendData = [this](const QString &frame) { return link().sendData(frame); };
    services.isConnected = [this] { return link().isConnected(); };
    m_actionPanel = new ActionPanel(gameAction(), services, clock(), this);
    m_actionPanel->hide();
    // An action that was lost with the link can be made again once the link is back, while the turn
    // is still open.
    QObject::connect(&link(), &GameLink::connectionStateChanged, m_actionPanel, [this](bool up) {
        if (up && ownSeat().myTurnActive && m_actionPanel)
            m_actionPanel->controls().linkRestored();
    });
    m_panelMotion = new LayerMotion(m_actionPanel, 350, 200, this);
    // The rows' contents changed the panel's height: it is placed anew.
    QObject::connect(m_actionPanel, &ActionPanel::fittedHeightChanged, this, [this] {
        if (!m_inLayout)
            requestLayout();
    });
    // The panel's backdrop follows the seats drawn beneath it (their countdowns, their looks).
    for (SeatState *seatView : m_seatViews)
        QObject::connect(seatView, &SeatState::drawingChanged, m_actionPanel, [this, seatView] {
            const QRect seatRect(seatView->mapTo(this, QPoint(0, 0)), seatView->size());
            if (m_panelUp && seatRect.intersects(m_actionPanel->geometry()))
                m_actionPanel->backdropChanged();
        });
    if (QPushButton *button = m_actionPanel->checkOrCallButton())
        button->installEventFilter(this);
    m_seeTable = new CachedPushButton(QStringLiteral("See table"), this);
    m_seeTable->setObjectName(QStringLiteral("seeTableButton"));
    m_seeTable->setIcon(QIcon());
    m_seeTable->setText(QStringLiteral("⌄  See table"));
    m_seeTable->setAccessibleName(QStringLiteral("See table"));
    m_seeTable->setCursor(Qt::PointingHandCursor);
    m_seeTable->setStyleSheet(TableScreenStyle::pillButton(QColor(0, 0, 0, 191), Qt::white, 16));
    // On the sheet's top, in its header: over neither the panel's board nor the seats.
    m_actionPanel->setHeaderTrailing(m_seeTable);
    QObject::connect(m_seeTable, &QPushButton::clicked, this, [this] { _collapseActionBar(); });
    // Where it would stand had it been made with the other layers.
    m_actionPanel->stackUnder(m_yourTurn);
}

ActionPanel *ChipsTableState::actionPanel()
{
    makeGameActionView();
    return m_actionPanel;
}

QPushButton *ChipsTableState::seeTableButton()
{
    makeGameActionView();
    return m_seeTable;
}

void ChipsTableState::makeGameActionView()
{
    if (m_actionPanel || !m_layersBuilt || m_disposed)
        return;
    buildActionPanel();
    requestLayout();
}

QRect ChipsTableState::bodyRect() const
{
    QRect body = rect();
    const ChipsTable &t = widget();
    const bool inGame = !t.gameCode.isEmpty() || t.hasSeat || t.publicMode;
    if (inGame && m_appBar)
        body.setTop(body.top() + Meny::kBarHeight);
    return body;
}

void ChipsTableState::layoutLayers()
{
    if (m_disposed || m_inLayout || !m_layersBuilt)
        return;
    m_inLayout = true;
    ++m_layouts;
    // Before building: the action bar follows the turn, and the chip total is noted.
    _syncActionBarWithTurn();
    ChipsTable &t = widget();
    t.chipsPool = tableStandings().totalChips();
    const bool faces = PublicTableLayout::publicFacesMode().value();
    double hud = 1.0;
    if (_publicMobileSixMaxLayout())
        hud = PublicTableLayout::kMobileFacesHudScale;
    else if (_publicMobileSixMaxDarkLayout())
        hud = PublicTableLayout::kDarkSixSeatHudScale;
    (void)faces;
    PublicTableLayout::publicMobileSixMaxHudScale().set(hud);

    // Where the focus is before the sit-out controls change places (see handOverSitOutFocus).
    const QPointer<QWidget> focused = QApplication::focusWidget();
    // A public table's own controls follow the state before the layers are measured.
    if (m_publicView)
        m_publicView->sync();

    // The slides and fades run in real time, on a screen that animates.
    const QList<QWidget *> upper = {m_clockBar, m_showStopwatch, m_publicTopHost, m_sitOutBar, m_loadingLayer};
    QHash<QWidget *, bool> wasShown;
    for (QWidget *layer : upper)
        wasShown.insert(layer, layer->isVisible());
    // A new size is followed at once: the layers slide only for a change of the table's state.
    const bool animate = m_laidOut && isVisible() && m_animations && !m_resizing;
    const QRect body = bodyRect();
    // The clock's height first: the private table's rows start below it. A bar that is not on the
    // table (the home table's, a public table's) is fitted once it comes.
    if (!widget().publicMode && panelLayout().tableVisible)
        fitClockView(body);

    // 3. The large wide-table toggle.
    const bool largeToggle =
        isWide() && !panelLayout().tableVisible && !panelLayout().createPanelClosed && panelLayout().createPanelShown;
    m_wideToggleLarge->setTheme(m_wideTableTheme);
    if (largeToggle) {
        const QSize s = m_wideToggleLarge->sizeHint();
        m_wideToggleLarge->setGeometry(body.right() - 16 - s.width() + 1, body.top() + 16, s.width(), s.height());
    }
    m_wideToggleLarge->setVisible(largeToggle);

    // The clock bar first: the action panel comes up below it.
    layoutClockBar(body, animate);
    layoutActionPanel(body, animate);

    // 8. The app bar, the drawer, the menu card and its "Menu" button.
    _buildMenuLayers();

    layoutBottomBar(body, animate);
    // Where the wide ring keeps its seats in their places only with the sit-out banner in the
    // bar's row (a short window), the banner goes there, whether or not it shows now: the seats
    // keep off the bar at its tallest, so they stay put as the player sits out and rejoins. The
    // ring goes first, with the banner above the row, then in it; then the two rows the same way.
    if (isWide() && iHaveASeat() && !widget().gameCode.isEmpty()) {
        const auto heldWithBanner = [&](bool inRow, bool ringOnly) {
            layoutBottomBar(body, animate, inRow);
            return m_sitOutBar->isBannerInline() == inRow && layoutTable(body, true, ringOnly);
        };
        if (!layoutTable(body, true, true) && !heldWithBanner(true, true) && !heldWithBanner(false, false)
            && !heldWithBanner(true, false))
            layoutBottomBar(body, animate);
    }
    handOverSitOutFocus(focused);
    // The seats last: they make room for the controls over the table. Where they find none (a
    // short window while the player sits out), the banner joins the bar's row and they try again.
    if (!layoutTable(body) && iHaveASeat() && !widget().gameCode.isEmpty()) {
        layoutBottomBar(body, animate, true);
        if (m_sitOutBar->isBannerInline())
            layoutTable(body);
    }
    if (m_menuFocusReturn && m_menuButton && m_menuButton->isVisible()) {
        m_menuFocusReturn = false;
        m_menuButton->setFocus(Qt::OtherFocusReason);
    }

    // The loading layer.
    m_loadingLayer->setGeometry(rect());
    m_loadingView->setGeometry((width() - 180) / 2, (height() - 180) / 2, 180, 180);
    m_loadingLayer->setVisible(gameRun().loading);

    // A layer that comes into view goes over the start panel; notices shown since stay over the rest.
    for (QWidget *layer : upper) {
        if (layer->isVisible() && !wasShown.value(layer))
            layer->raise();
    }

    syncControls();
    // What lies under the panel may have changed with the state.
    if (m_panelUp)
        m_actionPanel->backdropChanged();
    m_laidOut = true;
    m_inLayout = false;
}

namespace {

// How high a control of the bottom bar's row is with every part of it shown: a row of controls
// (the public table's) as high as the highest of them, whichever show now.
int tallestInRow(const QWidget *control)
{
    const auto *row = qobject_cast<const QBoxLayout *>(control->layout());
    if (!row || (row->direction() != QBoxLayout::LeftToRight && row->direction() != QBoxLayout::RightToLeft))
        return control->sizeHint().height();
    int tallest = 0;
    for (int i = 0; i < row->count(); ++i)
        if (const QWidget *part = row->itemAt(i)->widget())
            tallest = std::max(tallest, tallestInRow(part));
    const QMargins margins = row->contentsMargins();
    return std::max(control->sizeHint().height(), tallest + margins.top() + margins.bottom());
}

// How wide such a control is with every part of it shown.
int widestInRow(const QWidget *control)
{
    const auto *row = qobject_cast<const QBoxLayout *>(control->layout());
    if (!row || (row->direction() != QBoxLayout::LeftToRight && row->direction() != QBoxLayout::RightToLeft))
        return control->sizeHint().width();
    int widest = 0;
    int parts = 0;
    for (int i = 0; i < row->count(); ++i) {
        if (const QWidget *part = row->itemAt(i)->widget()) {
            widest += widestInRow(part);
            ++parts;
        }
    }
    const QMargins margins = row->contentsMargins();
    const int spacing = std::max(0, row->spacing()) * std::max(0, parts - 1);
    return std::max(control->sizeHint().width(), widest + spacing + margins.left() + margins.right());
}

} // namespace

QList<QRectF> ChipsTableState::controlsOverTable(bool reserved) const
{
    // Where they come to rest, not where a slide has got to.
    QList<QRectF> out;
    const auto add = [&](const QWidget *w, bool shown, const QRect &at) {
        if (shown && w)
            out.append(QRectF(at));
    };
    add(m_clockBar, m_clockMotion->shown(), m_clockMotion->target());
    const QRect bar = m_bottomMotion->shown() ? m_bottomMotion->target() : QRect();
    const QRect bottom = reserved ? bar.united(m_bottomReserve) : bar;
    if (!bottom.isEmpty())
        out.append(QRectF(bottom));
    if (reserved && !m_yourTurnReserve.isEmpty())
        out.append(QRectF(m_yourTurnReserve));
    add(m_publicTopHost, m_publicTopHost->isVisibleTo(this), m_publicTopHost->geometry());
    for (const QWidget *w : std::initializer_list<const QWidget *>{m_showStopwatch, m_yourTurn, m_wideToggleLarge})
        add(w, w->isVisibleTo(this), w->geometry());
    return out;
}

int ChipsTableState::topControlsBottom(const QRect &body) const
{
    // Where they come to rest: the clock bar while it is down, "Show stopwatch" while it is up, a
    // public table's top controls.
    int bottom = body.top() + kPanelGap;
    if (m_clockMotion->shown())
        bottom = std::max(bottom, m_clockMotion->target().bottom() + 1);
    for (const QWidget *w : std::initializer_list<const QWidget *>{m_showStopwatch, m_publicTopHost})
        if (w->isVisibleTo(this))
            bottom = std::max(bottom, w->geometry().bottom() + 1);
    return bottom;
}

bool ChipsTableState::layoutTable(const QRect &body, bool onlyHeld, bool ringOnly)
{
    const ChipsTable &t = widget();
    const bool wide = isWide();
    if (onlyHeld && !wide)
        return true;
    const bool publicCanvas = !wide && t.publicMode && panelLayout().tableVisible && m_publicCanvasLayout;
    // The seats stay inside the table area and off the controls over it.
    const QRectF area = QRectF(body).adjusted(2, 2, -2, -2);
    const QList<QRectF> fixed = controlsOverTable();
    m_publicCanvasHost->setVisible(publicCanvas);
    if (publicCanvas) {
        m_publicCanvasHost->setGeometry(body);
        m_publicCanvasHost->lower();
        for (int i = 0; i < 10; ++i) {
            m_seatViews[i]->hide();
            m_markerViews[i]->hide();
        }
        m_board->hide();
        m_wideBoard->hide();
        if (m_publicView) {
            const QPointF offset = -QPointF(body.topLeft());
            const auto inCanvas = [&](const QList<QRectF> &rects) {
                QList<QRectF> out;
                for (const QRectF &r : rects)
                    out.append(r.translated(offset));
                return out;
            };
            m_publicView->canvas()->setRoom(area.translated(offset), inCanvas(fixed),
                                            inCanvas(controlsOverTable(false)));
        }
        m_publicCanvasLayout(QRect(QPoint(0, 0), body.size()));
        return true;
    }
    // The seats, their chips and the board come back from the public canvas when it gives way, to
    // their place among the layers: under everything laid over the table.
    const auto takeBack = [this](QWidget *w) {
        if (w->parentWidget() == this)
            return;
        w->setParent(this);
        w->stackUnder(m_wideToggleLarge);
    };
    for (QWidget *w : std::initializer_list<QWidget *>{m_board, m_wideBoard})
        takeBack(w);
    for (int i = 0; i < 10; ++i) {
        takeBack(m_seatViews[i]);
        takeBack(m_markerViews[i]);
    }
    // Where the seats cannot keep their places, they keep off the controls as they are now.
    const QList<QRectF> fixedNow = controlsOverTable(false);
    return wide ? layoutWideSection(body, fixed, fixedNow, area, onlyHeld, ringOnly)
                : layoutPrivateRows(body, fixed, fixedNow, area);
}

bool ChipsTableState::layoutWideSection(const QRect &body, const QList<QRectF> &fixed, const QList<QRectF> &fixedNow,
                                        const QRectF &area, bool onlyHeld, bool ringOnly)
{
    const bool faces = PublicTableLayout::publicFacesMode().value();
    const double W = body.width();
    const double T = WideTable::tableHeight(W, body.height());
    // The centre: the board row (the seats keep off it).
    m_board->hide();
    const QPointF centre = QPointF(body.topLeft()) + WideTable::centreTopLeft(W, T, faces);
    const QSize boardSize = m_wideBoard->sizeHint();
    m_wideBoard->setVisible(panelLayout().tableVisible);
    std::array<bool, 10> placed{};
    // The seats and markers placed as `placement` says.
    const auto slotsAt = [&](SeatState::Placement placement) {
        const bool largest = placement != SeatState::Placement::asShown;
        m_wideBoard->setGeometry(QRect(centre.toPoint(), boardSize));
        QList<SeatPlacement::Slot> seatSlots;
        for (const WideTable::SeatPlace &place : WideTable::seatPlaces()) {
            const int logical = _logicalAtVisual(place.visual);
            SeatState *seatView = _seatAt(place.visual);
            if (!seatView)
                continue;
            placed[logical - 1] = true;
            const bool occupied = seat(logical)->occupied;
            const WideTable::PlacedSeat p = WideTable::placeSeat(place, W, T, faces, occupied);
            // The row of seat and chip box is drawn 1.12 times its size.
            const double s = WideTable::kSeatScale;
            seatView->setLayoutScale(s);
            seatView->setPlacement(placement);
            // The seat at its largest, at its own scale: what it shows now, or was last fitted to,
            // moves nothing.
            const QSizeF seatSize = QSizeF(SeatPainter::preferredSize(seatView->largestInputAt(1.0)));
            const double chipBox = WideTable::kChipBoxWidth * s;
            const double gap = WideTable::kChipGap * s;
            const QPointF origin = QPointF(body.topLeft()) + p.topLeft;
            DealerAndChipsState *marker = m_markerViews[logical - 1];
            SeatPlacement::Slot slot;
            slot.seat = seatView;
            if (panelLayout().tableVisible) {
                const double seatX = place.chipsFirst ? chipBox + gap : 0;
                const double chipX = place.chipsFirst ? 0 : seatSize.width() + gap;
                slot.card = SeatPlacement::cardAt(seatView, origin + QPointF(seatX, 0));
                const QSizeF markerSize = QSizeF(largest ? DealerAndChipsState::largestSize() : marker->sizeHint()) * s;
                slot.marker = marker;
                slot.markerBox = QRectF(
                    origin + QPointF(chipX + (chipBox - markerSize.width()) / 2, 0) + p.chipShift * s, markerSize);
                slot.markerShown = QSizeF(marker->sizeHint()) * s;
                marker->setVisible(true);
            } else {
                slot.card = SeatPlacement::cardAt(seatView, origin);
                marker->hide();
            }
            seatView->setVisible(true);
            seatSlots.append(slot);
        }
        return seatSlots;
    };
    // The wide table's seats are placed by fractions of the screen that crowd them on a small one:
    // there the markers stay by their own seats before the seats keep their places. At their
    // largest the ring keeps its shape in the band between the controls over the table.
    // At their largest, else in play; the ring fitted into the band for seats at their size, else
    // for seats drawn as small as they may be (a short window: its rows lie closer), else the ring
    // laid out as two straight rows (a window too short for the ring: the lower places of the ring
    // with the board along the bottom, the others above), else as they show now. The seats in play
    // need no more room than at their largest: where they find none in play, the search at their
    // largest is spared (a short window asks every fit for nothing).
    constexpr auto loose = SeatPlacement::Arrangement::loose;
    // The ring's places by the slots: which lie low on it, and their order clockwise from the place
    // left of the top (the foot of a horseshoe's left column: the top four places make its columns).
    QList<bool> lower;
    std::array<int, 11> slotOf;
    slotOf.fill(-1);
    for (const WideTable::SeatPlace &place : WideTable::seatPlaces()) {
        if (_seatAt(place.visual)) {
            slotOf[place.visual] = int(lower.size());
            lower.append(place.y > 0.6);
        }
    }
    QList<int> clockwise;
    for (int visual : {9, 10, 1, 2, 3, 4, 5, 6, 7, 8})
        clockwise.append(slotOf[visual]);
    constexpr int kHorseshoeColumns = 4;
    enum class Shape { ring, rows, horseshoe };
    const auto fitted = [&](SeatState::Placement placement, double drawnAt, Shape shape) {
        QList<SeatPlacement::Slot> out = slotsAt(placement);
        switch (shape) {
        case Shape::ring:
            SeatPlacement::fitIntoBand(out, m_wideBoard, fixed, area, drawnAt);
            break;
        case Shape::rows:
            SeatPlacement::fitIntoRows(out, lower, m_wideBoard, fixed, area, drawnAt);
            break;
        case Shape::horseshoe:
            SeatPlacement::fitIntoHorseshoe(out, clockwise, kHorseshoeColumns, m_wideBoard, fixed, area, drawnAt);
            break;
        }
        return out;
    };
    struct HeldFit
    {
        double drawnAt;
        Shape shape;
        SeatPlacement::HeldMemo *largest;
        SeatPlacement::HeldMemo *inPlay;
    };
    WideHeldMemos &memos = m_heldWide[m_sitOutBar->isBannerInline() ? 1 : 0];
    // Laid out as rows (or a horseshoe), the seats keep to their rows: drawn smaller rather than
    // moved out of them.
    const HeldFit heldFits[] = {
        {1.0, Shape::ring, &memos.largest, &memos.inPlay},
        {SeatPlacement::kLeastDrawnScale, Shape::ring, &memos.smaller, &memos.smallerInPlay},
        {SeatPlacement::kLeastDrawnScale, Shape::rows, &memos.rows, &memos.rowsInPlay},
        {SeatPlacement::kLeastDrawnScale, Shape::horseshoe, &memos.horseshoe, &memos.horseshoeInPlay},
    };
    QList<SeatPlacement::Slot> seatSlots;
    const SeatPlacement::HeldMemo *held = nullptr;
    auto heldAs = loose;
    for (const HeldFit &fit : heldFits) {
        if (fit.shape != Shape::ring && onlyHeld && ringOnly)
            break;
        const auto arrangement = fit.shape == Shape::ring ? loose : SeatPlacement::Arrangement::rows;
        const QList<SeatPlacement::Slot> inPlay = fitted(SeatState::Placement::inPlay, fit.drawnAt, fit.shape);
        if (!SeatPlacement::holdsAtLargest(inPlay, m_wideBoard, fixed, area, arrangement, fit.inPlay))
            continue;
        seatSlots = fitted(SeatState::Placement::largest, fit.drawnAt, fit.shape);
        held = fit.largest;
        heldAs = arrangement;
        if (!SeatPlacement::holdsAtLargest(seatSlots, m_wideBoard, fixed, area, arrangement, fit.largest)) {
            // The seats are placed in play (this also sets them so again).
            seatSlots = fitted(SeatState::Placement::inPlay, fit.drawnAt, fit.shape);
            held = fit.inPlay;
        }
        break;
    }
    if (onlyHeld)
        return held != nullptr;
    bool found = false;
    if (held)
        found = SeatPlacement::place(seatSlots, m_wideBoard, fixed, area, heldAs, nullptr, held);
    else
        found = SeatPlacement::place(slotsAt(SeatState::Placement::asShown), m_wideBoard, fixedNow, area, loose);
    for (int i = 0; i < 10; ++i) {
        if (!placed[i]) {
            m_seatViews[i]->hide();
            m_markerViews[i]->hide();
        }
    }
    return found;
}

double ChipsTableState::privateRowsTop() const
{
    // Below the clock bar while it is down.
    const double base = TableThemes::isModern(m_tableThemeMode) ? kRowsTop : 70;
    if (widget().publicMode || !panelLayout().tableVisible || !panelLayout().clockBarExpanded || !m_clockView)
        return base;
    return std::max(base, double(m_clockView->height()) + 8);
}

QRectF ChipsTableState::privateRowsBox(const QRect &body) const
{
    // The box scales down to fit the screen. The seats keep their size, so the box keeps its width
    // as long as the screen has it and only its height gives way: the rows move closer together
    // while the seats stay apart across.
    const bool modern = TableThemes::isModern(m_tableThemeMode);
    const double boxH = modern ? kRowsModernHeight : kRowsClassicHeight;
    const double top = privateRowsTop();
    const double availW = std::min<double>(body.width(), modern ? 430 : body.width()) - 16;
    const double availH = body.height() - top - 76;
    const double sx = std::max(0.3, std::min(1.0, availW / kRowsWidth));
    const double sy = std::max(0.3, std::min(1.0, availH / boxH));
    return QRectF(body.left() + (body.width() - kRowsWidth * sx) / 2, body.top() + top, kRowsWidth * sx, boxH * sy);
}

bool ChipsTableState::layoutPrivateRows(const QRect &body, const QList<QRectF> &fixedAtLargest,
                                        const QList<QRectF> &fixedNow, const QRectF &area)
{
    const bool modern = TableThemes::isModern(m_tableThemeMode);
    const QRectF box = privateRowsBox(body);
    const double sx = box.width() / kRowsWidth;
    const double sy = box.height() / (modern ? kRowsModernHeight : kRowsClassicHeight);
    const QPointF origin = box.topLeft();
    const auto at = [&](double x, double y) { return origin + QPointF(x * sx, y * sy); };
    const bool show = panelLayout().tableVisible || !widget().publicMode;
    m_wideBoard->hide();
    // In the classic themes the board sits between the chip slots; the modern rows hold none. The
    // seats keep off it.
    const bool board = !modern && panelLayout().tableVisible;
    if (board) {
        QRectF boardArea(at(159, 152), QSizeF(72 * sx, 316 * sy));
        // Never so small that the cards' ranks cannot be read: the seats make room for it then.
        const QSizeF least = QSizeF(m_board->sizeForRankPixels(BoardView::kLeastRankPixels));
        if (boardArea.width() < least.width() || boardArea.height() < least.height()) {
            const QPointF centre = boardArea.center();
            boardArea.setSize(boardArea.size().expandedTo(least));
            boardArea.moveCenter(centre);
        }
        // The board takes the room its cards are drawn in, in the middle of its place: the seats
        // and markers keep off that, not off the empty felt around it.
        const QSizeF cards = QSizeF(m_board->sizeHint());
        if (!cards.isEmpty()) {
            const double k = std::min(boardArea.width() / cards.width(), boardArea.height() / cards.height());
            const QPointF centre = boardArea.center();
            boardArea.setSize(cards * k);
            boardArea.moveCenter(centre);
        }
        m_board->setGeometry(boardArea.toAlignedRect());
    }
    m_board->setVisible(board);
    std::array<bool, 10> placed{};
    QList<int> visuals;
    // The seats and markers placed as `placement` says.
    const auto slotsAt = [&](SeatState::Placement placement) {
        const bool largest = placement != SeatState::Placement::asShown;
        QList<SeatPlacement::Slot> seatSlots;
        visuals.clear();
        for (int visual = 1; visual <= 10; ++visual) {
            const int logical = _logicalAtVisual(visual);
            SeatState *seatView = _seatAt(visual);
            if (!seatView || !show)
                continue;
            placed[logical - 1] = true;
            visuals.append(visual);
            seatView->setLayoutScale(1.0);
            seatView->setPlacement(placement);
            const RowCell c = kRowSeats[visual - 1];
            QRect r = QRectF(at(c.x, c.y), QSizeF(kSeatW * sx, kSeatH * sy)).toRect();
            r = _withSeatVerticalOffset(r, logical);
            seatView->setVisible(true);
            const RowCell k = kRowChips[visual - 1];
            DealerAndChipsState *marker = m_markerViews[logical - 1];
            // The markers, like the seats, keep their size in a box drawn smaller.
            const QSizeF m = QSizeF(largest ? DealerAndChipsState::largestSize() : marker->sizeHint());
            SeatPlacement::Slot slot;
            slot.seat = seatView;
            slot.card = SeatPlacement::cardCentredIn(seatView, r);
            slot.marker = marker;
            slot.markerBox = QRectF(at(k.x + kChipW / 2, k.y + kChipH / 2) - QPointF(m.width() / 2, m.height() / 2), m);
            slot.markerShown = QSizeF(marker->sizeHint());
            marker->setVisible(true);
            seatSlots.append(slot);
        }
        return seatSlots;
    };
    // The rows stay rows: seats that do not fit are drawn smaller, never moved to another row. They
    // stay in the band between the bars across the screen (the clock bar, the bottom bar), so that
    // where a column has no room left from top to bottom, its seats give way sideways.
    const auto roomFor = [&](const QList<QRectF> &fixed) {
        QRectF band = area;
        for (const QRectF &f : fixed) {
            if (f.width() < area.width() / 2 || !f.intersects(area))
                continue;
            if (f.center().y() < area.center().y())
                band.setTop(std::max(band.top(), f.bottom() + SeatRoom::kGap));
            else
                band.setBottom(std::min(band.bottom(), f.top() - SeatRoom::kGap));
        }
        return band.height() > 0 ? band : area;
    };
    // A column that has no room from top to bottom (a short window at a showdown, the player sitting
    // out), or none for the markers beside the seats: the columns go to the edges of the screen and
    // the top and bottom pairs between them, so that the columns need only their own three seats'
    // height.
    const auto spreadOf = [&](QList<SeatPlacement::Slot> spread, const QRectF &room) {
        for (int i = 0; i < spread.size(); ++i) {
            SeatPlacement::Slot &slot = spread[i];
            const double w = SeatPlacement::leastCardSize(slot.seat).width();
            double centre = slot.card.center().x();
            switch (visuals[i]) {
            case 9:
            case 8:
            case 7:
                centre = room.left() + SeatRoom::kGap + w / 2;
                break;
            case 2:
            case 3:
            case 4:
                centre = room.right() - SeatRoom::kGap - w / 2;
                break;
            case 10:
            case 6:
                centre = room.center().x() - SeatRoom::kGap / 2 - w / 2;
                break;
            default:
                centre = room.center().x() + SeatRoom::kGap / 2 + w / 2;
                break;
            }
            const double dx = centre - slot.card.center().x();
            slot.card.translate(dx, 0);
            slot.markerBox.translate(dx, 0);
        }
        return spread;
    };
    constexpr auto rows = SeatPlacement::Arrangement::rows;
    // At their largest, else in play, in their rows or spread, where either holds them.
    const QRectF roomAtLargest = roomFor(fixedAtLargest);
    using Held = std::pair<QList<SeatPlacement::Slot>, const SeatPlacement::HeldMemo *>;
    const auto held = [&](SeatState::Placement placement, SeatPlacement::HeldMemo *inRows,
                          SeatPlacement::HeldMemo *inSpread) -> std::optional<Held> {
        const QList<SeatPlacement::Slot> inRowsSlots = slotsAt(placement);
        if (SeatPlacement::holdsAtLargest(inRowsSlots, m_board, fixedAtLargest, roomAtLargest, rows, inRows))
            return Held{inRowsSlots, inRows};
        const QList<SeatPlacement::Slot> spread = spreadOf(inRowsSlots, roomAtLargest);
        if (SeatPlacement::holdsAtLargest(spread, m_board, fixedAtLargest, roomAtLargest, rows, inSpread))
            return Held{spread, inSpread};
        return std::nullopt;
    };
    std::optional<Held> heldSlots = held(SeatState::Placement::largest, &m_heldRows, &m_heldSpread);
    if (!heldSlots)
        heldSlots = held(SeatState::Placement::inPlay, &m_heldRowsInPlay, &m_heldSpreadInPlay);
    bool found = false;
    if (heldSlots) {
        found = SeatPlacement::place(heldSlots->first, m_board, fixedAtLargest, roomAtLargest, rows, nullptr,
                                     heldSlots->second);
    } else {
        // Else as they show now; the better of the rows and the spread is kept.
        const QList<SeatPlacement::Slot> seatSlots = slotsAt(SeatState::Placement::asShown);
        const QRectF room = roomFor(fixedNow);
        bool beside = true;
        found = SeatPlacement::place(seatSlots, m_board, fixedNow, room, rows, &beside);
        if (!found || !beside) {
            bool spreadBeside = true;
            const bool spreadFound =
                SeatPlacement::place(spreadOf(seatSlots, room), m_board, fixedNow, room, rows, &spreadBeside);
            if (spreadFound && (!found || spreadBeside))
                found = true;
            else
                SeatPlacement::place(seatSlots, m_board, fixedNow, room, rows);
        }
    }
    for (int i = 0; i < 10; ++i) {
        if (!placed[i]) {
            m_seatViews[i]->hide();
            m_markerViews[i]->hide();
        }
    }
    return found;
}

void ChipsTableState::layoutActionPanel(const QRect &body, bool animate)
{
    const bool up = ownSeat().myTurnActive && !m_actionBar.actionBarCollapsed;
    if (up && !m_actionPanel)
        buildActionPanel();
    // Hiding the panel takes the keyboard from it: where it was, "Your turn" gets it.
    const bool focusInPanel = m_actionPanel && m_actionPanel->isAncestorOf(QApplication::focusWidget());
    if (m_actionPanel) {
        const int w = isWide() ? std::min(WideTable::kPanelMaxWidth, body.width()) : body.width();
        // The panel comes up to the controls at the top of the screen and no further; what it
        // needs beyond that room it finds by giving way row by row, then by scrolling.
        const int room = std::max(0, body.bottom() + 1 - topControlsBottom(body) - kPanelGap);
        const int h = m_actionPanel->fitToHeight(room);
        const QRect inPlace(body.left() + (body.width() - w) / 2, body.bottom() + 1 - h, w, h);
        m_panelMotion->place(up ? inPlace : inPlace.translated(0, 280), up, animate);
        // Under the clock bar and the layers above it.
        if (up)
            m_actionPanel->stackUnder(m_clockBar);
    }
    // "See table" in the panel's header; "Your turn" at the bottom right while it is collapsed. The
    // seats keep off its place whenever the player has a seat in the game.
    const bool yourTurn = ownSeat().myTurnActive && m_actionBar.actionBarCollapsed;
    m_yourTurn->setVisible(yourTurn);
    const QSize turnSize = m_yourTurn->sizeHint();
    const QRect turnAt(body.right() + 1 - 16 - turnSize.width(), body.bottom() + 1 - 20 - turnSize.height(),
                       turnSize.width(), turnSize.height());
    m_yourTurnReserve = iHaveASeat() && !widget().gameCode.isEmpty() ? turnAt : QRect();
    if (yourTurn) {
        m_yourTurn->setGeometry(turnAt);
        m_yourTurn->stackUnder(m_clockBar);
    }
    if (up && !m_panelUp)
        focusActionPanel();
    else if (yourTurn && !up && m_panelUp && focusInPanel)
        m_yourTurn->setFocus(Qt::OtherFocusReason);
    m_panelUp = up;
}

void ChipsTableState::focusActionPanel()
{
    // On the own turn the keyboard goes to the panel, so that a hand can be played by keys alone.
    // The panel may still be taking the turn's figures: the first button gets the focus once it
    // can be pressed.
    QPushButton *first = m_actionPanel->checkOrCallButton();
    if (first && first->isEnabled() && first->isVisibleTo(m_actionPanel)) {
        first->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The button is watched and takes the focus when it is enabled (see eventFilter).
    m_actionPanel->setFocus(Qt::OtherFocusReason);
}

namespace {

// What a widget shows, in the coordinates of `ancestor`: a label's text may end well before the
// label does (a column stretches its labels), so for a label only the part its text fills counts.
QRect shownExtent(const QWidget &w, const QWidget *ancestor)
{
    const QPoint at = w.mapTo(ancestor, QPoint(0, 0));
    QSize size = w.size();
    if (const auto *label = qobject_cast<const QLabel *>(&w))
        size = size.boundedTo(label->sizeHint());
    return QRect(at, size);
}

} // namespace

QList<QRect> ChipsTableState::clockContent() const
{
    if (QLayout *l = m_clockView->layout())
        l->activate();
    QList<QRect> out;
    for (const QWidget *child : m_clockView->findChildren<QWidget *>()) {
        // The texts and buttons the clock shows, not the boxes that hold them.
        if (!child->isVisibleTo(m_clockView) || !child->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty())
            continue;
        out.append(shownExtent(*child, m_clockView));
    }
    return out;
}

int ChipsTableState::fitClockView(const QRect &body)
{
    const ChipsTable &t = widget();
    const bool wide = isWide();
    const int w = wide ? std::min(520, body.width()) : body.width();

    // The small controls at the top right of the bar.
    int x = w - 8;
    const int y = 6;
    auto placeRight = [&](QWidget *control, bool shown) {
        control->setVisible(shown);
        if (!shown)
            return;
        const QSize s = control->sizeHint();
        x -= s.width();
        control->setGeometry(x, y + (30 - s.height()) / 2, s.width(), s.height());
        x -= 6;
    };
    placeRight(wide ? static_cast<QWidget *>(m_wideToggleCompact) : m_themeToggle, true);
    (wide ? static_cast<QWidget *>(m_themeToggle) : m_wideToggleCompact)->hide();
    placeRight(m_mute, true);
    placeRight(m_moveUp, panelLayout().tableVisible && panelLayout().clockBarExpanded);

    // Where those controls, or the game-code badge at the bottom right, would cover the clock's
    // rows (a narrow window), the rows make room for them.
    const QRect controlsRow(x, y, w - 8 - x, 30);
    const bool badge = !t.gameCode.isEmpty();
    if (badge)
        m_badge->setGameCode(t.gameCode);
    const QSize badgeSize = m_badge->sizeHint();
    // The clock as it is laid out now. Its insets only move its rows up or down, so where the
    // rows would lie with other insets follows from where they lie now.
    const int topNow = m_clockView->topInset();
    const int bottomNow = m_clockView->bottomInset();
    const int rowsHeight = m_clockView->sizeHint().height() - topNow - bottomNow;
    auto heightWith = [&](int top, int bottom) { return std::max(rowsHeight + top + bottom, 64); };
    m_clockView->setGeometry(0, 0, w, heightWith(topNow, bottomNow));
    const QList<QRect> rows = clockContent();
    auto meets = [&](const QRect &area, int top) {
        return std::any_of(rows.begin(), rows.end(),
                           [&](const QRect &r) { return r.translated(0, top - topNow).intersects(area); });
    };
    const int top = meets(controlsRow, 0) ? controlsRow.bottom() + 1 : 0;
    int h = heightWith(top, 0);
    const auto badgeAt = [&] {
        return QRect(w - 8 - badgeSize.width(), h - 8 - badgeSize.height(), badgeSize.width(), badgeSize.height());
    };
    const int bottom = badge && meets(badgeAt(), top) ? badgeSize.height() : 0;
    h = heightWith(top, bottom);
    if (top != topNow || bottom != bottomNow) {
        m_clockView->setInsets(top, bottom);
        m_clockView->setGeometry(0, 0, w, h);
    }
    m_badge->setVisible(badge);
    if (badge)
        m_badge->setGeometry(badgeAt());
    return h;
}

void ChipsTableState::layoutClockBar(const QRect &body, bool animate)
{
    const ChipsTable &t = widget();
    const bool present = !t.publicMode && panelLayout().tableVisible;
    const int w = m_clockView->width();
    const int h = m_clockView->height();
    const QRect atTop(body.left() + (body.width() - w) / 2, body.top(), w, h);
    const bool down = present && panelLayout().clockBarExpanded;
    const QRect target = down ? atTop : atTop.translated(0, -std::max(190, h + 8));
    m_clockMotion->place(target, down, animate && !panelLayout().clockBarInstant);

    // "Show stopwatch" while the bar is up.
    const bool showButton = present && !panelLayout().clockBarExpanded;
    m_showStopwatch->setVisible(showButton);
    if (showButton)
        m_showStopwatch->setGeometry(body.right() + 1 - 12 - 36, body.top() + 8, 36, 36);
    // A public table's own top controls.
    m_publicTopHost->setVisible(t.publicMode);
    if (t.publicMode)
        m_publicTopHost->setGeometry(body.left(), body.top(), body.width(), 64);
}

void ChipsTableState::handOverSitOutFocus(QWidget *focused)
{
    // The sit-out control and the banner's "Rejoin" stand for each other: where the one that had
    // the focus went away for the other, the other takes it.
    if (!focused || focused->isVisible())
        return;
    QWidget *rowControl = m_publicView ? static_cast<QWidget *>(m_publicView->sitOutControl())
                                       : static_cast<QWidget *>(m_sitOutBar->pill());
    QWidget *bannerRejoin = m_sitOutBar->bannerRejoin();
    QWidget *to = focused == rowControl ? bannerRejoin : (focused == bannerRejoin ? rowControl : nullptr);
    if (to && to->isVisible() && to->isEnabled())
        to->setFocus(Qt::OtherFocusReason);
}

void ChipsTableState::layoutBottomBar(const QRect &body, bool animate, bool bannerInline)
{
    const ChipsTable &t = widget();
    const bool inGame = !t.gameCode.isEmpty();
    SitOutBar::Look look;
    look.pillShown = inGame && !t.publicMode;
    look.sittingOut = ownSeat().sittingOut;
    look.bannerShown = ownSeat().sittingOut && iHaveASeat() && inGame;
    look.wide = isWide();
    m_sitOutBar->setLook(look);
    const QStringList cards = gameAction().holeCards;
    const bool holeCards = t.withCards && !cards.isEmpty();
    m_holeCards->setVisible(holeCards);
    if (holeCards)
        m_holeCards->setCards(cards, HoleCardsVisibility::holeCardsHidden().value(), t.publicMode,
                              TableThemes::isClassic(m_tableThemeMode));
    m_publicBottomHost->setVisible(
        t.publicMode && !m_publicBottomHost->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty());
    const bool hasContent = look.pillShown || look.bannerShown || holeCards
                            || (m_menuButton && m_menuButton->isVisibleTo(m_sitOutBar))
                            || m_publicBottomHost->isVisibleTo(m_sitOutBar);
    const bool present = !ownSeat().myTurnActive || ownSeat().sittingOut;
    const bool shown = present && panelLayout().createPanelClosed && inGame && hasContent;
    const int w = body.width() - 24;
    if (QLayout *l = m_publicBottomHost->layout())
        l->activate();
    // Where the row cannot hold all of its controls at their size, the hole cards take a row of
    // their own above it.
    int rowWidth = 0;
    for (QWidget *control :
         std::initializer_list<QWidget *>{m_sitOutBar->pill(), m_publicBottomHost, m_holeCards, m_menuButton.data()})
        if (control && control->isVisibleTo(m_sitOutBar))
            rowWidth += control->sizeHint().width() + 6;
    if (!m_sitOutBar->isOnOwnRow(m_holeCards))
        m_sitOutBar->setOnOwnRow(m_holeCards, holeCards && rowWidth > w);
    else if (!holeCards || rowWidth <= w)
        m_sitOutBar->setOnOwnRow(m_holeCards, false);
    // The bar at its tallest in this game, whatever it shows now: every control of its row, the
    // hole cards on a row of their own where the row cannot hold them all, and the banner wherever
    // the player has a seat. The seats keep off that room, so that they keep their places as the
    // banner, the hole cards and "Menu" come and go.
    const bool seated = iHaveASeat() && inGame;
    int rowAll = 0;
    int rowHeight = 0;
    for (QWidget *control : std::initializer_list<QWidget *>{
             look.pillShown ? m_sitOutBar->pill() : nullptr,
             m_publicBottomHost->isVisibleTo(m_sitOutBar) ? m_publicBottomHost : nullptr, m_menuButton.data()}) {
        if (!control || control->parentWidget() != m_sitOutBar)
            continue;
        rowAll += widestInRow(control) + 6;
        rowHeight = std::max(rowHeight, tallestInRow(control));
    }
    const bool cardsMayShow = seated && t.withCards;
    if (cardsMayShow)
        rowAll += m_holeCards->sizeHint().width() + 6;
    const bool cardsOwnRow = cardsMayShow && rowAll > w;
    if (cardsMayShow && !cardsOwnRow)
        rowHeight = std::max(rowHeight, m_holeCards->sizeHint().height());
    const int ownRowHeight = cardsOwnRow ? m_holeCards->sizeHint().height() + 8 : 0;
    // The banner joins the row only when asked and when the row holds it beside the rest: on one
    // line, else as narrow as the room left, where its text takes no more than one line more.
    const int bannerLine = std::min(m_sitOutBar->bannerWidthHint(look.wide), 420);
    // Wide, the banner carries the "Rejoin" and the row's sit-out control gives way to it.
    int givesWay = 0;
    if (look.wide && m_publicView && m_publicView->sitOutControl())
        givesWay = m_publicView->sitOutControl()->sizeHint().width();
    else if (look.wide && look.pillShown)
        givesWay = m_sitOutBar->pill()->sizeHint().width() + 6;
    const int bannerWidth = std::min(bannerLine, w - (rowAll - givesWay) - 6);
    const bool bannerFits = bannerWidth >= bannerLine
                            || (bannerWidth > 0
                                && m_sitOutBar->bannerTextHeightForWidth(bannerWidth, look.wide)
                                       <= m_sitOutBar->bannerTextHeightForWidth(bannerLine, look.wide)
                                              + m_sitOutBar->bannerText()->fontMetrics().lineSpacing());
    const bool inRow = bannerInline && seated && rowAll <= w && bannerFits;
    m_sitOutBar->setBannerInline(inRow, bannerWidth);
    int bannerHeight = 0;
    if (seated) {
        const int across = inRow ? bannerWidth : (look.wide ? std::min(w, 420) : w);
        const int high = m_sitOutBar->bannerHeightForWidth(across, look.wide);
        bannerHeight = inRow ? std::max(0, high - rowHeight) : high + 8;
    }
    const int tallest = rowHeight + ownRowHeight + bannerHeight;
    const bool mayShow = inGame && panelLayout().createPanelClosed && (look.pillShown || seated || rowAll > 0);
    // The banner's text wraps: the bar is as high as it needs at its width, measured afresh (the
    // banner and the controls may have come, gone or changed while the bar was away, and a hidden
    // bar's rows keep the sizes they last measured).
    for (QLayout *inner : m_sitOutBar->findChildren<QLayout *>())
        inner->invalidate();
    QLayout *barLayout = m_sitOutBar->layout();
    const int h = barLayout && barLayout->hasHeightForWidth() ? barLayout->totalHeightForWidth(w)
                                                              : m_sitOutBar->sizeHint().height();
    const QRect inPlace(body.left() + 12, body.bottom() + 1 - 12 - h, w, h);
    m_bottomMotion->place(shown ? inPlace : inPlace.translated(0, 90 + h), shown, animate);
    const int reserved = std::max(tallest, h);
    m_bottomReserve = mayShow ? QRect(body.left() + 12, body.bottom() + 1 - 12 - reserved, w, reserved) : QRect();
}

void ChipsTableState::syncControls()
{
    m_mute->setMuted(soundState().soundsMuted);
    m_mute->setResponsiveAccent(m_tableThemeMode == TableThemeMode::responsive);
    m_themeToggle->setMode(m_tableThemeMode);
    m_wideToggleCompact->setTheme(m_wideTableTheme);
    m_moveUp->setAccent(m_tableThemeMode == TableThemeMode::responsive ? QColor(0x8F, 0xD3, 0xFF)
                                                                       : QColor(0xA8, 0xD5, 0xA2));
    if (m_board)
        m_board->setPot(widget().potInt > 0 ? std::optional<qint64>(widget().potInt) : std::nullopt);
    if (m_wideBoard)
        m_wideBoard->setPot(widget().potInt > 0 ? std::optional<qint64>(widget().potInt) : std::nullopt);
}

SeatState *ChipsTableState::seatWidget(int seatNr) const
{
    return seatNr >= 1 && seatNr <= 10 ? m_seatViews[seatNr - 1] : nullptr;
}

DealerAndChipsState *ChipsTableState::markerWidget(int seatNr) const
{
    return seatNr >= 1 && seatNr <= 10 ? m_markerViews[seatNr - 1] : nullptr;
}

// ---- events ----

void ChipsTableState::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_resizing = true;
    layoutLayers();
    m_resizing = false;
}

void ChipsTableState::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    layoutLayers();
}

void ChipsTableState::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
}

bool ChipsTableState::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && m_actionPanel && watched == m_actionPanel->checkOrCallButton()) {
        QPushButton *button = m_actionPanel->checkOrCallButton();
        if (m_panelUp && button->isEnabled() && focusWidget() == m_actionPanel)
            button->setFocus(Qt::OtherFocusReason);
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
        QPointer<ChipsTableState> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self && !self->m_disposed)
                    self->layoutLayers();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the background ----

void ChipsTableState::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect body = bodyRect();
    const ChipsTable &t = widget();
    const bool wide = isWide();
    if (!wide) {
        p.fillRect(rect(), backgroundColour(m_tableThemeMode));
    } else if (body != rect()) {
        // The wide picture covers the whole body: the colour is only needed around it.
        for (const QRect &strip : QRegion(rect()).subtracted(body))
            p.fillRect(strip, backgroundColour(m_tableThemeMode));
    }
    if (wide) {
        // Stretched over the whole section, scaled once per size and laid on the theme's colour
        // there: an opaque picture is a plain copy on every repaint, with no blending. The home
        // table's picture was scaled to this size ahead, on a worker, while the screen was built.
        // After a resize the copy at hand is stretched until the new size's copy comes.
        static qint64 cachedPicture = 0;
        static QRgb cachedColour = 0;
        static QPixmap cached;
        const QString path = TableThemes::widePicture(panelLayout().tableVisible, m_wideTableTheme);
        const QSize device = body.size() * devicePixelRatioF();
        const QImage picture = backgroundPictures().at(
            path, device, [&] { return LobbyImages::scaledTo(path, device); }, LobbyImages::scalingOf(path));
        if (picture.isNull()) {
            if (body == rect())
                p.fillRect(rect(), backgroundColour(m_tableThemeMode));
            return;
        }
        const QRgb colour = backgroundColour(m_tableThemeMode).rgba();
        if (cachedPicture != picture.cacheKey() || cachedColour != colour) {
            if (picture.hasAlphaChannel()) {
                QImage opaque(picture.size(), QImage::Format_RGB32);
                opaque.fill(colour);
                QPainter(&opaque).drawImage(QPoint(), picture);
                cached = QPixmap::fromImage(std::move(opaque));
            } else {
                cached = QPixmap::fromImage(picture);
            }
            cached.setDevicePixelRatio(devicePixelRatioF());
            cachedPicture = picture.cacheKey();
            cachedColour = colour;
        }
        if (picture.size() == device)
            p.drawPixmap(body.topLeft(), cached);
        else
            p.drawPixmap(body, cached);
        return;
    }
    const bool botDuelShown = _isBotHeadsUp() && panelLayout().tableVisible;
    QString path;
    bool cover = false;
    if (TableThemes::isModern(m_tableThemeMode) && !botDuelShown) {
        path = panelLayout().tableVisible ? _tableAssetPath(width()) : TableThemes::lobbyMobilePicture();
        cover = true;
    } else if (panelLayout().tableVisible && !t.publicMode) {
        path = _tableAssetPath(width());
    }
    if (path.isEmpty() || tablePicture(path).isNull())
        return;
    const QImage picture = tablePicture(path);
    if (cover) {
        drawCovering(p, QRectF(body), path, picture);
        return;
    }
    // The classic private table: the picture contained behind the rows, on the screen's colour.
    drawCovering(p, classicPictureRect(), path, picture);
}

ResizedPictures &ChipsTableState::backgroundPictures()
{
    if (!m_backgroundPictures) {
        m_backgroundPictures = new ResizedPictures(this);
        QObject::connect(m_backgroundPictures, &ResizedPictures::arrived, this, [this] {
            update();
            // The panel's backdrop shows the picture beneath it.
            if (m_panelUp && m_actionPanel)
                m_actionPanel->backdropChanged();
        });
    }
    return *m_backgroundPictures;
}

void ChipsTableState::drawCovering(QPainter &painter, const QRectF &target, const QString &path, const QImage &whole)
{
    const QRectF placed = LobbyImages::coverRect(target, QSizeF(whole.size()));
    if (placed.isEmpty())
        return;
    const double scale = devicePixelRatioF();
    const QSize pixels(std::max(1, int(std::ceil(placed.width() * scale))),
                       std::max(1, int(std::ceil(placed.height() * scale))));
    const QImage copy = backgroundPictures().at(
        path, pixels, [&] { return LobbyImages::keptScaled(whole, pixels, scale); }, LobbyImages::scalingOf(path));
    if (copy.isNull())
        return;
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    if (copy.size() == pixels)
        painter.drawImage(QRectF(placed.topLeft(), QSizeF(pixels) / scale), copy);
    else
        painter.drawImage(placed, copy);
    painter.restore();
}

QRectF ChipsTableState::classicPictureRect() const
{
    if (isWide() || widget().publicMode || !panelLayout().tableVisible || !TableThemes::isClassic(m_tableThemeMode))
        return QRectF();
    const QImage picture = tablePicture(_tableAssetPath(width()));
    if (picture.isNull())
        return QRectF();
    const QRectF box = privateRowsBox(bodyRect());
    const QSizeF fitted = QSizeF(picture.size()).scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}
