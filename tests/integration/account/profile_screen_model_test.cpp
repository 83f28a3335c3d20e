/*
 * Checks what the profile page's view model makes of a stored user, the language and the backend's
 * answers. A test stores its user first, and opening the model then makes the scope that reads it;
 * another user in the same test therefore needs the old scope dropped before. The later tests
 * follow actions outward: to the navigator's stack, to the sign-in state and to the order in which
 * calls arrive.
 */
#include "integration/account/account_screen_fixture.h"
#include "screens/payment_records/payment_records_screen_model.h"
#include "screens/plans/plans_screen_model.h"
#include "screens/profile/profile_screen_model.h"
#include "screens/screen_routes.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

class ProfileTest : public AccountScreenTest {
protected:
    // Expiry lines are local times; Shanghai is far enough from UTC to show a missing conversion.
    const ScopedTimeZone m_zone{"Asia/Shanghai"};

    // A signed-in user of `role`; `expiresIn` seconds from now, none for no expiry date.
    static Json member(const char *role, std::optional<qint64> expiresIn = std::nullopt,
                       std::optional<qint64> used = std::nullopt, std::optional<qint64> quota = std::nullopt)
    {
        // A value not given adds no field here, so "no quota" and "quota 0" are different users.
        Json user = userJson(role);
        if (expiresIn)
            user["vipExpiresAt"] = IsoTime::utc(SysMicros(std::chrono::seconds(Now + *expiresIn))).toIsoString().toStdString();
        if (used)
            user["bytesUsed"] = *used;
        if (quota)
            user["bytesQuota"] = *quota;
        return user;
    }
};

TEST_F(ProfileTest, TheIdentityCardFollowsTheTierTheExpiryAndTheQuota)
{
    const qint64 tenDays = 10 * 86400;
    // A membership still running shows its expiry and hides the meter even with quota data; an
    // expired one is metered like a free user. The meter needs a quota above 0 and stops at 100:
    // 300 of 100 bytes reads "100% used". 599 of 1000 is 59.9 %, shown as 60 yet still toned as
    // success. Roles match by exact case, so "Vip" counts as free and its expiry is not shown.
    const struct {
        const char *name;
        Json user;
        const char *badge;
        const char *kind;
        const char *expiry;
        const char *meter;
        const char *tone;
    } rows[] = {
        // 2023-11-24T22:13:20Z is the next morning in Shanghai.
        {"svip", member("svip", tenDays), "SVIP", "svip", "VIP expires 2023-11-25 06:13:20", "", ""},
        {"vip with quota data", member("vip", tenDays, 10, 100), "VIP", "vip", "VIP expires 2023-11-25 06:13:20", "", ""},
        {"expired vip", member("vip", -60, 70, 100), "VIP", "vip", "", "70% used", "warning"},
        {"expired vip without quota", member("vip", -60), "VIP", "vip", "", "", ""},
        {"paid without expiry", member("vip", std::nullopt, 10, 100), "VIP", "vip", "", "", ""},
        {"free at 59.9 %", member("free", std::nullopt, 599, 1000), "FREE", "free", "", "60% used", "success"},
        {"free at 85 %", member("free", std::nullopt, 85, 100), "FREE", "free", "", "85% used", "danger"},
        {"free beyond the quota", member("free", std::nullopt, 300, 100), "FREE", "free", "", "100% used", "danger"},
        {"free with quota 0", member("free", std::nullopt, 10, 0), "FREE", "free", "", "", ""},
        {"empty role", member(""), "FREE", "free", "", "", ""},
        {"role in other case", member("Vip", tenDays), "FREE", "free", "", "", ""},
    };
    for (const auto &row : rows) {
        // The user is read when the scope is made, so without this each round would still see the
        // user of the round before.
        dropScope();
        storeSignIn(validToken(), QStringLiteral("r1"), row.user);
        const auto model = open<ProfileScreenModel>();
        ASSERT_TRUE(model->hasUser()) << row.name;
        EXPECT_EQ(model->username(), "ann") << row.name;
        EXPECT_EQ(model->roleLabel(), QLatin1String(row.badge)) << row.name;
        EXPECT_EQ(model->roleKind(), QLatin1String(row.kind)) << row.name;
        EXPECT_EQ(model->expiryLine(), QLatin1String(row.expiry)) << row.name;
        EXPECT_EQ(model->showMeter(), *row.meter != '\0') << row.name;
        EXPECT_EQ(model->meterText(), QLatin1String(row.meter)) << row.name;
        if (*row.tone) {
            EXPECT_EQ(model->meterTone(), QLatin1String(row.tone)) << row.name;
        }
    }
}

TEST_F(ProfileTest, ChineseWordsTheExpiryTheMeterAndTheFreeBadge)
{
    storeSignIn(validToken(), QStringLiteral("r1"), member("svip", 10 * 86400));
    useLanguage("zh");
    {
        // The block ends this model before the scope it was started on is dropped.
        const auto paid = open<ProfileScreenModel>();
        EXPECT_EQ(paid->expiryLine(), "VIP到期：2023-11-25 06:13:20");
        EXPECT_EQ(paid->roleLabel(), "SVIP");
    }

    dropScope();
    // 1 of 8 is 12.5 %, which rounds up to 13.
    storeSignIn(validToken(), QStringLiteral("r1"), member("free", std::nullopt, 1, 8));
    useLanguage("zh");
    const auto free = open<ProfileScreenModel>();
    EXPECT_EQ(free->roleLabel(), "免费");
    EXPECT_EQ(free->meterText(), "已用 13%");
}

TEST_F(ProfileTest, EachEntryOpensItsPage)
{
    const auto model = open<ProfileScreenModel>();
    const struct {
        const char *entry;
        Route route;
    } rows[] = {
        {"membership", plansScreenRoute()},        {"invite", referralScreenRoute()},
        {"purchases", paymentRecordsScreenRoute()}, {"devices", devicesScreenRoute()},
        {"appMode", appModeScreenRoute()},          {"settings", settingsScreenRoute()},
        {"serviceStatus", serviceStatusScreenRoute()}, {"rate", feedbackScreenRoute()},
        {"about", aboutScreenRoute()},
    };
    for (const auto &row : rows) {
        model->open(QString::fromLatin1(row.entry));
        ASSERT_FALSE(m_navigator.stack.isEmpty()) << row.entry;
        EXPECT_EQ(m_navigator.stack.last().page, row.route.page) << row.entry;
    }
    // Each entry adds one page and none replaces another: nine entries, nine pages.
    EXPECT_EQ(m_navigator.stack.size(), 9);
}

TEST_F(ProfileTest, LogOutClosesThePagesFirstAndDoesNotWaitForTheSignOut)
{
    // Stays -1 if the request never arrives, which tells that case apart from a request sent
    // before the pages closed, which would give 0.
    int popsWhenSignedOut = -1;
    m_backend.route("POST", api("/auth/logout"), [&](const RecordedRequest &) {
        popsWhenSignedOut = m_navigator.popsToRoot;
        // The delay keeps the sign-out open, so that the checks right after logOut see the state
        // in between.
        return FakeReply::json(200, "{}").after(200ms);
    });
    const auto model = open<ProfileScreenModel>();
    m_navigator.push(settingsScreenRoute());
    m_navigator.push(aboutScreenRoute());

    model->logOut();
    EXPECT_EQ(m_navigator.popsToRoot, 1);
    EXPECT_TRUE(m_navigator.stack.isEmpty());
    // The pages are gone while the user still counts as signed in; only the wait below sees the
    // sign-in end.
    EXPECT_EQ(scope().read(authProvider).status(), AuthStatus::authenticated);
    ASSERT_TRUE(eventually([&] { return scope().read(authProvider).status() == AuthStatus::unauthenticated; }));
    EXPECT_EQ(popsWhenSignedOut, 1);
    EXPECT_FALSE(model->hasUser());
}

TEST_F(ProfileTest, PullToRefreshRotatesTheTokensReadsTheUserThenTheNodes)
{
    // The unread notification comes with the backend's answer and not with the stored user, so the
    // dot can appear only once the user has been read again.
    Json user = member("free");
    user["unreadNotifications"] = 1;
    // The handlers write into the list that the fixture's node reload also writes to, so one
    // comparison proves the order across all three steps.
    m_backend.route("POST", api("/auth/refresh"), [&](const RecordedRequest &) {
        m_events.append("refresh");
        return FakeReply::json(200, signInAnswer(validToken(), "r2"));
    });
    m_backend.route("GET", api("/users/me"), [&](const RecordedRequest &) {
        m_events.append("me");
        return FakeReply::json(200, QByteArray::fromStdString(user.dump()));
    });
    const auto model = open<ProfileScreenModel>();
    EXPECT_FALSE(model->inviteDot());

    // A QCoro task runs at once up to its first wait, so the flag is already set before anyone
    // awaits it; runTask then takes the task over and sees it to its end.
    auto reload = model->reload();
    EXPECT_TRUE(model->refreshing());
    runTask(std::move(reload));
    EXPECT_FALSE(model->refreshing());
    EXPECT_EQ(m_events, QStringList({"refresh", "me", "reload"}));
    EXPECT_TRUE(model->inviteDot());
}

}  // namespace
