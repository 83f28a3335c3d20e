#pragma once

#include "models/payment_record.h"
#include "state/async_value.h"
#include "state/provider_subscription.h"
#include "views/navigator.h"
#include "views/screen_view_model.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace marvu {

class AppLocalizations;

// The purchase-history page; it takes nothing and returns nothing.
Route paymentRecordsScreenRoute();

// How a record's status is shown: its label and the tone of its colour ("success", "warning",
// "danger", "primary" or "secondary").
struct RecordStatusLook {
    QString label;
    QString tone;
};
RecordStatusLook recordStatusLook(const QString &status, const AppLocalizations &texts);

// The lines of a record's receipt, in order: {label, value} maps.
QVariantList receiptRows(const PaymentRecord &record, const AppLocalizations &texts);

// PaymentRecordsScreen's state over `myOrdersProvider`: the cards, "Continue payment" and receipts.
class PaymentRecordsScreenModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString listState READ listState NOTIFY changed)
    Q_PROPERTY(QVariantList records READ records NOTIFY changed)

public:
    explicit PaymentRecordsScreenModel(QObject *parent = nullptr);

    // "loading", "error", "empty" or "data".
    QString listState() const;
    // One map per record: planName, isUpgrade, amount, statusLabel, statusTone, created,
    // resumable, dimmed, tappable.
    QVariantList records() const;

    // Pull to refresh and Retry: loads the list again; the pull ends at once.
    Q_INVOKABLE void refresh();
    // Opens a new checkout for a resumable record; once that checkout has closed, the list is loaded
    // again, so an order paid there no longer shows as pending.
    Q_INVOKABLE void continuePayment(int index);
    // Opens the receipt of a paid or refunded record.
    Q_INVOKABLE void showReceipt(int index);

    static bool isDimmed(const PaymentRecord &record);
    static bool isTappable(const PaymentRecord &record);

signals:
    void changed();

protected:
    void started() override;

private:
    const PaymentRecord *recordAt(int index) const;
    QCoro::Task<void> runCheckout(Route checkout);

    AsyncValue<QList<PaymentRecord>> m_orders = AsyncValue<QList<PaymentRecord>>::loading();
    ProviderSubscription m_subscription;
};

}  // namespace marvu
