/*
 * Runs the session calls of SessionApiService against a scripted HTTP backend and checks what went
 * over the wire: the paths, the bodies with their key order, and the number of sends. A test gives
 * a route its reply, runs a call to its end with runTask and then reads the recorded requests
 * back. The session id "s 1" holds a space, so the expected paths also show that the id is
 * percent-encoded.
 */
#include "integration/backend_client/backend_client_fixture.h"
#include "services/session_api_service.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

class SessionApiTest : public BackendClientTest {
protected:
    // The member initializer of m_sessions runs before this body, so the service already exists
    // when the sign-in is stored.
    SessionApiTest() { storeSignIn(validToken()); }

    QList<RecordedRequest> ends() const { return m_backend.requestsTo("PATCH", api("/sessions/s%201/end")); }

    SessionApiService m_sessions{makeService()};
};

// Returns the top-level keys in the order Json iterates them. The lists compared with it are not
// alphabetical, so the check relies on Json keeping document order.
std::vector<std::string> keysOf(const QByteArray &body)
{
    std::vector<std::string> keys;
    const Json parsed = Json::parse(body.toStdString());
    for (const auto &[key, value] : parsed.items())
        keys.push_back(key);
    return keys;
}

TEST_F(SessionApiTest, OnlyA201StartGivesASession)
{
    const Json clientConfig{{"smartRouteCn", false}, {"splitMode", "off"}};
    m_backend.route("POST", api("/sessions/start"), FakeReply::json(201, R"({"sessionId":"s 1"})"));
    EXPECT_EQ(runTask(m_sessions.start(clientConfig, "jp-1")), "s 1");
    const RecordedRequest sent = m_backend.requestsTo("POST", api("/sessions/start")).first();
    EXPECT_EQ(keysOf(sent.body), (std::vector<std::string>{"nodeId", "usingIpv6", "platform", "clientConfig"}));
    EXPECT_EQ(Json::parse(sent.body.toStdString())["clientConfig"], clientConfig);

    // Even a 200 that carries a session id gives no session, and neither does a 201 whose body
    // cannot be parsed.
    for (const FakeReply &reply : {FakeReply::json(200, R"({"sessionId":"s2"})"), FakeReply::json(500, "{}"),
                                   FakeReply::json(201, "not json"), FakeReply::reset()}) {
        m_backend.route("POST", api("/sessions/start"), reply);
        EXPECT_FALSE(runTask(m_sessions.start(clientConfig, "jp-1"), 20s));
    }
}

TEST_F(SessionApiTest, ConfirmSendsTheLatencyOrAnEmptyObject)
{
    // A 500 is an answer on which end() would send again, so two recorded requests for two calls
    // show that a confirm does not.
    m_backend.route("PATCH", api("/sessions/s%201/connected"), FakeReply::json(500, "{}"));
    runTask(m_sessions.confirmConnected("s 1", 120));
    runTask(m_sessions.confirmConnected("s 1", std::nullopt));
    const QList<RecordedRequest> sent = m_backend.requestsTo("PATCH", api("/sessions/s%201/connected"));
    ASSERT_EQ(sent.size(), 2) << "a confirm is sent once, whatever the answer";
    EXPECT_EQ(sent[0].body, R"({"latencyMs":120})");
    EXPECT_EQ(sent[1].body, "{}");
}

TEST_F(SessionApiTest, EndKeysInOrderWithByteTotalsAsText)
{
    m_backend.route("PATCH", api("/sessions/s%201/end"), FakeReply::json(204, ""));
    SessionEnd report;
    report.outcome = SessionOutcome::failed;
    report.disconnectReason = DisconnectReason::tunnelStall;
    report.failureCode = FailureCode::handshakeTimeout;
    report.bytesUp = 1024;
    // 3221225472 is 3 × 2^30, above the signed 32-bit limit of 2147483647, so a total narrowed to
    // int would show up here.
    report.bytesDown = 3221225472;
    report.jitterMs = 13;
    report.lossPct = 25;
    report.probeCount = 4;
    report.peakDownBps = 10003;
    report.peakUpBps = 800;
    runTask(m_sessions.end("s 1", report));
    ASSERT_EQ(ends().size(), 1);
    EXPECT_EQ(ends().first().body,
              R"({"outcome":"FAILED","disconnectReason":"TUNNEL_STALL","failureCode":"HANDSHAKE_TIMEOUT","bytesUp":"1024",)"
              R"("bytesDown":"3221225472","jitterMs":13,"lossPct":25,"probeCount":4,"peakDownBps":10003,"peakUpBps":800})");

    // Without the clear, first() below would still return the full report. The default report
    // leaves its unset fields out, but a probe count of 0 is sent.
    m_backend.clearRequests();
    runTask(m_sessions.end("s 1", SessionEnd{}));
    EXPECT_EQ(ends().first().body, R"({"outcome":"ENDED","probeCount":0})");
}

TEST_F(SessionApiTest, EndIsRetriedOnlyOnServerErrorsTimeoutsAndRateLimits)
{
    struct Row {
        const char *name;
        QList<FakeReply> replies;
        // Counts the first send too, so 3 means two retries.
        int sends;
    };
    const std::vector<Row> rows = {
        {"500, 500, 204", {FakeReply::json(500, "{}"), FakeReply::json(500, "{}"), FakeReply::json(204, "")}, 3},
        {"500 three times", {FakeReply::json(500, "{}")}, 3},
        {"408 then 200", {FakeReply::json(408, "{}"), FakeReply::json(200, "{}")}, 2},
        {"429 then 204", {FakeReply::json(429, "{}"), FakeReply::json(204, "")}, 2},
        {"404", {FakeReply::json(404, "{}")}, 1},
        {"400", {FakeReply::json(400, "{}")}, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        m_backend.clearRequests();
        // The route's handler shares this list, so replies used up by one send stay used up for
        // the next.
        auto replies = std::make_shared<QList<FakeReply>>(row.replies);
        m_backend.route("PATCH", api("/sessions/s%201/end"), [replies](const RecordedRequest &) {
            // The last reply is never removed and answers any further send: the single 500 of the
            // second row serves three sends.
            return replies->size() > 1 ? replies->takeFirst() : replies->first();
        });
        QElapsedTimer timer;
        timer.start();
        runTask(m_sessions.end("s 1", SessionEnd{}), 20s);
        EXPECT_EQ(ends().size(), row.sends);
        if (row.sends == 3) {
            // Waits of 400 ms and 800 ms; coarse timers may fire up to 5 % early.
            EXPECT_GE(timer.elapsed(), 1140);
        }
    }
}

}  // namespace
