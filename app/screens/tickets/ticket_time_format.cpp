#include "screens/tickets/ticket_time_format.h"

#include "l10n/date_format.h"

#include <chrono>

namespace marvu {

QDateTime localDateTime(const IsoTime &time)
{
    const qint64 millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.instant().time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime);
}

QString ticketTimeOfDay(const IsoTime &time)
{
    return localDateTime(time).toString(QStringLiteral("HH:mm"));
}

QString ticketDate(const IsoTime &time)
{
    return formatYmd(localDateTime(time));
}

QString ticketDateTime(const IsoTime &time)
{
    const QDateTime local = localDateTime(time);
    return formatYmd(local) + u' ' + local.toString(QStringLiteral("HH:mm"));
}

}  // namespace marvu
