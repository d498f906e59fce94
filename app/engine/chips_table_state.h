#pragma once

#include "engine/chips_table_state_backend.h"

#include <QPointer>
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
};
