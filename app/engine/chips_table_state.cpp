#include "engine/chips_table_state.h"

#include "engine/action_sound_player.h"
#include "engine/public_table_view.h"
#include "engine/table_screen_dialogs.h"
#include "engine/table_screen_pages.h"
#include "management/stopwatch_state.h"
#include "table/board_view.h"
#include "table/dealer_and_chips_state.h"
#include "table/panel/action_panel.h"
#include "table/seat_state.h"
#include "table/sit_out_bar.h"
#include "ui/clock_overlay_dialog.h"
#include "ui/globals.h"

#include <QAccessible>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadialGradient>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// Top notices over the table screen.
class ScreenNotices final : public EngineNotices
{
public:
    void setScreen(QWidget *screen) { m_screen = screen; }
    void showSnackBar(int seconds, const QString &text) override { Globals::showSnackBarFun(m_screen, seconds, text); }

private:
    QPointer<QWidget> m_screen;
};

// Where each seat and its chip slot sit in the private ten-seat arrangement: clockwise from the top
// right, seats on the outer columns, chip slots on the inner ones.
struct Cell
{
    int row;
    int column;
};
constexpr Cell kSeatCells[10] = {{0, 3}, {2, 3}, {3, 3}, {4, 3}, {6, 3}, {6, 0}, {4, 0}, {3, 0}, {2, 0}, {0, 0}};
constexpr Cell kChipCells[10] = {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {5, 1}, {4, 1}, {3, 1}, {2, 1}, {1, 1}};

} // namespace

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
    // The engine's start comes first, then the screen's own.
    initState();
    buildTable();
    _buildMenuLayers();
    initActionSounds();
    // A public table tells friends where the player sits while it is open.
    if (widget().publicMode)
        startPublicPresenceHeartbeat();
}

ChipsTableState::~ChipsTableState()
{
    dispose();
}

void ChipsTableState::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    disposeActionSounds();
    disposeEliminationTimer();
    if (widget().publicMode) {
        // The presence goes, and the table's chips go back to the account unless that happened.
        disposePublicSeatChoiceTimer();
        if (!cashedOut)
            cashOutIfPublic();
    }
    // The views go before the engine's models they show.
    delete m_actionPanel;
    m_actionPanel = nullptr;
    delete m_sitOutBar;
    m_sitOutBar = nullptr;
    delete m_clockView;
    m_clockView = nullptr;
    delete m_board;
    m_board = nullptr;
    for (auto &view : m_seatViews) {
        delete view;
        view = nullptr;
    }
    for (auto &view : m_markerViews) {
        delete view;
        view = nullptr;
    }
}

void ChipsTableState::buildTable()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(6);

    // The game clock, above the table once a game is on; it follows the clock the engine holds.
    m_clockView = new StopwatchState(&currentClock(), this);
    m_clockView->setVisible(false);
    column->addWidget(m_clockView, 0, Qt::AlignHCenter);
    QObject::connect(&notifier(), &ChangeNotifier::changed, m_clockView,
                     [this] { m_clockView->setClock(notifier().value()); });

    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    if (widget().publicMode) {
        // A public table draws its seats on its own canvas (below); the grid only holds them until then.
        column->setContentsMargins(0, 0, 0, 8);
    } else {
        column->addLayout(grid, 1);
    }
    for (int i = 0; i < 10; ++i) {
        auto *seatView = new SeatState(*seat(i + 1), this);
        m_seatViews[i] = seatView;
        grid->addWidget(seatView, kSeatCells[i].row, kSeatCells[i].column, Qt::AlignCenter);
        auto *marker = new DealerAndChipsState(dealerAndChipsModel(i), this);
        m_markerViews[i] = marker;
        grid->addWidget(marker, kChipCells[i].row, kChipCells[i].column, Qt::AlignCenter);
    }
    m_potLabel = new QLabel(this);
    m_potLabel->setAlignment(Qt::AlignCenter);
    m_potLabel->setTextFormat(Qt::PlainText);
    m_potLabel->setStyleSheet(QStringLiteral("color: #F4E9C9; font-weight: 600; font-size: 15px;"));
    grid->addWidget(m_potLabel, 0, 1, 1, 2);
    m_board = new BoardView(flop, turn, river, this);
    grid->addWidget(m_board, 2, 1, 3, 2, Qt::AlignCenter);
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);

    if (widget().publicMode) {
        m_publicView = new PublicTableView(*this);
        // The canvas fills the screen under the top and bottom controls.
        column->insertWidget(0, m_publicView->topControls());
        column->addStretch(1);
        m_potLabel->setParent(m_publicView->canvas());
        m_potLabel->hide();
        delete grid;
    }

    // The bottom bar: sitting out and rejoining.
    m_sitOutBar = new SitOutBar(this);
    column->addWidget(m_sitOutBar);
    QObject::connect(m_sitOutBar, &SitOutBar::sitOutTapped, this, [this] { _handleSitOutTap(); });
    QObject::connect(m_sitOutBar, &SitOutBar::rejoinTapped, this, [this] { rejoinFromBanner(); });
    if (m_publicView)
        column->addWidget(m_publicView->bottomControls());

    // The action panel rides over the table while it is the player's turn.
    ActionPanelServices services;
    services.sendData = [this](const QString &frame) { return link().sendData(frame); };
    services.isConnected = [this] { return link().isConnected(); };
    m_actionPanel = new ActionPanel(gameAction(), services, clock(), this);
    m_actionPanel->setVisible(false);
    // An action that was lost with the link can be made again once the link is back, while the turn
    // is still open.
    QObject::connect(&link(), &GameLink::connectionStateChanged, m_actionPanel, [this](bool up) {
        if (up && myTurnActive && m_actionPanel)
            m_actionPanel->controls().linkRestored();
    });

    updatePotLabel();
    syncOverlays();
}

void ChipsTableState::syncOverlays()
{
    if (!m_clockView)
        return;
    // A public table has no game clock of its own.
    const bool clockShown = tableVisible && clockBarExpanded && !widget().publicMode;
    if (m_clockView->isVisibleTo(this) != clockShown)
        m_clockView->setVisible(clockShown);

    const bool panelShown = myTurnActive && !sittingOut;
    if (panelShown != m_panelShownForTurn) {
        m_panelShownForTurn = panelShown;
        m_actionPanel->setVisible(panelShown);
        if (panelShown) {
            placeActionPanel();
            m_actionPanel->raise();
            // On the own turn the keyboard goes to the panel, so a hand can be played by keys alone.
            if (QPushButton *first = m_actionPanel->checkOrCallButton(); first && first->isEnabled())
                first->setFocus(Qt::OtherFocusReason);
            else
                m_actionPanel->setFocus(Qt::OtherFocusReason);
        }
    }
    if (m_board)
        m_board->setPot(widget().potInt > 0 ? std::optional<qint64>(widget().potInt) : std::nullopt);
    syncSitOutBar();
}

void ChipsTableState::syncSitOutBar()
{
    if (!m_sitOutBar)
        return;
    const ChipsTable &t = widget();
    const bool inGame = !t.gameCode.isEmpty();
    // The bar gives way to the action panel on the own turn, unless the player sits out.
    const bool barShown = inGame && (!myTurnActive || sittingOut);
    SitOutBar::Look look;
    look.pillShown = inGame && !t.publicMode;
    look.sittingOut = sittingOut;
    look.bannerShown = sittingOut && iHaveASeat() && inGame;
    look.wide = width() >= 850;
    m_sitOutBar->setLook(look);
    m_sitOutBar->setVisible(barShown && (look.pillShown || look.bannerShown));
}

void ChipsTableState::_handleSitOutTap()
{
    const ChipsTable &t = widget();
    const bool seated = iHaveASeat();
    if (sittingOut) {
        setState([this] { sittingOut = false; });
        if (!t.publicMode || seated)
            sitout(false);
        else
            rejoinToServer();
        return;
    }
    if (seated) {
        setState([this] { sittingOut = true; });
        sitout(true);
    } else if (t.publicMode) {
        rejoinToServer();
    } else {
        notices().showSnackBar(3, QStringLiteral("Please take a seat first."));
    }
}

void ChipsTableState::rejoinFromBanner()
{
    if (!sittingOut)
        return;
    setState([this] { sittingOut = false; });
    sitout(false);
}

void ChipsTableState::placeActionPanel()
{
    if (!m_actionPanel)
        return;
    const int w = std::min(400, std::max(0, width() - 32));
    const int h = std::min(m_actionPanel->sizeHint().height(), std::max(0, height() - 32));
    m_actionPanel->setGeometry((width() - w) / 2, height() - h - 16, w, h);
}

void ChipsTableState::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeActionPanel();
    syncSitOutBar();
    placeMenuLayers();
}

void ChipsTableState::updatePotLabel()
{
    if (!m_potLabel)
        return;
    const QString text = QStringLiteral("Pot %1").arg(widget().potInt);
    if (m_potLabel->text() != text) {
        m_potLabel->setText(text);
        m_potLabel->setAccessibleName(text);
    }
}

SeatState *ChipsTableState::seatWidget(int seatNr) const
{
    return seatNr >= 1 && seatNr <= 10 ? m_seatViews[seatNr - 1] : nullptr;
}

DealerAndChipsState *ChipsTableState::markerWidget(int seatNr) const
{
    return seatNr >= 1 && seatNr <= 10 ? m_markerViews[seatNr - 1] : nullptr;
}

void ChipsTableState::setState(const std::function<void()> &change)
{
    if (change)
        change();
    if (m_disposed)
        return;
    ++m_redraws;
    updatePotLabel();
    syncOverlays();
    _buildMenuLayers();
    update();
    emit stateChanged();
}

void ChipsTableState::addPostFrameCallback(std::function<void()> step)
{
    QPointer<ChipsTableState> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, step = std::move(step)] {
            if (self && step)
                step();
        },
        Qt::QueuedConnection);
}

void ChipsTableState::unfocus()
{
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
}

void ChipsTableState::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0x10, 0x17, 0x1B));
    const QRectF felt = QRectF(rect()).adjusted(width() * 0.18, height() * 0.06, -width() * 0.18, -height() * 0.06);
    QRadialGradient g(felt.center(), std::max(felt.width(), felt.height()) * 0.6);
    g.setColorAt(0.0, QColor(0x1F, 0x6B, 0x4A));
    g.setColorAt(1.0, QColor(0x0E, 0x3B, 0x2A));
    p.setPen(QPen(QColor(0x5A, 0x3A, 0x22), 10));
    p.setBrush(g);
    const double r = std::min(felt.width(), felt.height()) / 2;
    p.drawRoundedRect(felt, r, r);
}
