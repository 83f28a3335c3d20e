/*
 * Turns the time since a device was last seen into a localized phrase, or into a plain date once
 * 30 full days have passed.
 */
#include "screens/devices/format_last_seen.h"

#include "l10n/date_format.h"

#include <QDate>
#include <QDateTime>

namespace marvu {

QString formatLastSeen(const IsoTime &lastSeen, SysMicros now, const AppLocalizations &texts)
{
    using namespace std::chrono;
    const auto elapsed = now - lastSeen.instant();
    // The cast drops the fraction and each later unit is divided from the previous one: 90 minutes
    // give 1 hour, 1439 give 23 hours, and 1440 give 24 hours and so 1 day.
    const qint64 minutes = duration_cast<std::chrono::minutes>(elapsed).count();
    if (minutes < 1)
        return texts.text("devicesSeenJustNow");
    if (minutes < 60)
        return texts.text(minutes == 1 ? "devicesSeenMinute" : "devicesSeenMinutes").arg(minutes);
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return texts.text(hours == 1 ? "devicesSeenHour" : "devicesSeenHours").arg(hours);
    const qint64 days = hours / 24;
    if (days <= 29)
        return texts.text(days == 1 ? "devicesSeenDay" : "devicesSeenDays").arg(days);
    // The fields as written; a UTC frame keeps a local clock change from touching the date.
    const IsoTime::Fields fields = lastSeen.fields();
    return formatYmd(QDateTime(QDate(int(fields.year), fields.month, fields.day), QTime(0, 0), Qt::UTC));
}

}  // namespace marvu
