#pragma once

#include "utils/iso_time.h"

#include <QDateTime>

namespace marvu {

// The time as a local date and time of this system: a UTC value converted, a local reading as read.
QDateTime localDateTime(const IsoTime &time);

// "2025-03-07 09:05": formatYmd with hours and minutes.
QString formatYmdHm(const QDateTime &time);

}  // namespace marvu
