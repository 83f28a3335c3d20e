/*
 * Runs the real payment and auth services over a fake HTTP client, so the checkout pages work
 * without a backend. galleryCheckoutOverrides installs a service built with a signed-in member's
 * tokens, and the client then chooses its answer from the request path and the plan code.
 * checkoutSheetProperties supplies those plan codes, so the sheet's name decides in the end
 * whether an order succeeds, times out or fails to connect.
 */
#include "gallery_checkout.h"

#include "fixtures/auth/fixed_device_info_source.h"
#include "fixtures/auth/unsigned_jwt.h"
#include "fixtures/stores/in_memory_secure_store.h"
#include "providers/payment_providers.h"
#include "services/auth_service.h"
#include "services/auth_store_keys.h"
#include "services/device_identity_service.h"
#include "services/http_client.h"
#include "services/http_error.h"
#include "services/payment_service.h"
#include "utils/clock.h"
#include "utils/sleep_for.h"
#include "utils/spawn_detached.h"

#include <QUrlQuery>

namespace marvu {
namespace {

// These two codes link both halves: checkoutSheetProperties passes them to the page and
// createOrder compares them with the posted plan. Use the constants on both sides, or the sheet
// gets an ordinary order instead.
const QString slowPlan = QStringLiteral("gallery_slow");
const QString unreachablePlan = QStringLiteral("gallery_unreachable");

HttpResponse answer(int status, const Json &body)
{
    return {status, {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}},
            QByteArray::fromStdString(body.dump())};
}

class GalleryPaymentClient final : public HttpClient {
public:
    // The order endpoint is tested first and needs both the POST method and the path ending. The
    // other endpoints are matched by path ending alone, and a path that matches nothing gets a 404
    // answer rather than an exception.
    QCoro::Task<HttpResponse> send(HttpRequest request) override
    {
        const QString path = request.url.path();
        if (request.method == "POST" && path.endsWith(QLatin1String("/payments/orders")))
            co_return co_await createOrder(std::move(request));
        if (path.endsWith(QLatin1String("/payments/upgrade-quote"))) {
            const QString plan = QUrlQuery(request.url).queryItemValue(QStringLiteral("planCode"));
            // Only codes that start with "svip" get a quote. For "svip_30" the 42 total days are
            // the plan's 30 plus 12 bonus days; "vip_30" fails the prefix test and gets 404.
            if (!plan.startsWith(QLatin1String("svip")))
                co_return answer(404, Json{{"message", "No upgrade"}});
            co_return answer(200, Json{{"planCode", plan.toStdString()}, {"bonusDays", 12}, {"totalDays", 42}});
        }
        // The status stays PENDING however often it is asked for, so an order does not move on to
        // paid while a sheet is drawn.
        if (path.endsWith(QLatin1String("/status")))
            co_return answer(200, Json{{"status", "PENDING"}});
        co_return answer(404, Json{{"message", "Not found"}});
    }

private:
    // Takes the request by value because a coroutine keeps its parameters in its own frame: the
    // timeout and body stay valid across the sleep. The body must hold a QByteArray with JSON that
    // has a "planCode" string, otherwise std::get, parse or at throws.
    static QCoro::Task<HttpResponse> createOrder(HttpRequest request)
    {
        const Json body = Json::parse(std::get<QByteArray>(request.body).toStdString());
        const QString plan = QString::fromStdString(body.at("planCode").get<std::string>());
        if (plan == slowPlan) {
            // Waits for the request's own limit before throwing, so the page stays in its creating
            // state for that whole time, just as with a silent server.
            co_await sleepFor(request.timeout);
            throw HttpError(HttpErrorKind::Timeout, QStringLiteral("no answer within the limit"));
        }
        if (plan == unreachablePlan)
            throw HttpError(HttpErrorKind::Socket, QStringLiteral("connection refused"));
        // The answer does not depend on the plan: "vip_30" also gets this order, at 4500 cents.
        // The amount equals the "amountCents" that checkoutSheetProperties passes to the page, so
        // change both together.
        co_return answer(201, Json{{"orderId", "gallery-order-17"},
                                 {"outTradeNo", "MV202600000017"},
                                 {"status", "PENDING"},
                                 {"payUrl", "http://127.0.0.1:8080/demo/pay/gallery-order-17"},
                                 {"amountCents", 4500},
                                 {"role", "svip"},
                                 {"planNameZh", "SVIP 月卡"},
                                 {"durationDays", 30}});
    }
};

std::shared_ptr<PaymentService> galleryPayments()
{
    auto store = std::make_shared<InMemorySecureStore>();
    // Token expiry as whole seconds since the epoch, 365 days ahead of the current clock, so that
    // the session does not run out during a run.
    const qint64 inAYear = std::chrono::duration_cast<std::chrono::seconds>(
                               Clock::current().now().time_since_epoch() + std::chrono::hours(24 * 365))
                               .count();
    // The tokens go into the same store that the identity and auth services receive below. This
    // function is no coroutine and cannot await the writes, so they are started detached, before
    // the services are created.
    spawnDetached(store->write(auth_store_keys::accessToken, fake::accessTokenUntil(inAYear, QStringLiteral("vip"))));
    spawnDetached(store->write(auth_store_keys::refreshToken, QStringLiteral("gallery")));
    auto identity = std::make_shared<DeviceIdentityService>(store, std::make_shared<fake::FixedDeviceInfoSource>());
    auto auth = std::make_shared<AuthService>(store, identity, nullptr, std::make_shared<GalleryPaymentClient>());
    return std::make_shared<PaymentService>(auth);
}

}  // namespace

std::vector<ProviderOverride> galleryCheckoutOverrides()
{
    return {paymentServiceProvider.overrideWithValue(galleryPayments())};
}

QVariantMap checkoutSheetProperties(const QString &sheet)
{
    // The values share one amount and differ in plan, method and phase. The map is never empty,
    // which lets the caller tell a checkout sheet from any other by isEmpty.
    const auto values = [](const QString &planCode, const char *method, const char *phase) {
        return QVariantMap{{QStringLiteral("planCode"), planCode},
                           {QStringLiteral("method"), QString::fromLatin1(method)},
                           {QStringLiteral("amountCents"), 4500},
                           {QStringLiteral("phase"), QString::fromLatin1(phase)}};
    };
    if (sheet == QLatin1String("checkout_creating"))
        return values(slowPlan, "alipay", "creating");
    if (sheet == QLatin1String("checkout_failed"))
        return values(unreachablePlan, "alipay", "failed");
    if (sheet == QLatin1String("checkout_alipay"))
        return values(QStringLiteral("svip_30"), "alipay", "payment");
    if (sheet == QLatin1String("checkout_wxpay"))
        return values(QStringLiteral("vip_30"), "wxpay", "payment");
    return {};
}

}  // namespace marvu
