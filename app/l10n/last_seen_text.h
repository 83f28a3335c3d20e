#pragma once

#include "utils/clock.h"
#include "utils/iso_time.h"

#include <QString>

namespace marvu {

class AppLocalizations;

// How long ago a device was last seen, in whole units rounded down: "just now" under a minute (and
// for a time ahead of now), then minutes, hours and up to 29 days; beyond that the date as the
// backend wrote it, not moved to local time.
QString formatLastSeen(const IsoTime &lastSeen, SysMicros now, const AppLocalizations &localizations);

}  // namespace marvu
