/*
 * Keeps the latest value of creditHistoryProvider and works out the list state and the rows from
 * that copy on each read. Data comes in only through the subscription: refresh() merely
 * invalidates the provider, and the outcome arrives through the listener.
 */
#include "screens/credit_history/credit_history_screen_model.h"

#include "l10n/credit_reason_label.h"
#include "providers/credits_providers.h"
#include "state/provider_container.h"
#include "utils/date_format.h"
#include "utils/local_date_time.h"

namespace marvu {

CreditHistoryScreenModel::CreditHistoryScreenModel(QObject *parent) : ScreenViewModel(parent)
{
    connect(this, &ScreenViewModel::localizationChanged, this, &CreditHistoryScreenModel::changed);
}

void CreditHistoryScreenModel::started()
{
    m_subscription = container().listen(
        creditHistoryProvider,
        [this](const auto &, const AsyncValue<QList<CreditTxn>> &next) {
            m_history = next;
            emit changed();
        },
        ListenStart::fireImmediately);
}

QString CreditHistoryScreenModel::listState() const
{
    // The error is tested before the value, so a value that carries both reads as "error". rows()
    // looks at hasValue() alone and would still return the rows then.
    if (m_history.hasError())
        return QStringLiteral("error");
    if (!m_history.hasValue())
        return QStringLiteral("loading");
    return m_history.value().isEmpty() ? QStringLiteral("empty") : QStringLiteral("data");
}

QVariantList CreditHistoryScreenModel::rows() const
{
    QVariantList rows;
    if (!m_history.hasValue())
        return rows;
    for (const CreditTxn &txn : m_history.value()) {
        // Zero counts as positive. A negative number brings its own sign, so only the others get a
        // plus: 50 gives "+50", 0 gives "+0" and -20 gives "-20".
        const bool positive = txn.amount >= 0;
        rows.append(QVariantMap{
            {QStringLiteral("label"), creditReasonLabel(localizations(), txn.reason)},
            {QStringLiteral("date"), formatYmd(localDateTime(txn.createdAt))},
            {QStringLiteral("amount"), positive ? QStringLiteral("+%1").arg(txn.amount) : QString::number(txn.amount)},
            {QStringLiteral("positive"), positive},
            {QStringLiteral("balance"), text("creditHistoryBalance").arg(txn.balanceAfter)},
        });
    }
    return rows;
}

void CreditHistoryScreenModel::refresh()
{
    container().invalidate(creditHistoryProvider);
}

}  // namespace marvu
