/*
 * Formats one timestamp in three ways, all from the same local conversion, so a date and a time
 * shown together agree on the day.
 */
#include "screens/tickets/ticket_time_format.h"

#include "utils/date_format.h"
#include "utils/local_date_time.h"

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
    return formatYmdHm(localDateTime(time));
}

}  // namespace marvu
