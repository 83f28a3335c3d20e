/*
 * Checks the device limit dialog's model and the "last seen" text without a view. The model takes
 * the devices, the limit, a role, the texts of one language and the current time; the tests then
 * tick devices and read back the texts, the selected ids and whether confirming is possible. Time
 * is passed in as a fixed instant, so elapsed units and dates do not depend on when the tests run.
 * Expected strings are the full wording, so rewording a translation fails here too.
 */
#include "l10n/app_localizations.h"
#include "l10n/last_seen_text.h"
#include "screens/device_conflict/device_conflict_model.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace std::chrono_literals;

namespace {

// This is 2025-06-15 15:06:40 UTC. The dates expected below are counted back from it: 45 days
// earlier is 2025-05-01 and 30 days earlier is 2025-05-16.
const SysMicros Now = SysMicros(std::chrono::seconds(1'750'000'000));

// The defaults describe a device with no model and no address, last seen two hours before Now, so
// a test spells out just the parts it is about.
Device device(const char *id, const char *label = "PC", const char *model = "", std::optional<QString> address = std::nullopt,
              std::chrono::microseconds ago = 2h)
{
    Device entry;
    entry.id = QString::fromLatin1(id);
    entry.label = QString::fromLatin1(label);
    entry.model = QString::fromLatin1(model);
    entry.lastSeenAt = IsoTime::utc(Now - ago);
    entry.lastSeenIpMasked = std::move(address);
    return entry;
}

QList<Device> devices(int count)
{
    QList<Device> list;
    // Ids count up from d1. The Latin-1 bytes are a temporary that lives until the append is done,
    // long enough for device() to copy them into a QString.
    for (int i = 1; i <= count; ++i)
        list.append(device(QStringLiteral("d%1").arg(i).toLatin1().constData()));
    return list;
}

TEST(DeviceConflict, DevicesToSignOutAreCappedAtTheLimit)
{
    // The rows fit devices - limit + 1, which leaves one place free, held to at most the limit and
    // at least 1: 3 - 2 + 1 = 2, while 6 - 3 + 1 = 4 is cut to 3, and a limit of 0 still asks for
    // 1.
    const struct {
        qint64 devices;
        qint64 limit;
        qint64 minRemove;
    } rows[] = {{3, 2, 2}, {1, 1, 1}, {1, 3, 1}, {5, 3, 3}, {6, 3, 3}, {4, 0, 1}};
    for (const auto &row : rows) {
        EXPECT_EQ(DeviceConflictModel::minRemove(row.devices, row.limit), row.minRemove)
            << row.devices << " devices, limit " << row.limit;
    }
}

TEST(DeviceConflict, VipChoiceReturnsEveryTickInOrder)
{
    const auto english = lookupAppLocalizations("en");
    // Five devices with a limit of 3 need 5 - 3 + 1 = 3 sign-outs, so the first two ticks must
    // leave the button off.
    DeviceConflictModel model(devices(5), 3, "vip", *english, Now);
    EXPECT_EQ(model.title(), "Device limit reached");
    EXPECT_EQ(model.body(), "Pick 3 devices to sign out before continuing.");
    EXPECT_EQ(model.confirmLabel(), "Sign out selected");
    for (const char *id : {"d4", "d2"}) {
        model.setChecked(id, true);
        EXPECT_FALSE(model.confirmEnabled());
    }
    model.setChecked("d5", true);
    EXPECT_TRUE(model.confirmEnabled());
    model.setChecked("d1", true);
    EXPECT_TRUE(model.confirmEnabled()) << "a fourth tick keeps it on";
    // The ids come back in the order they were ticked, not in list order.
    EXPECT_EQ(model.selectedIds(), (QStringList{"d4", "d2", "d5", "d1"}));
    // Unticking takes out one id and keeps the order of the rest; an id that is not in the list is
    // ignored.
    model.setChecked("d2", false);
    model.setChecked("unlisted", true);
    EXPECT_EQ(model.selectedIds(), (QStringList{"d4", "d5", "d1"}));
}

TEST(DeviceConflict, FreeChoiceIsFixed)
{
    const auto chinese = lookupAppLocalizations("zh");
    DeviceConflictModel one(devices(1), 1, "free", *chinese, Now);
    EXPECT_EQ(one.title(), "已在其他设备登录");
    EXPECT_EQ(one.confirmLabel(), "登出原设备");
    EXPECT_EQ(one.selectedIds(), QStringList{"d1"});
    EXPECT_TRUE(one.confirmEnabled()) << "the one device is ticked at once";
    one.setChecked("d1", false);
    EXPECT_EQ(one.selectedIds(), QStringList{"d1"}) << "and cannot be unticked";

    // With two devices the free role has no preset choice and ticks have no effect, so the confirm
    // button can never come on.
    DeviceConflictModel two(devices(2), 1, "free", *chinese, Now);
    two.setChecked("d2", true);
    EXPECT_TRUE(two.selectedIds().isEmpty()) << "nothing can be ticked";
    EXPECT_FALSE(two.confirmEnabled()) << "only Cancel closes it";

    // "Free" with a capital falls through to the choosing dialog, whose count here is 2 - 1 + 1 =
    // 2, cut to the limit of 1.
    DeviceConflictModel other(devices(2), 1, "Free", *chinese, Now);
    EXPECT_EQ(other.body(), "请选择 1 台设备退出登录以继续。") << "the role is compared exactly";
}

TEST(DeviceConflict, RowSubtitlesLeaveOutTheRepeatedModelAndAMissingAddress)
{
    const auto english = lookupAppLocalizations("en");
    // One row for each case: a model equal to the label is dropped, a different one is put first,
    // and an empty one leaves no stray separator. The third was seen 45 days ago, so it shows a
    // date.
    DeviceConflictModel model({device("a", "Office", "Office"), device("b", "Laptop", "ThinkPad"),
                               device("c", "<b>Mine</b>", "", QStringLiteral("10.0.*.*"), 45 * 24h)},
                              1, "vip", *english, Now);
    const QVariantList rows = model.rows();
    EXPECT_EQ(rows.at(0).toMap().value("subtitle"), "2 hours ago");
    EXPECT_EQ(rows.at(1).toMap().value("subtitle"), "ThinkPad · 2 hours ago");
    EXPECT_EQ(rows.at(2).toMap().value("subtitle"), "2025-05-01 · 10.0.*.*");
    EXPECT_EQ(rows.at(2).toMap().value("label"), "<b>Mine</b>") << "labels stay as typed; the view shows them as plain text";
}

TEST(LastSeen, WholeUnitsRoundedDownThenTheDate)
{
    const auto english = lookupAppLocalizations("en");
    const auto chinese = lookupAppLocalizations("zh");
    // The rows sit on the edges of each unit: 59 min 59 s is still 59 minutes, and exactly 30 days
    // is the first age shown as a date. A time in the future, such as -5min, counts as just now.
    const struct {
        std::chrono::microseconds ago;
        const char *en;
        const char *zh;
    } rows[] = {
        {30s, "just now", "刚刚"},
        {-5min, "just now", "刚刚"},
        {1min, "1 minute ago", "1 分钟前"},
        {59min + 59s, "59 minutes ago", "59 分钟前"},
        {1h, "1 hour ago", "1 小时前"},
        {2h, "2 hours ago", "2 小时前"},
        {23h + 59min, "23 hours ago", "23 小时前"},
        {24h, "1 day ago", "1 天前"},
        {29 * 24h + 23h, "29 days ago", "29 天前"},
        {30 * 24h, "2025-05-16", "2025-05-16"},
    };
    for (const auto &row : rows) {
        const IsoTime seen = IsoTime::utc(Now - row.ago);
        EXPECT_EQ(formatLastSeen(seen, Now, *english), QString::fromUtf8(row.en));
        EXPECT_EQ(formatLastSeen(seen, Now, *chinese), QString::fromUtf8(row.zh));
    }
}

TEST(LastSeen, OldDatesAreWrittenAsTheBackendSentThem)
{
    const test::ScopedTimeZone shanghai("Asia/Shanghai");
    const auto english = lookupAppLocalizations("en");
    // Shanghai is eight hours ahead of UTC, so this instant is already 07:30 on 1 February there.
    // A conversion to local time would show the wrong day.
    const std::optional<IsoTime> lateEvening = IsoTime::parse(u"2025-01-31T23:30:00Z");
    ASSERT_TRUE(lateEvening);
    EXPECT_EQ(formatLastSeen(*lateEvening, Now, *english), "2025-01-31") << "not moved to local time";
}

}  // namespace
