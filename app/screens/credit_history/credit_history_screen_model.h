#pragma once

#include "models/credit_txn.h"
#include "state/async_value.h"
#include "state/provider_subscription.h"
#include "views/screen_view_model.h"

#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace marvu {

// CreditHistoryScreen's state over `creditHistoryProvider`: one row per transaction as received.
class CreditHistoryScreenModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString listState READ listState NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit CreditHistoryScreenModel(QObject *parent = nullptr);

    // "loading", "error", "empty" or "data".
    QString listState() const;
    // One map per transaction: label, date, amount, positive (the success colour), balance.
    QVariantList rows() const;

    // Pull to refresh: loads the history again; the pull ends at once.
    Q_INVOKABLE void refresh();

signals:
    void changed();

protected:
    void started() override;

private:
    AsyncValue<QList<CreditTxn>> m_history = AsyncValue<QList<CreditTxn>>::loading();
    ProviderSubscription m_subscription;
};

}  // namespace marvu
