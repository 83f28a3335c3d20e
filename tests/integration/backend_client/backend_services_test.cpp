/*
 * Checks the device calls and the public configuration from the caller down to the wire.
 * DeviceService and the providers send real requests to the fake backend, and the tests compare
 * the recorded method, path and body as well as the value or error that comes back. The service
 * object and the provider container use the same AuthService, so both see the sign-in that SetUp
 * writes to the store. A provider keeps its result, so a test that changes a route has to
 * invalidate the provider before it reads again.
 */
#include "integration/backend_client/backend_client_fixture.h"
#include "providers/app_config_providers.h"
#include "providers/auth_service_provider.h"
#include "providers/device_providers.h"
#include "services/device_service.h"
#include "state/provider_container.h"
#include "utils/completer.h"
#include "utils/service_exception.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;

namespace {

// The provider's value once it has stopped loading.
template <typename T>
AsyncValue<T> settled(ProviderContainer &container, const FutureProvider<T> &provider)
{
    // The listener holds a copy of this completer, and the copies share one result. A value
    // delivered inside listen itself is therefore still found by runTask below.
    const Completer<AsyncValue<T>> done;
    // The subscription has to live until runTask returns, because it is what delivers the value.
    // Firing immediately covers a provider that has already settled and would send no further
    // change.
    const ProviderSubscription subscription = container.listen(
        provider,
        [done](const auto &, const AsyncValue<T> &next) {
            if (!next.isLoading())
                done.complete(next);
        },
        ListenStart::fireImmediately);
    return runTask(done.future());
}

class BackendServicesTest : public BackendClientTest {
protected:
    // Runs after the members are built, so the service gets these tokens through the store and not
    // at construction.
    void SetUp() override { storeSignIn(validToken(), QStringLiteral("r1")); }

    // A call that succeeds gives "done", so a test expecting a failure text shows a plain
    // mismatch. Exceptions of other types are not caught here and fail the test by themselves.
    std::string failureOf(QCoro::Task<void> call)
    {
        try {
            runTask(std::move(call));
            return "done";
        } catch (const ServiceException &error) {
            return error.what();
        }
    }

    // The order matters: the device service and the container's override both take this pointer
    // when they are initialised.
    std::shared_ptr<AuthService> m_authService = makeService();
    DeviceService m_devices{m_authService};
    ProviderContainer m_container{{authServiceProvider.overrideWithValue(m_authService)}};
};

TEST_F(BackendServicesTest, DeviceIdsTravelAsOnePercentEncodedPathSegment)
{
    // Every path is answered with 200, so a wrongly encoded id shows up in the path comparison and
    // not as a failed call.
    m_backend.setFallback([](const RecordedRequest &) { return FakeReply::json(200, "{}"); });
    struct Row {
        QString id;
        QString path;  // as the backend receives it
    };
    // In "../x" the slash becomes %2F while the dots stay as they are, which keeps the whole id
    // inside one segment below /devices.
    const std::vector<Row> rows = {
        {"d1", "/api/v1/devices/d1"},
        {"../x", "/api/v1/devices/..%2Fx"},
        {"a/b", "/api/v1/devices/a%2Fb"},
        {"a b?c#d", "/api/v1/devices/a%20b%3Fc%23d"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id.toStdString());
        // Each row starts with an empty record, so index 0 is its rename and index 1 its removal.
        m_backend.clearRequests();
        runTask(m_devices.rename(row.id, "Laptop"));
        runTask(m_devices.remove(row.id));
        ASSERT_EQ(m_backend.requests().size(), 2);
        EXPECT_EQ(m_backend.requests().at(0).method, "PATCH");
        EXPECT_EQ(m_backend.requests().at(0).path, row.path);
        EXPECT_EQ(m_backend.requests().at(0).body, R"({"label":"Laptop"})");
        EXPECT_EQ(m_backend.requests().at(1).method, "DELETE");
        EXPECT_EQ(m_backend.requests().at(1).path, row.path);
    }

    // Dot segments would still name another resource once encoded.
    m_backend.clearRequests();
    // An empty id would leave no segment to name a device. The refusal quotes the id and comes
    // before anything is sent, which the empty record below confirms.
    for (const QString id : {"..", ".", ""})
        EXPECT_EQ(failureOf(m_devices.remove(id)), QStringLiteral("Exception: Invalid device id \"%1\"").arg(id).toStdString());
    EXPECT_TRUE(m_backend.requests().isEmpty());
}

TEST_F(BackendServicesTest, DeviceCallsNameTheirRefusal)
{
    m_backend.setFallback([](const RecordedRequest &) { return FakeReply::json(500, "{}"); });
    // These two calls return a value while failureOf takes a task without one, so the wrappers
    // drop the result. They are named variables because a coroutine lambda reads its captures from
    // the lambda object, which must outlive the call.
    const auto list = [this]() -> QCoro::Task<void> { co_await m_devices.list(); };
    const auto logoutOthers = [this]() -> QCoro::Task<void> { co_await m_devices.logoutOthers(); };
    EXPECT_EQ(failureOf(list()), "Exception: Failed to load devices (500)");
    EXPECT_EQ(failureOf(m_devices.rename("d1", "x")), "Exception: Rename failed (500)");
    EXPECT_EQ(failureOf(m_devices.remove("d1")), "Exception: Delete failed (500)");
    EXPECT_EQ(failureOf(logoutOthers()), "Exception: Logout-all failed (500)");

    // Signing out the others needs the refresh token. Without it the call fails locally, before a
    // request goes out.
    runTask(m_store->remove(auth_store_keys::refreshToken));
    m_backend.clearRequests();
    EXPECT_EQ(failureOf(logoutOthers()), "Exception: Not signed in");
    EXPECT_TRUE(m_backend.requests().isEmpty());
}

TEST_F(BackendServicesTest, SigningOutOtherDevicesAnswersHowMany)
{
    struct Row {
        int status;
        QByteArray body;
        qint64 kicked;
    };
    // The count may be a bare number or sit under "kicked", and a fraction is cut, so 2.9 gives 2.
    // A missing count, a count given as text and a body that is no JSON all give 0 without an
    // exception, since the sign-out itself was accepted.
    const std::vector<Row> rows = {
        {200, "3", 3}, {201, R"({"kicked":3})", 3}, {200, R"({"kicked":2.9})", 2},
        {200, R"({"ok":true})", 0}, {200, R"({"kicked":"3"})", 0}, {200, "no count", 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.body.toStdString());
        m_backend.route("POST", api("/auth/logout-all"), FakeReply::json(row.status, row.body));
        EXPECT_EQ(runTask(m_devices.logoutOthers()), row.kicked);
        EXPECT_EQ(m_backend.requests().last().body, R"({"refreshToken":"r1"})");
    }
}

TEST_F(BackendServicesTest, DevicesProviderListsTheAccountsDevices)
{
    // The second device has no label, which is how the substitute text checked below comes about.
    m_backend.route("GET", api("/devices"),
                    FakeReply::json(200, R"([{"id":"d1","label":"Laptop","isCurrentDevice":true},{"id":"d2"}])"));
    const AsyncValue<QList<Device>> devices = settled(m_container, devicesProvider);
    ASSERT_TRUE(devices.hasValue()) << devices.errorText().toStdString();
    ASSERT_EQ(devices.value().size(), 2);
    EXPECT_TRUE(devices.value().at(0).isCurrentDevice);
    EXPECT_EQ(devices.value().at(1).label, "Unknown device");

    // A list wrapped in an object is an error and must not pass for an account without devices.
    m_backend.route("GET", api("/devices"), FakeReply::json(200, R"({"devices":[]})"));
    m_container.invalidate(devicesProvider);
    EXPECT_TRUE(settled(m_container, devicesProvider).hasError());
}

TEST_F(BackendServicesTest, PublicConfigurationIsReadWithoutAnAccount)
{
    // The refresh token stays in the store, so the test also shows that the request carries no
    // authorization while part of a sign-in is still there.
    runTask(m_store->remove(auth_store_keys::accessToken));
    m_backend.route("GET", api("/config/public-app"),
                    FakeReply::json(200, R"({"statusChannelTelegram":"https://t.me/x","statusChannelGitHub":""})"));
    const AsyncValue<AppPublicConfig> config = settled(m_container, appPublicConfigProvider);
    ASSERT_TRUE(config.hasValue()) << config.errorText().toStdString();
    EXPECT_EQ(config.value().statusChannelTelegram, "https://t.me/x");
    // An empty channel in the answer is read as no channel, so callers need to test for just one
    // kind of absence.
    EXPECT_EQ(config.value().statusChannelGitHub, std::nullopt);
    EXPECT_EQ(m_backend.requests().last().header("Authorization"), "");

    // A refusal must surface as an error and not as the configuration read before it.
    m_backend.route("GET", api("/config/public-app"), FakeReply::json(503, "{}"));
    m_container.invalidate(appPublicConfigProvider);
    const AsyncValue<AppPublicConfig> refused = settled(m_container, appPublicConfigProvider);
    ASSERT_TRUE(refused.hasError());
    EXPECT_EQ(refused.errorText(), "Exception: public-app config failed: 503");
}

}  // namespace
