/*
 * Drives BlocklistService over real loopback HTTP against three mirrors and checks which replies
 * it adopts, what it stores and when it stops asking. The fixture first lets the service fetch
 * version 5, then forgets that request and keeps the stored text as a baseline. Each test sets
 * replies per mirror, runs a refresh and compares version, domains and stored text with that
 * baseline or with the new list.
 */
#include "fixtures/fake_backend/closed_port.h"
#include "fixtures/fake_backend/fake_backend.h"
#include "fixtures/signing/scoped_trusted_keys.h"
#include "fixtures/signing/signed_blocklist.h"
#include "fixtures/stores/in_memory_secure_store.h"
#include "services/blocklist_service.h"
#include "services/qt_http_client.h"
#include "support/run_task.h"
#include "utils/canonical_json.h"
#include "utils/debug_line.h"
#include "utils/spawn_detached.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;

namespace {

// Has to be the key the service itself writes under, because the tests read and overwrite the
// stored text directly.
const QString StoreKey = QStringLiteral("blocklist_config_v1");

// Three loopback mirrors of one fake backend, keys "p1" and "s1" trusted, and a service that holds
// version 5 of the list.
class BlocklistTest : public testing::Test {
protected:
    // The starting list goes through a real refresh, so version 5 is both in memory and in the
    // store. Recorded requests are cleared afterwards so that later counts leave this one out.
    BlocklistTest()
    {
        serve(0, FakeReply::json(200, blocklistText(signedBlocklist(m_p1, 5, {"held.example"}))));
        runTask(m_service->refresh({m_bases.at(0)}));
        EXPECT_EQ(m_service->version(), 5);
        m_backend.clearRequests();
        m_stored = m_store->entries().value(StoreKey);
    }

    // The route looks the reply up on each request, so a change takes effect from the next one. A
    // mirror that was never given a reply answers 404.
    void serve(int mirror, const FakeReply &reply)
    {
        m_replies[mirror] = reply;
    }

    // All mirrors share one backend and one request log, so the local address a request arrived on
    // tells them apart.
    int requestsOn(int mirror) const
    {
        int count = 0;
        for (const RecordedRequest &request : m_backend.requests())
            count += request.localAddress == QHostAddress(m_hosts.at(mirror)) ? 1 : 0;
        return count;
    }

    QStringList m_hosts{"127.0.0.2", "127.0.0.3", "127.0.0.4"};
    FakeBackend m_backend;
    // Needs m_hosts and m_backend, so it must stay declared after them. The route handler also
    // reads m_replies, declared later, which is fine because it runs only once a request comes in.
    QStringList m_bases = [this] {
        QStringList bases;
        for (const QString &host : m_hosts)
            bases.append(m_backend.listen(QHostAddress(host)).toString() + QStringLiteral("/api/v1"));
        m_backend.route("GET", "/api/v1/config/blocklist", [this](const RecordedRequest &request) {
            return m_replies.value(int(m_hosts.indexOf(request.localAddress.toString())), FakeReply::json(404, "{}"));
        });
        return bases;
    }();
    QHash<int, FakeReply> m_replies;
    TestSigningKey m_p1;
    TestSigningKey m_s1;
    // Left out of m_keys, so whatever it signs comes from an untrusted key.
    TestSigningKey m_stranger;
    ScopedTrustedKeys m_keys{{{"p1", m_p1.spkiBase64()}, {"s1", m_s1.spkiBase64()}}};
    std::shared_ptr<InMemorySecureStore> m_store = std::make_shared<InMemorySecureStore>();
    std::shared_ptr<BlocklistService> m_service =
        std::make_shared<BlocklistService>(m_store, std::make_shared<QtHttpClient>());
    QString m_stored;
};

TEST_F(BlocklistTest, OnlyANewerValidlySignedListReplacesTheHeldOne)
{
    // Version 9 is newer than the held 5, so the missing signatures are the only reason to refuse
    // it.
    BlocklistConfig unsignedList = signedBlocklist(m_p1, 9, {"x.example"});
    unsignedList.signatures.reset();
    struct Row {
        const char *name;
        FakeReply reply;
    };
    // The two version rows are signed by the trusted p1, so only the number can rule them out.
    // Their domains differ from the held ones, so a wrong adoption would show.
    const std::vector<Row> rows = {
        {"bad signature", FakeReply::json(200, blocklistText(signedBlocklist(m_stranger, 6, {"evil.example"})))},
        {"no signature", FakeReply::json(200, blocklistText(unsignedList))},
        {"older", FakeReply::json(200, blocklistText(signedBlocklist(m_p1, 4, {"old.example"})))},
        {"same version", FakeReply::json(200, blocklistText(signedBlocklist(m_p1, 5, {"other.example"})))},
        {"malformed", FakeReply::json(200, R"({"version":7,"issuedAt":"yesterday","domains":[]})")},
        {"a domain that is not text", FakeReply::json(200, R"({"version":7,"issuedAt":"2025-01-01T00:00:00Z","domains":[1]})")},
        {"not JSON", FakeReply::text(200, "<html>")},
        {"204", FakeReply::json(204, "")},
        {"500", FakeReply::json(500, "{}")},
        {"connection reset", FakeReply::reset()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Every mirror gives the same reply, so falling through to the next one cannot rescue the
        // refresh.
        for (int mirror = 0; mirror < 3; ++mirror)
            serve(mirror, row.reply);
        runTask(m_service->refresh(m_bases));
        EXPECT_EQ(m_service->version(), 5);
        EXPECT_EQ(m_service->domains(), QStringList({"held.example"}));
        EXPECT_EQ(m_store->entries().value(StoreKey), m_stored);
    }
}

TEST_F(BlocklistTest, TheFirstAdoptingMirrorEndsTheRefresh)
{
    QStringList lines;
    const ScopedDebugLineCapture capture([&](const QString &line) { lines.append(line); });
    // Mirror 0 offers version 8 under the untrusted key, so the refresh has to move on to mirror
    // 1, whose version 8 is adopted.
    serve(0, FakeReply::json(200, blocklistText(signedBlocklist(m_stranger, 8, {"evil.example"}))));
    serve(1, FakeReply::json(200, blocklistText(signedBlocklist(m_p1, 8, {"ads.example", "track.example"}))));
    serve(2, FakeReply::json(200, blocklistText(signedBlocklist(m_p1, 9, {"later.example"}))));
    runTask(m_service->refresh(m_bases));
    EXPECT_EQ(m_service->version(), 8);
    EXPECT_EQ(m_service->domains(), QStringList({"ads.example", "track.example"}));
    // Mirror 2 holds the even newer version 9, yet it is not asked: the refresh takes the first
    // acceptable list and does not look for the highest version.
    EXPECT_EQ(requestsOn(2), 0);
    EXPECT_TRUE(lines.contains(QStringLiteral("[BlocklistService] signature INVALID v8 from ") + m_bases.at(0)));
    EXPECT_TRUE(lines.contains("[BlocklistService] adopted v8 (2 domains)"));
    for (const RecordedRequest &request : m_backend.requests()) {
        EXPECT_TRUE(request.header("Authorization").isEmpty());
        EXPECT_TRUE(request.header("X-App-Version-Code").isEmpty());
    }

    // What was stored verifies again in a fresh service; a tampered copy does not.
    const auto restarted = std::make_shared<BlocklistService>(m_store, std::make_shared<QtHttpClient>());
    // Only load() runs here, so version 8 can come from nowhere but the shared store.
    runTask(restarted->load());
    EXPECT_EQ(restarted->version(), 8);
    QString tampered = m_store->entries().value(StoreKey);
    // The text stays well-formed JSON, but the signature was made over the old domain.
    tampered.replace("ads.example", "bank.example");
    runTask(m_store->write(StoreKey, tampered));
    const auto fooled = std::make_shared<BlocklistService>(m_store, std::make_shared<QtHttpClient>());
    runTask(fooled->load());
    EXPECT_EQ(fooled->version(), 0);
    EXPECT_TRUE(fooled->domains().isEmpty());
}

TEST_F(BlocklistTest, LegacySignatureEmptyDomainsAndOneRefreshAtATime)
{
    BlocklistConfig legacy = signedBlocklist(m_p1, 6, {});
    legacy.signatures.reset();
    // Signed once version and domains are final, since the signature covers the canonical message
    // built from them. Here s1 signs through the single signature field, with the signatures field
    // left empty.
    legacy.signature = m_s1.sign(legacy.canonicalMessage());
    // The delay keeps the first refresh in flight while the second call is made.
    serve(0, FakeReply::json(200, blocklistText(legacy)).after(std::chrono::milliseconds(100)));
    spawnDetached(m_service->refresh(m_bases));
    runTask(m_service->refresh(m_bases));
    EXPECT_EQ(m_service->version(), 5) << "the second call returned at once";
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_service->version() == 6; }));
    EXPECT_TRUE(m_service->domains().isEmpty()) << "an empty list gives the (empty) default";
    // One request in total: the second call sent none, and the first stopped at mirror 0.
    EXPECT_EQ(m_backend.requests().size(), 1);
}

TEST_F(BlocklistTest, EveryBaseFailingKeepsTheList)
{
    const ClosedPort refusing;
    const QString closed = refusing.origin().toString() + QStringLiteral("/api/v1");
    serve(0, FakeReply::close());
    serve(1, FakeReply::garbage());
    serve(2, FakeReply::json(404, "{}"));
    // Four different failures in a row: a refused connection, a closed one, an unreadable reply
    // and a 404.
    runTask(m_service->refresh({closed, m_bases.at(0), m_bases.at(1), m_bases.at(2)}));
    EXPECT_EQ(m_service->version(), 5);
    EXPECT_EQ(m_store->entries().value(StoreKey), m_stored);
}

}  // namespace
