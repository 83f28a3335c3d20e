#include "utils/iso_time.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace marvu {
namespace {

using std::chrono::microseconds;

constexpr qint64 microsPerSecond = 1'000'000;
constexpr qint64 secondsPerDay = 86'400;
constexpr qint64 microsPerDay = secondsPerDay * microsPerSecond;
// The range every ISO time of the backend can hold: 100,000,000 days either side of the epoch.
constexpr qint64 maxDaysFromEpoch = 100'000'000;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm, on 64-bit years).
qint64 daysFromCivil(qint64 year, int month, int day)
{
    year -= month <= 2 ? 1 : 0;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146'097 + dayOfEra - 719'468;
}

IsoTime::Fields civilFromMicros(qint64 micros)
{
    qint64 days = micros / microsPerDay;
    qint64 rest = micros % microsPerDay;
    if (rest < 0) {
        rest += microsPerDay;
        --days;
    }
    days += 719'468;
    const qint64 era = (days >= 0 ? days : days - 146'096) / 146'097;
    const qint64 dayOfEra = days - era * 146'097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 monthIndex = (5 * dayOfYear + 2) / 153;

    IsoTime::Fields fields;
    fields.day = int(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    fields.month = int(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    fields.year = yearOfEra + era * 400 + (fields.month <= 2 ? 1 : 0);
    const qint64 seconds = rest / microsPerSecond;
    fields.hour = int(seconds / 3600);
    fields.minute = int(seconds / 60 % 60);
    fields.second = int(seconds % 60);
    fields.microsecond = int(rest % microsPerSecond);
    return fields;
}

// The fields read as if they were UTC.
qint64 microsAsUtc(const IsoTime::Fields &fields)
{
    const qint64 days = daysFromCivil(fields.year, fields.month, fields.day);
    const qint64 seconds = days * secondsPerDay + fields.hour * 3600 + fields.minute * 60 + fields.second;
    return seconds * microsPerSecond + fields.microsecond;
}

// The system zone's offset at a wall-clock reading: looked up once at the reading taken as UTC, then
// again at the instant that first offset gives, which settles readings near a transition.
qint64 localOffsetMicros(qint64 wallMicros)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const auto offsetAt = [&zone](qint64 micros) {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(micros / 1000, QTimeZone::utc());
        return qint64(zone.offsetFromUtc(at)) * microsPerSecond;
    };
    return offsetAt(wallMicros - offsetAt(wallMicros));
}

bool isLeapYear(qint64 year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(qint64 year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

bool inSupportedRange(qint64 micros)
{
    return micros >= -maxDaysFromEpoch * microsPerDay && micros <= maxDaysFromEpoch * microsPerDay;
}

// The forms the platform's date parser takes: extended or basic date ("2025-01-02", "20250102"), then
// optionally "T" or " " and a time whose ":" are optional, a fraction after "." or ",", and a zone "Z" or
// "+hh", "+hhmm", "+hh:mm" (a blank may stand before the zone).
const QRegularExpression &isoPattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(?<year>[+-]?[0-9]{4,6})-?(?<month>[0-9]{2})-?(?<day>[0-9]{2})"
        "(?:[ T](?<hour>[0-9]{2})(?::?(?<minute>[0-9]{2})(?::?(?<second>[0-9]{2})(?:[.,](?<fraction>[0-9]+))?)?)?"
        "(?<zone> ?[zZ]| ?(?<sign>[-+])(?<offsetHours>[0-9]{2})(?::?(?<offsetMinutes>[0-9]{2}))?)?)?$"));
    return pattern;
}

// A group of two digits within [min, max]; an absent group reads as min.
std::optional<int> twoDigits(const QRegularExpressionMatch &match, QStringView group, int min, int max)
{
    const QStringView digits = match.capturedView(group);
    if (digits.isEmpty())
        return min;
    const int value = (digits[0].unicode() - '0') * 10 + (digits[1].unicode() - '0');
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

// Microseconds of a fraction: its first six digits; the rest are skipped unread.
int fractionMicros(QStringView digits)
{
    int micros = 0;
    for (qsizetype i = 0; i < 6; ++i)
        micros = micros * 10 + (i < digits.size() ? digits[i].unicode() - '0' : 0);
    return micros;
}

// Writes `value` (not negative) as exactly `width` digits.
char *writeDigits(char *out, qint64 value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

char *writeYear(char *out, qint64 year)
{
    const bool fourDigits = year >= -9999 && year <= 9999;
    if (year < 0)
        *out++ = '-';
    else if (!fourDigits)
        *out++ = '+';
    return writeDigits(out, year < 0 ? -year : year, fourDigits ? 4 : 6);
}

}  // namespace

IsoTime::IsoTime(SysMicros instant, bool utc, const Fields &fields)
    : m_instant(instant), m_utc(utc), m_fields(fields)
{
}

IsoTime IsoTime::utc(SysMicros instant)
{
    return IsoTime(instant, true, civilFromMicros(instant.time_since_epoch().count()));
}

IsoTime IsoTime::now()
{
    return utc(Clock::current().now());
}

IsoTime IsoTime::local(const Fields &fields)
{
    const qint64 wall = microsAsUtc(fields);
    return IsoTime(SysMicros(microseconds(wall - localOffsetMicros(wall))), false, fields);
}

std::optional<IsoTime> IsoTime::parse(QStringView text)
{
    const QRegularExpressionMatch match = isoPattern().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    Fields fields;
    fields.year = match.capturedView(u"year").toLongLong();
    const std::optional<int> month = twoDigits(match, u"month", 1, 12);
    if (!month)
        return std::nullopt;
    fields.month = *month;
    const std::optional<int> day = twoDigits(match, u"day", 1, daysInMonth(fields.year, fields.month));
    const std::optional<int> hour = twoDigits(match, u"hour", 0, 23);
    const std::optional<int> minute = twoDigits(match, u"minute", 0, 59);
    const std::optional<int> second = twoDigits(match, u"second", 0, 59);
    if (!day || !hour || !minute || !second)
        return std::nullopt;
    fields.day = *day;
    fields.hour = *hour;
    fields.minute = *minute;
    fields.second = *second;
    fields.microsecond = fractionMicros(match.capturedView(u"fraction"));

    // Checked before any arithmetic in microseconds, which would overflow for years past about 290,000.
    const qint64 days = daysFromCivil(fields.year, fields.month, fields.day);
    if (days < -maxDaysFromEpoch - 1 || days > maxDaysFromEpoch + 1)
        return std::nullopt;
    const qint64 wall = microsAsUtc(fields);
    if (!inSupportedRange(wall))
        return std::nullopt;
    if (match.capturedView(u"zone").isEmpty())
        return local(fields);

    qint64 offsetSeconds = 0;
    if (!match.capturedView(u"sign").isEmpty()) {
        const std::optional<int> offsetHours = twoDigits(match, u"offsetHours", 0, 23);
        const std::optional<int> offsetMinutes = twoDigits(match, u"offsetMinutes", 0, 59);
        if (!offsetHours || !offsetMinutes)
            return std::nullopt;
        offsetSeconds = (match.capturedView(u"sign") == u"-" ? -1 : 1) * (*offsetHours * 3600 + *offsetMinutes * 60);
    }
    const qint64 instant = wall - offsetSeconds * microsPerSecond;
    if (!inSupportedRange(instant))
        return std::nullopt;
    return utc(SysMicros(microseconds(instant)));
}

QString IsoTime::toIsoString() const
{
    const Fields &f = m_fields;
    char text[40];
    char *out = writeYear(text, f.year);
    const auto separated = [&out](char separator, qint64 value, int width) {
        *out++ = separator;
        out = writeDigits(out, value, width);
    };
    separated('-', f.month, 2);
    separated('-', f.day, 2);
    separated('T', f.hour, 2);
    separated(':', f.minute, 2);
    separated(':', f.second, 2);
    separated('.', f.microsecond / 1000, 3);
    if (f.microsecond % 1000 != 0)
        out = writeDigits(out, f.microsecond % 1000, 3);
    if (m_utc)
        *out++ = 'Z';
    return QString::fromLatin1(text, out - text);
}

}  // namespace marvu
