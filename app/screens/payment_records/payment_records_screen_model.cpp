/*
 * Turns the order list into cards, receipts and resumed checkouts. The model keeps the latest
 * value published by myOrdersProvider and derives the list state and the cards from it on each
 * read. The view names a record by its card's index, which is looked up again in that same value.
 * Reloading means invalidating the provider; the subscription then brings the new value and
 * signals the view.
 */
#include "screens/payment_records/payment_records_screen_model.h"

#include "providers/payment_providers.h"
#include "screens/checkout/checkout_screen_model.h"
#include "state/provider_container.h"
#include "utils/date_format.h"
#include "utils/format_yuan.h"
#include "utils/local_date_time.h"
#include "utils/spawn_detached.h"
#include "views/dialog_presenter.h"

namespace marvu {
namespace {

QVariantMap receiptRow(const QString &label, const QString &value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

}  // namespace

Route paymentRecordsScreenRoute()
{
    return {QUrl(QStringLiteral("qrc:/qt/qml/Marvu/screens/payment_records/PaymentRecordsScreen.qml")), {}};
}

// Maps the status code to a translated label and a tone name. Both refund codes share one look,
// and an unknown code is shown as it came in the neutral tone, so a new status still gets a card.
RecordStatusLook recordStatusLook(const QString &status, const AppLocalizations &texts)
{
    if (status == QLatin1String("PAID"))
        return {texts.text("recordsStatusPaid"), QStringLiteral("success")};
    if (status == QLatin1String("PENDING"))
        return {texts.text("recordsStatusPending"), QStringLiteral("warning")};
    if (status == QLatin1String("EXPIRED"))
        return {texts.text("recordsStatusExpired"), QStringLiteral("secondary")};
    if (status == QLatin1String("FAILED"))
        return {texts.text("recordsStatusFailed"), QStringLiteral("danger")};
    if (status == QLatin1String("REFUNDED") || status == QLatin1String("PARTIAL_REFUNDED"))
        return {texts.text("recordsStatusRefunded"), QStringLiteral("primary")};
    return {status, QStringLiteral("secondary")};
}

// Rows whose value is absent are left out instead of shown blank, so the number of rows varies
// between three and six.
QVariantList receiptRows(const PaymentRecord &record, const AppLocalizations &texts)
{
    QVariantList rows;
    rows.append(receiptRow(texts.text("receiptItem"), record.planNameZh));
    rows.append(receiptRow(texts.text("receiptOrderNo"), record.outTradeNo));
    if (record.paidAt)
        rows.append(receiptRow(texts.text("receiptPaidAt"), formatYmdHm(localDateTime(*record.paidAt))));
    // The amount actually paid is preferred; the order's amount stands in when none was recorded.
    rows.append(receiptRow(texts.text("receiptAmount"),
                           QStringLiteral("¥") + formatYuan(record.paidAmountCents.value_or(record.amountCents))));
    if (record.grantedDays) {
        QString granted = texts.text("receiptGrantedDays").arg(*record.grantedDays);
        // The bonus is named as a part of the granted days, not added to them: 35 granted with a
        // bonus of 5 still shows 35, followed by the note about 5. Without an upgrade, or with a
        // bonus missing or below 1, the note is dropped.
        if (record.isUpgrade && record.bonusDays.value_or(0) >= 1)
            granted += texts.text("receiptInclBonus").arg(*record.bonusDays);
        rows.append(receiptRow(texts.text("receiptGranted"), granted));
    }
    if (record.vipExpiresAfter)
        rows.append(receiptRow(texts.text("paymentExpires"), formatYmd(localDateTime(*record.vipExpiresAfter))));
    return rows;
}

PaymentRecordsScreenModel::PaymentRecordsScreenModel(QObject *parent) : ScreenViewModel(parent)
{
    // Labels are translated when they are read, so a language change has to make the view read
    // them again.
    connect(this, &ScreenViewModel::localizationChanged, this, &PaymentRecordsScreenModel::changed);
}

void PaymentRecordsScreenModel::started()
{
    // The list outlives the page while anything still listens (a page on its way out): the page that
    // opens shows the orders as they stand now, a payment made on the phone meanwhile among them.
    container().invalidate(myOrdersProvider);
    // Asks for the present value at once, so m_orders does not have to wait for the next change.
    m_subscription = container().listen(
        myOrdersProvider,
        [this](const auto &, const AsyncValue<QList<PaymentRecord>> &next) {
            m_orders = next;
            emit changed();
        },
        ListenStart::fireImmediately);
}

QString PaymentRecordsScreenModel::listState() const
{
    // The error is tested before the value, so a failed load shows as an error even if a value
    // were present.
    if (m_orders.hasError())
        return QStringLiteral("error");
    if (!m_orders.hasValue())
        return QStringLiteral("loading");
    return m_orders.value().isEmpty() ? QStringLiteral("empty") : QStringLiteral("data");
}

// Compares exact status codes. PENDING is neither dimmed nor tappable, as it has no receipt yet.
bool PaymentRecordsScreenModel::isDimmed(const PaymentRecord &record)
{
    return record.status == QLatin1String("EXPIRED") || record.status == QLatin1String("FAILED");
}

bool PaymentRecordsScreenModel::isTappable(const PaymentRecord &record)
{
    return record.status == QLatin1String("PAID") || record.status == QLatin1String("REFUNDED")
        || record.status == QLatin1String("PARTIAL_REFUNDED");
}

// Makes one card per record in the list's own order and skips none. recordAt() depends on this:
// card 2 must be record 2.
QVariantList PaymentRecordsScreenModel::records() const
{
    QVariantList cards;
    if (!m_orders.hasValue())
        return cards;
    for (const PaymentRecord &record : m_orders.value()) {
        const RecordStatusLook look = recordStatusLook(record.status, localizations());
        cards.append(QVariantMap{
            {QStringLiteral("planName"), record.planNameZh},
            {QStringLiteral("isUpgrade"), record.isUpgrade},
            {QStringLiteral("amount"), QStringLiteral("¥") + formatYuan(record.amountCents)},
            {QStringLiteral("statusLabel"), look.label},
            {QStringLiteral("statusTone"), look.tone},
            {QStringLiteral("created"), record.createdAt ? formatYmdHm(localDateTime(*record.createdAt)) : QString()},
            {QStringLiteral("resumable"), record.isResumable()},
            {QStringLiteral("dimmed"), isDimmed(record)},
            {QStringLiteral("tappable"), isTappable(record)},
        });
    }
    return cards;
}

// Returns null for an index outside the list or when no list is loaded. The pointer leads into
// m_orders and is valid until the next value replaces it, so don't hold it across a wait.
const PaymentRecord *PaymentRecordsScreenModel::recordAt(int index) const
{
    if (!m_orders.hasValue() || index < 0 || index >= m_orders.value().size())
        return nullptr;
    return &m_orders.value().at(index);
}

void PaymentRecordsScreenModel::refresh()
{
    container().invalidate(myOrdersProvider);
}

void PaymentRecordsScreenModel::continuePayment(int index)
{
    const PaymentRecord *record = recordAt(index);
    if (!record || !record->isResumable())
        return;
    // The route is built from the record here, before anything waits, so a reload during checkout
    // cannot pull the record away. A record without a payment method falls back to "alipay".
    spawnDetached(runCheckout(checkoutScreenRoute(
        record->planCode, record->paymentMethod.value_or(QStringLiteral("alipay")), record->amountCents)));
}

// The route is taken by value so that the coroutine owns it while it is suspended.
QCoro::Task<void> PaymentRecordsScreenModel::runCheckout(Route checkout)
{
    const AliveToken alive = aliveToken();
    co_await navigator().pushAndWait(std::move(checkout));
    if (alive)
        refresh();
}

void PaymentRecordsScreenModel::showReceipt(int index)
{
    const PaymentRecord *record = recordAt(index);
    // The same test sets the card's "tappable" flag; it is repeated because the list may have
    // changed since the card was drawn.
    if (!record || !isTappable(*record))
        return;
    DialogRequest receipt;
    receipt.page = QUrl(QStringLiteral("qrc:/qt/qml/Marvu/screens/payment_records/ReceiptDialog.qml"));
    // The rows are finished text by now, so a later reload does not alter an open receipt.
    receipt.properties.insert(QStringLiteral("rows"), receiptRows(*record, localizations()));
    spawnDetached(dialogs().present(std::move(receipt)));
}

}  // namespace marvu
