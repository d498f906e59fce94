// Stand-ins for the public table's operations that leaving a game and the lobby reset call. At a
// private table they do nothing.

#include "engine/chips_table_state_backend.h"

QCoro::Task<bool> ChipsTableStateBackend::cashOutIfPublic()
{
    co_return false;
}

QCoro::Task<void> ChipsTableStateBackend::_syncPublicCamera(bool force)
{
    (void)force;
    co_return;
}

void ChipsTableStateBackend::_openPrivateGameHome()
{
    if (isMounted() && widget().publicMode)
        publicPlay().openPrivateHome();
}
