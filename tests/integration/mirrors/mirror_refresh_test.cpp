/*
 * Drives MirrorService::refreshConfig against three fake mirrors on loopback addresses of their
 * own and checks which list ends up in the service and in the store. A test scopes the built-in
 * bases and the trusted key, gives the mirrors their replies, brings a new service to a known
 * version where it needs one, then runs one refresh to its end. Debug lines captured by the
 * fixture show why a mirror was passed over. The mirrors and the store live as long as the
 * fixture, while services are made per row or block, so versions never carry over in memory.
 */
#include "fixtures/fake_backend/closed_port.h"
#include "fixtures/fake_backend/fake_backend.h"
#include "fixtures/signing/scoped_trusted_keys.h"
#include "fixtures/signing/signed_mirror_list.h"
#include "fixtures/signing/test_signing_key.h"
#include "fixtures/stores/in_memory_secure_store.h"
#include "integration/mirrors/api_base.h"
#include "services/mirror_service.h"
#include "services/qt_http_client.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/scoped_mirror_bases.h"
#include "utils/debug_line.h"

#include <gtest/gtest.h>

#include <optional>

using namespace marvu;
using namespace marvu::fake;
using namespace std::chrono_literals;
using test::runTask;

namespace {

using marvu::test::apiBase;

const QString Y1 = QStringLiteral("https://y1.example/api/v1");
const QString Y2 = QStringLiteral("https://y2.example/api/v1");
const QString MirrorsPath = QStringLiteral("/api/v1/config/mirrors");

// Counts the requests it passes on, to tell which route a refresh took.
class CountingClient final : public HttpClient {
public:
    // Not a coroutine itself: it counts at the call and hands on the inner client's task, so a
    // request counts even if its task later fails.
    QCoro::Task<HttpResponse> send(HttpRequest request) override
    {
        ++sends;
        return m_inner.send(std::move(request));
    }
    int sends = 0;

private:
    QtHttpClient m_inner;
};

// The built-in bases and the operator's key for one service.
struct MirrorSettings {
    // Trusts the key under the id p1 and puts the given bases in place of the built-in ones for as
    // long as the object lives, so it has to outlive the service's refreshes.
    MirrorSettings(const QStringList &bases, const test::TestSigningKey &key)
        : builtIn(bases), trusted({{QStringLiteral("p1"), key.spkiBase64()}})
    {
    }
    test::ScopedMirrorBases builtIn;
    test::ScopedTrustedKeys trusted;
};

// The order of the members matters: the backends come before m_bases, whose initializer starts
// them listening, and m_lines comes before m_capture, whose callback appends to it until it is
// destroyed.
class MirrorRefresh : public testing::Test {
protected:
    test::TestSigningKey m_operator;
    test::TestSigningKey m_stranger;
    FakeBackend m_first;
    FakeBackend m_second;
    FakeBackend m_third;
    QStringList m_bases = {apiBase(m_first.listen(QHostAddress(QStringLiteral("127.0.0.2")))),
                           apiBase(m_second.listen(QHostAddress(QStringLiteral("127.0.0.3")))),
                           apiBase(m_third.listen(QHostAddress(QStringLiteral("127.0.0.4"))))};
    std::shared_ptr<InMemorySecureStore> m_store = std::make_shared<InMemorySecureStore>();
    QStringList m_lines;
    ScopedDebugLineCapture m_capture{[this](const QString &line) { m_lines.append(line); }};

    // Without a key the list is signed by m_operator, which the tests trust; passing m_stranger
    // gives a well-formed list whose signature must be refused.
    FakeReply list(qint64 version, const QStringList &mirrors, const test::TestSigningKey *key = nullptr) const
    {
        return FakeReply::json(200, test::mirrorListText(test::signedMirrorList(key ? *key : m_operator, version, mirrors)));
    }

    // The text a store entry should hold. Tests compare it with the entry as a whole, so signing
    // the same version and mirrors twice has to give the same text.
    QString storedList(qint64 version, const QStringList &mirrors) const
    {
        return QString::fromUtf8(test::mirrorListText(test::signedMirrorList(m_operator, version, mirrors)));
    }
};

// The service starts at v3 with the first two bases, so the first mirror is asked before the
// second, which offers v6. Whatever the first one does, the refresh must end at v6; the rows
// differ in the logged reason and in whether the first mirror is marked failed.
TEST_F(MirrorRefresh, EachOutcomeOfTheFirstMirrorBeforeTheSecondOneServesANewerList)
{
    struct Row {
        const char *name;
        FakeReply reply;
        // True for a broken connection, an HTTP error status and a bad signature, which put the
        // host among the pending failover hosts. A body that does not parse and a list that is not
        // newer leave the mirror unmarked.
        bool marked;
        QString line;  // a debug line about the first mirror that starts so
    };
    const QString first = m_bases[0];
    const QList<Row> rows = {
        {"reset", FakeReply::reset(), true, "[MirrorService] marked failed: " + first},
        {"404", FakeReply::json(404, "{}"), true, "[MirrorService] marked failed: " + first},
        {"500", FakeReply::json(500, "{}"), true, "[MirrorService] marked failed: " + first},
        {"not JSON", FakeReply::text(200, "<html>"), false, "[MirrorService] " + first + " failed: "},
        {"JSON that is no mirror list", FakeReply::json(200, R"({"version":"7"})"), false,
         "[MirrorService] " + first + " failed: mirrorConfig.version"},
        {"the cached version", list(3, {Y2}), false,
         "[MirrorService] " + first + " reports v3 ≤ cached v3 — try next"},
        {"an older version", list(2, {Y2}), false, "[MirrorService] " + first + " reports v2 ≤ cached v3 — try next"},
        {"a newer list signed by an unknown key", list(7, {Y2}, &m_stranger), true,
         "[MirrorService] signature INVALID for v7 from " + first},
    };
    const MirrorSettings settings(m_bases, m_operator);
    m_second.route("GET", MirrorsPath, list(6, {Y1, Y2}));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        m_first.route("GET", MirrorsPath, row.reply);
        MirrorService service(m_store);
        // From the second row on the store still holds v6 from the row before, but this new
        // service has not loaded it, so the import of v3 is accepted.
        ASSERT_TRUE(runTask(service.importSignedConfig(storedList(3, m_bases.mid(0, 2)))));
        // The import may log lines of its own; without this, first() below could be one of them.
        m_lines.clear();

        runTask(service.refreshConfig());
        EXPECT_EQ(service.configVersion(), 6);
        EXPECT_EQ(service.mirrors(), (QStringList{Y1, Y2}));
        EXPECT_EQ(service.pendingFailoverHosts(), row.marked ? QStringList{"127.0.0.2"} : QStringList());
        ASSERT_GE(m_lines.size(), 2);
        EXPECT_TRUE(m_lines.first().startsWith(row.line)) << m_lines.first().toStdString();
        EXPECT_EQ(m_lines.filter("[MirrorService] marked failed: ").size(), row.marked ? 1 : 0);
        EXPECT_EQ(m_lines.last(), "[MirrorService] adopted v6 (2 mirrors)");
        EXPECT_EQ(m_store->entries().value("mirror_config_v2"), storedList(6, {Y1, Y2}));
    }
}

// Here all three mirrors give the same unusable reply, so the refresh runs out of mirrors and v3
// must survive both in memory and in the store.
TEST_F(MirrorRefresh, ARejectedListLeavesTheStoredOneInPlace)
{
    struct Row {
        const char *name;
        FakeReply reply;
    };
    const QList<Row> rows = {
        {"a bad signature", list(4, {Y1}, &m_stranger)},
        {"an older version", list(2, {Y1})},
        {"malformed JSON", FakeReply::json(200, R"({"version":4,"issuedAt":)")},
    };
    // The built-in base differs from the stored list, so finding m_bases afterwards shows that the
    // mirrors came from the store and not from the built-in fallback.
    const MirrorSettings settings({Y1}, m_operator);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        for (FakeBackend *mirror : {&m_first, &m_second, &m_third})
            mirror->route("GET", MirrorsPath, row.reply);
        const QString stored = storedList(3, m_bases);
        runTask(m_store->write("mirror_config_v2", stored));
        MirrorService service(m_store);
        runTask(service.load());
        ASSERT_EQ(service.configVersion(), 3);

        runTask(service.refreshConfig());
        EXPECT_EQ(service.configVersion(), 3);
        // With a bad signature each mirror is marked in turn and moved back: 1 2 3 becomes 2 3 1,
        // then 3 1 2, then 1 2 3 again. The other two rows move none, so one expectation fits all
        // three.
        EXPECT_EQ(service.mirrors(), m_bases) << "each mirror went to the end once, or stayed";
        EXPECT_EQ(m_store->entries().value("mirror_config_v2"), stored);
        EXPECT_FALSE(m_lines.join('\n').contains("adopted"));
    }
}

// The second argument of refreshConfig is a fallback source. An HTTP error still counts as an
// answer: it proves that a mirror can be reached, so the fallback stays unused.
TEST_F(MirrorRefresh, TheRecoverySourceIsAskedOnlyWhenNoMirrorAnswered)
{
    ClosedPort first(QHostAddress(QStringLiteral("127.0.0.2")));
    ClosedPort second(QHostAddress(QStringLiteral("127.0.0.3")));
    const QStringList unreachable = {apiBase(first.origin()), apiBase(second.origin())};
    m_third.route("GET", MirrorsPath, FakeReply::json(500, "{}"));
    // The answering mirror stands between two that refuse, so a service that judged by the last or
    // the first mirror alone would call the fallback and fail this row.
    const QStringList oneAnswers = {unreachable[0], m_bases[2], unreachable[1]};
    const MirrorConfig recovered = test::signedMirrorList(m_operator, 2, {Y1});
    const MirrorConfig forged = test::signedMirrorList(m_stranger, 2, {Y1});

    struct Row {
        const char *name;
        QStringList bases;
        std::function<QCoro::Task<std::optional<MirrorConfig>>()> fetch;
        int expectedCalls;
        qint64 expectedVersion;
        QString expectedLine;
    };
    int calls = 0;
    const auto returning = [&calls](std::optional<MirrorConfig> config) {
        // A coroutine lambda reads its captures from the closure object and not from its own
        // frame, so the closure has to live until the task has ended.
        return [&calls, config]() -> QCoro::Task<std::optional<MirrorConfig>> {
            ++calls;
            co_return config;
        };
    };
    // The body has no co_await or co_return, so this is a plain function that throws at the call
    // itself rather than through a returned task. The expected log line shows that the refresh
    // catches it.
    const auto failing = [&calls]() -> QCoro::Task<std::optional<MirrorConfig>> {
        ++calls;
        throw std::runtime_error("no source answered");
    };
    const QList<Row> rows = {
        {"nothing reached: the recovered list is adopted", unreachable, returning(recovered), 1, 2,
         "[MirrorService] adopted v2 (1 mirrors)"},
        {"nothing reached: a forged list is not adopted", unreachable, returning(forged), 1, 0, {}},
        {"nothing reached: the recovery fails", unreachable, failing, 1, 0,
         "[MirrorService] rendezvous recovery failed: no source answered"},
        {"a mirror answered 500", oneAnswers, returning(recovered), 0, 0, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        calls = 0;
        m_lines.clear();
        const MirrorSettings settings(row.bases, m_operator);
        // Starts at version 0 because nothing is loaded, although the first row leaves v2 in the
        // store; the rows that adopt nothing therefore expect 0.
        MirrorService service(m_store);
        runTask(service.refreshConfig(nullptr, row.fetch));
        EXPECT_EQ(calls, row.expectedCalls);
        EXPECT_EQ(service.configVersion(), row.expectedVersion);
        if (!row.expectedLine.isEmpty()) {
            ASSERT_FALSE(m_lines.isEmpty());
            EXPECT_EQ(m_lines.last(), row.expectedLine);
        }
    }
}

TEST_F(MirrorRefresh, OneRefreshPerRouteAtATime)
{
    const MirrorSettings settings(m_bases, m_operator);
    // The delay keeps the first refresh waiting for its reply while the second call is made; with
    // an instant reply the overlap would be left to chance.
    m_first.route("GET", MirrorsPath, list(5, m_bases).after(150ms));
    {
        MirrorService service(m_store);
        // The task starts running at the call and not when it is awaited, so the direct route is
        // already busy on the next line.
        QCoro::Task<> running = service.refreshConfig();
        QCoro::Task<> second = service.refreshConfig();
        EXPECT_TRUE(second.isReady()) << "a second call on a busy route completes at once";
        runTask(std::move(running));
        EXPECT_EQ(m_first.requests().size(), 1);
        EXPECT_EQ(service.configVersion(), 5);
    }
    m_first.clearRequests();
    {
        MirrorService service(m_store);
        const auto proxy = std::make_shared<CountingClient>();
        QCoro::Task<> direct = service.refreshConfig();
        QCoro::Task<> viaProxy = service.refreshConfig(proxy);
        runTask(std::move(direct));
        runTask(std::move(viaProxy));
        EXPECT_EQ(m_first.requests().size(), 2) << "the two routes run side by side";
        // At least one and not exactly one: the route whose reply comes second finds v5 already
        // cached and may go on to the other mirrors.
        EXPECT_GE(proxy->sends, 1) << "the proxy route went through the given client";
    }
}

}  // namespace
