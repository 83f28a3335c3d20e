#pragma once

#include "utils/iso_time.h"
#include "utils/local_date_time.h"

#include <QDateTime>
#include <QString>

namespace marvu {

// The ticket screens' times, each converted to the local time zone first (localDateTime).
// "09:05"
QString ticketTimeOfDay(const IsoTime &time);
// "2025-03-07"
QString ticketDate(const IsoTime &time);
// "2025-03-07 09:05"
QString ticketDateTime(const IsoTime &time);

}  // namespace marvu
