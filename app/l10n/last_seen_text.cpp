/*
 * Turns the time since a device was seen into the largest fitting whole unit, or into a date once
 * 30 days have passed.
 */
#include "l10n/last_seen_text.h"

#include "l10n/app_localizations.h"
#include "utils/date_format.h"

#include <chrono>

namespace marvu {
namespace {

QString counted(const AppLocalizations &localizations, qint64 count, const char *one, const char *many)
{
    // The singular text is used as it stands; only the plural has the count filled in.
    return count == 1 ? localizations.text(one) : localizations.text(many).arg(count);
}

}  // namespace

QString formatLastSeen(const IsoTime &lastSeen, SysMicros now, const AppLocalizations &localizations)
{
    using namespace std::chrono;
    const auto elapsed = now - lastSeen.instant();
    const qint64 minutes = duration_cast<std::chrono::minutes>(elapsed).count();
    // Testing elapsed itself also catches negative values, from a time ahead of now.
    if (elapsed < std::chrono::minutes(1))
        return localizations.text("lastSeenJustNow");
    if (minutes < 60)
        return counted(localizations, minutes, "lastSeenMinute", "lastSeenMinutes");
    // Integer division rounds down: 1439 minutes give 23 hours, 1440 give 24 and so one day.
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return counted(localizations, hours, "lastSeenHour", "lastSeenHours");
    const qint64 days = hours / 24;
    if (days <= 29)
        return counted(localizations, days, "lastSeenDay", "lastSeenDays");
    return formatYmd(lastSeen);
}

}  // namespace marvu
