#pragma once

#include <QList>
#include <QPointF>

// The mystery box's animation as numbers: the five curved phases of its 3-second run and where the
// coins stand. Kept apart from the drawing so that each instant can be checked.
namespace MysteryBoxPhases {

inline constexpr int kAnimationMs = 3000;
inline constexpr int kCloseAfterMs = 1600;
inline constexpr int kFadeInMs = 250;

struct Phases
{
    double popIn = 0;  // 0.00-0.18, elastic out
    double shake = 0;  // 0.18-0.38, linear
    double lid = 0;    // 0.38-0.55, back out
    double burst = 0;  // 0.45-0.75, ease out
    double reward = 0; // 0.55-0.80, back out
};

// The phases at the controller's value t (0 to 1).
Phases at(double t);

// The chest's turn in the screen plane (radians): three swings while the shake runs, else none.
double chestTurn(const Phases &phases);
// The chest's scale: the pop-in limited to 0..1.2.
double chestScale(const Phases &phases);
// The reward block's opacity and scale.
double rewardOpacity(const Phases &phases);
double rewardScale(const Phases &phases);
// The lid's turn about its bottom edge (radians).
double lidTurn(const Phases &phases);
// The glow's diameter and its gold's opacity.
double glowDiameter(const Phases &phases);
double glowOpacity(const Phases &phases);

struct Coin
{
    double offset;
    double rise;
    double size;
    double delay;
};
// The five coins.
const QList<Coin> &coins();

struct CoinPlacement
{
    bool shown = false;
    // Left edge and bottom within the 220-wide chest box (bottom measured up from the box's bottom).
    double left = 0;
    double bottom = 0;
    double size = 0;
    double opacity = 0;
};
CoinPlacement placeCoin(const Coin &coin, double burst);

} // namespace MysteryBoxPhases
