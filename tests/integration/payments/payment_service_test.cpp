/*
 * Exercises the payment service against a fake backend, checking both the requests it sends and
 * how replies become values or exceptions. A test registers replies, runs the service's coroutine
 * to its end with runTask, and then looks at the recorded requests. SetUp stores a sign-in first,
 * because without tokens a call fails before anything is sent. The backend keeps its routes and
 * recorded requests through a test, so loops that inspect requests clear them on each pass and
 * later routes replace earlier ones.
 */
#include "integration/backend_client/backend_client_fixture.h"
#include "providers/auth_service_provider.h"
#include "providers/payment_providers.h"
#include "services/auth_exception.h"
#include "services/auth_expired_exception.h"
#include "services/payment_service.h"
#include "state/provider_container.h"
#include "utils/completer.h"
#include "utils/json_format_error.h"
#include "utils/json_type_error.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;

namespace {

const QByteArray orderBody =
    R"({"orderId":"o1","outTradeNo":"T1","status":"PENDING","payUrl":"https://pay/o1","amountCents":3000,)"
    R"("role":"vip","planNameZh":"月卡","durationDays":30})";

class PaymentServiceTest : public BackendClientTest {
protected:
    void SetUp() override { storeSignIn(validToken(), QStringLiteral("r1")); }

    // What a call threw, as "<kind>: <message>".
    template <typename T>
    std::string failureOf(QCoro::Task<T> call)
    {
        // The value is discarded and success becomes "done", so tables can list accepted replies
        // beside failures. Only AuthException adds its text, as that is the wording the tests
        // compare. An exception of another type is not caught here and fails the test.
        try {
            runTask(std::move(call));
            return "done";
        } catch (const AuthException &error) {
            return "AuthException: " + error.message().toStdString();
        } catch (const JsonTypeError &) {
            return "JsonTypeError";
        } catch (const JsonFormatError &) {
            return "JsonFormatError";
        } catch (const AuthExpiredException &) {
            return "AuthExpiredException";
        }
    }

    // Must stay above m_payments, which is initialised from it. Both are built with the fixture,
    // before SetUp stores the tokens.
    std::shared_ptr<AuthService> m_authService = makeService();
    PaymentService m_payments{m_authService};
};

TEST_F(PaymentServiceTest, CreateOrderSendsItsKeysInOrderAndAcceptsBoth200And201)
{
    for (const int status : {200, 201}) {
        // Without this the second pass would find two requests and first() would return the one
        // from the pass before.
        m_backend.clearRequests();
        m_backend.route("POST", api("/payments/orders"), FakeReply::json(status, orderBody));
        const PaymentOrder order = runTask(m_payments.createOrder("svip_90", "wxpay"));
        EXPECT_EQ(order.orderId, "o1");
        EXPECT_EQ(order.payUrl, QStringLiteral("https://pay/o1"));
        ASSERT_EQ(m_backend.requests().size(), 1);
        // The body is compared byte for byte, so the order planCode, method, platform is part of
        // the check. The platform value comes from the build configuration because it differs
        // between builds.
        EXPECT_EQ(m_backend.requests().first().body, R"({"planCode":"svip_90","method":"wxpay","platform":")"
                                                         + BuildConfig::current().platform.toUtf8() + R"("})");
        EXPECT_EQ(m_backend.requests().first().header("Content-Type"), "application/json");
    }
}

TEST_F(PaymentServiceTest, ARefusedOrderCarriesTheBackendsMessageWithoutTheStatus)
{
    // A string message is used as it is, and a list gives its first entry. An empty list, a
    // number, a missing key, a reply that is not an object, a page of HTML and an empty body all
    // fall back to the fixed text. None of the expected texts contains the 400.
    const struct {
        const char *body;
        const char *message;
    } rows[] = {
        {R"({"message":"Plan not on sale"})", "Plan not on sale"},
        {R"({"message":["planCode must be a string","other"]})", "planCode must be a string"},
        {R"({"message":[]})", "Failed to create order"},
        {R"({"message":42})", "Failed to create order"},
        {R"({"error":"x"})", "Failed to create order"},
        {R"(["message"])", "Failed to create order"},
        {"<html>Bad gateway</html>", "Failed to create order"},
        {"", "Failed to create order"},
    };
    for (const auto &row : rows) {
        m_backend.route("POST", api("/payments/orders"), FakeReply::json(400, row.body));
        EXPECT_EQ(failureOf(m_payments.createOrder("vip_30", "alipay")), std::string("AuthException: ") + row.message)
            << row.body;
    }
}

TEST_F(PaymentServiceTest, AnAcceptedAnswerOfTheWrongShapeIsAReaderErrorNotAnAuthException)
{
    // These replies come with 201, so the refusal path is not taken and the reader has to judge
    // the body. Valid JSON of the wrong shape and text that isn't JSON give different errors. The
    // first row lacks payUrl and durationDays; the last has both, with payUrl null, and is
    // accepted, so a null payUrl by itself is no error.
    const struct {
        const char *body;
        const char *failure;
    } rows[] = {
        {R"({"orderId":"o1","outTradeNo":"T1","status":"PENDING","amountCents":3000,"role":"vip","planNameZh":"月卡"})",
         "JsonTypeError"},
        {"[]", "JsonTypeError"},
        {"not json", "JsonFormatError"},
        {R"({"orderId":"o1","outTradeNo":"T1","status":"PENDING","payUrl":null,"amountCents":3000,"role":"vip","planNameZh":"月卡","durationDays":30})",
         "done"},
    };
    for (const auto &row : rows) {
        m_backend.route("POST", api("/payments/orders"), FakeReply::json(201, row.body));
        EXPECT_EQ(failureOf(m_payments.createOrder("vip_30", "alipay")), row.failure) << row.body;
    }
}

TEST_F(PaymentServiceTest, RefusalsNameTheOperationAndTheStatus)
{
    // A different status on each route means a message built from the wrong call would show. Here
    // 500 has to come out as "Failed to load plans (500)".
    m_backend.route("GET", api("/payments/plans"), FakeReply::json(500, "{}"));
    m_backend.route("GET", api("/payments/orders/o1/status"), FakeReply::json(503, "{}"));
    m_backend.route("GET", api("/payments/orders"), FakeReply::json(404, "{}"));
    EXPECT_EQ(failureOf(m_payments.getPlans()), "AuthException: Failed to load plans (500)");
    EXPECT_EQ(failureOf(m_payments.getOrderStatus("o1")), "AuthException: Failed to fetch order status (503)");
    EXPECT_EQ(failureOf(m_payments.listMyOrders()), "AuthException: Failed to load orders (404)");
}

TEST_F(PaymentServiceTest, ListsKeepTheServersOrderAndRejectAnythingButAnArray)
{
    // The first plan has sortOrder 2 and the second 1, so sorting by that field would put "a" in
    // front and fail the check below.
    m_backend.route("GET", api("/payments/plans"),
                    FakeReply::json(200, R"([{"code":"b","role":"vip","durationDays":90,"priceCents":6000,"perDayCents":67,"nameZh":"季","nameEn":"Q","sortOrder":2},
                                             {"code":"a","role":"vip","durationDays":30,"priceCents":2500,"perDayCents":83,"nameZh":"月","nameEn":"M","sortOrder":1}])"));
    const QList<Plan> plans = runTask(m_payments.getPlans());
    ASSERT_EQ(plans.size(), 2);
    EXPECT_EQ(plans.at(0).code, "b");
    // An object wrapping the list is refused even though it holds an array.
    m_backend.route("GET", api("/payments/orders"), FakeReply::json(200, R"({"items":[]})"));
    EXPECT_EQ(failureOf(m_payments.listMyOrders()), "JsonTypeError");
    // The numeric createdAt and the unknown status "X" must not cost a record or fail the whole
    // list: both entries are expected back.
    m_backend.route("GET", api("/payments/orders"),
                    FakeReply::json(200, R"([{"orderId":"o1","status":"PAID","createdAt":12},{"orderId":"o2","status":"X"}])"));
    EXPECT_EQ(runTask(m_payments.listMyOrders()).size(), 2);
}

TEST_F(PaymentServiceTest, TheOrderIdTravelsAsOnePercentEncodedSegment)
{
    // Replies to whatever path arrives, so a badly encoded id shows up as a differing path below
    // and not as a refused call.
    m_backend.setFallback([](const RecordedRequest &) { return FakeReply::json(200, R"({"status":"PENDING"})"); });
    // A slash becomes %2F, a space %20, a question mark %3F and a hash %23. Left alone, the
    // slashes and dots could lead to another endpoint, and the question mark or hash would cut the
    // path short.
    const std::pair<const char *, const char *> rows[] = {
        {"o1", "/api/v1/payments/orders/o1/status"},
        {"../../users/me", "/api/v1/payments/orders/..%2F..%2Fusers%2Fme/status"},
        {"a b?c#d", "/api/v1/payments/orders/a%20b%3Fc%23d/status"},
    };
    for (const auto &[id, path] : rows) {
        m_backend.clearRequests();
        EXPECT_EQ(runTask(m_payments.getOrderStatus(QString::fromUtf8(id))).status, "PENDING");
        ASSERT_EQ(m_backend.requests().size(), 1);
        EXPECT_EQ(m_backend.requests().first().path, QString::fromLatin1(path));
    }
    m_backend.clearRequests();
    // Percent-encoding leaves dots as they are, so this id would remain a parent segment and could
    // collapse the path to payments/status. The call has to throw before a request goes out.
    EXPECT_ANY_THROW(runTask(m_payments.getOrderStatus("..")));
    EXPECT_TRUE(m_backend.requests().isEmpty());
}

TEST_F(PaymentServiceTest, TheQuotesPlanCodeIsFormEncodedAndARefusalIsNoQuote)
{
    m_backend.setFallback([](const RecordedRequest &request) {
        // The path is compared without its query, which is checked separately through target. A
        // wrong path gets 404 and therefore no quote.
        if (request.path != api("/payments/upgrade-quote"))
            return FakeReply::json(404, "{}");
        return FakeReply::json(200, R"({"planCode":"x","bonusDays":12,"totalDays":42})");
    });
    const std::optional<UpgradeQuote> quote = runTask(m_payments.getUpgradeQuote("a b&c+é"));
    ASSERT_TRUE(quote);
    EXPECT_EQ(quote->bonusDays, 12);
    // Form encoding differs from the path encoding used for order ids: a space becomes a plus, so
    // a real plus has to be %2B. The ampersand becomes %26, and é its two UTF-8 bytes, %C3%A9.
    EXPECT_EQ(m_backend.requests().last().target, "/api/v1/payments/upgrade-quote?planCode=a+b%26c%2B%C3%A9");

    // The route added here takes over from the fallback, which would have answered 200 with a
    // quote. A refusal must come back as an empty optional, not as an exception.
    for (const int status : {400, 404, 500}) {
        m_backend.route("GET", api("/payments/upgrade-quote"), FakeReply::json(status, "{}"));
        EXPECT_FALSE(runTask(m_payments.getUpgradeQuote("svip_30"))) << status;
    }
}

TEST_F(PaymentServiceTest, WithoutAStoredTokenNothingIsSentAndTheClientsFailurePassesThrough)
{
    // Both tokens are removed, leaving the client nothing to sign in with. Its own exception must
    // reach the caller without being turned into an AuthException.
    runTask(m_store->remove(auth_store_keys::accessToken));
    runTask(m_store->remove(auth_store_keys::refreshToken));
    EXPECT_EQ(failureOf(m_payments.createOrder("vip_30", "alipay")), "AuthExpiredException");
    EXPECT_TRUE(m_backend.requests().isEmpty());
}

TEST_F(PaymentServiceTest, ProvidersLoadThroughTheRootClient)
{
    m_backend.route("GET", api("/payments/orders"), FakeReply::json(200, R"([{"orderId":"o1","status":"PAID"}])"));
    // The override makes the provider use the fixture's service, and with it the fake backend and
    // the stored sign-in.
    ProviderContainer container({authServiceProvider.overrideWithValue(m_authService)});
    // The listener captures a copy while the test waits on the original's future, so this relies
    // on copies sharing one state.
    const Completer<AsyncValue<QList<PaymentRecord>>> done;
    const ProviderSubscription subscription = container.listen(
        myOrdersProvider,
        [done](const auto &, const AsyncValue<QList<PaymentRecord>> &next) {
            // Firing immediately can deliver the loading state first. Completing on that would end
            // the wait without any orders, so only a value or an error counts.
            if (!next.isLoading())
                done.complete(next);
        },
        ListenStart::fireImmediately);
    const AsyncValue<QList<PaymentRecord>> orders = runTask(done.future());
    ASSERT_TRUE(orders.hasValue());
    EXPECT_EQ(orders.value().size(), 1);
}

}  // namespace
