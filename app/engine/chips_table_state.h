#pragma once

#include "engine/chips_table_state_backend.h"
#include "management/home_appbar.h"
#include "management/navigation_drawer_widget.h"
#include "management/poker_lobby_screen.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class ActionPanel;
class PublicTableView;
class BoardView;
class DealerAndChipsState;
class QLabel;
class SeatState;
class SitOutBar;
class StopwatchState;

// The table screen's state: the widget that carries the table engine and shows the table. It
// gives the engine its four host hooks (a redraw, whether it is on screen, a step after the next
// frame, dropping the focus), shows the ten seats with their chip and dealer markers in the private
// ten-seat arrangement with the board in the middle, the game clock above the table once a game is
// on, the action panel over the table on the player's own turn and the bottom bar with the sit-out
// pill in a game; it plays the action sounds
// through Qt Multimedia. Everything it shows acts through the engine and the engine's link.
class ChipsTableState : public QWidget, public ChipsTableStateBackend
{
    Q_OBJECT
public:
    // Ports left empty take the application's defaults; notices show as top notices over this
    // screen and the action sounds play through Qt Multimedia.
    explicit ChipsTableState(std::unique_ptr<ChipsTable> table, EnginePorts ports = {}, QWidget *parent = nullptr);
    ~ChipsTableState() override;

    // Engine host hooks.
    void setState(const std::function<void()> &change) override;
    bool isMounted() const override { return !m_disposed; }
    void addPostFrameCallback(std::function<void()> step) override;
    void unfocus() override;

    SeatState *seatWidget(int seatNr) const;
    DealerAndChipsState *markerWidget(int seatNr) const;
    BoardView *boardView() const { return m_board; }
    StopwatchState *clockView() const { return m_clockView; }
    ActionPanel *actionPanel() const { return m_actionPanel; }
    SitOutBar *sitOutBar() const { return m_sitOutBar; }
    // The public table's canvas and controls (public tables only, else null).
    PublicTableView *publicView() const { return m_publicView; }

    // The sit-out pill: sits the player out, or back in while sitting out. At a public table without
    // a seat it asks for the seat back; at a private table without a seat it says to take one first.
    void _handleSitOutTap();
    int redrawCount() const { return m_redraws; }

    // Saves the game report with the table's figures of this moment (the menus' "PDF"): the
    // standings in play first, then the eliminated players, the last eliminated first.
    QCoro::Task<> generateAndDownloadPDF();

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
    // The "Menu" button that brings the menu card up.
    QPushButton *menuButton() const { return m_menuButton; }
    // The app bar's menu button: the drawer, built with the flags of this moment.
    void openDrawer();
    // Off in tests: the menu card appears at once.
    static void setMenuAnimationsEnabled(bool enabled);

signals:
    // A state change of the engine: everything the screen shows may have changed.
    void stateChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static EnginePorts withScreenPorts(EnginePorts ports);
    void buildTable();
    void updatePotLabel();
    // Shows what the engine's state asks for: the clock bar, the action panel on the own turn.
    void syncOverlays();
    void placeActionPanel();
    void syncSitOutBar();
    // The banner's "Rejoin".
    void rejoinFromBanner();
    void dispose();
    // Puts the app bar, the drawer and the menu card on the screen as the engine's state asks.
    void _buildMenuLayers();
    void placeMenuLayers();
    // An operation for the menus that does nothing once the screen is gone.
    std::function<void()> guard(std::function<void()> op);

    std::array<SeatState *, 10> m_seatViews{};
    std::array<DealerAndChipsState *, 10> m_markerViews{};
    QLabel *m_potLabel = nullptr;
    BoardView *m_board = nullptr;
    StopwatchState *m_clockView = nullptr;
    ActionPanel *m_actionPanel = nullptr;
    SitOutBar *m_sitOutBar = nullptr;
    PublicTableView *m_publicView = nullptr;
    bool m_panelShownForTurn = false;
    bool m_disposed = false;
    int m_redraws = 0;
    QPointer<MenyAppBar> m_appBar;
    QString m_appBarLook;
    QPointer<NavigationDrawerWidget> m_drawer;
    QPointer<PokerLobbyScreen> m_menuCard;
    QString m_menuCardLook;
    QPointer<QPushButton> m_menuButton;
};
