#include "public/mystery_box_phases.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace MysteryBoxPhases;

TEST(MysteryBoxPhases, EachPhaseRunsWithinItsOwnInterval)
{
    struct Case
    {
        double t;
        double popIn, shake, lid, burst, reward;
    };
    // At the edges of each interval a phase is exactly 0 or 1; -1 marks a value strictly inside.
    const Case cases[] = {
        {0.00, 0, 0, 0, 0, 0},  {0.18, 1, 0, 0, 0, 0},  {0.38, 1, 1, 0, 0, 0}, {0.45, 1, 1, -1, 0, 0},
        {0.55, 1, 1, 1, -1, 0}, {0.75, 1, 1, 1, 1, -1}, {0.80, 1, 1, 1, 1, 1}, {1.00, 1, 1, 1, 1, 1},
    };
    for (const Case &c : cases) {
        const Phases p = at(c.t);
        const double want[] = {c.popIn, c.shake, c.lid, c.burst, c.reward};
        const double got[] = {p.popIn, p.shake, p.lid, p.burst, p.reward};
        for (int i = 0; i < 5; ++i) {
            if (want[i] < 0)
                EXPECT_TRUE(got[i] != 0.0 && got[i] != 1.0) << "t " << c.t << " phase " << i << " = " << got[i];
            else
                EXPECT_NEAR(got[i], want[i], 1e-9) << "t " << c.t << " phase " << i;
        }
    }
    EXPECT_NEAR(at(0.28).shake, 0.5, 1e-9) << "the shake is linear";
}

TEST(MysteryBoxPhases, TheStartShowsNothingButTheGlowAndTheEndShowsTheReward)
{
    const Phases start = at(0);
    EXPECT_EQ(chestScale(start), 0.0);
    EXPECT_EQ(rewardOpacity(start), 0.0);
    EXPECT_DOUBLE_EQ(rewardScale(start), 0.6);
    EXPECT_EQ(chestTurn(start), 0.0);
    EXPECT_DOUBLE_EQ(glowDiameter(start), 40.0);
    const Phases end = at(1);
    EXPECT_DOUBLE_EQ(rewardOpacity(end), 1.0);
    EXPECT_DOUBLE_EQ(rewardScale(end), 1.0);
    EXPECT_DOUBLE_EQ(chestScale(end), 1.0);
    EXPECT_NEAR(lidTurn(end), 1.9, 1e-12);
    EXPECT_DOUBLE_EQ(glowDiameter(end), 260.0);
    EXPECT_NEAR(glowOpacity(end), 0.4 * 0.55, 1e-12);
    // The elastic pop-in overshoots, but the chest never grows beyond 1.2.
    for (int i = 0; i <= 180; ++i)
        EXPECT_LE(chestScale(at(i / 1000.0)), 1.2);
    // The shake swings only strictly inside its phase: a quarter swing is at its widest.
    Phases quarter;
    quarter.shake = 1.0 / 12.0;
    EXPECT_NEAR(chestTurn(quarter), 0.055, 1e-12);
    quarter.shake = 1.0;
    EXPECT_EQ(chestTurn(quarter), 0.0);
}

TEST(MysteryBoxPhases, CoinsAppearWithTheBurstAfterTheirDelay)
{
    ASSERT_EQ(coins().size(), 5);
    for (const Coin &coin : coins())
        EXPECT_FALSE(placeCoin(coin, 0.0).shown);
    EXPECT_FALSE(at(0.45).burst > 0) << "no coin before 45 % of the run";
    EXPECT_GT(at(0.46).burst, 0);

    const Coin &first = coins().at(0);
    const CoinPlacement early = placeCoin(first, 0.2);
    ASSERT_TRUE(early.shown);
    EXPECT_DOUBLE_EQ(early.left, 110 - 58 - 11);
    EXPECT_DOUBLE_EQ(early.opacity, 1.0) << "fully visible until t = 0.2";
    EXPECT_NEAR(early.bottom, 90 + 150 * std::sin(0.82 * M_PI * 0.2), 1e-9);
    const CoinPlacement last = placeCoin(first, 1.0);
    EXPECT_NEAR(last.opacity, 0.2, 1e-12);
    // A coin waits for its delay: coin 4 (delay 0.12) is hidden at a burst of 0.12 and shown just after.
    EXPECT_FALSE(placeCoin(coins().at(3), 0.12).shown);
    EXPECT_TRUE(placeCoin(coins().at(3), 0.13).shown);
}

} // namespace
