#pragma once

#include <QtGlobal>

#include <chrono>

namespace marvu {

// The halos' pulse: from 0 to 1 in 1500 ms and back, over and over.
constexpr qint64 pulseHalfPeriodMs = 1500;

// The pulse's value `elapsedMs` after it started.
double pulseAt(qint64 elapsedMs);

// How often the pulse needs a frame when a halo's edge travels `travelPixels` on screen between
// pulse 0 and 1: no step wider than half a pixel, which the halo's soft, faint edge turns into a
// smooth swell, but never more than 24 frames a second (film's rate) nor fewer than 8.
std::chrono::milliseconds pulseFrameInterval(double travelPixels);

}  // namespace marvu
