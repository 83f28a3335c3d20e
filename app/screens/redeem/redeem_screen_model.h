#pragma once

#include "models/redemption_package.h"
#include "models/user.h"
#include "state/async_value.h"
#include "state/provider_subscription.h"
#include "views/screen_view_model.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace marvu {

// The saving of a package against the dearest one per day, in whole percent (halves away from
// zero); 0 when no package has a positive rate.
int redemptionSavingPercent(const RedemptionPackage &package, double highestRate);
// Credits per day, 0 for a package of less than one day.
double redemptionRate(const RedemptionPackage &package);

// RedeemScreen's state: the balance, the packages with their savings, the chosen one and the
// redemption, which refreshes the session, the node list and the credit figures.
class RedeemScreenModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 balance READ balance NOTIFY changed)
    Q_PROPERTY(bool blocked READ blocked NOTIFY changed)
    Q_PROPERTY(QString packagesState READ packagesState NOTIFY changed)
    Q_PROPERTY(QVariantList packages READ packages NOTIFY changed)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY changed)
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY changed)
    Q_PROPERTY(bool buttonEnabled READ buttonEnabled NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    explicit RedeemScreenModel(QObject *parent = nullptr);

    qint64 balance() const;
    bool blocked() const;
    // "loading", "error", "empty" or "data".
    QString packagesState() const;
    // One map per package: id, days, price, saving (empty without a chip), affordable, selected.
    QVariantList packages() const;
    QString selectedId() const { return m_selectedId.value_or(QString()); }
    QString buttonLabel() const;
    bool buttonEnabled() const;
    bool busy() const { return m_busy; }

    // Any tile may be chosen; only the button checks the balance, the barring and a running redemption.
    Q_INVOKABLE void select(const QString &packageId);
    Q_INVOKABLE void redeem();
    Q_INVOKABLE void openHistory();
    Q_INVOKABLE void appeal();

    // The running redemption, for tests and for whoever must wait for it.
    QCoro::Task<void> redeemSelected();

signals:
    void changed();

protected:
    void started() override;

private:
    const RedemptionPackage *selectedPackage() const;
    QString successText(const Json &reply) const;

    std::optional<User> m_user;
    AsyncValue<QList<RedemptionPackage>> m_packages = AsyncValue<QList<RedemptionPackage>>::loading();
    std::optional<QString> m_selectedId;
    bool m_busy = false;
    ProviderSubscription m_authSubscription;
    ProviderSubscription m_packageSubscription;
};

}  // namespace marvu
