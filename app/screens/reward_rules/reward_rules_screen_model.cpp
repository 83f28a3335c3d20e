#include "screens/reward_rules/reward_rules_screen_model.h"

#include "providers/referral_providers.h"
#include "state/provider_container.h"

namespace marvu {

RewardRulesScreenModel::RewardRulesScreenModel(QObject *parent) : ScreenViewModel(parent)
{
    connect(this, &ScreenViewModel::localizationChanged, this, &RewardRulesScreenModel::changed);
}

void RewardRulesScreenModel::started()
{
    m_subscription = container().listen(
        referralPublicConfigProvider,
        [this](const auto &, const AsyncValue<PublicReferralConfig> &next) {
            m_config = next;
            emit changed();
        },
        ListenStart::fireImmediately);
}

QString RewardRulesScreenModel::pageState() const
{
    if (m_config.hasError())
        return QStringLiteral("error");
    if (!m_config.hasValue())
        return QStringLiteral("loading");
    return m_config.value().enabled ? QStringLiteral("rules") : QStringLiteral("paused");
}

QStringList RewardRulesScreenModel::rules() const
{
    QStringList sentences;
    if (pageState() != QLatin1String("rules"))
        return sentences;
    for (const RewardRuleVM &rule : buildRewardRules(m_config.value()))
        sentences.append(ruleLabel(rule));
    return sentences;
}

QString RewardRulesScreenModel::ruleLabel(const RewardRuleVM &rule) const
{
    switch (rule.kind) {
    case RewardRuleKind::refereeSignup:
        return text("rewardRuleSignup").arg(rule.credits);
    case RewardRuleKind::connect:
        return text("rewardRuleConnect").arg(rule.credits);
    case RewardRuleKind::activation:
        return text("rewardRuleActivation").arg(rule.credits);
    case RewardRuleKind::paidBonus:
        return text("rewardRulePaidBonus").arg(rule.credits);
    }
    return {};
}

}  // namespace marvu
