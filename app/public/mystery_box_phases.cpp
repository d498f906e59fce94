/*
 * Turns the run's progress t into five eased phase values, each rising from 0 to 1 over its own
 * slice of t. It then maps those values to the chest turn and scale, the lid, the glow, the reward
 * block and the coin placements that the overlay draws.
 */
#include "public/mystery_box_phases.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace MysteryBoxPhases {

namespace {

double interval(double t, double begin, double end, QEasingCurve::Type curve)
{
    // Maps t into the slice: with shake running from 0.18 to 0.38, t = 0.28 gives 0.5. Outside the
    // slice the value holds at 0 or 1.
    const double local = std::clamp((t - begin) / (end - begin), 0.0, 1.0);
    if (local <= 0.0)
        return 0.0;
    if (local >= 1.0)
        return 1.0;
    return QEasingCurve(curve).valueForProgress(local);
}

double unit(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

Phases at(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    Phases p;
    p.popIn = interval(t, 0.00, 0.18, QEasingCurve::OutElastic);
    p.shake = interval(t, 0.18, 0.38, QEasingCurve::Linear);
    p.lid = interval(t, 0.38, 0.55, QEasingCurve::OutBack);
    p.burst = interval(t, 0.45, 0.75, QEasingCurve::OutCubic);
    p.reward = interval(t, 0.55, 0.80, QEasingCurve::OutBack);
    return p;
}

double chestTurn(const Phases &phases)
{
    if (phases.shake <= 0.0 || phases.shake >= 1.0)
        return 0.0;
    // Three full swings of ±0.055 radians; at shake 1/12, sin(π/2) = 1.
    return 0.055 * std::sin(6.0 * std::numbers::pi * phases.shake);
}

double chestScale(const Phases &phases)
{
    // OutElastic overshoots past 1, and the cap keeps the chest at most 1.2 times its size.
    return std::clamp(phases.popIn, 0.0, 1.2);
}

double rewardOpacity(const Phases &phases)
{
    return unit(phases.reward);
}

double rewardScale(const Phases &phases)
{
    return 0.6 + 0.4 * unit(phases.reward);
}

double lidTurn(const Phases &phases)
{
    return 1.9 * phases.lid;
}

double glowDiameter(const Phases &phases)
{
    return 40.0 + 220.0 * phases.burst;
}

double glowOpacity(const Phases &phases)
{
    return (1.0 - 0.6 * phases.burst) * 0.55;
}

const QList<Coin> &coins()
{
    static const QList<Coin> all{
        {-58, 150, 22, 0.00}, {-28, 190, 28, 0.08}, {2, 215, 32, 0.03}, {34, 185, 26, 0.12}, {62, 145, 20, 0.06},
    };
    return all;
}

CoinPlacement placeCoin(const Coin &coin, double burst)
{
    CoinPlacement placed;
    // Each coin starts after its delay. With delay 0.08 and burst 0.54, t = 0.46 / 0.92 = 0.5,
    // bottom = 90 + rise × sin(0.41π), and opacity is 0.7.
    const double t = unit((burst - coin.delay) / (1.0 - coin.delay));
    if (t <= 0.0)
        return placed;
    placed.shown = true;
    placed.size = coin.size;
    // 110 is the centre of the 220-wide box.
    placed.left = 110.0 + coin.offset - coin.size / 2.0;
    placed.bottom = 90.0 + coin.rise * std::sin(0.82 * std::numbers::pi * t);
    placed.opacity = unit(1.2 - t);
    return placed;
}

} // namespace MysteryBoxPhases
