/*
 * Joins plain numbers by hand, so the text does not depend on the locale, and builds the longer
 * form from the date form.
 */
#include "utils/date_format.h"

namespace marvu {

namespace {

// Pads to at least two digits: 7 gives "07", 12 stays "12", and a longer value is not cut.
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString formatYmd(const QDateTime &time)
{
    const QDate date = time.date();
    return QString::number(date.year()) + QLatin1Char('-') + twoDigits(date.month()) + QLatin1Char('-')
         + twoDigits(date.day());
}

QString formatYmd(const IsoTime &time)
{
    const IsoTime::Fields fields = time.fields();
    return QString::number(fields.year) + QLatin1Char('-') + twoDigits(fields.month) + QLatin1Char('-')
         + twoDigits(fields.day);
}

QString formatYmdHms(const QDateTime &time)
{
    const QTime clock = time.time();
    return formatYmd(time) + QLatin1Char(' ') + twoDigits(clock.hour()) + QLatin1Char(':')
         + twoDigits(clock.minute()) + QLatin1Char(':') + twoDigits(clock.second());
}

}  // namespace marvu
