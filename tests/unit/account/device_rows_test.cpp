/*
 * Pins the texts and icons shown for devices: last-seen times in English and Chinese, the subtitle
 * line and the platform icon. Each test walks a table of inputs and expected results, and times
 * are measured from one fixed instant, so the real clock plays no part. Both suites are the same
 * fixture under two names.
 */
#include "l10n/app_localizations.h"
#include "screens/devices/device_tile_text.h"
#include "l10n/last_seen_text.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace std::chrono;

namespace {

// Noon UTC in a leap year, so counting back from here into February crosses the 29th.
const SysMicros now = sys_days(year(2024) / 3 / 15) + hours(12);

// A negative span gives a time after now, which the table below uses for a reading from the
// future.
IsoTime ago(microseconds elapsed)
{
    return IsoTime::utc(now - elapsed);
}

// The system's zone far from UTC, so that a date converted to local time would show.
class ShanghaiTime : public testing::Test {
protected:
    // Declared first, so the zone is in place before the localizations are looked up and is given
    // back after they are gone.
    const test::ScopedTimeZone m_zone{"Asia/Shanghai"};
    const std::unique_ptr<AppLocalizations> en = lookupAppLocalizations(QStringLiteral("en"));
    const std::unique_ptr<AppLocalizations> zh = lookupAppLocalizations(QStringLiteral("zh"));
};

using LastSeen = ShanghaiTime;
using DeviceRows = ShanghaiTime;

TEST_F(LastSeen, CountsWholeUnitsRoundedDownAndShowsTheDateAfter29Days)
{
    // Rows sit at the edges of each unit: 59 seconds is still "just now", 59 minutes 59 seconds
    // stays at 59 minutes, and 29 days 23 hours is the last relative text. Thirty days back from
    // 15 March is 14 February, and from there on the date stands alone in both languages.
    const struct {
        IsoTime seen;
        const char *english;
        const char *chinese;
    } rows[] = {
        {ago(seconds(59)), "just now", "刚刚"},
        {ago(-minutes(5)), "just now", "刚刚"},
        {ago(minutes(1)), "1 minute ago", "1 分钟前"},
        {ago(minutes(59) + seconds(59)), "59 minutes ago", "59 分钟前"},
        {ago(hours(1)), "1 hour ago", "1 小时前"},
        {ago(hours(23) + minutes(59)), "23 hours ago", "23 小时前"},
        {ago(hours(24)), "1 day ago", "1 天前"},
        {ago(days(29) + hours(23)), "29 days ago", "29 天前"},
        {ago(days(30)), "2024-02-14", "2024-02-14"},
        // 45 days ago at 23:30 UTC, already the next day in Shanghai: shown as the backend wrote it.
        {*IsoTime::parse(u"2024-01-30T23:30:00Z"), "2024-01-30", "2024-01-30"},
        // A reading without a zone is taken as it stands.
        {*IsoTime::parse(u"2023-12-31T23:59:00"), "2023-12-31", "2023-12-31"},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(formatLastSeen(row.seen, now, *en), QString::fromUtf8(row.english)) << row.english;
        EXPECT_EQ(formatLastSeen(row.seen, now, *zh), QString::fromUtf8(row.chinese)) << row.english;
    }
}

TEST_F(DeviceRows, TheSubtitleNamesOnlyWhatAddsToTheLabel)
{
    // The parts keep a fixed order: model, last seen, version, address. A model that is empty or
    // equal to the label is left out, as in the second and third rows, and a missing part takes
    // its separator with it.
    const struct {
        const char *model;
        std::optional<qint64> version;
        std::optional<QString> maskedIp;
        const char *expected;
    } rows[] = {
        {"Windows 11 Pro", 8, QStringLiteral("203.0.*.*"), "Windows 11 Pro · 5 minutes ago · v8 · 203.0.*.*"},
        {"Ann's laptop", std::nullopt, std::nullopt, "5 minutes ago"},
        {"", 7, std::nullopt, "5 minutes ago · v7"},
        {"Pixel 8", std::nullopt, QStringLiteral("10.1.*.*"), "Pixel 8 · 5 minutes ago · 10.1.*.*"},
    };
    for (const auto &row : rows) {
        Device device;
        device.id = QStringLiteral("d1");
        device.label = QStringLiteral("Ann's laptop");
        device.model = QString::fromUtf8(row.model);
        device.lastSeenAt = ago(minutes(5));
        device.appVersionCode = row.version;
        device.lastSeenIpMasked = row.maskedIp;
        EXPECT_EQ(deviceSubtitle(device, now, *en), QString::fromUtf8(row.expected));
    }
}

TEST_F(DeviceRows, TheIconFollowsThePlatform)
{
    // Matching is case-sensitive: "web" gives the globe, but "Web" falls to the smartphone, as
    // does a device without a platform.
    const struct {
        std::optional<QString> platform;
        const char *icon;
    } rows[] = {
        {QStringLiteral("web"), "public"},
        {QStringLiteral("windows"), "desktop_windows"},
        {QStringLiteral("linux"), "desktop_windows"},
        {QStringLiteral("android"), "smartphone"},
        {QStringLiteral("Web"), "smartphone"},
        {std::nullopt, "smartphone"},
    };
    for (const auto &row : rows) {
        Device device;
        device.platform = row.platform;
        EXPECT_EQ(deviceIconName(device), QLatin1String(row.icon)) << row.platform.value_or("none").toStdString();
    }
}

}  // namespace
