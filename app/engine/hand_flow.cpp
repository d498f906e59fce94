// The hand's flow: what it is handed and what it keeps (see HandFlow).

#include "engine/hand_flow.h"

#include "engine/table_roles.h"
#include "platform/clock.h"

HandFlow::HandFlow(HandModels &models, HandOutlet &outlet, TableRedraw &redraw, TableChipCheck &chipCheck,
                   TableStandings &standings, GameLink &link, EngineNotices &notices, EngineDialogs &dialogs,
                   Clock &quietClock, DebugLog log)
    : m_models(models)
    , m_outlet(outlet)
    , m_redraw(redraw)
    , m_chipCheck(chipCheck)
    , m_standings(standings)
    , m_link(link)
    , m_notices(notices)
    , m_dialogs(dialogs)
    , m_quietClock(quietClock)
    , m_log(std::move(log))
{
    // The board's views are made with the table screen, from these models and keys.
    ensureBoardModels();
}

HandFlow::~HandFlow() = default;
