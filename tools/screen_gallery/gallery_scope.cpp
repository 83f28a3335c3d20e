/*
 * Assembles the full list of provider overrides that replace the app's stores, account, payments
 * and help data with samples. galleryOverrides adds its own entries and then those of the account,
 * map, help, connection and checkout helpers. Dates are relative to the current clock, so ages and
 * remaining days look alike on any day. One value changes later: showReferralSample flips a flag
 * that the invitation configuration reads, and then makes that provider build again.
 */
#include "gallery_scope.h"
#include "gallery_update_dialog.h"

#include "gallery_account_samples.h"

#include "gallery_map_scope.h"
#include "gallery_help_data.h"
#include "gallery_checkout.h"
#include "gallery_connection.h"

#include "fixtures/stores/in_memory_preferences_store.h"
#include "providers/app_update_providers.h"
#include "providers/auth_provider.h"
#include "providers/credits_providers.h"
#include "providers/locale_notifier.h"
#include "providers/payment_providers.h"
#include "providers/preferences_store_provider.h"
#include "providers/referral_providers.h"
#include "state/root_scope.h"
#include "utils/clock.h"

namespace marvu {
namespace {

// Negative values give past dates, which record and txn use for their ages. A day counts as
// exactly 24 hours.
IsoTime daysFromNow(int days)
{
    return IsoTime::utc(Clock::current().now() + std::chrono::hours(24 * days));
}

Plan plan(const char *code, const char *role, qint64 days, qint64 price, qint64 original, const char *zh,
          const char *en, qint64 sortOrder, qint64 rebate)
{
    Plan value;
    value.code = QString::fromLatin1(code);
    value.role = QString::fromLatin1(role);
    value.durationDays = days;
    value.priceCents = price;
    value.originalCents = original;
    // Adding half the divisor rounds to the nearest cent instead of down: 6800 over 90 days is
    // (6800 + 45) / 90 = 76, where plain division gives 75. The days must not be zero.
    value.perDayCents = (price + days / 2) / days;
    value.nameZh = QString::fromUtf8(zh);
    value.nameEn = QString::fromUtf8(en);
    value.sortOrder = sortOrder;
    value.rebateCreditsPerYuan = rebate;
    return value;
}

PaymentRecord record(const char *status, const char *plan, qint64 amount, int ageDays, bool upgrade = false)
{
    PaymentRecord value;
    value.status = QString::fromLatin1(status);
    value.planNameZh = QString::fromUtf8(plan);
    value.planCode = QStringLiteral("vip_30");
    // The age makes the number, so 20 days gives "MV2025100020". Two records with the same age
    // would share a trade number.
    value.outTradeNo = QStringLiteral("MV2025%1").arg(100000 + ageDays);
    value.amountCents = amount;
    value.isUpgrade = upgrade;
    value.createdAt = daysFromNow(-ageDays);
    // An order of age 0 expires tomorrow and is still open. For older ones the expiry falls at
    // about the creation time, so it is in the past whatever their status.
    value.expiresAt = daysFromNow(ageDays == 0 ? 1 : -ageDays);
    return value;
}

// The balance is passed in and not computed, so the caller must keep the running total consistent.
CreditTxn txn(qint64 amount, qint64 balance, const char *reason, int ageDays)
{
    CreditTxn value;
    value.amount = amount;
    value.balanceAfter = balance;
    value.reason = QString::fromLatin1(reason);
    value.createdAt = daysFromNow(-ageDays);
    return value;
}

// Whether the invitation programme is paused, as the reward rules' paused sheet shows it.
bool referralPaused = false;

// Sample credit and invitation figures for the redeem, history, invitation and rules sheets.
void addCreditOverrides(std::vector<ProviderOverride> &overrides)
{
    // The member's 180 credits cover the 70 of the first package but not the 240 or 600 of the
    // others, so the page shows both affordable and unaffordable packages.
    overrides.push_back(redemptionPackagesProvider.overrideWith([](Ref) -> QCoro::Task<QList<RedemptionPackage>> {
        co_return QList<RedemptionPackage>{{QStringLiteral("vip_7d"), 7, 70},
                                           {QStringLiteral("vip_30d"), 30, 240},
                                           {QStringLiteral("vip_90d"), 90, 600}};
    }));
    overrides.push_back(creditHistoryProvider.overrideWith([](Ref) -> QCoro::Task<QList<CreditTxn>> {
        // Newest first, and each balance is the one below it plus the line's own amount: 80 + 100
        // = 180, 150 - 70 = 80, 125 + 25 = 150. The top balance equals galleryMember's credits.
        // When inserting a line, adjust the balances above it.
        co_return QList<CreditTxn>{txn(100, 180, "admin_adjustment", 2), txn(-70, 80, "redeem_vip", 9),
                                   txn(25, 150, "purchase_rebate", 15), txn(20, 125, "referral_activated", 21),
                                   txn(-20, 105, "referral_clawback", 30), txn(10, 125, "referral_connect", 33),
                                   txn(0, 115, "fraud_reversal", 40)};
    }));
    overrides.push_back(referralStatsProvider.overrideWith([](Ref) -> QCoro::Task<ReferralStats> {
        // The values are given by position, so reordering the fields of ReferralStats would
        // silently change what these numbers mean.
        co_return ReferralStats{QStringLiteral("K7M2QX"), 6, 4, 2, 1, 30, 6, 20, true};
    }));
    overrides.push_back(referralHistoryProvider.overrideWith([](Ref) -> QCoro::Task<QList<ReferralEntry>> {
        // One friend for each of five different statuses.
        co_return QList<ReferralEntry>{{QStringLiteral("al***"), QStringLiteral("PENDING")},
                                       {QStringLiteral("bo***"), QStringLiteral("CONNECTED")},
                                       {QStringLiteral("ch***"), QStringLiteral("ACTIVATED")},
                                       {QStringLiteral("da***"), QStringLiteral("PAID")},
                                       {QStringLiteral("ev***"), QStringLiteral("REVIEW")}};
    }));
    overrides.push_back(referralPublicConfigProvider.overrideWith([](Ref) -> QCoro::Task<PublicReferralConfig> {
        PublicReferralConfig config;
        config.downloadPrimaryUrl = QStringLiteral("https://example.org/marvu/download");
        config.downloadBackupUrl = QStringLiteral("https://mirror.example.org/marvu/download");
        // Reads the flag when the provider runs, not when the override is created, so the provider
        // must be invalidated for a change to show.
        config.enabled = !referralPaused;
        co_return config;
    }));
}

}  // namespace

User galleryMember()
{
    User user;
    user.id = QStringLiteral("u-gallery");
    user.username = QStringLiteral("ann");
    user.role = QStringLiteral("vip");
    // Far enough ahead for an ordinary running membership. memberFor starts from this user and
    // moves the date for the expiry banners, so changes here reach other sheets as well.
    user.vipExpiresAt = daysFromNow(23);
    user.credits = 180;
    return user;
}

void showReferralSample(const QString &sheet)
{
    const bool paused = sheet == QLatin1String("reward_rules_screen_paused");
    // Acts only on a change: the paused sheet switches the flag on and the next other sheet
    // switches it off again. The flag has to be set before invalidate, because the rebuilt
    // configuration reads it.
    if (paused != referralPaused) {
        referralPaused = paused;
        RootScope::current().invalidate(referralPublicConfigProvider);
    }
}

std::vector<ProviderOverride> galleryOverrides()
{
    std::vector<ProviderOverride> overrides;
    // The preferences live in memory, so a run neither reads nor changes the user's own settings.
    overrides.push_back(preferencesStoreProvider.overrideWithValue(std::make_shared<InMemoryPreferencesStore>()));
    // A fixed system language keeps the start independent of the machine; the renderer then sets
    // the locale for each pass.
    overrides.push_back(systemLanguageProvider.overrideWithValue(QStringLiteral("en")));
    overrides.push_back(authProvider.overrideWith([] { return std::make_unique<GalleryAuthNotifier>(); }));
    overrides.push_back(appUpdateServiceProvider.overrideWithValue(galleryUpdateService()));
    overrides.push_back(plansProvider.overrideWith([](Ref) -> QCoro::Task<QList<Plan>> {
        // The sort order restarts at 1 for each role, so it ranks plans within a role and not
        // across the whole list. The original price is above the price in each plan, which gives a
        // discount to show.
        co_return QList<Plan>{
            plan("vip_30", "vip", 30, 2500, 3000, "VIP 月卡", "VIP Monthly", 1, 1),
            plan("vip_90", "vip", 90, 6800, 9000, "VIP 季卡", "VIP Quarterly", 2, 1),
            plan("vip_365", "vip", 365, 19800, 36000, "VIP 年卡", "VIP Yearly", 3, 1),
            plan("svip_30", "svip", 30, 4500, 5000, "SVIP 月卡", "SVIP Monthly", 1, 2),
            plan("svip_90", "svip", 90, 12800, 15000, "SVIP 季卡", "SVIP Quarterly", 2, 2),
            plan("svip_365", "svip", 365, 39800, 60000, "SVIP 年卡", "SVIP Yearly", 3, 2),
        };
    }));
    overrides.push_back(myOrdersProvider.overrideWith([](Ref) -> QCoro::Task<QList<PaymentRecord>> {
        // Each status appears once, with its own age and so its own trade number. Only the PAID
        // order is marked as an upgrade, and only the PENDING one, at age 0, has an expiry in the
        // future.
        co_return QList<PaymentRecord>{
            record("PENDING", "SVIP 月卡", 4500, 0),
            record("PAID", "SVIP 季卡", 12800, 20, true),
            record("REFUNDED", "VIP 季卡", 6800, 40),
            record("FAILED", "VIP 月卡", 2500, 50),
            record("EXPIRED", "VIP 年卡", 19800, 60),
        };
    }));
    addCreditOverrides(overrides);
    addAccountSamples(overrides);
    // The loop keeps the returned temporary vector alive until it ends, so moving its elements out
    // is fine. The connection and checkout loops below work the same way.
    for (ProviderOverride &mapOverride : galleryMapOverrides())
        overrides.push_back(std::move(mapOverride));
    addHelpSamples(overrides);
    for (ProviderOverride &connection : galleryConnectionOverrides())
        overrides.push_back(std::move(connection));
    // Unlike the overrides that hold a factory, this one builds its payment service right here,
    // while the list is being put together.
    for (ProviderOverride &checkout : galleryCheckoutOverrides())
        overrides.push_back(std::move(checkout));
    return overrides;
}

}  // namespace marvu
