#pragma once

#include <QtGlobal>

#include <chrono>

namespace marvu {

// The halos' pulse: from 0 to 1 in 1500 ms and back, over and over.
constexpr qint64 pulseHalfPeriodMs = 1500;

// The pulse's value `elapsedMs` after it started.
double pulseAt(qint64 elapsedMs);

// How often the pulse needs a frame when a halo's edge travels `travelPixels` on screen between
// pulse 0 and 1: no step wider than a quarter pixel, which the eye takes for smooth motion, but never
// more than 30 frames a second nor fewer than 8.
std::chrono::milliseconds pulseFrameInterval(double travelPixels);

}  // namespace marvu
