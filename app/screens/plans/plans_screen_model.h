#pragma once

#include "models/plan.h"
#include "models/user.h"
#include "state/async_value.h"
#include "state/provider_subscription.h"
#include "views/navigator.h"
#include "views/screen_view_model.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace marvu {

// The membership plans page; it takes nothing and returns nothing.
Route plansScreenRoute();

// PlansScreen's state: the selected tier ("vip" at start) over the plan list and the signed-in
// user. A tap on a plan opens the payment-method sheet; a method opens the checkout.
class PlansScreenModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString selectedTier READ selectedTier NOTIFY changed)
    Q_PROPERTY(QString effectiveTier READ effectiveTier NOTIFY changed)
    Q_PROPERTY(QStringList tierSegments READ tierSegments NOTIFY changed)
    Q_PROPERTY(bool tierLocked READ tierLocked NOTIFY changed)
    Q_PROPERTY(bool showHeader READ showHeader NOTIFY changed)
    Q_PROPERTY(QString headerTier READ headerTier NOTIFY changed)
    Q_PROPERTY(QString headerLine READ headerLine NOTIFY changed)
    Q_PROPERTY(bool headerPaid READ headerPaid NOTIFY changed)
    Q_PROPERTY(QString headerTint READ headerTint NOTIFY changed)
    Q_PROPERTY(QString plansState READ plansState NOTIFY changed)
    Q_PROPERTY(bool showUpgradeBanner READ showUpgradeBanner NOTIFY changed)
    Q_PROPERTY(QString rebateBanner READ rebateBanner NOTIFY changed)
    Q_PROPERTY(QVariantList plans READ plans NOTIFY changed)
    Q_PROPERTY(QVariantList matrixRows READ matrixRows NOTIFY changed)

public:
    explicit PlansScreenModel(QObject *parent = nullptr);

    QString selectedTier() const { return m_selectedTier; }
    // "svip" for a user whose role is "svip", even expired; else the selected tier.
    QString effectiveTier() const;
    // "VIP" and "SVIP", or only "SVIP" (inert) for an SVIP member.
    QStringList tierSegments() const;
    bool tierLocked() const;
    bool showHeader() const { return m_user.has_value(); }
    QString headerTier() const;
    QString headerLine() const;
    bool headerPaid() const;
    // "svip", "vip" or "primary": the colour of the header's badge.
    QString headerTint() const;
    // "loading", "error", "data", or "signIn": the list is not served without an account, so a
    // guest is offered the sign-in instead of a failure.
    QString plansState() const;
    bool showUpgradeBanner() const;
    // Empty when the first plan of the tier rebates nothing.
    QString rebateBanner() const;
    // One map per card of the effective tier, sorted: code, name, durationLabel, mostPopular,
    // currentPlan, perDay, price, original (empty when none), save (empty when none).
    QVariantList plans() const;
    // label, free, vip, svip.
    QVariantList matrixRows() const;

    // The kept plans of the effective tier, in display order.
    QList<Plan> tierPlans() const;
    QString localizedName(const Plan &plan) const;
    QString durationLabel(const Plan &plan) const;

    Q_INVOKABLE void selectTier(const QString &tier);
    Q_INVOKABLE void retry();
    Q_INVOKABLE void signIn();
    // Opens the payment-method sheet for the card at `index` of `plans`.
    Q_INVOKABLE void showPaymentSheet(int index);
    // Opens the checkout for `plan` with "alipay" or "wxpay".
    void startCheckout(const Plan &plan, const QString &method);

signals:
    void changed();

protected:
    void started() override;

private:
    QCoro::Task<void> runPaymentSheet(Plan plan);
    bool isCurrentPlan(const Plan &plan) const;

    QString m_selectedTier = QStringLiteral("vip");
    std::optional<User> m_user;
    AsyncValue<QList<Plan>> m_plans = AsyncValue<QList<Plan>>::loading();
    ProviderSubscription m_planSubscription;
    ProviderSubscription m_authSubscription;
};

}  // namespace marvu
