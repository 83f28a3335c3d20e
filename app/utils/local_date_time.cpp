/*
 * Turns an IsoTime into a system-local QDateTime and prints such a time to the minute.
 */
#include "utils/local_date_time.h"

#include "utils/date_format.h"

namespace marvu {

QDateTime localDateTime(const IsoTime &time)
{
    // Without a UTC mark the fields already are wall-clock values, so no conversion is applied and
    // the result holds whole seconds.
    if (!time.isUtc()) {
        const IsoTime::Fields fields = time.fields();
        return QDateTime(QDate(int(fields.year), fields.month, fields.day),
                         QTime(fields.hour, fields.minute, fields.second), Qt::LocalTime);
    }
    const qint64 millis = std::chrono::duration_cast<std::chrono::milliseconds>(time.instant().time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC).toLocalTime();
}

QString formatYmdHm(const QDateTime &time)
{
    // Width 2 filled with '0' keeps the columns fixed: hour 9, minute 5 prints as 09:05.
    return formatYmd(time) + QStringLiteral(" %1:%2")
                                 .arg(time.time().hour(), 2, 10, QLatin1Char('0'))
                                 .arg(time.time().minute(), 2, 10, QLatin1Char('0'));
}

}  // namespace marvu
