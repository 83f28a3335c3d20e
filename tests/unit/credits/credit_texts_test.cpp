/*
 * Checks the texts and rules around referral credits: labels for credit reason codes, the
 * invitation to send, the label and tone of a referral's status, and the list of reward rules
 * built from the public settings. Codes and statuses are matched exactly; an unknown reason code
 * is shown as it is, while an unknown status falls back to Registered.
 */
#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_zh.h"
#include "l10n/credit_reason_label.h"
#include "screens/referral/invite_message.h"
#include "services/reward_rules.h"

#include <gtest/gtest.h>

using namespace marvu;

namespace {

TEST(CreditReasonLabel, IsLookedUpExactlyAndAnUnknownCodeIsItsOwnLabel)
{
    const AppLocalizationsEn en;
    const AppLocalizationsZh zh;
    EXPECT_EQ(creditReasonLabel(zh, "referral_connect"), QString::fromUtf8("邀请·连接奖励"));
    EXPECT_EQ(creditReasonLabel(en, "referral_connect"), QString::fromUtf8("Referral \u00B7 connect reward"));
    EXPECT_EQ(creditReasonLabel(zh, "fraud_reversal"), QString::fromUtf8("违规冲正（积分作废）"));
    EXPECT_EQ(creditReasonLabel(en, "REDEEM_VIP"), "REDEEM_VIP");
    EXPECT_EQ(creditReasonLabel(en, "bonus_day"), "bonus_day");
    EXPECT_EQ(creditReasonLabel(zh, ""), "");
}

TEST(InviteMessage, HasSevenLinesWithTheCodeTheLinksAndTheCredits)
{
    ReferralStats stats;
    stats.referralCode = QStringLiteral("K7M2QX");
    PublicReferralConfig config;
    // The %1 is part of the link and must come out untouched; filling placeholders one after
    // another could put a later value into it.
    config.downloadBackupUrl = QStringLiteral("https://example.org/b?x=%1");
    const QStringList english = composeInviteMessage(AppLocalizationsEn(), stats, config).split(QLatin1Char('\n'));
    ASSERT_EQ(english.size(), 7);
    EXPECT_EQ(english[2], QString::fromUtf8("🎁 Invite code: K7M2QX"));
    // No primary link is set, so the label stays with nothing after it and the message keeps its
    // seven lines.
    EXPECT_EQ(english[4], "Main: ");
    EXPECT_EQ(english[5], "Backup: https://example.org/b?x=%1");
    EXPECT_TRUE(english[6].endsWith(QString::fromUtf8(" → instantly get 10 credits, and I earn a reward too 🎉")));
    EXPECT_TRUE(english[6].contains("register with code K7M2QX"));

    // Replaces the default of 10 that the English text above shows.
    config.refereeCredits = 25;
    const QString chinese = composeInviteMessage(AppLocalizationsZh(), stats, config);
    EXPECT_FALSE(chinese.endsWith(QLatin1Char('\n')));
    EXPECT_EQ(chinese.split(QLatin1Char('\n')).at(6),
              QString::fromUtf8("安装后打开 App → 注册填写邀请码 K7M2QX → 立得 25 积分，我也会获得奖励 🎉"));
}

TEST(ReferralStatusStyle, ComparesTheStatusExactly)
{
    const AppLocalizationsEn en;
    // Lower-case "paid" does not match PAID, so it gets the same fallback as an empty status.
    const struct {
        const char *status;
        const char *label;
        const char *tone;
    } rows[] = {
        {"CONNECTED", "Using", "primary"},       {"ACTIVATED", "Rewarded", "success"},
        {"PAID", "Upgraded", "svip"},            {"REVIEW", "Reward issue — contact support", "warning"},
        {"PENDING", "Registered", "muted"},      {"paid", "Registered", "muted"},
        {"", "Registered", "muted"},
    };
    for (const auto &row : rows) {
        const ReferralStatusStyle style = referralStatusStyle(en, QString::fromUtf8(row.status));
        EXPECT_EQ(style.label, QString::fromUtf8(row.label)) << row.status;
        EXPECT_EQ(style.tone, row.tone) << row.status;
    }
}

TEST(RewardRules, KeepOnlyPositiveSettingsInTheirFixedOrder)
{
    using Kind = RewardRuleKind;
    PublicReferralConfig defaults;
    EXPECT_EQ(buildRewardRules(defaults), (QList<RewardRuleVM>{{Kind::refereeSignup, 10}, {Kind::connect, 10},
                                                               {Kind::activation, 20}, {Kind::paidBonus, 2}}));
    // A setting of 0 or below drops its rule and the rest keep their order: connect at 0 and paid
    // bonus at -1 leave signup 10 and activation 20.
    PublicReferralConfig noConnect;
    noConnect.referrerCreditsOnConnect = 0;
    noConnect.referrerPaidBonusCreditsPerYuan = -1;
    EXPECT_EQ(buildRewardRules(noConnect), (QList<RewardRuleVM>{{Kind::refereeSignup, 10}, {Kind::activation, 20}}));
    PublicReferralConfig none;
    none.refereeCredits = none.referrerCreditsOnConnect = none.referrerCreditsOnActivation =
        none.referrerPaidBonusCreditsPerYuan = 0;
    EXPECT_TRUE(buildRewardRules(none).isEmpty());
}

}  // namespace
