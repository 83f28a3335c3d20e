#pragma once

#include "models/public_referral_config.h"
#include "services/reward_rules.h"
#include "state/async_value.h"
#include "state/provider_subscription.h"
#include "views/screen_view_model.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace marvu {

// RewardRulesScreen's state over `referralPublicConfigProvider`: the rules the programme pays now.
class RewardRulesScreenModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pageState READ pageState NOTIFY changed)
    Q_PROPERTY(QStringList rules READ rules NOTIFY changed)

public:
    explicit RewardRulesScreenModel(QObject *parent = nullptr);

    // "loading", "error", "paused" or "rules".
    QString pageState() const;
    // The sentences of the rules, in order; empty unless the state is "rules".
    QStringList rules() const;

    // The sentence of one rule in the active language.
    QString ruleLabel(const RewardRuleVM &rule) const;

signals:
    void changed();

protected:
    void started() override;

private:
    AsyncValue<PublicReferralConfig> m_config = AsyncValue<PublicReferralConfig>::loading();
    ProviderSubscription m_subscription;
};

}  // namespace marvu
