/*
 * Drives the redeem, credit history, referral, QR sharing and reward rules models against a fake
 * backend, and checks what they expose and which requests, snacks, dialogs and page pushes they
 * cause. A test scripts the replies first and opens a model afterwards, because opening starts the
 * loads. The replies arrive asynchronously, so results are awaited with eventually(), while a
 * fixed wait gives unwanted effects time to appear. The derived fixtures install default replies,
 * and a test overrides one by routing the same path again. Recorders and request counts last for
 * the whole test, so loops over several cases must clear them or allow for earlier entries.
 */
#include "fixtures/ui/fake_clipboard.h"
#include "fixtures/ui/recording_share_sheet.h"
#include "integration/membership/membership_screen_fixture.h"
#include "providers/auth_provider.h"
#include "providers/credits_providers.h"
#include "providers/referral_providers.h"
#include "screens/credit_history/credit_history_screen_model.h"
#include "screens/redeem/redeem_screen_model.h"
#include "screens/referral/referral_screen_model.h"
#include "screens/referral/share_qr_sheet_model.h"
#include "screens/reward_rules/reward_rules_screen_model.h"
#include "screens/screen_routes.h"
#include "screens/tickets/ticket_routes.h"
#include "support/scoped_time_zone.h"
#include "utils/completer.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

// Shared base for the credit tests. m_user is the one source for both the stored session and the
// /users/me reply, so the two agree on credits and on whether the user is barred.
class CreditsScreensTest : public MembershipScreenTest {
protected:
    // Signs in as a free user with `credits`, barred from referrals when `barred`.
    void signInWith(qint64 credits, bool barred = false)
    {
        // The order matters: the user is complete before it is stored, and /users/me is routed
        // before the provider is first read, so neither source can give older figures.
        m_user = userJson();
        m_user["credits"] = credits;
        m_user["referralBlocked"] = barred;
        storeSignIn(validToken(), "r1", m_user);
        answerMe();
        // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper;
        // the calling test carries on.
        ASSERT_TRUE(eventually([&] { return scope().read(authProvider).user().has_value(); }));
        // A user signed in before (an earlier case) is read again.
        runTask(scope().notifier(authProvider).refreshMe());
    }

    void answerMe()
    {
        // The body is dumped here and now. A later change to m_user reaches the backend only after
        // another call to this method.
        m_backend.route("GET", api("/users/me"), FakeReply::json(200, QByteArray::fromStdString(m_user.dump())));
    }

    ScreenContext fullContext()
    {
        // Adds the clipboard and share sheet to the base context as plain pointers to fixture
        // members, so a model must not outlive the fixture. The tests keep their models in locals.
        ScreenContext hosts = context();
        hosts.clipboard = &m_clipboard;
        hosts.shareSheet = &m_shares;
        return hosts;
    }

    template <typename Model>
    std::unique_ptr<Model> open()
    {
        // start() runs straight away, so the replies a test needs must be routed before this call.
        // The unique_ptr lets a test destroy the model in the middle of a request with reset().
        auto model = std::make_unique<Model>();
        model->start(fullContext());
        return model;
    }

    // Runs the event loop for a fixed 100 ms. It serves where there is no condition to poll:
    // before checking that something did not happen, or between cases so that leftover work can
    // end. Replies delayed by more than 100 ms are still outstanding afterwards.
    static void settle() { QTest::qWait(100); }

    // After changing this, call answerMe() so that /users/me follows. The refresh handler in the
    // redeem tests does so too.
    Json m_user;
    FakeClipboard m_clipboard;
    RecordingShareSheet m_shares;
};

// Redeem ------------------------------------------------------------------------------------------

class RedeemTest : public CreditsScreensTest {
protected:
    // The base set-up runs first, and the replies below are then added to what it prepared.
    // History and stats are answered as well because openRedeem() listens to both providers.
    void SetUp() override
    {
        CreditsScreensTest::SetUp();
        // By the day, p7 costs 70 / 7 = 10 credits and p30 costs 240 / 30 = 8. p0 has no days at
        // all and covers the case where a price per day cannot be divided out.
        answer("GET", "/credits/packages", 200,
               R"({"packages":[{"id":"p7","days":7,"credits":70},{"id":"p30","days":30,"credits":240},)"
               R"({"id":"p0","days":0,"credits":10}]})");
        answer("GET", "/credits/history", 200, R"({"transactions":[]})");
        answer("GET", "/referrals/stats", 200, "{}");
        // The log entry records whether a snack was already on show when the refresh arrived,
        // which is how the tests prove the order of the two. The balance drops to 30, as 100 - 70
        // would leave, and /users/me is routed again before the reply goes out, so a read that
        // follows the refresh sees the new figure.
        m_backend.route("POST", api("/auth/refresh"), [this](const RecordedRequest &) {
            m_events.append(m_snackbar.shown.isEmpty() ? QStringLiteral("refresh") : QStringLiteral("snack, refresh"));
            m_user["credits"] = 30;
            answerMe();
            return FakeReply::json(200, signInAnswer(validToken("vip"), "r2", m_user));
        });
    }

    std::unique_ptr<RedeemScreenModel> openRedeem()
    {
        // Empty subscriptions replace those of an earlier pass, and the settle() below gives the
        // providers time to be let go. Without this, a second call in the same test might find the
        // figures still loaded and never see the fresh request it waits for.
        m_watchHistory = ProviderSubscription();
        m_watchStats = ProviderSubscription();
        settle();
        auto model = open<RedeemScreenModel>();
        EXPECT_TRUE(eventually([&] { return model->packagesState() == "data"; }));
        // The credit figures stay watched, as by the screens beneath, so invalidations show as loads.
        m_watchHistory = scope().listen(creditHistoryProvider, [](const auto &, const auto &) {});
        m_watchStats = scope().listen(referralStatsProvider, [](const auto &, const auto &) {});
        // Waits for exactly one request each. This is the baseline for the tests: a count of 2
        // later on means the figures were loaded again, and a count still at 1 means they were
        // not.
        EXPECT_TRUE(eventually([&] { return requestsTo("GET", "/credits/history") == 1 && requestsTo("GET", "/referrals/stats") == 1; }));
        return model;
    }

    // Members rather than locals, because the listening has to go on after openRedeem() returns.
    ProviderSubscription m_watchHistory;
    ProviderSubscription m_watchStats;
};

// Reads the tiles before anything is selected, then walks the button through its four cases:
// nothing selected, too dear, affordable, and an id that is not in the list.
TEST_F(RedeemTest, SavingsAgainstTheDearestPackageAndTheButtonsTruthTable)
{
    signInWith(100);
    const auto model = openRedeem();
    const QVariantList tiles = model->packages();
    ASSERT_EQ(tiles.size(), 3);
    // The dearest price per day is the yardstick. For p7 it is its own price, 10, so no saving is
    // shown; p30 at 8 saves 1 - 8/10 = 20%; p0 comes out at 100%, as a price of 0 per day would.
    // With 100 credits the prices 70 and 10 are within reach and 240 is not.
    const struct {
        const char *days;
        const char *price;
        const char *saving;
        bool affordable;
    } expected[] = {{"7 days", "70 credits", "", true}, {"30 days", "240 credits", "Save 20%", false},
                    {"0 days", "10 credits", "Save 100%", true}};
    for (int i = 0; i < 3; ++i) {
        const QVariantMap tile = tiles[i].toMap();
        EXPECT_EQ(tile["days"].toString(), expected[i].days);
        EXPECT_EQ(tile["price"].toString(), expected[i].price);
        EXPECT_EQ(tile["saving"].toString(), expected[i].saving);
        EXPECT_EQ(tile["affordable"].toBool(), expected[i].affordable);
    }

    // With nothing selected the label already invites a press, so the disabled state has to be
    // checked apart from the text.
    EXPECT_EQ(model->buttonLabel(), "Redeem now");
    EXPECT_FALSE(model->buttonEnabled());
    model->select("p30");
    EXPECT_EQ(model->buttonLabel(), "Not enough credits");
    EXPECT_FALSE(model->buttonEnabled());
    // The list is read again here because the tiles copied earlier date from before the selection.
    EXPECT_TRUE(model->packages()[1].toMap()["selected"].toBool());
    model->select("p7");
    EXPECT_EQ(model->buttonLabel(), "Redeem now");
    EXPECT_TRUE(model->buttonEnabled());
    // An unknown id must disable a button that was enabled a moment ago for p7, so the earlier
    // choice does not linger.
    model->select("gone");
    EXPECT_FALSE(model->buttonEnabled());
}

TEST_F(RedeemTest, ABarredUserWithEnoughCreditsCannotRedeem)
{
    // 500 credits cover the price of 70 many times over, so only the barring can be what disables
    // the button.
    signInWith(500, true);
    const auto model = openRedeem();
    model->select("p7");
    EXPECT_TRUE(model->blocked());
    EXPECT_EQ(model->buttonLabel(), "Redeem now");
    EXPECT_FALSE(model->buttonEnabled());
    // Calls the model directly, past the disabled button, to show that redeem() itself refuses.
    // The wait that follows gives a wrongly sent request time to reach the backend before the
    // count is taken.
    model->redeem();
    settle();
    EXPECT_EQ(requestsTo("POST", "/credits/redeem"), 0);
    model->appeal();
    ASSERT_EQ(m_navigator.stack.size(), 1);
    EXPECT_EQ(m_navigator.stack.last().page, ticketListRoute().page);
}

TEST_F(RedeemTest, ASuccessShowsTheDateThenRefreshesTheSessionTheNodesAndTheCreditFigures)
{
    // The expiry 23:30Z is still 5 March in UTC but already 6 March one hour further east, so the
    // zone is pinned to keep the expected date the same on every machine.
    const ScopedTimeZone zone("UTC");
    signInWith(100);
    const auto model = openRedeem();
    answer("POST", "/credits/redeem", 201, R"({"vipExpiresAt":"2026-03-05T23:30:00Z"})");
    model->select("p7");
    model->redeem();
    // Checked without waiting: busy must be set before redeem() returns, or a quick second press
    // could send a second redemption.
    EXPECT_TRUE(model->busy());
    EXPECT_FALSE(model->buttonEnabled());
    ASSERT_TRUE(eventually([&] { return !model->busy(); }));
    EXPECT_EQ(m_snackbar.texts(), QStringList{"Redeemed! VIP until 2026-03-05"});
    EXPECT_EQ(m_snackbar.shown.first().tone, SnackTone::success);
    // The first entry shows that the snack was up when the session refresh came in, and the second
    // that the reload followed it. Comparing the whole list also rules out a repeated refresh or
    // reload.
    EXPECT_EQ(m_events, (QStringList{"snack, refresh", "reload"}));
    // The count goes from the baseline of 1 to 2, so each watched figure was loaded once more
    // after the redemption.
    EXPECT_TRUE(eventually([&] { return requestsTo("GET", "/credits/history") == 2 && requestsTo("GET", "/referrals/stats") == 2; }));
    // 30 is the balance the refresh handler put into the session, so the model shows the refreshed
    // user and not the 100 credits it started with.
    EXPECT_EQ(model->balance(), 30);
    EXPECT_EQ(model->selectedId(), "p7");
    EXPECT_EQ(m_backend.requestsTo("POST", api("/credits/redeem")).first().body, R"({"packageId":"p7"})");
}

TEST_F(RedeemTest, AnAcceptedRedemptionWithoutADateIsStillASuccessAndStillRefreshes)
{
    // The date is missing, null, not a date, or of the wrong type. The status alone decides that
    // the redemption went through; the reply only decides whether the snack can name a day.
    for (const char *reply : {R"({})", R"({"vipExpiresAt":null})", R"({"vipExpiresAt":"soon"})", R"({"vipExpiresAt":7})"}) {
        SCOPED_TRACE(reply);
        // Late work of the previous pass must end before the recorders are cleared, or it would
        // write into this pass. The snacks matter most: one left over would make the refresh
        // handler log "snack, refresh" even if the refresh came first.
        settle();
        m_snackbar.shown.clear();
        m_events.clear();
        // openRedeem() waits for request counts of exactly 1, which a second pass could not meet
        // with the earlier requests still recorded.
        m_backend.clearRequests();
        // The previous pass left the user with 30 credits, too few for the package at 70, so the
        // balance is set back to 100.
        signInWith(100);
        const auto model = openRedeem();
        answer("POST", "/credits/redeem", 200, reply);
        model->select("p7");
        model->redeem();
        ASSERT_TRUE(eventually([&] { return !model->busy(); }));
        EXPECT_EQ(m_snackbar.texts(), QStringList{"Redeemed!"});
        EXPECT_EQ(m_snackbar.shown.first().tone, SnackTone::success);
        EXPECT_EQ(m_events, (QStringList{"snack, refresh", "reload"}));
        EXPECT_TRUE(eventually([&] { return requestsTo("GET", "/credits/history") == 2; }));
    }
}

TEST_F(RedeemTest, ARefusalShowsTheBackendsMessageInDangerAndRefreshesNothing)
{
    m_language = QStringLiteral("zh");
    signInWith(100);
    const auto model = openRedeem();
    // The first row has a message from the backend, shown word for word with its markup untouched.
    // The second has a body that is not JSON, so the text falls back to the status and stays
    // English although the app runs in Chinese.
    const struct {
        int status;
        const char *body;
        const char *snack;
    } rows[] = {{400, R"({"message":"<b>积分不足</b>"})", "<b>积分不足</b>"}, {500, "oops", "redeem failed: 500"}};
    for (const auto &row : rows) {
        m_snackbar.shown.clear();
        answer("POST", "/credits/redeem", row.status, row.body);
        model->select("p7");
        model->redeem();
        ASSERT_TRUE(eventually([&] { return !model->busy(); }));
        EXPECT_EQ(m_snackbar.texts(), QStringList{QString::fromUtf8(row.snack)});
        EXPECT_EQ(m_snackbar.shown.first().tone, SnackTone::danger);
        // A refusal costs no credits and keeps the selection, so the same package can be tried
        // again at once.
        EXPECT_TRUE(model->buttonEnabled());
    }
    // The refresh handler logs every call, so an empty log means that neither refusal touched the
    // session. The history count of 1 is the load made by openRedeem().
    EXPECT_TRUE(m_events.isEmpty());
    EXPECT_EQ(requestsTo("GET", "/credits/history"), 1);
}

TEST_F(RedeemTest, ClosingMidRedemptionShowsAndRefreshesNothing)
{
    signInWith(100);
    auto model = openRedeem();
    // The 300 ms delay keeps the redemption under way long enough for the model to be destroyed
    // before the reply comes.
    m_backend.route("POST", api("/credits/redeem"), FakeReply::json(201, R"({"vipExpiresAt":"2026-03-05T00:00:00Z"})").after(300ms));
    model->select("p7");
    model->redeem();
    // The request must have reached the backend first; otherwise closing could simply stop it from
    // being sent, and the late reply would go untested.
    ASSERT_TRUE(eventually([&] { return requestsTo("POST", "/credits/redeem") == 1; }));
    model.reset();
    // 600 ms is twice the reply's delay, so the success has come in by the time the checks run and
    // has found no model to report to.
    QTest::qWait(600);
    EXPECT_TRUE(m_snackbar.shown.isEmpty());
    EXPECT_TRUE(m_events.isEmpty());
    EXPECT_EQ(requestsTo("GET", "/credits/history"), 1);
}

TEST_F(RedeemTest, AnEmptyPackageListShowsNoTilesAndTheHistoryStillOpens)
{
    signInWith(100);
    // Replaces the fixture's packages before the model opens. openRedeem() would not do here, as
    // it waits for the "data" state, which an empty list never reaches.
    answer("GET", "/credits/packages", 200, R"({"packages":[]})");
    const auto empty = open<RedeemScreenModel>();
    ASSERT_TRUE(eventually([&] { return empty->packagesState() == "empty"; }));
    EXPECT_TRUE(empty->packages().isEmpty());
    empty->openHistory();
    EXPECT_EQ(m_navigator.stack.last().page, creditHistoryScreenRoute().page);
}

// Credit history ----------------------------------------------------------------------------------

TEST_F(CreditsScreensTest, HistoryRowsShowLabelDateSignedAmountAndBalance)
{
    signInWith(0);
    // The rows cover a zero amount with a known reason, a reason without a translation, and a row
    // with no reason. The last two also lack a date, which the zone check below relies on.
    answer("GET", "/credits/history", 200,
           R"({"transactions":[{"amount":0,"balanceAfter":120,"reason":"referral_connect","createdAt":"2025-03-05T12:00:00Z"},)"
           R"({"amount":-50,"balanceAfter":70,"reason":"odd_code"},{"amount":20,"balanceAfter":90}]})");
    const auto model = open<CreditHistoryScreenModel>();
    ASSERT_TRUE(eventually([&] { return model->listState() == "data"; }));
    const struct {
        const char *zone;
        const char *epochDate;
    } zones[] = {{"UTC", "1970-01-01"}, {"America/New_York", "1969-12-31"}};
    // A missing date counts as the epoch, which is midnight in UTC but still the evening of 31
    // December 1969 in New York. The model is loaded once and rows() is called under each zone, so
    // the dates must be worked out on every call.
    for (const auto &zone : zones) {
        const ScopedTimeZone scoped(zone.zone);
        const QVariantList rows = model->rows();
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(rows[1].toMap()["date"].toString(), zone.epochDate) << zone.zone;
    }
    const QVariantList rows = model->rows();
    // Zero counts as positive and gets a plus sign. An unknown reason code is shown as it is, and
    // a missing one leaves the label empty.
    const struct {
        const char *label;
        const char *amount;
        bool positive;
        const char *balance;
    } expected[] = {{"Referral · connect reward", "+0", true, "Balance 120"},
                    {"odd_code", "-50", false, "Balance 70"},
                    {"", "+20", true, "Balance 90"}};
    for (int i = 0; i < 3; ++i) {
        const QVariantMap row = rows[i].toMap();
        EXPECT_EQ(row["label"].toString(), QString::fromUtf8(expected[i].label));
        EXPECT_EQ(row["amount"].toString(), expected[i].amount);
        EXPECT_EQ(row["positive"].toBool(), expected[i].positive);
        EXPECT_EQ(row["balance"].toString(), expected[i].balance);
    }
}

// Takes one model from error to empty to data by refresh() alone. Each state is awaited before the
// next reply is routed, or an earlier load could pick up the later answer.
TEST_F(CreditsScreensTest, AnEmptyHistoryCanBePulledToLoadAgainAndReadsInChinese)
{
    m_language = QStringLiteral("zh");
    signInWith(0);
    answer("GET", "/credits/history", 500, "{}");
    const auto model = open<CreditHistoryScreenModel>();
    ASSERT_TRUE(eventually([&] { return model->listState() == "error"; }));
    answer("GET", "/credits/history", 200, R"({"transactions":[]})");
    model->refresh();
    ASSERT_TRUE(eventually([&] { return model->listState() == "empty"; }));
    answer("GET", "/credits/history", 200, R"({"transactions":[{"amount":5,"balanceAfter":120,"reason":"redeem_vip"}]})");
    model->refresh();
    ASSERT_TRUE(eventually([&] { return model->listState() == "data"; }));
    EXPECT_EQ(model->rows()[0].toMap()["balance"].toString(), QString::fromUtf8("余额 120"));
    EXPECT_EQ(model->rows()[0].toMap()["label"].toString(), QString::fromUtf8("兑换 VIP"));
}

// Referral ----------------------------------------------------------------------------------------

class ReferralTest : public CreditsScreensTest {
protected:
    void SetUp() override
    {
        CreditsScreensTest::SetUp();
        // The cap is used up at 3 of 3 and may be raised, so the cap text and the request for more
        // quota can both be tested. Tests that need other figures route the path again.
        answer("GET", "/referrals/stats", 200,
               R"({"referralCode":"K7M2QX","invited":3,"connected":2,"activated":1,"paid":0,"pendingCredits":0,)"
               R"("lifetimeCap":{"used":3,"limit":3,"canApply":true}})");
        answer("GET", "/referrals/history", 200, R"({"referrals":[{"referredUsername":"bo***","status":"paid"}]})");
        answer("GET", "/referrals/notifications", 200, "{}");
        config(200, R"({"downloadPrimaryUrl":"https://example.org/get","downloadBackupUrl":"https://example.org/alt"})");
    }

    // The delay lets a test hold the settings back while stats and history have long arrived.
    void config(int status, const QByteArray &body, std::chrono::milliseconds delay = 0ms)
    {
        m_backend.route("GET", api("/referrals/config/public"), FakeReply::json(status, body).after(delay));
    }

    // Waits for stats and history but not for the settings, which load separately. A test that
    // needs the message or the card must wait for those itself.
    std::unique_ptr<ReferralScreenModel> openReferral()
    {
        auto model = open<ReferralScreenModel>();
        EXPECT_TRUE(eventually([&] { return model->statsState() == "data" && model->historyState() == "data"; }));
        return model;
    }
};

TEST_F(ReferralTest, TheFiguresTheCapAndTheInvites)
{
    signInWith(42);
    const auto model = openReferral();
    ASSERT_TRUE(eventually([&] { return model->canShareQr(); }));
    EXPECT_EQ(model->balance(), 42);
    // The fixture's pending credits are 0, which gives no text at all rather than "0 credits
    // pending".
    EXPECT_EQ(model->pendingText(), "");
    EXPECT_TRUE(model->showCap());
    EXPECT_EQ(model->capText(), QString::fromUtf8("You've invited 3/3 friends — amazing!"));
    // The wording differs from the keys: "activated" is shown as Rewarded and "paid" as Upgraded.
    // A zero is still listed.
    EXPECT_EQ(model->chips(), (QStringList{"Invited 3", "Connected 2", "Rewarded 1", "Upgraded 0"}));
    ASSERT_EQ(model->invites().size(), 1);
    EXPECT_EQ(model->invites()[0].toMap()["label"].toString(), "Registered");

    model->applyQuota();
    ASSERT_EQ(m_navigator.stack.size(), 1);
    EXPECT_EQ(m_navigator.stack.last().page, createTicketRoute().page);
    // Compares the whole property map with one built by the same route function, so a change to
    // the category, the subject or the text makes the test fail.
    EXPECT_EQ(m_navigator.stack.last().properties,
              createTicketRoute(TicketCategory::REFERRAL_QUOTA, QStringLiteral("Apply to raise my referral quota"),
                                QStringLiteral("I've reached my referral reward limit and would like to apply for a higher "
                                               "quota. My invites are genuine users."))
                  .properties);
}

TEST_F(ReferralTest, TheMessageAndTheCardWaitForTheSettingsTheCodeDoesNot)
{
    // Copying the message needs loaded settings, and the card needs a main link on top. A backup
    // link alone therefore allows the copy but not the card, and "enabled": false stops neither
    // while the link is there.
    const struct {
        const char *name;
        int status;
        QByteArray body;
        std::chrono::milliseconds delay;
        bool canCopy;
        bool canShare;
    } rows[] = {
        {"loading", 200, "{}", 5000ms, false, false},
        {"failed", 500, "{}", 0ms, false, false},
        {"no main link", 200, R"({"downloadBackupUrl":"https://example.org/alt"})", 0ms, true, false},
        {"paused, with a link", 200, R"({"enabled":false,"downloadPrimaryUrl":"https://example.org/get"})", 0ms, true, true},
    };
    signInWith(0);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        settle();
        m_snackbar.shown.clear();
        m_dialogs.requests.clear();
        m_clipboard.content.reset();
        config(row.status, row.body, row.delay);
        const auto model = openReferral();
        // openReferral() does not wait for the settings. These 100 ms let the undelayed replies
        // in, while the one delayed by 5000 ms is still missing, which is the loading case.
        settle();
        EXPECT_EQ(model->canCopyMessage(), row.canCopy);
        EXPECT_EQ(model->canShareQr(), row.canShare);

        // Called even where it is not allowed, since the model itself must leave the clipboard
        // alone and not rely on a disabled button.
        model->copyMessage();
        if (row.canCopy) {
            ASSERT_TRUE(m_clipboard.content);
            // The message has seven lines whether or not there is a main link, so a missing link
            // must not drop a line.
            EXPECT_EQ(m_clipboard.content->split(QLatin1Char('\n')).size(), 7);
        } else {
            EXPECT_FALSE(m_clipboard.content);
        }
        // The code comes with the stats, so copying it works in every row, whatever became of the
        // settings.
        model->copyCode();
        EXPECT_EQ(m_clipboard.content, QStringLiteral("K7M2QX"));
        ASSERT_FALSE(m_snackbar.shown.isEmpty());
        EXPECT_EQ(m_snackbar.shown.last().text, "Copied to clipboard");
        EXPECT_EQ(m_snackbar.shown.last().displayMs, 2000);

        model->openShareSheet();
        EXPECT_EQ(m_dialogs.requests.size(), row.canShare ? 1 : 0);
        // Ends the dialog opened in this pass while the model that asked for it still exists.
        m_dialogs.closeAll();
    }
}

TEST_F(ReferralTest, TheShareSheetGetsTheLinkTheCodeAndTheCardTexts)
{
    m_language = QStringLiteral("zh");
    signInWith(0);
    const auto model = openReferral();
    ASSERT_TRUE(eventually([&] { return model->canShareQr(); }));
    model->openShareSheet();
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    // The sheet receives finished texts: the main link as the QR content, and a caption with the
    // invite code already filled in.
    const QVariantMap properties = m_dialogs.requests.first().properties;
    EXPECT_EQ(properties["qrData"].toString(), "https://example.org/get");
    EXPECT_EQ(properties["code"].toString(), "K7M2QX");
    EXPECT_EQ(properties["title"].toString(), QString::fromUtf8("下载 KestavonVPN"));
    EXPECT_EQ(properties["caption"].toString(), QString::fromUtf8("注册填写邀请码 K7M2QX 额外领 VIP"));
    EXPECT_EQ(properties["warning"].toString(), QString::fromUtf8("建议在浏览器扫描（微信可能拦截）"));
}

TEST_F(ReferralTest, ABarredUserCannotOpenRedeemButStillShares)
{
    signInWith(500, true);
    const auto model = openReferral();
    ASSERT_TRUE(eventually([&] { return model->canShareQr(); }));
    EXPECT_TRUE(model->blocked());
    // The user has ample credits, so it is the barring that keeps the redeem page from being
    // pushed. Copying and sharing below still work.
    model->openRedeem();
    EXPECT_TRUE(m_navigator.stack.isEmpty());
    model->copyMessage();
    EXPECT_TRUE(m_clipboard.content);
    model->openShareSheet();
    EXPECT_EQ(m_dialogs.requests.size(), 1);
    model->appeal();
    model->openHistory();
    model->openRewardRules();
    // Exactly three pushes in the order of the calls, so openRedeem() added nothing before them.
    ASSERT_EQ(m_navigator.stack.size(), 3);
    EXPECT_EQ(m_navigator.stack[0].page, ticketListRoute().page);
    EXPECT_EQ(m_navigator.stack[1].page, creditHistoryScreenRoute().page);
    EXPECT_EQ(m_navigator.stack[2].page, rewardRulesScreenRoute().page);
}

TEST_F(ReferralTest, FiveNotificationsGiveOneSnackAndLeavingFirstGivesNone)
{
    signInWith(0);
    // The snack announces the event and not the number, so five items must not lead to five
    // snacks. The inner scope destroys this model before the second half starts.
    answer("GET", "/referrals/notifications", 200, R"({"notifications":[1,2,3,4,5]})");
    {
        const auto model = openReferral();
        ASSERT_TRUE(eventually([&] { return !m_snackbar.shown.isEmpty(); }));
        settle();
        EXPECT_EQ(m_snackbar.texts(), QStringList{"Credits earned"});
    }
    m_snackbar.shown.clear();
    m_backend.route("GET", api("/referrals/notifications"), FakeReply::json(200, R"({"notifications":[1]})").after(300ms));
    // Uses open() because openReferral() would first wait for stats and history and so use up part
    // of the 300 ms in which the model has to be closed.
    auto model = open<ReferralScreenModel>();
    // Requests are not cleared in this test, so the first half accounts for one and the count of 2
    // means that the second model's request is under way.
    ASSERT_TRUE(eventually([&] { return requestsTo("GET", "/referrals/notifications") == 2; }));
    model.reset();
    QTest::qWait(600);
    EXPECT_TRUE(m_snackbar.shown.isEmpty());
}

TEST_F(ReferralTest, APullReloadsAllThreeAndKeepsWhatWasShownMeanwhile)
{
    signInWith(0);
    const auto model = openReferral();
    answer("GET", "/referrals/stats", 500, "{}");
    // History answers late, so the checks right after refresh() fall into the reload. The state
    // must stay "data" with the old invite until the new, empty list replaces it.
    m_backend.route("GET", api("/referrals/history"), FakeReply::json(200, R"({"referrals":[]})").after(300ms));
    model->refresh();
    EXPECT_EQ(model->historyState(), "data");
    EXPECT_EQ(model->invites().size(), 1);
    ASSERT_TRUE(eventually([&] { return model->statsState() == "error"; }));
    ASSERT_TRUE(eventually([&] { return model->invites().isEmpty(); }));
    answer("GET", "/referrals/stats", 200, R"({"pendingCredits":15})");
    // The delay makes the old error visible during the second reload: the state stays "error"
    // until the new figures arrive and does not pass through a loading state.
    m_backend.route("GET", api("/referrals/stats"), FakeReply::json(200, R"({"pendingCredits":15})").after(300ms));
    model->refresh();
    EXPECT_EQ(model->statsState(), "error");
    ASSERT_TRUE(eventually([&] { return model->statsState() == "data"; }));
    EXPECT_EQ(model->pendingText(), "15 credits pending");
    // This reply has no lifetimeCap, so the cap line has to disappear although the first load
    // showed it.
    EXPECT_FALSE(model->showCap());
    // One request from opening and one from each of the two pulls: the settings are reloaded with
    // the rest.
    EXPECT_EQ(requestsTo("GET", "/referrals/config/public"), 3);
}

TEST_F(ReferralTest, WithoutAUserTheBalanceIsZeroAndTheSectionsShowDashes)
{
    // Empties the store before any model is opened, so no session is left to restore. Stats and
    // history answer 401 to match.
    for (const QString &key : m_store->entries().keys())
        runTask(m_store->remove(key));
    answer("GET", "/referrals/stats", 401, "{}");
    answer("GET", "/referrals/history", 401, "{}");
    // openReferral() waits for "data", which cannot come here, so the test opens the model plainly
    // and waits for both errors.
    const auto model = open<ReferralScreenModel>();
    ASSERT_TRUE(eventually([&] { return model->statsState() == "error" && model->historyState() == "error"; }));
    settle();
    EXPECT_EQ(model->balance(), 0);
    EXPECT_FALSE(model->blocked());
    // Holds even though the scripted settings contain a main link: with the stats in error there
    // is no code to put on the card.
    EXPECT_FALSE(model->canShareQr());
    EXPECT_TRUE(m_snackbar.shown.isEmpty());
}

// Share sheet -------------------------------------------------------------------------------------

TEST_F(CreditsScreensTest, TwoQuickSharePressesRenderAndShareOnce)
{
    ShareQrSheetModel sheet;
    sheet.start(fullContext());
    int renders = 0;
    // Keeps the rendering open until complete() is called, so that both presses fall within one
    // render. The renderer holds this and the counter by reference, so it must be done before the
    // test ends, which the wait on busy() sees to.
    const Completer<std::optional<QString>> rendered;
    sheet.setRenderer([&](QQuickItem *) -> QCoro::Task<std::optional<QString>> {
        ++renders;
        co_return co_await rendered.future();
    });
    // The null item is fine because this renderer ignores its argument. The second press is
    // dropped and not queued: one render and one share remain at the end.
    sheet.share(nullptr);
    sheet.share(nullptr);
    EXPECT_TRUE(sheet.busy());
    rendered.complete(QStringLiteral("/private/share/marvu_invite.png"));
    ASSERT_TRUE(eventually([&] { return !sheet.busy(); }));
    EXPECT_EQ(renders, 1);
    ASSERT_EQ(m_shares.shares.size(), 1);
    EXPECT_EQ(m_shares.shares.first().path, "/private/share/marvu_invite.png");
    // Only the image is shared, with no text beside it.
    EXPECT_EQ(m_shares.shares.first().text, "");
}

TEST_F(CreditsScreensTest, ShareFailuresAreSilentAndTheButtonComesBack)
{
    ShareQrSheetModel sheet;
    sheet.start(fullContext());
    // Sharing can fail at three points: no picture, an exception while rendering, or the share
    // sheet itself. Only the last gets as far as the share sheet, so its attempt is recorded and
    // the first two leave the list empty.
    const struct {
        const char *name;
        std::function<QCoro::Task<std::optional<QString>>(QQuickItem *)> renderer;
        bool shareFails;
        qsizetype shares;
    } rows[] = {
        {"not laid out", [](QQuickItem *) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }, false, 0},
        {"render fails", [](QQuickItem *) -> QCoro::Task<std::optional<QString>> {
             throw std::runtime_error("renderBoundaryToShareFile: cannot write");
             // Never reached, but needed: without a co_return the lambda would not be a coroutine,
             // and the exception would leave the call itself instead of being carried by the task.
             co_return std::nullopt;
         }, false, 0},
        {"share fails", [](QQuickItem *) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("/p.png"); }, true, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        m_shares.shares.clear();
        m_shares.fail = row.shareFails;
        sheet.setRenderer(row.renderer);
        // Runs the task to its end, so no polling is needed. An exception escaping shareCard()
        // would surface here and fail the test.
        runTask(sheet.shareCard(nullptr));
        EXPECT_FALSE(sheet.busy());
        EXPECT_EQ(m_shares.shares.size(), row.shares);
    }
    EXPECT_TRUE(m_snackbar.shown.isEmpty());
}

// Reward rules ------------------------------------------------------------------------------------

TEST_F(CreditsScreensTest, RewardRulesFollowTheSettings)
{
    signInWith(0);
    // Keys left out take the defaults 10, 10, 20 and 2. An explicit 0 removes its rule, and with
    // all four at 0 the page is still "rules", only with an empty list. Paused settings hide the
    // rules even when a reward is set.
    const struct {
        const char *name;
        int status;
        const char *body;
        const char *state;
        QStringList rules;
    } rows[] = {
        {"defaults", 200, R"({"enabled":true})", "rules",
         {QString::fromUtf8("Your friend signs up with your code → they instantly get 10 credits"),
          QString::fromUtf8("Your friend connects for the first time → you get 10 credits"),
          QString::fromUtf8("Your friend keeps using it → you get 20 more credits"),
          QString::fromUtf8("For every ¥1 your friend spends → you get 2 credits")}},
        {"no connect reward", 200, R"({"referrerCreditsOnConnect":0})", "rules",
         {QString::fromUtf8("Your friend signs up with your code → they instantly get 10 credits"),
          QString::fromUtf8("Your friend keeps using it → you get 20 more credits"),
          QString::fromUtf8("For every ¥1 your friend spends → you get 2 credits")}},
        {"all zero", 200,
         R"({"refereeCredits":0,"referrerCreditsOnConnect":0,"referrerCreditsOnActivation":0,"referrerPaidBonusCreditsPerYuan":0})",
         "rules", {}},
        {"paused", 200, R"({"enabled":false,"refereeCredits":50})", "paused", {}},
        {"error", 503, "{}", "error", {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        settle();
        answer("GET", "/referrals/config/public", row.status, row.body);
        const auto model = open<RewardRulesScreenModel>();
        // Waits for any state other than loading instead of the expected one, so a wrong state is
        // reported by the comparison below and not as a mere timeout.
        ASSERT_TRUE(eventually([&] { return model->pageState() != "loading"; }));
        EXPECT_EQ(model->pageState(), row.state);
        EXPECT_EQ(model->rules(), row.rules);
    }
}

}  // namespace
