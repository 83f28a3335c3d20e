#include "screens/tickets/ticket_time_format.h"

#include "l10n/date_format.h"

namespace marvu {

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
