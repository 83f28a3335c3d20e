#pragma once

#include "models/payment_order.h"
#include "models/payment_order_status.h"
#include "models/payment_record.h"
#include "models/plan.h"
#include "models/upgrade_quote.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <memory>
#include <optional>

namespace marvu {

class AuthService;

// The payments API: plans, orders and their status, the upgrade quote and the purchase history.
// Holds nothing but the backend client, so overlapping calls are independent. A status it does not
// accept throws AuthException with the text to show; an accepted answer of the wrong shape throws
// the reader's JsonTypeError or JsonFormatError; the client's own failures pass through.
class PaymentService {
public:
    explicit PaymentService(std::shared_ptr<AuthService> authService);

    QCoro::Task<QList<Plan>> getPlans();
    // `method` is "alipay" or "wxpay".
    QCoro::Task<PaymentOrder> createOrder(QString planCode, QString method);
    QCoro::Task<PaymentOrderStatus> getOrderStatus(QString orderId);
    // None when the backend offers no upgrade for this plan (any status but 200).
    QCoro::Task<std::optional<UpgradeQuote>> getUpgradeQuote(QString planCode);
    QCoro::Task<QList<PaymentRecord>> listMyOrders();

    // The message of a refused order: the body's "message" text, or the first element of a
    // "message" list; "Failed to create order" otherwise.
    static QString createOrderMessage(const QByteArray &body);

private:
    std::shared_ptr<AuthService> m_authService;
};

}  // namespace marvu
