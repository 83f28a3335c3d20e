/*
 * Checks how a request moves between three mirrors when the first one refuses, fails, hangs or
 * answers late. A table row gives each mirror's reply and the expected result. For each row, check
 * clears the request logs, has serve install the replies with a new MirrorService, and runs send,
 * which joins that service and the HTTP client through sendWithFailover. It then compares the
 * outcome, the mirror order, the hosts pending failover and the requests received. serve must run
 * before send and order, which both use what it sets up.
 */
#include "fixtures/fake_backend/closed_port.h"
#include "fixtures/fake_backend/fake_backend.h"
#include "fixtures/stores/in_memory_secure_store.h"
#include "integration/mirrors/api_base.h"
#include "services/mirror_markers.h"
#include "services/mirror_service.h"
#include "services/qt_http_client.h"
#include "services/send_with_failover.h"
#include "support/qstring_printer.h"
#include "support/request_outcome.h"
#include "support/run_task.h"
#include "support/scoped_mirror_bases.h"
#include "utils/sleep_for.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace marvu;
using namespace marvu::fake;
using namespace std::chrono_literals;

namespace {

using marvu::test::apiBase;

// Far below AttemptTimeout, so in a race the second mirror can answer long before a hanging first
// one times out.
constexpr std::chrono::milliseconds Stagger{100};
// Only a hanging mirror reaches it, even on a machine loaded many times over.
constexpr std::chrono::milliseconds AttemptTimeout{2000};

// send turns the kind into a method and two flags: RacedRead is a GET that is raced, WalkedRead a
// DELETE that may move on but is not raced, and Write a POST with both flags off.
enum class Kind { RacedRead, WalkedRead, Write };

struct Row {
    const char *name;
    Kind kind;
    std::optional<FakeReply> first;  // none: refused
    FakeReply second;
    FakeReply third;
    // Status and body, as in "200 second", or a word for a failure, such as "client" or "timeout".
    QString expected;
    QString order;
    QStringList pendingHosts;
    QList<qsizetype> requests;  // received by the second and the third
};

// Three mirrors on distinct loopback hosts; the first can also be a refusing port on its host.
class MirrorFailover : public testing::Test {
protected:
    FakeBackend m_first;
    FakeBackend m_second;
    FakeBackend m_third;
    // Shares the host of m_first, so whichever of the two is listed, a failure is reported under
    // 127.0.0.2.
    ClosedPort m_refusing{QHostAddress(QStringLiteral("127.0.0.2"))};
    // The initialiser calls listen on the three backends, so they have to stay declared above it.
    QStringList m_bases = {apiBase(m_first.listen(QHostAddress(QStringLiteral("127.0.0.2")))),
                           apiBase(m_second.listen(QHostAddress(QStringLiteral("127.0.0.3")))),
                           apiBase(m_third.listen(QHostAddress(QStringLiteral("127.0.0.4"))))};
    // The bases in their starting order, which order() uses to give each mirror its letter.
    QStringList m_served;
    // Declared before m_mirrors and so destroyed after it.
    std::optional<test::ScopedMirrorBases> m_builtIn;
    std::shared_ptr<MirrorService> m_mirrors;
    std::shared_ptr<QtHttpClient> m_client = std::make_shared<QtHttpClient>();

    // Each mirror answers /ping with `reply`, its body naming the mirror; no reply: the first refuses.
    void serve(const std::optional<FakeReply> &first, const FakeReply &second, const FakeReply &third)
    {
        // A copy, since a refused first mirror is swapped for the closed port in this row only.
        // m_first then still listens but is not in the list.
        QStringList bases = m_bases;
        if (first)
            m_first.setFallback([reply = named(*first, "first")](const RecordedRequest &) { return reply; });
        else
            bases[0] = apiBase(m_refusing.origin());
        m_second.setFallback([reply = named(second, "second")](const RecordedRequest &) { return reply; });
        m_third.setFallback([reply = named(third, "third")](const RecordedRequest &) { return reply; });
        m_served = bases;
        m_builtIn.emplace(bases);
        // Made after the list is in place, and anew for each row, so that no order or pending host
        // carries over.
        m_mirrors = std::make_shared<MirrorService>(std::make_shared<InMemorySecureStore>(), m_client);
    }

    // An empty body is replaced by the mirror's name, which is how "200 second" tells who
    // answered. A reply with its own body, such as the one cut short, keeps it.
    static FakeReply named(FakeReply reply, const QByteArray &name)
    {
        if (reply.body.isEmpty())
            reply.body = name;
        return reply;
    }

    QCoro::Task<HttpResponse> send(Kind kind)
    {
        const QByteArray method = kind == Kind::Write ? "POST" : kind == Kind::WalkedRead ? "DELETE" : "GET";
        // The callbacks hold their own pointers, because a losing racer can outlast this call and
        // serve replaces m_mirrors for the next row.
        const std::shared_ptr<MirrorService> mirrors = m_mirrors;
        const std::shared_ptr<QtHttpClient> client = m_client;
        const MirrorMarkers markers = mirrorMarkers(mirrors);
        // The active base is passed as a call, not a value, so that an attempt made after a mark
        // has reordered the list can go to another mirror.
        return sendWithFailover(
            [mirrors] { return mirrors->getActiveBaseUrl(); }, int(mirrors->mirrors().size()), kind != Kind::Write,
            markers.markFailed, markers.onServerError, markers.markSucceeded, AttemptTimeout,
            [client, method](QString base) {
                HttpRequest request;
                request.method = method;
                request.url = QUrl(base + QStringLiteral("/ping"));
                if (method == "POST") {
                    request.headers = {{"Content-Type", "application/json"}};
                    request.body = QByteArray("{}");
                }
                request.timeout = AttemptTimeout;
                return client->send(std::move(request));
            },
            FailoverRace{[mirrors] { return mirrors->mirrors(); }, kind == Kind::RacedRead, Stagger});
    }

    void check(const QList<Row> &rows)
    {
        for (const Row &row : rows) {
            SCOPED_TRACE(row.name);
            m_first.clearRequests();
            m_second.clearRequests();
            m_third.clearRequests();
            serve(row.first, row.second, row.third);
            EXPECT_EQ(test::requestOutcome(send(row.kind)), row.expected);
            // A losing racer may still be running; its mark comes later.
            EXPECT_TRUE(QTest::qWaitFor([&] { return order() == row.order; }, 2000)) << order().toStdString();
            EXPECT_EQ(m_mirrors->pendingFailoverHosts(), row.pendingHosts);
            EXPECT_EQ(m_second.requests().size(), row.requests[0]);
            EXPECT_EQ(m_third.requests().size(), row.requests[1]);
            // Skipped for a refused first mirror, as m_first is not in the list then.
            if (row.kind == Kind::Write && row.first) {
                EXPECT_EQ(m_first.requests().size(), 1) << "a write reaches a mirror at most once";
            }
            // Lets a request still due within the stagger arrive before the next row clears the
            // logs, so that it is not counted there.
            test::runTask(sleepFor(Stagger));
        }
    }

    // The mirror list as letters of the mirrors in their first order: "bca".
    QString order() const
    {
        QString letters;
        // A list of second, third, first has the indexes 1, 2, 0 and gives "bca". Every listed
        // base has to be in m_served.
        for (const QString &base : m_mirrors->mirrors())
            letters += QChar(char16_t(u'a' + m_served.indexOf(base)));
        return letters;
    }
};

// The body is left empty for named() to fill in.
const FakeReply Ok = FakeReply::text(200, {});

TEST_F(MirrorFailover, RefusalsAndAnswers)
{
    const FakeReply &ok = Ok;
    // A mirror that fails a request moves to the end, but only a refusal or a broken answer to a
    // read leaves its host pending; a 5xx does not. With 502 everywhere the order runs abc, bca,
    // cab and back to abc. A write that fails after it was sent moves nothing.
    const QList<Row> rows = {
        {"a raced read whose first mirror refuses is answered by the second", Kind::RacedRead, std::nullopt, ok, ok,
         "200 second", "bca", {"127.0.0.2"}, {1, 0}},
        {"a write whose first mirror refuses goes to the next", Kind::Write, std::nullopt, ok, ok, "200 second", "bca",
         {"127.0.0.2"}, {1, 0}},
        {"a write answered 500 is not sent again", Kind::Write, FakeReply::text(500, {}), ok, ok, "500 first", "bca",
         {}, {0, 0}},
        {"a write whose connection is reset once it was sent fails, as the mirror may have acted on it", Kind::Write,
         FakeReply::reset(), ok, ok, "client", "abc", {}, {0, 0}},
        {"a write whose connection closes once it was sent fails", Kind::Write, FakeReply::close(), ok, ok, "client",
         "abc", {}, {0, 0}},
        {"a write answered with garbage fails", Kind::Write, FakeReply::garbage(), ok, ok, "client", "abc", {}, {0, 0}},
        {"a write whose answer is cut short fails", Kind::Write, FakeReply::cutShort(200, "0123456789"), ok, ok,
         "client", "abc", {}, {0, 0}},
        {"a 404 is the mirror answering", Kind::Write, FakeReply::text(404, {}), ok, ok, "404 first", "abc", {}, {0, 0}},
        {"a walked read answered 502 everywhere gives the last 502", Kind::WalkedRead, FakeReply::text(502, {}),
         FakeReply::text(502, {}), FakeReply::text(502, {}), "502 third", "abc", {}, {1, 1}},
        {"a walked read answered with garbage moves on", Kind::WalkedRead, FakeReply::garbage(), ok, ok, "200 second",
         "bca", {"127.0.0.2"}, {1, 0}},
        {"a raced read whose racers answer 503 is answered by the third", Kind::RacedRead, FakeReply::text(503, {}),
         FakeReply::text(503, {}), ok, "200 third", "cab", {}, {1, 1}},
    };
    check(rows);
}

TEST_F(MirrorFailover, AHangingFirstMirror)
{
    const FakeReply &ok = Ok;
    // The raced read is answered after about 100 ms, but the first mirror is only marked once it
    // times out at 2000 ms. The poll in check has to outlast the remaining 1900 ms, so a longer
    // AttemptTimeout needs a longer poll.
    check({
        {"a walked read times out, then the next mirror answers", Kind::WalkedRead, FakeReply::hang(), ok, ok,
         "200 second", "bca", {"127.0.0.2"}, {1, 0}},
        {"a raced read is won by the second mirror", Kind::RacedRead, FakeReply::hang(), ok, ok, "200 second", "bca",
         {"127.0.0.2"}, {1, 0}},
        {"a write fails with the time-out and the mirror keeps its place", Kind::Write, FakeReply::hang(), ok, ok,
         "timeout", "abc", {}, {0, 0}},
    });
}

TEST_F(MirrorFailover, ARaceWonByTheSecondMirrorDropsTheFirstOnesLateAnswer)
{
    // The first mirror answers after 300 ms, while the second starts at about 100 ms and answers
    // at once.
    serve(FakeReply::text(200, {}).after(Stagger + 200ms), FakeReply::text(200, {}), FakeReply::text(200, {}));
    EXPECT_EQ(test::requestOutcome(send(Kind::RacedRead)), "200 second");
    // Runs to about 400 ms from the start, past the first mirror's answer at 300 ms.
    test::runTask(sleepFor(300ms));
    EXPECT_EQ(m_first.requests().size(), 1);
    // The winner moved to the front and the first mirror was not marked as failed, which would
    // have given "bca".
    EXPECT_EQ(order(), "bac") << "the late success moves nothing";
    EXPECT_TRUE(m_mirrors->pendingFailoverHosts().isEmpty());
}

}  // namespace
