/*
 * Pairs each reward kind with its setting and drops those at 0 or below.
 */
#include "services/reward_rules.h"

namespace marvu {

QList<RewardRuleVM> buildRewardRules(const PublicReferralConfig &config)
{
    // The order here is the order of the result: settings 10, 0, 5, 0 give refereeSignup 10, then
    // activation 5.
    const RewardRuleVM candidates[] = {
        {RewardRuleKind::refereeSignup, config.refereeCredits},
        {RewardRuleKind::connect, config.referrerCreditsOnConnect},
        {RewardRuleKind::activation, config.referrerCreditsOnActivation},
        {RewardRuleKind::paidBonus, config.referrerPaidBonusCreditsPerYuan},
    };
    QList<RewardRuleVM> rules;
    for (const RewardRuleVM &rule : candidates) {
        if (rule.credits > 0)
            rules.append(rule);
    }
    return rules;
}

}  // namespace marvu
