// The hand's flow: what it is handed and what it keeps (see HandFlow).

#include "engine/hand_flow.h"

#include "engine/table_roles.h"
#include "platform/clock.h"

HandFlow::HandFlow(HandModels &models, HandOutlet &outlet, TableRedraw &redraw, TableChipCheck &chipCheck,
                   TableStandings &standings)
    : m_models(models)
    , m_outlet(outlet)
    , m_redraw(redraw)
    , m_chipCheck(chipCheck)
    , m_standings(standings)
{
    // The board's views are made with the table screen, from these models and keys.
    ensureBoardModels();
}

HandFlow::~HandFlow() = default;
