/*
 * Checks IsoTime against tables of texts: those it accepts, with the one form it writes them back
 * in, and those it refuses. Further tests tie instants, fields and text together. A text with a
 * zone is turned into UTC and written with "Z", while one without stays a local reading and gets
 * its instant through the system zone.
 */
#include "utils/iso_time.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace std::chrono;
using marvu::IsoTime;
using marvu::SysMicros;

namespace {

struct WrittenBack {
    const char *input;
    // Has three fraction digits when the time is whole milliseconds and six otherwise. Years of up
    // to four digits are padded to four, longer ones get a sign and six digits.
    const char *written;
};

// Names the row in test names and failure messages.
void PrintTo(const WrittenBack &row, std::ostream *out)
{
    *out << row.input;
}

class IsoTimeRoundTrip : public testing::TestWithParam<WrittenBack> {};

TEST_P(IsoTimeRoundTrip, ParsesAndWritesTheOneForm)
{
    const std::optional<IsoTime> time = IsoTime::parse(QString::fromLatin1(GetParam().input));
    ASSERT_TRUE(time) << GetParam().input;
    EXPECT_EQ(time->toIsoString(), QLatin1String(GetParam().written));
    EXPECT_EQ(time->isUtc(), time->toIsoString().endsWith(QLatin1Char('Z')));
}

// Offsets are subtracted: 11:04:05+08:00 is 03:04:05Z, and 00:30 at -01:30 is 02:00Z. The result
// may change the date, as 01:00+02 on 1 January falls at 23:00 in the year before. Fractions are
// cut after six digits, so .1234567891 becomes .123456.
INSTANTIATE_TEST_SUITE_P(Texts, IsoTimeRoundTrip, testing::Values(
    WrittenBack{"2025-01-02T03:04:05Z", "2025-01-02T03:04:05.000Z"},
    WrittenBack{"2025-01-02T03:04:05.120Z", "2025-01-02T03:04:05.120Z"},
    WrittenBack{"2025-01-02T03:04:05.123456Z", "2025-01-02T03:04:05.123456Z"},
    WrittenBack{"2025-01-02T03:04:05.000100Z", "2025-01-02T03:04:05.000100Z"},
    WrittenBack{"2025-01-02T03:04:05.1234567891z", "2025-01-02T03:04:05.123456Z"},
    WrittenBack{"2025-01-02T03:04:05.5Z", "2025-01-02T03:04:05.500Z"},
    WrittenBack{"2025-01-02T11:04:05+08:00", "2025-01-02T03:04:05.000Z"},
    WrittenBack{"2025-01-02T00:30:00-01:30", "2025-01-02T02:00:00.000Z"},
    WrittenBack{"2025-01-01T01:00:00+02", "2024-12-31T23:00:00.000Z"},
    WrittenBack{"2025-01-02T03:04Z", "2025-01-02T03:04:00.000Z"},
    WrittenBack{"2025-01-02 03Z", "2025-01-02T03:00:00.000Z"},
    WrittenBack{"2024-02-29T00:00:00Z", "2024-02-29T00:00:00.000Z"},
    WrittenBack{"0987-06-05T00:00:00Z", "0987-06-05T00:00:00.000Z"},
    WrittenBack{"-0001-12-31T23:59:59Z", "-0001-12-31T23:59:59.000Z"},
    WrittenBack{"+012345-01-02T00:00:00Z", "+012345-01-02T00:00:00.000Z"},
    WrittenBack{"-010000-01-01T00:00:00Z", "-010000-01-01T00:00:00.000Z"},
    WrittenBack{"+2025-01-02T03:04:05Z", "2025-01-02T03:04:05.000Z"},
    // The other forms the platform's date parser takes: basic form, "+hhmm", comma fractions, five-digit
    // years, a blank before the zone.
    WrittenBack{"20250102T030405Z", "2025-01-02T03:04:05.000Z"},
    WrittenBack{"20250102T0304", "2025-01-02T03:04:00.000"},
    WrittenBack{"2025-01-02T11:04:05+0800", "2025-01-02T03:04:05.000Z"},
    WrittenBack{"2025-01-02T03:04:05,25Z", "2025-01-02T03:04:05.250Z"},
    WrittenBack{"2025-01-02T03:04:05 Z", "2025-01-02T03:04:05.000Z"},
    WrittenBack{"2025-01-02T04:04:05 +01", "2025-01-02T03:04:05.000Z"},
    WrittenBack{"12025-01-02T00:00:00Z", "+012025-01-02T00:00:00.000Z"},
    // Extra fraction digits are skipped, however many.
    WrittenBack{"2025-01-02T03:04:05.123456999999999999999999999Z", "2025-01-02T03:04:05.123456Z"},
    // Without a zone the value is local and is written back as it was read, without "Z".
    WrittenBack{"2025-01-02T03:04:05.250", "2025-01-02T03:04:05.250"},
    WrittenBack{"2025-01-02 03:04:05", "2025-01-02T03:04:05.000"},
    WrittenBack{"2025-01-02", "2025-01-02T00:00:00.000"},
    WrittenBack{"20250102", "2025-01-02T00:00:00.000"}));

class IsoTimeRejects : public testing::TestWithParam<const char *> {};

TEST_P(IsoTimeRejects, Text)
{
    EXPECT_FALSE(IsoTime::parse(QString::fromLatin1(GetParam())));
}

// A date must exist: 29 February is refused for 2025 but accepted above for 2024. Hour 24 and
// second 60 are refused, as are fields short of digits, a zone after a bare date and a fraction
// without digits. One blank before the zone is allowed, two are not; "z" may be lower case, "t"
// may not. Years 275761 on both sides are refused although microseconds could still hold them.
INSTANTIATE_TEST_SUITE_P(Texts, IsoTimeRejects, testing::Values(
    "", "2025-13-01", "2025-00-01", "2025-02-29", "2025-04-31", "2025-01-02T24:00:00Z",
    "2025-01-02T23:60Z", "2025-01-02T23:59:60Z", "2025-01-02T03:04:05+24:00", "2025-01-02T03:04:05+08:60",
    "25-01-02", "1234567-01-02", "2025-1-02", "2025-01-02T", "2025-01-02T3:04", "20250132", "2025010",
    "2025-01-02T03:04:05.Z", "2025-01-02Z", "2025-01-02T03:04:05Z ", "2025-01-02T03:04:05+0860",
    "2025-01-02T03:04:05,Z", "2025-01-02T03:04:05  Z", "2025-01-02T03:04:05+080",
    "2025-01-02t03:04:05Z", "2025-01-02T03:04:05-+08:00", "+-2025-01-02", "+275761-01-01T00:00:00Z", "-275761-01-01T00:00:00Z",
    // Past year 290,000 a microsecond count overflows: refused, not read as another date.
    "+500000-01-01T00:00:00Z", "-500000-01-01T00:00:00Z", "999999-12-31T23:59:59Z"));

TEST(IsoTime, UtcInstantsAndFieldsAgree)
{
    EXPECT_EQ(IsoTime::parse(u"1970-01-01T00:00:00Z")->instant(), SysMicros{});
    const SysMicros expected = sys_days{2025y / 1 / 2} + 3h + 4min + 5s + 123456us;
    // 11:04:05 at +08:00 is the same instant as 03:04:05 UTC, with the microseconds kept.
    EXPECT_EQ(IsoTime::parse(u"2025-01-02T11:04:05.123456+08:00")->instant(), expected);
    EXPECT_EQ(IsoTime::utc(expected), *IsoTime::parse(u"2025-01-02T03:04:05.123456Z"));

    // The count is -1 here, so splitting it into day and time must round down. Rounding toward
    // zero would give 1 January 1970.
    const IsoTime beforeEpoch = IsoTime::utc(SysMicros(-1us));
    EXPECT_EQ(beforeEpoch.toIsoString(), "1969-12-31T23:59:59.999999Z");
    EXPECT_EQ(IsoTime::parse(beforeEpoch.toIsoString())->instant(), beforeEpoch.instant());

    const SysMicros farPast = sys_days{year(-4000) / 3 / 1} + 12h;
    EXPECT_EQ(IsoTime::utc(farPast).toIsoString(), "-4000-03-01T12:00:00.000Z");
    EXPECT_EQ(IsoTime::parse(u"-4000-03-01T12:00:00Z")->instant(), farPast);
}

TEST(IsoTime, LocalValueKeepsItsReadingAndConvertsThroughTheSystemZone)
{
    const IsoTime local = *IsoTime::parse(u"2025-01-02T03:04:05.123456");
    EXPECT_FALSE(local.isUtc());
    EXPECT_EQ(local.fields(), (IsoTime::Fields{2025, 1, 2, 3, 4, 5, 123456}));
    // Qt works out the expected instant, so the test holds in whatever zone it runs. QTime stops
    // at milliseconds: 123 go through Qt and 456 microseconds are added after, making 123456.
    const qint64 qtMillis = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 123), Qt::LocalTime).toMSecsSinceEpoch();
    EXPECT_EQ(local.instant(), SysMicros(milliseconds(qtMillis) + 456us));
    // A local and a UTC value with the same reading differ, even where the system zone is UTC and
    // their instants agree.
    EXPECT_NE(local, *IsoTime::parse(u"2025-01-02T03:04:05.123456Z"));
}

}  // namespace
