/*
 * Computes the halo pulse as a triangle wave and picks a frame interval to suit how far the halo's
 * edge moves.
 */
#include "views/world_map_pulse.h"

#include <algorithm>
#include <cmath>

namespace marvu {
namespace {

constexpr double widestStepPixels = 0.5;
constexpr std::chrono::milliseconds shortestInterval(1000 / 24);
constexpr std::chrono::milliseconds longestInterval(1000 / 8);

}  // namespace

double pulseAt(qint64 elapsedMs)
{
    const qint64 phase = std::max<qint64>(elapsedMs, 0) % (2 * pulseHalfPeriodMs);
    // At 2000 ms the wave is falling: 3000 - 2000 = 1000, so the value is about 0.67.
    const qint64 rising = phase <= pulseHalfPeriodMs ? phase : 2 * pulseHalfPeriodMs - phase;
    return double(rising) / double(pulseHalfPeriodMs);
}

std::chrono::milliseconds pulseFrameInterval(double travelPixels)
{
    if (!(travelPixels > 0))
        return longestInterval;
    // Travel of 10 pixels makes 20 steps of 75 ms each.
    const double steps = travelPixels / widestStepPixels;
    const auto interval = std::chrono::milliseconds(qint64(std::floor(double(pulseHalfPeriodMs) / steps)));
    return std::clamp(interval, shortestInterval, longestInterval);
}

}  // namespace marvu
