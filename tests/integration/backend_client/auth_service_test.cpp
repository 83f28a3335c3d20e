/*
 * Exercises AuthService against a fake backend: what each kind of request sends, when the access
 * token is refreshed, and how revocation, quota, upgrade, redirects and a failed mirror are
 * handled. A test stores a sign-in, sets the replies, builds a service and runs its calls to the
 * end. Traffic is seen from two sides, as the requests m_client sent and as those m_backend
 * received. Callbacks set on the service are counted, and the store is read afterwards to see what
 * was kept. Store, routes and recorded requests carry over between the rows of a table, so each
 * loop sets again what its expectations rest on.
 */
#include "fixtures/fake_backend/closed_port.h"
#include "integration/backend_client/backend_client_fixture.h"
#include "services/auth_expired_exception.h"
#include "services/session_revoked_exception.h"
#include "utils/debug_line.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

// Keeps the order and any repeats, so comparing the result with a list checks the exact sequence
// of headers and not just their presence.
QList<QByteArray> headerNames(const HttpRequest &request)
{
    QList<QByteArray> names;
    for (const auto &[name, value] : request.headers)
        names.append(name);
    return names;
}

// The block that authenticated and public requests carry. Token refresh, login and logout go out
// without it, as the table of request kinds below spells out.
const QList<QByteArray> AppHeaders = {"X-App-Version-Code", "X-App-Version-Name", "X-App-Platform",
                                      "X-App-Distribution-Channel"};

class AuthServiceTest : public BackendClientTest {
protected:
    void SetUp() override
    {
        m_backend.route("GET", api("/users/me"), FakeReply::json(200, QByteArray::fromStdString(userJson().dump())));
        // The handler reads m_refreshReply when a request arrives, so a test can change the reply
        // between calls without setting the route again. The counter shows how many refreshes
        // really reached the backend.
        m_backend.route("POST", api("/auth/refresh"), [this](const RecordedRequest &) {
            ++m_refreshes;
            return m_refreshReply;
        });
    }

    // Turns a response or one of the two expected exceptions into text, so that a table can hold
    // either in one column, such as "response 401". Any other exception passes through and fails
    // the test.
    std::string outcomeOf(QCoro::Task<HttpResponse> task)
    {
        try {
            return "response " + std::to_string(runTask(std::move(task)).status);
        } catch (const SessionRevokedException &) {
            return "SessionRevokedException";
        } catch (const AuthExpiredException &) {
            return "AuthExpiredException";
        }
    }

    // Gives the whole header value, "Bearer " included, and an empty array when no user request
    // has arrived.
    QByteArray lastBearer() const
    {
        const QList<RecordedRequest> requests = m_backend.requestsTo("GET", api("/users/me"));
        return requests.isEmpty() ? QByteArray() : requests.last().header("Authorization");
    }

    int m_refreshes = 0;
    // Refuses by default, so a refresh brings new tokens only in a test that asks for it.
    FakeReply m_refreshReply = FakeReply::json(400, R"({"message":"refresh refused"})");
};

// The header lists are exact: an added, dropped or moved header fails its row. Requests with a
// JSON body put Content-Type after Authorization, whereas logout has the two the other way round
// and is also the one kind with 10 seconds instead of 15.
TEST_F(AuthServiceTest, EachRequestKindSendsItsHeadersInOrderAndItsTimeOut)
{
    struct Row {
        const char *name;
        std::function<QCoro::Task<void>(AuthService &)> call;
        QList<QByteArray> headers;
        std::chrono::milliseconds timeout;
    };
    // Gives calls that return a response the same type as those that return nothing, so one table
    // can hold both. The task is taken by value and so lives in the coroutine's own frame until it
    // has been awaited.
    const auto ignore = [](QCoro::Task<HttpResponse> task) -> QCoro::Task<void> { co_await task; };
    const QList<QByteArray> withMirrorHost = {"X-Mirror-Host"};
    const std::vector<Row> rows = {
        {"authenticated GET", [&](AuthService &s) { return ignore(s.authenticatedGet("/users/me")); },
         QList<QByteArray>{"Authorization"} + AppHeaders + withMirrorHost, 15s},
        {"authenticated DELETE", [&](AuthService &s) { return ignore(s.authenticatedDelete("/devices/d1")); },
         QList<QByteArray>{"Authorization"} + AppHeaders + withMirrorHost, 15s},
        {"authenticated POST", [&](AuthService &s) { return ignore(s.authenticatedPost("/sessions/start", Json::object())); },
         QList<QByteArray>{"Authorization", "Content-Type"} + AppHeaders + withMirrorHost, 15s},
        {"authenticated PATCH", [&](AuthService &s) { return ignore(s.authenticatedPatch("/devices/d1", Json::object())); },
         QList<QByteArray>{"Authorization", "Content-Type"} + AppHeaders + withMirrorHost, 15s},
        {"public GET", [&](AuthService &s) { return ignore(s.publicGet("/config/public-app")); },
         AppHeaders + withMirrorHost, 15s},
        {"token refresh", [](AuthService &s) -> QCoro::Task<void> { co_await s.refreshTokens(); },
         {"Content-Type", "X-Active-Session-Id", "X-Mirror-Host"}, 15s},
        {"login", [](AuthService &s) -> QCoro::Task<void> {
             // No login answer is set up in this test, so login may throw. Only the request it
             // sent matters here, and the exception must not end the loop.
             try {
                 co_await s.login("ann", "pw");
             } catch (const std::exception &) {
             }
         }, {"Content-Type", "X-Mirror-Host"}, 15s},
        {"logout", [](AuthService &s) { return s.logout(); }, {"Content-Type", "Authorization", "X-Mirror-Host"}, 10s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Stored anew for each row, with a token that is still valid: an expired one would put a
        // refresh in front of the request and break the count of one below.
        storeSignIn(validToken());
        m_client->clear();
        const auto service = makeService();
        // Set for every row, yet only the token refresh lists X-Active-Session-Id among its
        // headers; the other kinds must not send it.
        service->setActiveSessionIdProvider([] { return std::optional<QString>(QStringLiteral("vpn-session-7")); });
        runTask(row.call(*service));
        ASSERT_EQ(m_client->sent().size(), 1);
        const HttpRequest &sent = m_client->sent().first();
        EXPECT_EQ(headerNames(sent), row.headers);
        EXPECT_EQ(sent.timeout, row.timeout);
        EXPECT_EQ(headerValue(sent.headers, "X-Mirror-Host"), "127.0.0.2");
        if (headerNames(sent).contains("Authorization")) {
            EXPECT_EQ(headerValue(sent.headers, "Authorization"), "Bearer " + validToken().toUtf8());
        }
    }
    // The checks in the loop look at the requests as handed to the client. These look at what
    // arrived, and add the values of the application headers.
    const RecordedRequest received = m_backend.requestsTo("GET", api("/users/me")).first();
    EXPECT_EQ(received.header("X-App-Version-Code"), "8");
    EXPECT_EQ(received.header("X-App-Version-Name"), "1.0.7");
    EXPECT_EQ(received.header("X-App-Platform"), "linux");
    EXPECT_EQ(received.header("X-App-Distribution-Channel"), "direct");
    EXPECT_EQ(m_backend.requestsTo("POST", api("/auth/refresh")).first().header("X-Active-Session-Id"), "vpn-session-7");
}

// A token counts as unusable when it has expired, has no exp or cannot be decoded, and each of
// these leads to exactly one refresh. If the refresh fails, the caller gets AuthExpiredException
// but the old sign-in stays stored; only a revocation clears it. With no token stored, the call
// fails before anything is sent.
TEST_F(AuthServiceTest, AccessTokenIsRefreshedWhenItCannotBeUsed)
{
    const QString rotated = validToken(QStringLiteral("free"));
    const FakeReply rotation =
        FakeReply::json(200, QByteArray::fromStdString(Json{{"accessToken", rotated.toStdString()}, {"refreshToken", "r2"}}.dump()));
    struct Row {
        const char *name;
        std::optional<QString> accessToken;
        FakeReply refreshReply;
        std::string outcome;
        int refreshes;
        std::optional<QString> storedAfter;  // access token left in the store
    };
    // For example, "expired, rotated" makes one refresh, stores the new token and sends the
    // request with it, giving "response 200". "expired, refused" also makes one refresh, but the
    // expired token is still in the store afterwards.
    const std::vector<Row> rows = {
        {"none stored", std::nullopt, rotation, "AuthExpiredException", 0, std::nullopt},
        {"valid", validToken(), rotation, "response 200", 0, validToken()},
        {"expired, rotated", expiredToken(), rotation, "response 200", 1, rotated},
        {"expired, refused", expiredToken(), FakeReply::json(400, "{}"), "AuthExpiredException", 1, expiredToken()},
        {"expired, backend answers garbage", expiredToken(), FakeReply::garbage(), "AuthExpiredException", 1, expiredToken()},
        {"expired, backend closes", expiredToken(), FakeReply::close(), "AuthExpiredException", 1, expiredToken()},
        {"expired, answer cut short", expiredToken(), FakeReply::cutShort(200, R"({"accessToken":"secret-fragment"})"),
         "AuthExpiredException", 1, expiredToken()},
        {"expired, answer not JSON", expiredToken(), FakeReply::json(200, R"({"accessToken":"secret-fragment)"),
         "AuthExpiredException", 1, expiredToken()},
        {"expired, answer without tokens", expiredToken(), FakeReply::json(200, R"({"accessToken":1})"),
         "AuthExpiredException", 1, expiredToken()},
        {"no exp", unsignedJwt(Json{{"sub", "u1"}}), rotation, "response 200", 1, rotated},
        {"malformed payload", QStringLiteral("a.b.c"), rotation, "response 200", 1, rotated},
        {"revoked at refresh", expiredToken(), FakeReply::json(401, R"({"code":"SESSION_REVOKED"})"),
         "SessionRevokedException", 1, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Otherwise a row would inherit keys from the one before, and "none stored" would hold
        // only while it is the first row.
        for (const QString &key : m_store->entries().keys())
            runTask(m_store->remove(key));
        if (row.accessToken)
            storeSignIn(*row.accessToken);
        // Written apart from the sign-in, so that the checks can tell a failed refresh, which
        // keeps the device token, from a revocation, which removes it.
        runTask(m_store->write(auth_store_keys::deviceToken, QStringLiteral("dev-1")));
        m_refreshReply = row.refreshReply;
        m_refreshes = 0;
        m_backend.clearRequests();
        int revocations = 0;
        QStringList debugLines;
        const ScopedDebugLineCapture capture([&](const QString &line) { debugLines.append(line); });
        const auto service = makeService();
        service->setOnSessionRevoked([&] { ++revocations; });

        EXPECT_EQ(outcomeOf(service->authenticatedGet("/users/me")), row.outcome);
        EXPECT_EQ(m_refreshes, row.refreshes);
        EXPECT_EQ(stored(auth_store_keys::accessToken), row.storedAfter);
        // The request has to carry the token that is in the store at the end, so after a rotation
        // the bearer is the new one and not the one the call started with.
        if (row.outcome == "response 200") {
            EXPECT_EQ(lastBearer(), "Bearer " + row.storedAfter->toUtf8());
        }
        if (!row.accessToken) {
            EXPECT_TRUE(m_backend.requests().isEmpty());
        }
        const bool revoked = row.outcome == "SessionRevokedException";
        EXPECT_EQ(revocations, revoked ? 1 : 0);
        EXPECT_EQ(stored(auth_store_keys::deviceToken).has_value(), !revoked);
        // The stored user survives a failed refresh. It is absent in two cases only: it was never
        // stored, or the session was revoked.
        EXPECT_EQ(stored(auth_store_keys::userData).has_value(), row.accessToken.has_value() && !revoked);
        const QString console = debugLines.join(u'\n');
        // The row's name takes part in this: a row whose name contains "refused" is exempt from
        // the console check. Renaming a row can therefore change what is expected of it.
        const bool failed = row.outcome == "AuthExpiredException" && row.refreshes == 1
                            && !QString::fromUtf8(row.name).contains(u"refused");
        if (failed) {
            EXPECT_TRUE(console.contains(u"[AuthService] Refresh failed: ")) << console.toStdString();
        }
        EXPECT_FALSE(console.contains(u"secret-fragment")) << "no part of the answer reaches the console";
    }
}

// The stored user is free. A new token that also says free needs no further request, while one
// that says vip makes the service read the user once, store the result and report it through the
// callback.
TEST_F(AuthServiceTest, RoleChangeAtRefreshReadsTheUserAgain)
{
    for (const char *newRole : {"free", "vip"}) {
        SCOPED_TRACE(newRole);
        storeSignIn(expiredToken(), QStringLiteral("r1"), userJson("free"));
        m_refreshReply = FakeReply::json(200, QByteArray::fromStdString(
                                                  Json{{"accessToken", validToken(newRole).toStdString()}, {"refreshToken", "r2"}}.dump()));
        m_backend.route("GET", api("/users/me"), FakeReply::json(200, QByteArray::fromStdString(userJson(newRole).dump())));
        m_backend.clearRequests();
        std::optional<User> refreshed;
        const auto service = makeService();
        service->setOnUserRefreshed([&](const User &user) { refreshed = user; });

        EXPECT_TRUE(runTask(service->refreshTokens()));
        const bool changed = QLatin1String(newRole) != u"free";
        EXPECT_EQ(m_backend.requestsTo("GET", api("/users/me")).size(), changed ? 1 : 0);
        EXPECT_EQ(refreshed.has_value(), changed);
        if (changed) {
            EXPECT_EQ(refreshed->role, "vip");
            // Looks for the compact form of the JSON, without a space after the colon.
            EXPECT_TRUE(stored(auth_store_keys::userData)->contains(u"\"role\":\"vip\""));
        }
    }
}

// The refresh brings a new role, the new role asks for the user to be read, and that read finds a
// token which again looks expired. If it started another refresh, the circle would close. Expected
// instead are one refresh, one read of the user and then the request for /devices, sent although
// the token looks expired by this clock.
TEST_F(AuthServiceTest, AClockFarAheadOfTheBackendsGivesOneRefreshNotALoop)
{
    // Every token the backend issues has expired by this clock, also the one a refresh just brought.
    m_clock.set(SysMicros(std::chrono::seconds(Now + 10 * 365 * 86400)));
    storeSignIn(expiredToken(), QStringLiteral("r1"), userJson("free"));
    // Replaces the handler from SetUp, so m_refreshReply has no effect in this test.
    m_backend.route("POST", api("/auth/refresh"), [this](const RecordedRequest &) {
        // A loop would go on for good; refusing from the fourth on lets it end and be counted.
        if (++m_refreshes > 3)
            return FakeReply::json(400, "{}");
        return FakeReply::json(200, QByteArray::fromStdString(
                                        Json{{"accessToken", validToken("vip").toStdString()}, {"refreshToken", "r2"}}.dump()));
    });
    m_backend.route("GET", api("/users/me"), FakeReply::json(200, QByteArray::fromStdString(userJson("vip").dump())));
    m_backend.route("GET", api("/devices"), FakeReply::json(200, "[]"));
    std::optional<User> refreshed;
    const auto service = makeService();
    service->setOnUserRefreshed([&](const User &user) { refreshed = user; });

    EXPECT_EQ(outcomeOf(service->authenticatedGet("/devices")), "response 200");
    // A loop would be cut off by the fourth refresh and leave 4 here.
    EXPECT_EQ(m_refreshes, 1);
    EXPECT_EQ(m_backend.requestsTo("GET", api("/users/me")).size(), 1);
    ASSERT_TRUE(refreshed.has_value());
    EXPECT_EQ(refreshed->role, "vip");
}

TEST_F(AuthServiceTest, ARedirectIsTheAnswerAndTheTokenStaysWithTheMirror)
{
    FakeBackend elsewhere;
    const QUrl other = elsewhere.listen(QHostAddress(QStringLiteral("127.0.0.5")));
    // Answers any path with 200, so a redirect that was followed would show twice: in the status
    // and in this backend's list of requests.
    elsewhere.setFallback([](const RecordedRequest &) { return FakeReply::json(200, "{}"); });
    const QByteArray location = other.resolved(QUrl(api("/users/me"))).toEncoded();
    // Both kinds of redirect are covered: 302 for a read, and 307, which tells a client to repeat
    // the same method and body at the new address.
    m_backend.route("GET", api("/moved"), FakeReply{FakeReply::Action::Respond, 302, {{"Location", location}}, {}, {}});
    m_backend.route("POST", api("/moved"), FakeReply{FakeReply::Action::Respond, 307, {{"Location", location}}, {}, {}});
    storeSignIn(validToken());
    const auto service = makeService();

    const HttpResponse read = runTask(service->authenticatedGet("/moved"));
    EXPECT_EQ(read.status, 302);
    EXPECT_EQ(read.header("Location"), location);
    EXPECT_EQ(runTask(service->authenticatedPost("/moved", Json::object())).status, 307);
    EXPECT_TRUE(elsewhere.requests().isEmpty()) << "no request, and no bearer token, went to the other host";
}

// An authenticated answer is looked at for three things, and each has its own callback. Only a
// revocation also throws and clears the store; quota and upgrade hand the response to the caller
// unchanged. Public requests skip all of this, even with the same status and body.
TEST_F(AuthServiceTest, AnswersAreCheckedForRevocationQuotaAndUpgrade)
{
    struct Row {
        const char *name;
        bool publicRequest;
        FakeReply reply;
        std::string outcome;
        int revoked, quota, upgrade;
    };
    // The code counts only as a field of a JSON object. The array row contains the text
    // SESSION_REVOKED and still passes as an ordinary 401, as do a body that is not JSON and an
    // unknown code.
    const std::vector<Row> rows = {
        {"revoked", false, FakeReply::json(401, R"({"code":"SESSION_REVOKED"})"), "SessionRevokedException", 1, 0, 0},
        {"quota", false, FakeReply::json(401, R"({"code":"QUOTA_EXCEEDED"})"), "response 401", 0, 1, 0},
        {"upgrade", false, FakeReply::json(426, R"({"message":"update"})"), "response 426", 0, 0, 1},
        {"401 not JSON", false, FakeReply::text(401, "unauthorized"), "response 401", 0, 0, 0},
        {"401 JSON array", false, FakeReply::json(401, R"(["SESSION_REVOKED"])"), "response 401", 0, 0, 0},
        {"other code", false, FakeReply::json(401, R"({"code":"TOKEN_INVALID"})"), "response 401", 0, 0, 0},
        {"public upgrade", true, FakeReply::json(426, "{}"), "response 426", 0, 0, 0},
        {"public revoked", true, FakeReply::json(401, R"({"code":"SESSION_REVOKED"})"), "response 401", 0, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        storeSignIn(validToken());
        runTask(m_store->write(auth_store_keys::deviceToken, QStringLiteral("dev-1")));
        m_backend.route("GET", api("/check"), row.reply);
        int revoked = 0, quota = 0, upgrade = 0;
        const auto service = makeService();
        service->setOnSessionRevoked([&] { ++revoked; });
        service->setOnQuotaExceeded([&] { ++quota; });
        service->setOnUpgradeRequired([&] { ++upgrade; });

        EXPECT_EQ(outcomeOf(row.publicRequest ? service->publicGet("/check") : service->authenticatedGet("/check")),
                  row.outcome);
        // Runs callbacks that are still queued, so that they are counted and cannot slip into the
        // next row.
        flushMicrotasks();
        EXPECT_EQ(revoked, row.revoked);
        EXPECT_EQ(quota, row.quota);
        EXPECT_EQ(upgrade, row.upgrade);
        // All four keys go together or stay together, the device token included. A 401 for quota
        // or with another code must leave each of them in place.
        for (const QString &key : {auth_store_keys::accessToken, auth_store_keys::refreshToken, auth_store_keys::userData,
                                   auth_store_keys::deviceToken})
            EXPECT_EQ(stored(key).has_value(), row.revoked == 0) << key.toStdString();
    }
}

TEST_F(AuthServiceTest, RevocationClearsTheSignInOnceAndNeverALaterOne)
{
    // The delay keeps a request open long enough for something else to happen meanwhile: a second
    // request in the first half of the test, a whole login in the second.
    m_backend.route("GET", api("/slow"), FakeReply::json(401, R"({"code":"SESSION_REVOKED"})").after(100ms));
    m_backend.route("POST", api("/auth/login"), FakeReply::json(200, signInAnswer(validToken(), "r-new")));
    storeSignIn(validToken());
    int revocations = 0;
    const auto service = makeService();
    service->setOnSessionRevoked([&] { ++revocations; });

    // Two requests of one sign-in learn of its revocation.
    const auto both = [](std::shared_ptr<AuthService> s) -> QCoro::Task<int> {
        int thrown = 0;
        // Both requests are started before either is awaited, so they belong to the same sign-in
        // and are open together.
        auto first = s->authenticatedGet("/slow");
        auto second = s->authenticatedGet("/slow");
        // Awaits the second task even after the first has thrown. Each caller has to get the
        // exception, giving 2, while the callback runs once.
        for (auto *task : {&first, &second}) {
            try {
                co_await *task;
            } catch (const SessionRevokedException &) {
                ++thrown;
            }
        }
        co_return thrown;
    };
    EXPECT_EQ(runTask(both(service)), 2);
    flushMicrotasks();
    EXPECT_EQ(revocations, 1);
    EXPECT_FALSE(stored(auth_store_keys::accessToken));

    // A request of an ended sign-in answers after the next sign-in: that one stays.
    storeSignIn(validToken());
    // Sent with the old sign-in. Its revoked answer comes 100 ms later, after the login below has
    // put a new sign-in in the store.
    auto late = service->authenticatedGet("/slow");
    runTask(service->login("ann", "pw"));
    EXPECT_THROW(runTask(std::move(late)), SessionRevokedException);
    flushMicrotasks();
    // The late caller still gets its exception, but the count stays at 1 and r-new stays stored,
    // since the revocation concerns a sign-in that has already been replaced.
    EXPECT_EQ(revocations, 1);
    EXPECT_EQ(stored(auth_store_keys::refreshToken), "r-new");
}

// The probe says true on two grounds only: a successful answer whose quotaExceeded is the JSON
// value true, or a 401 with the code QUOTA_EXCEEDED. Everything doubtful counts as not exceeded,
// such as the text "true", a 500 that carries the flag, or a broken connection.
TEST_F(AuthServiceTest, QuotaProbeReadsTheUserAnswer)
{
    struct Row {
        const char *name;
        FakeReply reply;
        bool exceeded;
    };
    const std::vector<Row> rows = {
        {"exceeded", FakeReply::json(200, R"({"quotaExceeded":true})"), true},
        {"not exceeded", FakeReply::json(200, R"({"quotaExceeded":false})"), false},
        {"text flag", FakeReply::json(200, R"({"quotaExceeded":"true"})"), false},
        {"quota refusal", FakeReply::json(401, R"({"code":"QUOTA_EXCEEDED"})"), true},
        {"other refusal", FakeReply::json(401, R"({"code":"TOKEN_INVALID"})"), false},
        {"server error", FakeReply::json(500, R"({"quotaExceeded":true})"), false},
        {"not JSON", FakeReply::text(200, "quotaExceeded"), false},
        {"backend down", FakeReply::reset(), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        storeSignIn(validToken());
        m_backend.route("GET", api("/users/me"), row.reply);
        EXPECT_EQ(runTask(makeService()->probeQuotaExceeded()), row.exceeded);
    }
    // Without an access token the probe answers false and does not throw.
    runTask(m_store->remove(auth_store_keys::accessToken));
    EXPECT_FALSE(runTask(makeService()->probeQuotaExceeded()));

    // Revocation is the exception to the rule that a failure means false: it still reaches the
    // caller.
    storeSignIn(validToken());
    m_backend.route("GET", api("/users/me"), FakeReply::json(401, R"({"code":"SESSION_REVOKED"})"));
    EXPECT_THROW(runTask(makeService()->probeQuotaExceeded()), SessionRevokedException);
}

// The first mirror refuses connections, so the request is sent again to the second one. That
// attempt names the failed host in X-Mirror-Failover, and once it is answered the name is not sent
// again.
TEST_F(AuthServiceTest, FailedOverRequestReportsTheFailedMirrorOnce)
{
    const ClosedPort refused(QHostAddress(QStringLiteral("127.0.0.4")));
    BuildConfig config = BuildConfig::current();
    config.builtInMirrorBases = {base(refused.origin()), base(m_originB)};
    BuildConfig::override(config);
    m_backend.route("POST", api("/sessions/start"), FakeReply::json(201, "{}"));
    storeSignIn(validToken());
    const auto service = makeService(true);

    EXPECT_EQ(runTask(service->authenticatedPost("/sessions/start", Json::object())).status, 201);
    // Two sends for one call: the refused attempt and its repeat. Stopping here on another count
    // keeps at(1) below from reading past the end.
    ASSERT_EQ(m_client->sent().size(), 2);
    EXPECT_EQ(headerValue(m_client->sent().at(0).headers, "X-Mirror-Host"), "127.0.0.4");
    EXPECT_EQ(headerValue(m_client->sent().at(0).headers, "X-Mirror-Failover"), "");
    EXPECT_EQ(headerValue(m_client->sent().at(1).headers, "X-Mirror-Host"), "127.0.0.3");
    EXPECT_EQ(headerValue(m_client->sent().at(1).headers, "X-Mirror-Failover"), "127.0.0.4");

    // The answer cleared the pending host; the mirror that answered is now first.
    m_client->clear();
    EXPECT_EQ(runTask(service->authenticatedPost("/sessions/start", Json::object())).status, 201);
    // One send is enough now. Had the old order been kept, the refused mirror would have been
    // tried first and the count would be 2 again.
    ASSERT_EQ(m_client->sent().size(), 1);
    EXPECT_EQ(headerValue(m_client->sent().first().headers, "X-Mirror-Host"), "127.0.0.3");
    EXPECT_EQ(headerValue(m_client->sent().first().headers, "X-Mirror-Failover"), "");
}

}  // namespace
