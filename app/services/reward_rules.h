#pragma once

#include "models/public_referral_config.h"

#include <QList>

namespace marvu {

// The rewards of the invitation programme, in the order they are explained.
enum class RewardRuleKind { refereeSignup, connect, activation, paidBonus };

// One reward that the programme pays now; `credits` is always above 0.
struct RewardRuleVM {
    RewardRuleKind kind = RewardRuleKind::refereeSignup;
    qint64 credits = 0;

    bool operator==(const RewardRuleVM &) const = default;
};

// The rewards whose setting is above 0, in the order of RewardRuleKind.
QList<RewardRuleVM> buildRewardRules(const PublicReferralConfig &config);

}  // namespace marvu
