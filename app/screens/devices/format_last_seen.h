#pragma once

#include "l10n/app_localizations.h"
#include "utils/clock.h"
#include "utils/iso_time.h"

#include <QString>

namespace marvu {

// How long ago a device was last seen, in whole units rounded down: "just now" under a minute (and
// for a time in the future), then minutes, hours and days up to 29 days; after that the date as the
// backend wrote it, not converted to local time.
QString formatLastSeen(const IsoTime &lastSeen, SysMicros now, const AppLocalizations &texts);

}  // namespace marvu
