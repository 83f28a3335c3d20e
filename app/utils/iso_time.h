#pragma once

#include "utils/clock.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace marvu {

// A point in time with microsecond precision that remembers whether it was given in UTC or as a
// zone-less local reading. A local value keeps its wall-clock fields as read, so it is written back
// exactly as it came, without "Z". QDateTime is not used because it keeps milliseconds only.
class IsoTime {
public:
    struct Fields {
        qint64 year = 1970;
        int month = 1;
        int day = 1;
        int hour = 0;
        int minute = 0;
        int second = 0;
        int microsecond = 0;

        bool operator==(const Fields &) const = default;
    };

    IsoTime() = default;  // 1970-01-01T00:00:00.000Z

    static IsoTime utc(SysMicros instant);
    static IsoTime now();  // Clock::current(), in UTC
    // A wall-clock reading in the system's time zone. Fields must be in range (see parse).
    static IsoTime local(const Fields &fields);

    // Lenient ISO-8601, as the platform's date parser reads it: [+-]YYYY to [+-]YYYYYY, "-MM-DD" (the
    // "-" optional), optionally "T" or " " and "HH[:MM[:SS[.fraction]]]" (the ":" optional, "," for
    // "."), then optionally "Z", "z" or "+HH", "+HHMM", "+HH:MM" (or "-"), a blank allowed before the
    // zone. A zone gives a UTC value; no zone gives a local one. Fraction digits past the sixth are
    // skipped. Fields out of range and years beyond what a microsecond count can hold are rejected.
    static std::optional<IsoTime> parse(QStringView text);

    bool isUtc() const { return m_utc; }
    SysMicros instant() const { return m_instant; }
    // The fields as they are written: UTC fields for a UTC value, the local reading otherwise.
    Fields fields() const { return m_fields; }

    // The one time writer: "YYYY-MM-DDTHH:MM:SS.mmm", three more digits when the microseconds are not
    // zero, "Z" for UTC. Years outside -9999..9999 get a sign and six digits.
    QString toIsoString() const;

    bool operator==(const IsoTime &) const = default;

private:
    IsoTime(SysMicros instant, bool utc, const Fields &fields);

    SysMicros m_instant{};
    bool m_utc = true;
    Fields m_fields;
};

}  // namespace marvu
