#pragma once

#include "utils/iso_time.h"

#include <QDateTime>
#include <QString>

namespace marvu {

// "2025-03-05": the year unpadded, month and day with two digits. The time is taken as given; callers
// convert to local time first.
QString formatYmd(const QDateTime &time);
// The same form of the date as the backend wrote it, whatever the local time zone.
QString formatYmd(const IsoTime &time);

// "2025-03-05 07:08:09".
QString formatYmdHms(const QDateTime &time);

}  // namespace marvu
