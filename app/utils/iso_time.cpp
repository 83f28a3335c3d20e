#include "utils/iso_time.h"

#include <QDateTime>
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

// Reads the text left to right; every read either consumes what it asked for or fails.
class IsoScanner {
public:
    explicit IsoScanner(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_pos == m_text.size(); }
    bool peek(char c) const { return !atEnd() && m_text[m_pos] == QLatin1Char(c); }

    bool take(char c)
    {
        if (!peek(c))
            return false;
        ++m_pos;
        return true;
    }

    std::optional<qint64> digits(qsizetype count)
    {
        if (m_text.size() - m_pos < count)
            return std::nullopt;
        qint64 value = 0;
        for (qsizetype i = 0; i < count; ++i) {
            const QChar c = m_text[m_pos + i];
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            value = value * 10 + (c.unicode() - '0');
        }
        m_pos += count;
        return value;
    }

    qsizetype digitRun() const
    {
        qsizetype end = m_pos;
        while (end < m_text.size() && m_text[end] >= QLatin1Char('0') && m_text[end] <= QLatin1Char('9'))
            ++end;
        return end - m_pos;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

std::optional<qint64> readYear(IsoScanner &scanner)
{
    const bool negative = scanner.take('-');
    if (!negative)
        scanner.take('+');
    const qsizetype length = scanner.digitRun();
    if (length != 4 && length != 6)
        return std::nullopt;
    const std::optional<qint64> year = scanner.digits(length);
    if (!year)
        return std::nullopt;
    return negative ? -*year : *year;
}

// Microseconds of a fraction; digits past the sixth are read and dropped.
std::optional<int> readFraction(IsoScanner &scanner)
{
    const qsizetype length = scanner.digitRun();
    if (length == 0)
        return std::nullopt;
    int micros = 0;
    for (qsizetype i = 0; i < 6; ++i)
        micros = micros * 10 + (i < length ? int(*scanner.digits(1)) : 0);
    if (length > 6)
        scanner.digits(length - 6);
    return micros;
}

std::optional<int> readTwoDigits(IsoScanner &scanner, int min, int max)
{
    const std::optional<qint64> value = scanner.digits(2);
    if (!value || *value < min || *value > max)
        return std::nullopt;
    return int(*value);
}

// "HH[:MM[:SS[.fraction]]]" into `fields`.
bool readTimeOfDay(IsoScanner &scanner, IsoTime::Fields &fields)
{
    const std::optional<int> hour = readTwoDigits(scanner, 0, 23);
    if (!hour)
        return false;
    fields.hour = *hour;
    if (!scanner.take(':'))
        return true;
    const std::optional<int> minute = readTwoDigits(scanner, 0, 59);
    if (!minute)
        return false;
    fields.minute = *minute;
    if (!scanner.take(':'))
        return true;
    const std::optional<int> second = readTwoDigits(scanner, 0, 59);
    if (!second)
        return false;
    fields.second = *second;
    if (!scanner.take('.'))
        return true;
    const std::optional<int> micros = readFraction(scanner);
    if (!micros)
        return false;
    fields.microsecond = *micros;
    return true;
}

// "+HH[:MM]" or "-HH[:MM]": the offset east of UTC in seconds.
std::optional<qint64> readOffset(IsoScanner &scanner)
{
    qint64 sign = 1;
    if (scanner.take('-'))
        sign = -1;
    else if (!scanner.take('+'))
        return std::nullopt;
    const std::optional<int> hours = readTwoDigits(scanner, 0, 23);
    if (!hours)
        return std::nullopt;
    int minutes = 0;
    if (scanner.take(':')) {
        const std::optional<int> read = readTwoDigits(scanner, 0, 59);
        if (!read)
            return std::nullopt;
        minutes = *read;
    }
    return sign * (*hours * 3600 + minutes * 60);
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
    IsoScanner scanner(text);
    Fields fields;
    const std::optional<qint64> year = readYear(scanner);
    if (!year || !scanner.take('-'))
        return std::nullopt;
    fields.year = *year;
    const std::optional<int> month = readTwoDigits(scanner, 1, 12);
    if (!month || !scanner.take('-'))
        return std::nullopt;
    fields.month = *month;
    const std::optional<int> day = readTwoDigits(scanner, 1, daysInMonth(fields.year, fields.month));
    if (!day)
        return std::nullopt;
    fields.day = *day;

    std::optional<qint64> offsetSeconds;
    if (scanner.take('T') || scanner.take(' ')) {
        if (!readTimeOfDay(scanner, fields))
            return std::nullopt;
        if (scanner.take('Z') || scanner.take('z')) {
            offsetSeconds = 0;
        } else if (scanner.peek('+') || scanner.peek('-')) {
            offsetSeconds = readOffset(scanner);
            if (!offsetSeconds)
                return std::nullopt;
        }
    }
    if (!scanner.atEnd())
        return std::nullopt;

    const qint64 wall = microsAsUtc(fields);
    if (!inSupportedRange(wall))
        return std::nullopt;
    if (!offsetSeconds)
        return local(fields);
    const qint64 instant = wall - *offsetSeconds * microsPerSecond;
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
