// One frame from the server is one engine step: however many changes it makes, the composed table
// screen lays out its layers once and refreshes each seat view at most once, after the step.

#include "composed_table.h"
#include "engine/table_layer_motion.h"
#include "startup/table_screen_builder.h"
#include "table/seat_state.h"
#include "table/table_screen_controls.h"
#include "test_support.h"

#include <array>

using Composed::Device;
using TestingSupport::waitUntil;

namespace {

using Json = GameServerDouble::Json;

// What the screen has redrawn so far.
struct Redraws
{
    int layouts = 0;
    std::array<int, 10> seatRefreshes{};

    static Redraws of(const ChipsTableState &screen)
    {
        Redraws r;
        r.layouts = screen.layoutCount();
        for (int n = 1; n <= 10; ++n)
            r.seatRefreshes[n - 1] = screen.seatWidget(n)->refreshCount();
        return r;
    }
};

class ComposedRedrawTest : public Composed::ComposedTable
{
protected:
    // Whether the next device's screen is built to slide and fade its layers.
    bool animateScreens = false;
    void preparePorts(Device &, TableScreenPorts &ports) override { ports.animations = animateScreens; }

    static bool anyLayerMoving(const ChipsTableState &screen)
    {
        for (const LayerMotion *motion : screen.findChildren<LayerMotion *>())
            if (motion->moving())
                return true;
        return false;
    }

    // Sends the frame to every device and waits until `applied` holds on Ava's screen; returns what
    // her screen redrew meanwhile.
    Redraws step(Device &ava, const Json &frame, const std::function<bool()> &applied)
    {
        const Redraws before = Redraws::of(*ava.screen);
        server.broadcast(frame);
        EXPECT_TRUE(waitUntil(applied)) << frame.dump();
        const Redraws after = Redraws::of(*ava.screen);
        Redraws delta;
        delta.layouts = after.layouts - before.layouts;
        for (int i = 0; i < 10; ++i)
            delta.seatRefreshes[i] = after.seatRefreshes[i] - before.seatRefreshes[i];
        return delta;
    }

    static Json maps(int stack1, int stack3, int stack5, int putIn1, int putIn3, int putIn5)
    {
        return Json{{"seatStacks", {{"1", stack1}, {"3", stack3}, {"5", stack5}}},
                    {"chipsPutInBySeat", {{"1", putIn1}, {"3", putIn3}, {"5", putIn5}}}};
    }
};

TEST_F(ComposedRedrawTest, EachFrameOfAHandRedrawsTheScreenOnceAndEverySeatAtMostOnce)
{
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(seatAndStart(ava, bo));
    ChipsTableState &screen = *ava.screen;

    // A new hand: dealer 5, blinds on 1 and 3, seat 5 to act.
    Json round{{"type", "new_round"},  {"subtype", "preflop"}, {"currentDealerSeatNr", 5}, {"smallBlindSeatNr", 1},
               {"smallBlind", 10},     {"bigBlindSeatNr", 3},  {"bigBlind", 20},           {"currentTurnseatNr", 5},
               {"currentBetSize", 20}, {"potsize", 30},        {"playersTotal", 3}};
    round.update(maps(490, 480, 500, 10, 20, 0));
    const Redraws newRound = step(ava, round, [&] { return screen.seat(5)->isTurn && screen.seat(3)->isBigBlind; });
    EXPECT_EQ(newRound.layouts, 1);
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(newRound.seatRefreshes[n - 1], 1) << "seat " << n;

    // Seat 5 calls.
    Json call{{"type", "call"}, {"me", false}, {"seatNr", 5}, {"amount", 20},    {"chipStack", 480},
              {"allIn", false}, {"sb", false}, {"bb", false}, {"potsize", 50.0}, {"currentBet", 20}};
    call.update(maps(490, 480, 480, 10, 20, 20));
    const Redraws called = step(ava, call, [&] { return screen.seat(5)->action == QStringLiteral("Call 20"); });
    EXPECT_EQ(called.layouts, 1);
    for (int n = 1; n <= 10; ++n)
        EXPECT_LE(called.seatRefreshes[n - 1], 1) << "seat " << n;
    EXPECT_EQ(called.seatRefreshes[4], 1) << "the caller's seat shows its call";

    // The flop, with Ava to act: her action panel shows the board of the street, as its model says.
    Json flop{{"type", "new_round"}, {"subtype", "flop"},   {"currentDealerSeatNr", 5}, {"smallBlindSeatNr", 1},
              {"smallBlind", 10},    {"bigBlindSeatNr", 3}, {"bigBlind", 20},           {"currentTurnseatNr", 1},
              {"currentBetSize", 0}, {"potsize", 60},       {"playersTotal", 3}};
    const Redraws flopped = step(ava, flop, [&] {
        return TestDoubles::state(screen).ownSeat.myTurnActive
               && TestDoubles::handInternals(screen.handFlow()).handCards().street == "flop";
    });
    EXPECT_EQ(flopped.layouts, 1);
    const Json board{
        {"type", "board_cards"}, {"flop", {"Kd", "7h", "2c"}}, {"turn", ""}, {"river", ""}, {"street", "flop"}};
    const Redraws dealt = step(ava, board, [&] { return screen.gameAction().flopCards.size() == 3; });
    EXPECT_EQ(dealt.layouts, 1);
    EXPECT_EQ(screen.gameAction().boardStage, 3);
    EXPECT_TRUE(screen.gameAction().flopVisible);
    EXPECT_FALSE(screen.gameAction().turnVisible);
    grab(ava.screen.get(), QStringLiteral("redraw_flop_on_the_panel"));

    // Seat 1 wins the pot.
    const Json winners{{"type", "winners"},
                       {"seatChipsMap", {{"1", 540}, {"3", 480}, {"5", 480}}},
                       {"winnersNoSplitPot", {1}},
                       {"MapWinnersSeatNrs", Json::object()},
                       {"winningsBySeat", {{"1", 50}}},
                       {"potSize", 50},
                       {"amount", 50},
                       {"splitPot", false}};
    const Redraws won = step(ava, winners, [&] { return screen.seat(1)->buyInChips == 540.0; });
    EXPECT_EQ(won.layouts, 1);
    for (int n = 1; n <= 10; ++n)
        EXPECT_LE(won.seatRefreshes[n - 1], 1) << "seat " << n;
    EXPECT_EQ(won.seatRefreshes[0], 1) << "the winner's seat shows the win";
}

// Whether the layers slide is the composition root's choice, whatever clock the screen runs on:
// both screens here run on the test's manual clock.
TEST_F(ComposedRedrawTest, TheCompositionRootChoosesWhetherTheLayersSlide)
{
    animateScreens = true;
    Device &ava = join(QStringLiteral("Ava"));
    animateScreens = false;
    Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(ava.screen->animationsEnabled());
    ASSERT_FALSE(bo.screen->animationsEnabled());
    ASSERT_TRUE(waitUntil([&] { return !anyLayerMoving(*ava.screen) && ava.screen->clockBar()->isVisible(); }));
    ASSERT_TRUE(bo.screen->clockBar()->isVisible());

    // "Move stopwatch up": Ava's bar slides up, Bo's is placed at once.
    const QRect avaShown = ava.screen->clockBar()->geometry();
    click(ava.screen->stopwatchMoveUpButton());
    EXPECT_TRUE(anyLayerMoving(*ava.screen));
    EXPECT_TRUE(waitUntil([&] { return !anyLayerMoving(*ava.screen); }));
    EXPECT_LT(ava.screen->clockBar()->y(), avaShown.y());

    const QRect boShown = bo.screen->clockBar()->geometry();
    click(bo.screen->stopwatchMoveUpButton());
    EXPECT_FALSE(anyLayerMoving(*bo.screen));
    EXPECT_LT(bo.screen->clockBar()->y(), boShown.y());
}

} // namespace
