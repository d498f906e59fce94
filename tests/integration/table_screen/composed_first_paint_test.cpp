// A new table screen draws its first frame without making what that frame does not show: the action
// panel is made when it is first needed, and then shows the table as one made at the start would.

#include "contract/create_game.h"
#include "engine/chips_table_state.h"
#include "platform/clock.h"
#include "platform_doubles.h"
#include "startup/table_screen_builder.h"
#include "startup/web_socket_manager.h"
#include "table/game_action.h"
#include "table/panel/action_panel.h"
#include <gtest/gtest.h>

#include <QImage>

#include <memory>

namespace {

// A private table in a game as the composition root builds it: seven players, the own hole cards,
// the flop on the board, another player to act. With `panelFirst` the action panel is made before
// the cards come.
struct TableInHand
{
    // A link that is never opened.
    WebSocketManager link{QUrl(QStringLiteral("wss://127.0.0.1:9/ws"))};
    TestDoubles::MemoryStore store;
    std::unique_ptr<ChipsTableState> screen;

    explicit TableInHand(bool panelFirst)
    {
        TableScreenPorts ports;
        ports.link = &link;
        ports.store = &store;
        ports.clock = &Clock::instance();
        ports.debugLog = [](const QString &) {};
        auto table = ChipsTable::homeTable();
        table->gameCode = QStringLiteral("PAINT1");
        table->playerName = QStringLiteral("Ava");
        table->seatNr = 1;
        table->potInt = 140;
        screen.reset(buildTableScreen(std::move(table), std::move(ports)));
        if (panelFirst)
            screen->actionPanel();
        const char *names[] = {"Ava", "Bo", "Cyd", "Dee", "Eli", "Fay", "Gus"};
        for (int n = 1; n <= 7; ++n) {
            Seats &s = *screen->seat(n);
            s.occupied = true;
            s.playerName = QString::fromLatin1(names[n - 1]);
            s.isMine = n == 1;
            s.buyInChips = 300 + 40 * n;
            s.notifyChanged();
        }
        screen->setHoldsSeat(true);
        screen->gameAction().holeCards = {QStringLiteral("Ah"), QStringLiteral("Kh")};
        Incoming::BoardCards flop;
        flop.flop = {QStringLiteral("Kd"), QStringLiteral("7h"), QStringLiteral("2c")};
        flop.street = QStringLiteral("flop");
        screen->cg()->updateBoardCards(flop);
        screen->resize(1920, 1080);
        screen->show();
        QCoreApplication::sendPostedEvents();
    }

    bool panelMade() const { return screen->findChild<ActionPanel *>() != nullptr; }
};

TEST(ComposedFirstPaintTest, TheFirstFrameLeavesTheActionPanelUnmadeUntilItIsNeeded)
{
    // The panel as one made at the start shows it (one screen at a time, as in the program).
    QImage madeFirst;
    {
        TableInHand early(true);
        ActionPanel *first = early.screen->actionPanel();
        ASSERT_NE(first, nullptr);
        first->resize(400, 420);
        madeFirst = first->grab().toImage();
    }
    ASSERT_FALSE(madeFirst.isNull());

    TableInHand late(false);
    late.screen->grab();
    EXPECT_FALSE(late.panelMade());
    // Made when asked for, it shows the board dealt before it, as one made at the start does.
    ActionPanel *made = late.screen->actionPanel();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->state().flopCards, QStringList({QStringLiteral("Kd"), QStringLiteral("7h"), QStringLiteral("2c")}));
    made->resize(400, 420);
    EXPECT_EQ(made->grab().toImage(), madeFirst);
}

} // namespace
