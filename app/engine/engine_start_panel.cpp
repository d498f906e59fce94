// The start panel and the menu card over the table: closing them (at once, or with the panel's
// slide, after which the table shows), bringing the start panel back, and the table's part of the
// start panel's replies (the unknown game code, the rebuy prompt's "Yes").

#include "engine/chips_table_state_backend.h"
#include "platform/clock.h"

void ChipsTableStateBackend::closeCreateGame()
{
    _closePanels(false);
}

void ChipsTableStateBackend::closeCreateGameWithSlide()
{
    _closePanels(true);
}

void ChipsTableStateBackend::_closePanels(bool slide)
{
    unfocus();
    const int generation = ++panelGeneration;
    setState([&] {
        panelSliding = slide;
        createPanelClosed = true;
        menuCardOpen = false;
    });
    if (!slide)
        return;
    // Every later transition of the panels makes this step stale.
    clock().singleShot(kPanelSlideMs, lifetime(), [this, generation] {
        if (!isMounted() || panelGeneration != generation)
            return;
        setState([this] { panelSliding = false; });
        const ChipsTable &t = widget();
        if (!t.gameCode.isEmpty()) {
            setState([this] {
                tableVisible = true;
                clockBarInstant = true;
                clockBarExpanded = true;
            });
            addPostFrameCallback([this, generation] {
                if (isMounted() && panelGeneration == generation)
                    setState([this] { clockBarInstant = false; });
            });
        } else if (!t.publicMode) {
            _reopenCreateGamePanel();
        }
    });
}

void ChipsTableStateBackend::_reopenCreateGamePanel()
{
    const int generation = ++panelGeneration;
    setState([this] {
        createPanelClosed = false;
        panelSliding = false;
        myTurnActive = false;
        createPanelShown = false;
    });
    clock().singleShot(kStartPanelDelayMs, lifetime(), [this, generation] {
        if (isMounted() && panelGeneration == generation)
            setState([this] { createPanelShown = true; });
    });
}

void ChipsTableStateBackend::gameCodeNotFound()
{
    dialogs().showGameCodeNotFound();
}

void ChipsTableStateBackend::openRebuySettings(int seatNr)
{
    // Public chips come from the wallet, not from a rebuy entered here.
    if (widget().publicMode)
        return;
    const int target = (seatNr >= 1 && seatNr <= 10) ? seatNr : widget().seatNr;
    Seats *busted = seat(target);
    SeatPort *view = seatView(target);
    if (!busted || !busted->occupied || !view) {
        notices().showSnackBar(2, QStringLiteral("Please take a seat first."));
        return;
    }
    // The player-settings page records the rebuy and sends it; nothing waits for it here.
    view->navigateAndDisplaySelection();
}
