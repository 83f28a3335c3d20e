/*
 * Checks the functions that turn state into texts, colour roles and card contents for the home and
 * server list screens. Each test calls them directly with a state or value and compares the
 * result, without a provider container or a view model. The tables put ordinary values next to the
 * edges where the result changes, and many of them are run in English and Chinese. The banner
 * state depends on the time, so its tests have a small fixture that installs the fixed clock.
 */
#include "fixtures/home/sample_nodes.h"
#include "l10n/app_localizations.h"
#include "models/expiry_banner_state.h"
#include "screens/home/home_status_text.h"
#include "screens/server_list/unlock_chips.h"
#include "unit/home/home_screen_fixture.h"
#include "views/health_colors.h"
#include "views/server_card_content.h"
#include "views/speed_text.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

// The caller owns the result. Used as `*texts("en")` inside an expectation, the object lives until
// the end of that full expression, which is long enough for the call that takes it by reference.
std::unique_ptr<AppLocalizations> texts(const char *language)
{
    return lookupAppLocalizations(QString::fromLatin1(language));
}

// Stands beside inStatus() because that helper has no way to set the connecting detail.
VpnState connecting(std::optional<QString> detail)
{
    VpnStateChanges changes;
    changes.status = VpnStatus::connecting;
    changes.connectingDetail = detail;
    return VpnState().copyWith(changes);
}

TEST(HomeTexts, StatusLineInBothLanguages)
{
    // The detail changes the line only for the key `homeSwitchingNode`. Both `other` and no detail
    // at all read as plain connecting, so a detail without a text of its own is not shown to the
    // user.
    const struct {
        VpnState state;
        const char *english;
        const char *chinese;
    } rows[] = {
        {VpnState(), "You are not connected", "未连接"},
        {connecting(QStringLiteral("homeSwitchingNode")), "Switching to another node…", "正在换节点重试…"},
        {connecting(QStringLiteral("other")), "Connecting...", "连接中..."},
        {connecting(std::nullopt), "Connecting...", "连接中..."},
        {inStatus(VpnStatus::connected), "You are connected", "已连接"},
        {inStatus(VpnStatus::error), "Connection failed", "连接失败"},
    };
    for (const auto &row : rows) {
        // The expected texts hold Chinese characters and an ellipsis, so they are decoded as
        // UTF-8; fromLatin1() would turn each of these into several wrong characters.
        EXPECT_EQ(homeStatusText(row.state, *texts("en")), QString::fromUtf8(row.english));
        EXPECT_EQ(homeStatusText(row.state, *texts("zh")), QString::fromUtf8(row.chinese));
    }
}

TEST(HomeTexts, EveryEngineErrorKeyInBothLanguagesAndOthersAsTheyStand)
{
    // `vpnErrorQuotaExceeded` translates to the same words that homeStatusText() gives for the
    // error status. The home screen therefore has to leave its second line empty for this key, or
    // the user would read the same sentence twice.
    const struct {
        const char *key;
        const char *english;
        const char *chinese;
    } rows[] = {
        {"vpnErrorNetworkChanged", "Network changed — please reconnect manually", "网络已变更，请手动重新连接"},
        {"vpnErrorXrayFailed", "Xray failed to start", "Xray 启动失败"},
        {"vpnErrorVpnServiceFailed", "VPN service failed to start", "VPN 服务启动失败"},
        {"vpnErrorPermissionDenied", "VPN permission denied", "VPN 权限被拒绝"},
        {"vpnErrorConsentCancelled",
         "Permission not granted. If Allow does nothing, close any floating-window or screen-filter app, then retry.",
         "未获得授权。若「确定」点不动，请关闭悬浮窗/护眼模式后重试。"},
        {"vpnErrorConsentCancelledUnverified",
         "Permission not granted. If Allow does nothing, close any floating-window or screen-filter app. If you did "
         "not cancel, another app may hold the always-on VPN.",
         "未获得授权。若「确定」点不动，请关闭悬浮窗/护眼模式；若你并未取消，可能有其他应用被设为「始终开启的 VPN」。"},
        {"vpnErrorConsentAlwaysOn", "Another app is set as the always-on VPN. Turn it off in system settings first.",
         "另一个应用被设为「始终开启的 VPN」，请先在系统设置中关闭。"},
        {"vpnErrorConsentPolicy", "This device's policy blocks VPN configuration (work profile or managed mode).",
         "此设备的策略禁止配置 VPN（工作资料或管控模式）。"},
        {"vpnErrorConsentNoDialog",
         "The system could not show the VPN permission dialog. Restart the device and try again.",
         "系统未能弹出 VPN 授权窗口，请重启设备后重试。"},
        {"vpnErrorConsentStateLost", "The permission flow was interrupted by the system (low memory). Please try again.",
         "授权过程被系统中断（内存不足），请再试一次。"},
        {"vpnErrorGeneric", "VPN connection error", "VPN 出错，请重试"},
        {"vpnErrorAllNodesFailed", "All nodes failed to connect — try again later", "所有节点都连接失败，请稍后再试"},
        {"vpnErrorQuotaExceeded", "Connection failed", "连接失败"},
        // Not engine errors: shown as they arrive, even a key of another table.
        {"vpnErrorFoo", "vpnErrorFoo", "vpnErrorFoo"},
        {"appTitle", "appTitle", "appTitle"},
    };
    for (const auto &row : rows) {
        const QString key = QString::fromLatin1(row.key);
        EXPECT_EQ(translateVpnError(key, *texts("en")), QString::fromUtf8(row.english)) << row.key;
        EXPECT_EQ(translateVpnError(key, *texts("zh")), QString::fromUtf8(row.chinese)) << row.key;
    }
    // QString treats a null and an empty string as equal, so either one passes for a missing key.
    EXPECT_EQ(translateVpnError(std::nullopt, *texts("en")), QString());
}

TEST(HomeTexts, ElapsedTimeHasUnboundedHours)
{
    // Hours, minutes and seconds are padded to two digits, and hours do not roll over into days:
    // 1h + 2min + 3s gives `01 : 02 : 03`, while 100h simply takes a third digit. A negative span,
    // as from a start later than now, is held at zero.
    const struct {
        std::chrono::seconds elapsed;
        const char *text;
    } rows[] = {
        {0s, "00 : 00 : 00"},
        {59min + 59s, "00 : 59 : 59"},
        {1h + 2min + 3s, "01 : 02 : 03"},
        {100h, "100 : 00 : 00"},
        {-5s, "00 : 00 : 00"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(elapsedText(row.elapsed), QString::fromLatin1(row.text)) << row.elapsed.count();
}

TEST(HomeTexts, SpeedText)
{
    // The unit is chosen before rounding. 1023.6 is below 1024, so it stays in bytes and rounds to
    // `1024 B/s`; 1048575 / 1024 is 1023.999, which prints as `1024.0 KB/s` although one byte more
    // moves to MB. Bytes have no decimals, KB one and MB two. A missing speed is a dash, so it can
    // be told from a measured 0.
    const struct {
        std::optional<double> speed;
        const char *text;
    } rows[] = {
        {std::nullopt, "—"},    {0, "0 B/s"},          {512, "512 B/s"},          {1023.6, "1024 B/s"},
        {1024, "1.0 KB/s"},     {1536, "1.5 KB/s"},    {1048575, "1024.0 KB/s"},  {1048576, "1.00 MB/s"},
        {3145728, "3.00 MB/s"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(formatSpeed(row.speed), QString::fromUtf8(row.text)) << row.text;
}

TEST(HomeTexts, HealthAndLatencyColourRoles)
{
    // Red and yellow are singled out by exact name, and the other inputs here, a missing value
    // among them, fall back to success.
    EXPECT_EQ(healthDotColor(QStringLiteral("red")), "danger");
    EXPECT_EQ(healthDotColor(QStringLiteral("yellow")), "warning");
    EXPECT_EQ(healthDotColor(QStringLiteral("green")), "success");
    EXPECT_EQ(healthDotColor(QStringLiteral("RED")), "success") << "exact names only";
    EXPECT_EQ(healthDotColor(std::nullopt), "success");
    // Each bound belongs to the slower side: 99 is still success and 100 is warning, 299 is still
    // warning and 300 is danger.
    const struct {
        qint64 ms;
        const char *role;
    } rows[] = {{0, "success"}, {99, "success"}, {100, "warning"}, {299, "warning"}, {300, "danger"}};
    for (const auto &row : rows)
        EXPECT_EQ(latencyColor(row.ms), QString::fromLatin1(row.role)) << row.ms;
}

TEST(HomeTexts, UnlockChips)
{
    // At most three chips are shown and `+n` counts the rest, so six tags give three chips and
    // `+3`. Known tags have names of their own, such as `hbo_max` shown as `Max`; others get a
    // capital first letter and keep their underscore. An empty tag still takes up a chip.
    const struct {
        QStringList tags;
        QStringList chips;
    } rows[] = {
        {{"youtube", "netflix", "foo_bar", "spotify"}, {"YouTube", "Netflix", "Foo_bar", "+1"}},
        {{"bahamut", "hbo_max", "prime_video"}, {"巴哈姆特", "Max", "Prime"}},
        {{"", "x"}, {"", "X"}},
        {{}, {}},
        {{"a", "b", "c", "d", "e", "f"}, {"A", "B", "C", "+3"}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(unlockChips(row.tags), row.chips) << row.tags.join(',').toStdString();
}

// The override is set for each test and removed before m_clock is destroyed; left in place, it
// would point to a dead object when the next test asks for the time.
class ExpiryBanner : public testing::Test {
protected:
    ExpiryBanner() { Clock::override(&m_clock); }
    ~ExpiryBanner() override { Clock::override(nullptr); }

    ManualClock m_clock{fixedNow()};
};

TEST_F(ExpiryBanner, StateByRoleExpiryAndThrottling)
{
    User degradedFree = sampleUser("user");
    degradedFree.degraded = true;
    User degradedVip = sampleUser("vip", 30 * 24h);
    degradedVip.degraded = true;
    // Days left are rounded up before they are compared. 2 days 23 hours is 71 h, and 71 / 24 =
    // 2.96 becomes 3, which is soon; 3 days 1 hour is 73 h, and 3.04 becomes 4, which is not. The
    // throttle flag leads to a banner for the free user only.
    const struct {
        std::optional<User> user;
        ExpiryBannerState state;
        const char *why;
    } rows[] = {
        {std::nullopt, ExpiryBannerState::none, "no user"},
        {sampleUser("user"), ExpiryBannerState::none, "free"},
        {degradedFree, ExpiryBannerState::degraded, "free and throttled"},
        {degradedVip, ExpiryBannerState::none, "a member is never shown the throttle banner"},
        {sampleUser("vip"), ExpiryBannerState::none, "vip without an expiry counts as paid"},
        {sampleUser("vip", 3 * 24h + 1h), ExpiryBannerState::none, "3 days 1 hour round up to 4"},
        {sampleUser("vip", 2 * 24h + 23h), ExpiryBannerState::soon, "2 days 23 hours round up to 3"},
        {sampleUser("svip", 1s), ExpiryBannerState::soon, "svip, one second left"},
        {sampleUser("vip", -1s), ExpiryBannerState::expired, "ran out"},
        {sampleUser("svip", 0s), ExpiryBannerState::expired, "an expiry now is not in the future"},
        {sampleUser("VIP", -1s), ExpiryBannerState::none, "roles compare exactly"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(expiryBannerState(row.user), row.state) << row.why;
}

TEST(ServerCard, ShowsTheConnectedNodeElseTheSelectionElseTheFastest)
{
    const auto en = texts("en");
    const auto zh = texts("zh");
    // This node has a Chinese name but gets just an English description, so the Chinese card shows
    // that each text is looked up on its own.
    Server selected = fake::sampleNode("jp-1", "Tokyo", "JP");
    selected.nameZh = QStringLiteral("东京");
    selected.descriptionEn = QStringLiteral("Fast");
    Server connected = fake::sampleNode("sg-1", "Singapore", "SG");
    const auto pick = std::make_shared<const Server>(selected);

    // A null selection stands for the automatic choice, which is shown as the fastest entry while
    // nothing is connected.
    ServerCardContent card = serverCardContent(VpnState(), nullptr, *zh);
    EXPECT_TRUE(card.fastest);
    EXPECT_EQ(card.title, "最快服务器");
    EXPECT_EQ(card.subtitle, "自动选择最快服务器");

    card = serverCardContent(VpnState(), pick, *en);
    EXPECT_EQ(card.title, "Tokyo");
    EXPECT_EQ(card.subtitle, "Fast");
    EXPECT_EQ(card.dotRole, "success");
    EXPECT_TRUE(card.badge.isEmpty());
    EXPECT_EQ(serverCardContent(VpnState(), pick, *zh).title, "东京");
    EXPECT_EQ(serverCardContent(VpnState(), pick, *zh).subtitle, "") << "no fallback for the description";

    VpnStateChanges up;
    up.status = VpnStatus::connected;
    up.connectedServer = std::optional<Server>(connected);
    card = serverCardContent(VpnState().copyWith(up), pick, *en);
    EXPECT_EQ(card.title, "Singapore") << "the connected node wins over the selection";
    EXPECT_TRUE(card.connected);

    // Two different fields lead to the same dot: here it is the status text, below the `locked`
    // flag. The badge is read once in each language.
    Server offline = selected;
    offline.status = QStringLiteral("offline");
    card = serverCardContent(VpnState(), std::make_shared<const Server>(offline), *en);
    EXPECT_EQ(card.dotRole, "danger");
    EXPECT_EQ(card.badge, "Degraded");
    Server locked = selected;
    locked.locked = true;
    card = serverCardContent(VpnState(), std::make_shared<const Server>(locked), *zh);
    EXPECT_EQ(card.dotRole, "danger");
    EXPECT_EQ(card.badge, "不可用");

    // The Chinese name is still set, so this also shows that an English title goes to the country
    // rather than to the other language's name.
    Server unnamed = selected;
    unnamed.nameEn.clear();
    unnamed.country = QStringLiteral("Japan");
    EXPECT_EQ(serverCardContent(VpnState(), std::make_shared<const Server>(unnamed), *en).title, "Japan");
}

}  // namespace
