/*
 * Offers the payment endpoints as coroutines with one pattern: take a share of the client, await
 * the request, test the status, then parse the body into models. They differ in how they treat a
 * refused status: most throw a fixed text with the number, creating an order throws the server's
 * own message, and the upgrade quote returns none.
 */
#include "services/payment_service.h"

#include "services/auth_exception.h"
#include "services/auth_service.h"
#include "utils/build_config.h"
#include "utils/json_format_error.h"
#include "utils/json_type_error.h"
#include "utils/path_segment.h"

#include <QUrl>

namespace marvu {
namespace {

AuthException refusal(const char *what, int status)
{
    // For example, "Failed to load plans" and 503 give "Failed to load plans (503)".
    return AuthException(QStringLiteral("%1 (%2)").arg(QLatin1String(what)).arg(status));
}

template <typename T>
QList<T> readArray(const QByteArray &body, const QString &what)
{
    const Json list = parseJson(body, what);
    // Checked before the loop so that an answer of another shape is reported under the name in
    // `what`. An empty array is fine and gives an empty list.
    if (!list.is_array())
        throw JsonTypeError((what + QStringLiteral(": expected an array")).toStdString());
    QList<T> items;
    // An item whose fromJson throws fails the whole list; no partial result is returned.
    for (const Json &item : list)
        items.append(T::fromJson(item));
    return items;
}

// A form-encoded query component: space as "+", every other reserved byte percent-encoded.
QString formComponent(const QString &value)
{
    // A literal plus has already become %2B when the spaces are replaced, so the two stay
    // distinct: "a b+c" gives "a+b%2Bc".
    return QString::fromLatin1(QUrl::toPercentEncoding(value).replace("%20", "+"));
}

}  // namespace

PaymentService::PaymentService(std::shared_ptr<AuthService> authService) : m_authService(std::move(authService)) {}

QCoro::Task<QList<Plan>> PaymentService::getPlans()
{
    // This copy keeps the client alive across the co_await even if the service is destroyed
    // meanwhile. The code after the wait uses no member, here and in the other calls, and should
    // stay that way.
    const std::shared_ptr<AuthService> authService = m_authService;
    const HttpResponse response = co_await authService->authenticatedGet(QStringLiteral("/payments/plans"));
    if (response.status != 200)
        throw refusal("Failed to load plans", response.status);
    co_return readArray<Plan>(response.body, QStringLiteral("plan list"));
}

QCoro::Task<PaymentOrder> PaymentService::createOrder(QString planCode, QString method)
{
    const std::shared_ptr<AuthService> authService = m_authService;
    Json body{{"planCode", jsonString(planCode)},
              {"method", jsonString(method)},
              {"platform", jsonString(BuildConfig::current().platform)}};
    const HttpResponse response =
        co_await authService->authenticatedPost(QStringLiteral("/payments/orders"), std::move(body));
    // Both 200 and 201 count as created. The error text comes from the body and leaves out the
    // status number.
    if (response.status != 200 && response.status != 201)
        throw AuthException(createOrderMessage(response.body));
    co_return PaymentOrder::fromJson(parseJson(response.body, QStringLiteral("order")));
}

QCoro::Task<PaymentOrderStatus> PaymentService::getOrderStatus(QString orderId)
{
    const std::shared_ptr<AuthService> authService = m_authService;
    // Runs before the request, so an empty id throws without reaching the server, and an id such
    // as "a/b" cannot change the path.
    const QString path = QStringLiteral("/payments/orders/%1/status").arg(pathSegment(orderId, "order id"));
    const HttpResponse response = co_await authService->authenticatedGet(path);
    if (response.status != 200)
        throw refusal("Failed to fetch order status", response.status);
    co_return PaymentOrderStatus::fromJson(parseJson(response.body, QStringLiteral("order status")));
}

QCoro::Task<std::optional<UpgradeQuote>> PaymentService::getUpgradeQuote(QString planCode)
{
    const std::shared_ptr<AuthService> authService = m_authService;
    const HttpResponse response =
        co_await authService->authenticatedGet(QStringLiteral("/payments/upgrade-quote?planCode=") + formComponent(planCode));
    // A refusal is an ordinary outcome here, but a 200 answer that cannot be read still throws.
    if (response.status != 200)
        co_return std::nullopt;
    co_return UpgradeQuote::fromJson(parseJson(response.body, QStringLiteral("upgrade quote")));
}

QCoro::Task<QList<PaymentRecord>> PaymentService::listMyOrders()
{
    const std::shared_ptr<AuthService> authService = m_authService;
    const HttpResponse response = co_await authService->authenticatedGet(QStringLiteral("/payments/orders"));
    if (response.status != 200)
        throw refusal("Failed to load orders", response.status);
    co_return readArray<PaymentRecord>(response.body, QStringLiteral("order list"));
}

QString PaymentService::createOrderMessage(const QByteArray &body)
{
    const QString fallback = QStringLiteral("Failed to create order");
    Json answer;
    try {
        // A refusal need not be JSON, for instance an HTML page from a gateway. Letting the format
        // error out would hide the refusal behind a parsing problem.
        answer = parseJson(body, QStringLiteral("order refusal"));
    } catch (const JsonFormatError &) {
        return fallback;
    }
    if (!answer.is_object())
        return fallback;
    const auto message = answer.find("message");
    if (message == answer.end())
        return fallback;
    if (message->is_string())
        return toQString(*message);
    // The emptiness test must come before front(), which needs an element.
    if (message->is_array() && !message->empty()) {
        const Json &first = message->front();
        // A list ["too many orders", "retry"] gives "too many orders". A first element that is no
        // string is shown as its JSON text, so [42] gives "42".
        return first.is_string() ? toQString(first) : QString::fromStdString(first.dump());
    }
    // Reached for a message of another type, such as null or a number, and for an empty list.
    return fallback;
}

}  // namespace marvu
