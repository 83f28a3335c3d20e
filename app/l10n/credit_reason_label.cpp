#include "l10n/credit_reason_label.h"

#include "l10n/app_localizations.h"

namespace marvu {
namespace {

struct ReasonLabel {
    const char *code;
    const char *english;
    const char *chinese;
};

constexpr ReasonLabel labels[] = {
    {"redeem_vip", "Redeemed VIP", "兑换 VIP"},
    {"referral_connect", "Referral · connect reward", "邀请·连接奖励"},
    {"referral_activated", "Referral · activation reward", "邀请·激活奖励"},
    {"referral_paid_bonus", "Referral · paid bonus", "邀请·付费奖金"},
    {"referral_clawback", "Referral clawback (refund)", "邀请·退款扣回"},
    {"referral_clawback_reversed", "Referral clawback reversed", "邀请·扣回撤销"},
    {"purchase_rebate", "Purchase rebate", "购买返积分"},
    {"purchase_rebate_clawback", "Purchase rebate clawback (refund)", "购买返积分·退款扣回"},
    {"purchase_rebate_clawback_reversed", "Rebate clawback reversed", "返积分·扣回撤销"},
    {"fraud_reversal", "Fraud reversal (credits voided)", "违规冲正（积分作废）"},
    {"admin_adjustment", "Admin adjustment", "管理员调整"},
};

}  // namespace

QString creditReasonLabel(const AppLocalizations &texts, const QString &reason)
{
    for (const ReasonLabel &label : labels) {
        if (reason == QLatin1String(label.code))
            return QString::fromUtf8(texts.isChinese() ? label.chinese : label.english);
    }
    return reason;
}

}  // namespace marvu
