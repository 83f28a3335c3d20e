/*
 * Sends requests through QtHttpClient to fake servers on loopback addresses and checks how each
 * exchange ends: as an HttpResponse, whatever its status, or as an HttpError with a kind. A test
 * routes a method and path to a scripted FakeReply, builds a request with get(), runs the client's
 * coroutine to its end with test::runTask, then compares the outcome with the requests the backend
 * recorded. Tests that cancel or close mid-request first wait for the backend's requestReceived
 * signal, so that the action lands while the answer is still outstanding.
 */
#include "fixtures/fake_backend/closed_port.h"
#include "fixtures/fake_backend/fake_backend.h"
#include "services/http_error.h"
#include "services/qt_http_client.h"
#include "support/run_task.h"

#include <QNetworkProxy>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <variant>

using namespace marvu;
using namespace marvu::fake;
using namespace std::chrono_literals;

namespace {

const QHostAddress MirrorAddress(QStringLiteral("127.0.0.2"));

// Leaves method, headers and body at their defaults, and callers overwrite what they need
// afterwards. A timeout of 0ms stands for a request without a limit of its own, which then falls
// under the client's default.
HttpRequest get(const QUrl &url, std::chrono::milliseconds timeout = 5s)
{
    HttpRequest request;
    request.url = url;
    request.timeout = timeout;
    return request;
}

// A response status, or the kind of failure.
using Outcome = std::variant<int, HttpErrorKind>;

// Both alternatives become text so that an answer and a failure can be compared directly, and a
// mismatch reads as "response 200" against "error ...". With only two alternatives, std::get
// cannot throw once get_if has ruled out the status.
std::string describe(const Outcome &outcome)
{
    if (const int *status = std::get_if<int>(&outcome))
        return "response " + std::to_string(*status);
    return "error " + httpErrorKindName(std::get<HttpErrorKind>(outcome)).toStdString();
}

// The name serves both as trace label and as the source of the row's path, so it has to be unique
// within a table. Only rows that must run out of time need to give a timeout.
struct OutcomeRow {
    const char *name;
    FakeReply reply;
    Outcome expected;
    std::chrono::milliseconds timeout = 5s;
};

// Waits for the request and notes how it ended, so a test can look at it before it finishes.
QCoro::Task<> observe(QCoro::Task<HttpResponse> &sending, bool &finished, std::optional<HttpErrorKind> &failure)
{
    // The coroutine keeps references to all three arguments, so the caller's variables must
    // outlive the returned task.
    try {
        co_await sending;
    } catch (const HttpError &error) {
        failure = error.kind();
    }
    // Reached after an answer and after an HttpError alike, so finished without a failure means
    // that a response arrived.
    finished = true;
}

class HttpClientTest : public testing::Test {
protected:
    FakeBackend m_backend;
    // Must stay below m_backend: members are initialised in declaration order, and this
    // initialiser already calls listen() on the backend.
    QUrl m_origin = m_backend.listen(MirrorAddress);

    // A path starting with a slash replaces the whole path of the origin, and a query in it is
    // kept, so "/a?b=1" works as an argument.
    QUrl at(const QString &path) const { return m_origin.resolved(QUrl(path)); }
};

// Each row may leave through either exit, and comparing describe() texts makes the wrong exit a
// plain mismatch: a 404 that threw would set "error ..." against "response 404".
TEST_F(HttpClientTest, AnswersAreResponsesWhateverTheStatusAndTransportFailuresAreClassified)
{
    const std::vector<OutcomeRow> rows = {
        {"ok", FakeReply::json(200, R"({"ok":true})"), 200},
        {"created", FakeReply::json(201, "{}"), 201},
        {"unauthorized", FakeReply::json(401, R"({"code":"SESSION_REVOKED"})"), 401},
        {"forbidden", FakeReply::json(403, R"({"code":"USER_BLOCKED"})"), 403},
        {"not found", FakeReply::json(404, "{}"), 404},
        {"conflict", FakeReply::json(409, R"({"code":"DEVICE_LIMIT_REACHED"})"), 409},
        {"upgrade required", FakeReply::json(426, "{}"), 426},
        {"server error", FakeReply::json(500, "{}"), 500},
        {"bad gateway", FakeReply::text(502, "bad gateway"), 502},
        {"unavailable", FakeReply::json(503, "{}"), 503},
        // Each of these ends the connection after the request was read: the server may have acted on it.
        {"reset", FakeReply::reset(), HttpErrorKind::Interrupted},
        {"closed without answer", FakeReply::close(), HttpErrorKind::Interrupted},
        {"garbage", FakeReply::garbage(), HttpErrorKind::Interrupted},
        {"body cut short", FakeReply::cutShort(200, R"({"id":"u1","username":"ann"})"), HttpErrorKind::Interrupted},
        {"hang past the limit", FakeReply::hang(), HttpErrorKind::Timeout, 300ms},
        {"slow past the limit", FakeReply::json(200, "{}").after(2s), HttpErrorKind::Timeout, 300ms},
    };
    for (const OutcomeRow &row : rows) {
        SCOPED_TRACE(row.name);
        // Gives each row its own route, for example "not found" becomes /api/v1/not-found, so no
        // row replaces the reply of another.
        const QString path = QStringLiteral("/api/v1/") + QString::fromLatin1(row.name).replace(u' ', u'-');
        m_backend.route("GET", path, row.reply);
        // A client per row, so that nothing one client object holds after a reset or garbage
        // answer can colour the next row.
        QtHttpClient client;
        try {
            // The two timeout rows pass 300ms. The slow one answers only after 2 s, so the limit
            // strikes long before the answer; the other rows have 5 s and should end by
            // themselves.
            const HttpResponse response = test::runTask(client.send(get(at(path), row.timeout)));
            EXPECT_EQ(describe(response.status), describe(row.expected));
            EXPECT_EQ(response.body, row.reply.body);
            // Asked for in lower case although the reply was scripted with "Content-Type", so this
            // also checks that header lookup ignores case.
            EXPECT_EQ(response.header("content-type"), headerValue(row.reply.headers, "Content-Type"));
        } catch (const HttpError &error) {
            EXPECT_EQ(describe(error.kind()), describe(row.expected)) << error.what();
            const QString message = QString::fromUtf8(error.what());
            // Failure texts must open with the method and the full address, so that a log line
            // alone tells which request failed.
            EXPECT_TRUE(message.startsWith(QStringLiteral("GET ") + at(path).toString())) << error.what();
        }
    }
}

// Once the backend has read a write, it may have acted on it, so a silent second attempt could
// apply it twice. The failure has to reach the caller as Interrupted, with exactly one request on
// record.
TEST_F(HttpClientTest, AWriteIsSentOnceWhateverBecomesOfItsConnection)
{
    const std::vector<std::pair<const char *, FakeReply>> rows = {
        {"closed without answer", FakeReply::close()},
        {"reset", FakeReply::reset()},
        {"garbage", FakeReply::garbage()},
        {"body cut short", FakeReply::cutShort(200, R"({"accessToken":"abcdefgh"})")},
    };
    // Two methods times four broken answers make eight rounds, all on the same path.
    for (const QByteArray &method : {QByteArrayLiteral("POST"), QByteArrayLiteral("PATCH")}) {
        for (const auto &[name, reply] : rows) {
            SCOPED_TRACE(method.toStdString() + " " + name);
            // Without this the count at the end of the round would include the requests of earlier
            // rounds.
            m_backend.clearRequests();
            m_backend.route(method, "/api/v1/auth/refresh", reply);
            HttpRequest request = get(at(QStringLiteral("/api/v1/auth/refresh")));
            request.method = method;
            request.headers = {{"Content-Type", "application/json"}};
            request.body = QByteArray(R"({"refreshToken":"r1"})");
            QtHttpClient client;
            try {
                test::runTask(client.send(request));
                // Reached only if send() returned instead of throwing. It records the failure
                // without leaving the test, so the request count below is still checked.
                ADD_FAILURE() << "answered";
            } catch (const HttpError &error) {
                EXPECT_EQ(httpErrorKindName(error.kind()), httpErrorKindName(HttpErrorKind::Interrupted))
                    << error.what();
            }
            EXPECT_EQ(m_backend.requestsTo(method, "/api/v1/auth/refresh").size(), 1);
        }
    }
}

// These requests fail before any HTTP exchange can happen: nothing listens on the port, the server
// does not speak TLS, or the scheme is not an HTTP one. Each cause has its own kind.
TEST(HttpClient, FailuresBeforeAnyAnswerAreClassified)
{
    const ClosedPort closed(MirrorAddress);
    FakeBackend plainHttp;
    QUrl tlsToPlain = plainHttp.listen(MirrorAddress);
    // Only the scheme changes, so the client starts a TLS handshake on a port where the server
    // speaks plain HTTP, and the handshake fails.
    tlsToPlain.setScheme(QStringLiteral("https"));

    const std::vector<std::pair<QUrl, HttpErrorKind>> rows = {
        {closed.origin().resolved(QUrl(QStringLiteral("/api/v1/users/me"))), HttpErrorKind::Socket},
        {tlsToPlain.resolved(QUrl(QStringLiteral("/api/v1/users/me"))), HttpErrorKind::Tls},
        {QUrl(QStringLiteral("file:///etc/hostname")), HttpErrorKind::Other},
    };
    for (const auto &[url, kind] : rows) {
        SCOPED_TRACE(url.toString().toStdString());
        QtHttpClient client;
        try {
            test::runTask(client.send(get(url)));
            ADD_FAILURE() << "answered";
        } catch (const HttpError &error) {
            EXPECT_EQ(httpErrorKindName(error.kind()), httpErrorKindName(kind)) << error.what();
            // The address has to appear in the text even where no connection was ever opened, as
            // with the file URL.
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(url.toString())) << error.what();
        }
    }
}

TEST(HttpClient, AnHttpsRequestMadeWhileTheTlsBackendLoadsInTheBackgroundStillHandshakes)
{
    FakeBackend plainHttp;
    QUrl tlsToPlain = plainHttp.listen(MirrorAddress);
    tlsToPlain.setScheme(QStringLiteral("https"));

    // send() follows at once, without waiting for the background load, so the handshake may need
    // the backend while the other thread is still loading it. Waiting in between would remove the
    // overlap this test is about.
    QtHttpClient::prepareTlsInBackground();
    QtHttpClient client;
    try {
        test::runTask(client.send(get(tlsToPlain.resolved(QUrl(QStringLiteral("/api/v1/users/me"))))));
        ADD_FAILURE() << "answered";
    } catch (const HttpError &error) {
        // A handshake failure, not a missing backend: both threads got the same working one.
        EXPECT_EQ(httpErrorKindName(error.kind()), httpErrorKindName(HttpErrorKind::Tls)) << error.what();
    }
}

// Five statuses times two targets make ten rounds. Both targets would answer 200, so a followed
// redirect would show up as a wrong status as well as an extra request on one of the backends.
TEST_F(HttpClientTest, RedirectsAreAnswersAndAreNeverFollowed)
{
    FakeBackend elsewhere;
    const QUrl other = elsewhere.listen(QHostAddress(QStringLiteral("127.0.0.3")));
    // Answers any path, so a request that did stray here would succeed and be recorded rather than
    // fail for lack of a route.
    elsewhere.setFallback([](const RecordedRequest &) { return FakeReply::json(200, "{}"); });
    const QByteArray sameHost = at(QStringLiteral("/api/v1/new")).toEncoded();
    const QByteArray otherHost = other.resolved(QUrl(QStringLiteral("/api/v1/new"))).toEncoded();
    m_backend.route("GET", "/api/v1/new", FakeReply::json(200, "{}"));
    for (const int status : {301, 302, 303, 307, 308}) {
        for (const QByteArray &location : {sameHost, otherHost}) {
            SCOPED_TRACE(testing::Message() << status << " to " << location.toStdString());
            m_backend.clearRequests();
            m_backend.route("GET", "/api/v1/old", FakeReply{FakeReply::Action::Respond, status, {{"Location", location}}, {}, {}});
            HttpRequest request = get(at(QStringLiteral("/api/v1/old")));
            // The request carries a bearer token, which following the redirect could hand to
            // another host.
            request.headers = {{"Authorization", "Bearer abc"}};
            QtHttpClient client;
            const HttpResponse response = test::runTask(client.send(request));
            EXPECT_EQ(response.status, status);
            EXPECT_EQ(response.header("Location"), location);
            // Counts requests on the first backend for this round only: the one to /api/v1/old and
            // none to /api/v1/new.
            EXPECT_EQ(m_backend.requests().size(), 1);
        }
    }
    // This backend's record is never cleared, so a single check after the loop covers all five
    // rounds that pointed to it.
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

// Covers three ways to fail, each with the same query: a connection closed without an answer, a
// timeout and a refused connection. Queries can hold personal data or tokens, so none of the texts
// may repeat one.
TEST_F(HttpClientTest, ErrorTextsNameHostAndPathButNeverTheQuery)
{
    m_backend.route("GET", "/api/v1/search", FakeReply::close());
    m_backend.route("GET", "/api/v1/slow", FakeReply::hang());
    const ClosedPort closed(MirrorAddress);
    const std::vector<QUrl> urls = {
        at(QStringLiteral("/api/v1/search?email=zq9%40example.com&token=t0p")),
        at(QStringLiteral("/api/v1/slow?email=zq9%40example.com&token=t0p")),
        closed.origin().resolved(QUrl(QStringLiteral("/api/v1/search?email=zq9%40example.com&token=t0p"))),
    };
    for (const QUrl &url : urls) {
        SCOPED_TRACE(url.toString().toStdString());
        QtHttpClient client;
        try {
            // The limit is there for the hanging route; the other two are expected to fail before
            // it runs out.
            test::runTask(client.send(get(url, 300ms)));
            ADD_FAILURE() << "answered";
        } catch (const HttpError &error) {
            const QString message = QString::fromUtf8(error.what());
            EXPECT_TRUE(message.startsWith(QStringLiteral("GET ") + url.adjusted(QUrl::RemoveQuery).toString()))
                << error.what();
            // Looks for short pieces of the values instead of the whole query, so that a decoded,
            // shortened or reordered copy is caught too.
            EXPECT_FALSE(message.contains(u"zq9")) << error.what();
            EXPECT_FALSE(message.contains(u"t0p")) << error.what();
        }
    }
}

// The cap is inclusive. A body of 4096 bytes fails with a cap of 4095 and passes with a cap of
// exactly 4096.
TEST_F(HttpClientTest, AnAnswerAboveTheCapFailsWithItsOwnError)
{
    const QByteArray body(4096, 'x');
    m_backend.route("GET", "/api/v1/big", FakeReply::text(200, body));
    for (const qint64 cap : {qint64(4095), qint64(1000)}) {
        SCOPED_TRACE(testing::Message() << "cap " << cap);
        // The second argument is the client's default time limit. It plays no part here, because
        // get() gives each request its own 5 s.
        QtHttpClient client(std::nullopt, 0ms, cap);
        try {
            test::runTask(client.send(get(at(QStringLiteral("/api/v1/big")))));
            ADD_FAILURE() << "answered";
        } catch (const HttpError &error) {
            EXPECT_EQ(httpErrorKindName(error.kind()), httpErrorKindName(HttpErrorKind::TooLarge)) << error.what();
            // The text names the cap in force, for example "larger than 4095 bytes", and not the
            // size of the answer.
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("larger than %1 bytes").arg(cap)))
                << error.what();
        }
    }
    QtHttpClient atTheCap(std::nullopt, 0ms, body.size());
    EXPECT_EQ(test::runTask(atTheCap.send(get(at(QStringLiteral("/api/v1/big"))))).body, body);
    // Pins the default at 8388608 bytes, so changing it means changing this line as well.
    EXPECT_EQ(QtHttpClient::defaultMaxAnswerBytes, 8 * 1024 * 1024);
}

// The answer takes 400ms. With 0ms in the request the client's 100ms applies and the request times
// out; with 5 s in the request it succeeds, although 400ms is past the client's limit.
TEST_F(HttpClientTest, TheClientsDefaultLimitAppliesOnlyToRequestsWithoutTheirOwn)
{
    m_backend.route("GET", "/api/v1/slow", FakeReply::json(200, "{}").after(400ms));
    QtHttpClient client(std::nullopt, 100ms);
    try {
        test::runTask(client.send(get(at(QStringLiteral("/api/v1/slow")), 0ms)));
        ADD_FAILURE() << "answered after the default limit";
    } catch (const HttpError &error) {
        EXPECT_EQ(error.kind(), HttpErrorKind::Timeout) << error.what();
    }
    // Uses the same client again, so it also shows that a timed-out request does not spoil the
    // ones after it.
    EXPECT_EQ(test::runTask(client.send(get(at(QStringLiteral("/api/v1/slow")), 5s))).status, 200);
}

// The table mixes empty bodies, JSON with non-ASCII text and a single byte, and the backend's
// record has to match each byte for byte.
TEST_F(HttpClientTest, SendsMethodHeadersAndBodyAsGiven)
{
    const std::vector<std::pair<QByteArray, QByteArray>> rows = {
        {"GET", {}}, {"POST", R"({"nickname":"李"})"}, {"PATCH", R"({"a":1})"}, {"PUT", "x"}, {"DELETE", {}},
    };
    for (const auto &[method, body] : rows) {
        SCOPED_TRACE(method.toStdString());
        m_backend.clearRequests();
        m_backend.route(method, "/api/v1/users/me", FakeReply::json(200, "{}"));
        // The route is registered without the query. The backend records path and query apart,
        // which is why they are checked separately below.
        HttpRequest request = get(at(QStringLiteral("/api/v1/users/me?lang=zh")));
        request.method = method;
        request.headers = {{"Authorization", "Bearer abc"}, {"Content-Type", "application/json"}, {"X-Mirror-Host", "127.0.0.2"}};
        request.body = body;

        QtHttpClient client;
        EXPECT_EQ(test::runTask(client.send(request)).status, 200);

        // An ASSERT, because first() must not be called on an empty list; the test has to stop
        // here if nothing arrived.
        ASSERT_EQ(m_backend.requests().size(), 1);
        const RecordedRequest &received = m_backend.requests().first();
        EXPECT_EQ(received.method, method);
        EXPECT_EQ(received.path, "/api/v1/users/me");
        EXPECT_EQ(received.query.queryItemValue("lang"), "zh");
        EXPECT_EQ(received.header("authorization"), "Bearer abc");
        EXPECT_EQ(received.header("X-Mirror-Host"), "127.0.0.2");
        EXPECT_EQ(received.body, body);
    }
}

TEST_F(HttpClientTest, KeepsNoCookies)
{
    m_backend.route("GET", "/api/v1/a", FakeReply{FakeReply::Action::Respond, 200, {{"Set-Cookie", "sid=1; Path=/"}}, {}, {}});
    QtHttpClient client;
    test::runTask(client.send(get(at(QStringLiteral("/api/v1/a")))));
    // The cookie from the first answer has Path=/, so it would match this second request. The same
    // client has to send both, as a new one would have nothing to remember.
    test::runTask(client.send(get(at(QStringLiteral("/api/v1/a")))));
    ASSERT_EQ(m_backend.requests().size(), 2);
    EXPECT_TRUE(m_backend.requests().last().header("Cookie").isEmpty());
}

TEST_F(HttpClientTest, MultipartArrivesIntact)
{
    m_backend.route("POST", "/api/v1/crash-reports/bundle", FakeReply::json(201, "{}"));
    // All 256 values include NUL, CR, LF and bytes that are not valid UTF-8, so any step that
    // treats the file as text or as a C string would damage it.
    QByteArray everyByte;
    for (int value = 0; value < 256; ++value)
        everyByte.append(static_cast<char>(value));
    HttpRequest request = get(at(QStringLiteral("/api/v1/crash-reports/bundle")));
    request.method = "POST";
    request.body = MultipartBody{{
        MultipartPart::field("metadata", R"({"reason":"test"})"),
        MultipartPart::file("bundle", "diagnostic.json.gz", "application/gzip", everyByte),
        MultipartPart::file("image", "my \"photo\"\r\n.png", "image/png", "png"),
    }};

    QtHttpClient client;
    EXPECT_EQ(test::runTask(client.send(request)).status, 201);

    ASSERT_EQ(m_backend.requests().size(), 1);
    const QList<FormPart> parts = m_backend.requests().first().multipartParts();
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].name, "metadata");
    // A plain field must not gain a file name, since that is what tells it from an uploaded file.
    EXPECT_TRUE(parts[0].fileName.isEmpty());
    EXPECT_EQ(parts[0].data, R"({"reason":"test"})");
    EXPECT_EQ(parts[1].name, "bundle");
    EXPECT_EQ(parts[1].fileName, "diagnostic.json.gz");
    EXPECT_EQ(parts[1].contentType, "application/gzip");
    EXPECT_EQ(parts[1].data, everyByte);
    // Quotes and line breaks are percent-encoded in the part's header: the quote becomes %22, CR
    // becomes %0D and LF becomes %0A. Sent raw, they would end the quoted name or the header line
    // early.
    EXPECT_EQ(parts[2].fileName, "my %22photo%22%0D%0A.png") << "a file name cannot end its header";
    EXPECT_EQ(parts[2].data, "png");
}

// The first half sends through a proxy given to the client, the second shows that a client without
// one goes direct even when the application has a proxy set.
TEST_F(HttpClientTest, ExplicitProxyCarriesTheRequestAndTheDefaultIgnoresTheApplicationProxy)
{
    FakeBackend proxy;
    const QUrl proxyOrigin = proxy.listen(QHostAddress(QStringLiteral("127.0.0.3")));
    proxy.setFallback([](const RecordedRequest &) { return FakeReply::text(200, "via proxy"); });
    // Nothing answers at the target, so the body "via proxy" can only have come through the proxy.
    const ClosedPort unreachable(QHostAddress(QStringLiteral("127.0.0.4")));
    const QUrl target = unreachable.origin().resolved(QUrl(QStringLiteral("/api/v1/config/mirrors")));

    QtHttpClient proxied(HttpProxy{proxyOrigin.host(), static_cast<quint16>(proxyOrigin.port())});
    const HttpResponse response = test::runTask(proxied.send(get(target)));
    EXPECT_EQ(response.body, "via proxy");
    ASSERT_EQ(proxy.requests().size(), 1);
    // A plain HTTP request to a proxy names the absolute URL in its request line, not just the
    // path, so the recorded target equals the whole address.
    EXPECT_EQ(proxy.requests().first().target, target.toEncoded());

    // The application proxy is shared by the whole process. The old value is kept here and put
    // back before the checks, so that later tests do not inherit this one.
    const QNetworkProxy previous = QNetworkProxy::applicationProxy();
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, proxyOrigin.host(), static_cast<quint16>(proxyOrigin.port())));
    m_backend.route("GET", "/api/v1/direct", FakeReply::text(200, "direct"));
    QtHttpClient direct;
    const HttpResponse directResponse = test::runTask(direct.send(get(at(QStringLiteral("/api/v1/direct")))));
    QNetworkProxy::setApplicationProxy(previous);
    EXPECT_EQ(directResponse.body, "direct");
    // Still the one request from the first half: the direct client did not touch the proxy.
    EXPECT_EQ(proxy.requests().size(), 1);
}

// cancel() may be called from the very code that awaits the request, so the awaiting coroutine
// must not resume inside the call. It resumes later, from the event loop.
TEST_F(HttpClientTest, CancellingAbortsLaterAndNeverInsideCancel)
{
    m_backend.route("GET", "/api/v1/slow", FakeReply::hang());
    QSignalSpy received(&m_backend, &FakeBackend::requestReceived);
    QtHttpClient client;
    HttpRequest request = get(at(QStringLiteral("/api/v1/slow")));
    // Copies of the request share this object, so cancelling through the local one also reaches
    // the request already sent.
    request.cancellation = std::make_shared<HttpCancellation>();
    bool finished = false;
    std::optional<HttpErrorKind> failure;
    QCoro::Task<HttpResponse> sending = client.send(request);
    QCoro::Task<> watching = observe(sending, finished, failure);
    // Makes sure the request is in flight. Cancelling earlier would test a request that was never
    // sent, which is the second half's case.
    ASSERT_TRUE(received.wait(5000));

    request.cancellation->cancel();
    EXPECT_FALSE(finished) << "the caller's code must not run inside cancel()";
    // Runs the event loop until the abort has gone through and observe() has noted the failure.
    test::runTask(std::move(watching));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(httpErrorKindName(*failure), httpErrorKindName(HttpErrorKind::Canceled));

    // The same cancelled request is sent again: it must fail as Canceled without reaching the
    // backend, so the count at the end stays at one.
    try {
        test::runTask(client.send(request));
        ADD_FAILURE() << "a cancelled request was sent";
    } catch (const HttpError &error) {
        EXPECT_EQ(httpErrorKindName(error.kind()), httpErrorKindName(HttpErrorKind::Canceled));
    }
    EXPECT_EQ(m_backend.requests().size(), 1);
}

TEST_F(HttpClientTest, CancelAfterTheAnswerChangesNothing)
{
    m_backend.route("GET", "/api/v1/fast", FakeReply::json(200, "{}"));
    QtHttpClient client;
    HttpRequest request = get(at(QStringLiteral("/api/v1/fast")));
    request.cancellation = std::make_shared<HttpCancellation>();
    const HttpResponse response = test::runTask(client.send(request));
    // The request still holds the cancellation object after the exchange is over, so a late
    // cancel() is possible. It must leave the response already returned as it was.
    request.cancellation->cancel();
    EXPECT_EQ(response.status, 200);
}

TEST_F(HttpClientTest, ClosingTheClientEndsRequestsInFlightAsCanceled)
{
    m_backend.route("GET", "/api/v1/slow", FakeReply::hang());
    QSignalSpy received(&m_backend, &FakeBackend::requestReceived);
    // Held by pointer so that the test can destroy the client while the request is still open.
    auto client = std::make_unique<QtHttpClient>();
    QCoro::Task<HttpResponse> sending = client->send(get(at(QStringLiteral("/api/v1/slow"))));
    ASSERT_TRUE(received.wait(5000));

    // The task outlives the client here. It must still end, and with an error, instead of waiting
    // for an answer nobody will deliver.
    client.reset();

    try {
        test::runTask(std::move(sending));
        ADD_FAILURE() << "answered";
    } catch (const HttpError &error) {
        EXPECT_EQ(httpErrorKindName(error.kind()), httpErrorKindName(HttpErrorKind::Canceled));
        // The kind is the same as for a cancel by the caller, so only the text tells the two
        // apart.
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("client was closed"))) << error.what();
    }
}

}  // namespace
