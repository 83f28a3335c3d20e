/*
 * Checks the disconnect report from its JSON body to the server that receives it. The body tests
 * call eventBody and platformInfo directly, without a network. The delivery tests call
 * reportDisconnect against three fake backends and one refusing port, and count the POSTs each
 * backend recorded. A report goes to the first mirror of the given service, or to the built-in
 * primary base when there is no service or its list is empty, and moves on to another mirror only
 * if the connection was refused.
 */
#include "fixtures/fake_backend/closed_port.h"
#include "fixtures/fake_backend/fake_backend.h"
#include "fixtures/signing/scoped_trusted_keys.h"
#include "fixtures/signing/signed_mirror_list.h"
#include "fixtures/signing/test_signing_key.h"
#include "fixtures/stores/in_memory_secure_store.h"
#include "integration/mirrors/api_base.h"
#include "services/telemetry_service.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/scoped_mirror_bases.h"
#include "utils/build_config.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using namespace marvu;
using namespace marvu::fake;
using test::runTask;

namespace {

using marvu::test::apiBase;

const QString CrashReports = QStringLiteral("/api/v1/crash-reports");

// Returns the names in the order in which the object yields them. The tests expect an order that
// is not alphabetical, so they hold only while Json keeps its members in insertion order.
std::vector<std::string> keysOf(const Json &object)
{
    std::vector<std::string> keys;
    for (const auto &member : object.items())
        keys.push_back(member.key());
    return keys;
}

// An absent value drops its member altogether instead of writing null. When present, serverId
// stands between event and reason, and sessionMs comes last.
TEST(TelemetryBody, OptionalMembersAreLeftOutAndTheOrderIsFixed)
{
    const PlatformInfo platform{QStringLiteral("linux-12"), QStringLiteral("Debian GNU/Linux 12 (bookworm)")};
    const Json minimal = TelemetryService::eventBody(platform, QStringLiteral("local_proxy_down"), std::nullopt, std::nullopt);
    EXPECT_EQ(keysOf(minimal), (std::vector<std::string>{"appVersionCode", "os", "deviceModel", "event", "reason"}));
    // Pins the exact text, which includes the app version code 8, so a change of that code has to
    // be made here too.
    EXPECT_EQ(minimal.dump(), R"j({"appVersionCode":8,"os":"linux-12","deviceModel":"Debian GNU/Linux 12 (bookworm)",)j"
                              R"j("event":"disconnect","reason":"local_proxy_down"})j");

    const Json full = TelemetryService::eventBody(platform, QStringLiteral("tun2socks_unexpected_exit"),
                                                  QStringLiteral("node-7"), 93000);
    EXPECT_EQ(keysOf(full), (std::vector<std::string>{"appVersionCode", "os", "deviceModel", "event", "serverId",
                                                      "reason", "sessionMs"}));
    EXPECT_EQ(full["serverId"], "node-7");
    EXPECT_EQ(full["sessionMs"], 93000);
}

// The reader of the system version is passed in. A platform called linux with version 12 gives
// "linux-12"; a reader that throws leaves the bare platform name and the model "unknown", and the
// exception does not reach the caller.
TEST(TelemetryBody, PlatformInfoFallsBackWhenTheSystemDoesNotSay)
{
    const QString platform = BuildConfig::current().platform;
    const PlatformInfo read = TelemetryService::platformInfo([] { return SystemVersion{"Debian GNU/Linux 12", "12"}; });
    EXPECT_EQ(read.os, platform + "-12");
    EXPECT_EQ(read.deviceModel, "Debian GNU/Linux 12");

    const PlatformInfo unread =
        TelemetryService::platformInfo([]() -> SystemVersion { throw std::runtime_error("no device information"); });
    EXPECT_EQ(unread.os, platform);
    EXPECT_EQ(unread.deviceModel, "unknown");
}

// Members initialize in order of declaration: the backends listen before their bases are used, and
// m_primaryBase and m_operator exist before the scoped settings that take them.
class TelemetryDelivery : public testing::Test {
protected:
    test::TestSigningKey m_operator;
    FakeBackend m_primary;
    FakeBackend m_first;
    FakeBackend m_second;
    ClosedPort m_refusing{QHostAddress(QStringLiteral("127.0.0.2"))};
    QString m_primaryBase = apiBase(m_primary.listen(QHostAddress(QStringLiteral("127.0.0.4"))));
    QString m_firstBase = apiBase(m_first.listen(QHostAddress(QStringLiteral("127.0.0.2"))));
    QString m_secondBase = apiBase(m_second.listen(QHostAddress(QStringLiteral("127.0.0.3"))));
    test::ScopedMirrorBases m_builtIn{{m_primaryBase}};
    test::ScopedTrustedKeys m_trusted{{{QStringLiteral("p1"), m_operator.spkiBase64()}}};

    // Gives a service whose list was imported at version 1, above the 0 of a new service. An empty
    // list is imported as well, which is how the row without mirrors gets its service.
    std::shared_ptr<MirrorService> mirrorsOf(const QStringList &bases)
    {
        auto mirrors = std::make_shared<MirrorService>(std::make_shared<InMemorySecureStore>());
        const MirrorConfig list = test::signedMirrorList(m_operator, 1, bases);
        // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in
        // a function that returns one.
        EXPECT_TRUE(runTask(mirrors->importSignedConfig(QString::fromUtf8(test::mirrorListText(list)))));
        return mirrors;
    }
};

TEST_F(TelemetryDelivery, TheReportIsAPlainJsonPost)
{
    m_primary.route("POST", CrashReports, FakeReply::json(201, "{}"));
    runTask(TelemetryService::reportDisconnect(nullptr, QStringLiteral("connect_stall_no_traffic"),
                                               QStringLiteral("de-1"), 1500));
    ASSERT_EQ(m_primary.requests().size(), 1);
    const RecordedRequest &request = m_primary.requests().first();
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // The report must carry neither credentials nor custom headers, so each header that was sent
    // is looked at, whatever the case of its name.
    for (const auto &[name, value] : request.headers) {
        EXPECT_FALSE(name.compare("Authorization", Qt::CaseInsensitive) == 0);
        EXPECT_FALSE(name.startsWith("X-") || name.startsWith("x-")) << name.toStdString();
    }
    const Json body = Json::parse(request.body.toStdString());
    EXPECT_EQ(body["event"], "disconnect");
    EXPECT_EQ(body["serverId"], "de-1");
    EXPECT_EQ(body["reason"], "connect_stall_no_traffic");
    EXPECT_EQ(body["sessionMs"], 1500);
}

TEST_F(TelemetryDelivery, WhereTheReportGoes)
{
    struct Row {
        const char *name;
        std::optional<QStringList> mirrors;  // none: no mirror service
        // The refusing row leaves this empty and lists m_refusing instead of m_firstBase; m_first
        // keeps its default 201 and must still receive nothing.
        std::optional<FakeReply> first;      // none: the first mirror refuses
        QList<qsizetype> expected;           // POSTs received by the primary base, the first and the second mirror
        QString active;                      // the first mirror afterwards
        // A refused connection notes the host here. The 503 moves its mirror to the end as well
        // but notes no host, so its row keeps the empty default.
        QStringList pendingHosts = {};
    };
    const QString refusing = apiBase(m_refusing.origin());
    const QList<Row> rows = {
        {"without a mirror service, once to the primary base", std::nullopt, FakeReply::json(201, "{}"), {1, 0, 0}, {}},
        {"with an empty mirror list, once to the primary base", QStringList(), FakeReply::json(201, "{}"), {1, 0, 0}, {}},
        {"a refusing first mirror: the next one", QStringList{refusing, m_secondBase}, std::nullopt, {0, 0, 1},
         m_secondBase, {"127.0.0.2"}},
        // Not idempotent: a 5xx answer, like a time-out, is not sent to the next mirror.
        {"a 503: not sent again, and the mirror goes to the end", QStringList{m_firstBase, m_secondBase},
         FakeReply::json(503, "{}"), {0, 1, 0}, m_secondBase},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        for (FakeBackend *backend : {&m_primary, &m_first, &m_second}) {
            // Requests and routes outlast a row, so both are set anew; otherwise the counts would
            // add up and the 503 would stay in force.
            backend->clearRequests();
            backend->route("POST", CrashReports, FakeReply::json(201, "{}"));
        }
        if (row.first)
            m_first.route("POST", CrashReports, *row.first);
        const std::shared_ptr<MirrorService> mirrors = row.mirrors ? mirrorsOf(*row.mirrors) : nullptr;
        runTask(TelemetryService::reportDisconnect(mirrors, QStringLiteral("node_unavailable_drain"), std::nullopt));
        EXPECT_EQ(m_primary.requests().size(), row.expected[0]);
        EXPECT_EQ(m_first.requests().size(), row.expected[1]);
        EXPECT_EQ(m_second.requests().size(), row.expected[2]);
        // The first two rows name no active mirror, since there is no service or no list to ask.
        if (mirrors && !row.active.isEmpty()) {
            EXPECT_EQ(mirrors->getActiveBaseUrl(), row.active);
            EXPECT_EQ(mirrors->pendingFailoverHosts(), row.pendingHosts);
        }
    }
}

}  // namespace
