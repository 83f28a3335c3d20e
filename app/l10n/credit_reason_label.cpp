/*
 * Translates a credit reason in two steps: the reason code selects a text key, and the active
 * localization turns that key into a label.
 */
#include "l10n/credit_reason_label.h"

#include "l10n/app_localizations.h"

namespace marvu {
namespace {

struct ReasonKey {
    const char *code;
    const char *key;
};

// Each key must exist in both languages, since text() would otherwise show the key name itself.
// Order has no effect, as the codes are distinct and compared whole: "referral_clawback" does not
// match "referral_clawback_reversed".
constexpr ReasonKey reasonKeys[] = {
    {"redeem_vip", "creditReasonRedeemVip"},
    {"referral_connect", "creditReasonReferralConnect"},
    {"referral_activated", "creditReasonReferralActivated"},
    {"referral_paid_bonus", "creditReasonReferralPaidBonus"},
    {"referral_clawback", "creditReasonReferralClawback"},
    {"referral_clawback_reversed", "creditReasonReferralClawbackReversed"},
    {"purchase_rebate", "creditReasonPurchaseRebate"},
    {"purchase_rebate_clawback", "creditReasonPurchaseRebateClawback"},
    {"purchase_rebate_clawback_reversed", "creditReasonPurchaseRebateClawbackReversed"},
    {"fraud_reversal", "creditReasonFraudReversal"},
    {"admin_adjustment", "creditReasonAdminAdjustment"},
};

}  // namespace

QString creditReasonLabel(const AppLocalizations &texts, const QString &reason)
{
    for (const ReasonKey &entry : reasonKeys) {
        if (reason == QLatin1String(entry.code))
            return texts.text(entry.key);
    }
    // A reason without a row is still shown, as its raw code.
    return reason;
}

}  // namespace marvu
