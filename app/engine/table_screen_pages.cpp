#include "engine/table_screen_pages.h"

#include "management/configure_game_state.h"

QCoro::Task<std::optional<ResultData>> TableScreenPages::openGameSettings(GameSettingsRequest request)
{
    // Nothing of this object is touched after the page closes: the screen may be gone by then.
    QWidget *screen = m_screen;
    if (!screen)
        co_return std::nullopt;
    co_return co_await openConfigureGame(screen, std::move(request));
}
