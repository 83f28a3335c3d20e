#pragma once

#include <QString>

#include <optional>

namespace marvu {

// A transfer speed in bytes per second as the speed row shows it: "—" without a measurement, else
// B/s without decimals, KB/s with one or MB/s with two.
QString formatSpeed(std::optional<double> bytesPerSecond);

}  // namespace marvu
