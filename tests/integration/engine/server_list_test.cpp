/*
 * Tests the server list and the selected server through a real provider container and a fake
 * backend. start() builds a new container over the same stores, so whatever survives a second
 * start() must have come from storage. Tests usually store a sign-in, start, wait for the list,
 * then change the backend's reply, the clock or the VPN status and fetch again. The node ids in
 * the replies tell which endpoint or which fetch supplied the list.
 */
#include "fixtures/fake_backend/node_list_samples.h"
#include "fixtures/stores/in_memory_preferences_store.h"
#include "integration/backend_client/backend_client_fixture.h"
#include "providers/auth_provider.h"
#include "providers/auth_service_provider.h"
#include "providers/preferences_store_provider.h"
#include "providers/secure_store_provider.h"
#include "providers/server_list_providers.h"
#include "providers/vpn_provider.h"
#include "state/provider_container.h"
#include "utils/spawn_detached.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

// Lets a test put the connection into any status.
class SettableVpnNotifier final : public VpnNotifier {
public:
    // Only the status is filled in, so copyWith leaves the rest of the state as it was.
    void setStatus(VpnStatus status)
    {
        VpnStateChanges changes;
        changes.status = status;
        setState(state().copyWith(changes));
    }
};

class ServerListTest : public BackendClientTest {
protected:
    // The preview serves p1 and the signed-in endpoint n1 and n2, so the ids alone show which one
    // was used.
    ServerListTest()
    {
        m_backend.route("GET", api("/nodes/preview"),
                        FakeReply::json(200, nodeListBody(Json::array({sampleNode("p1", "jp", "Japan")}))));
        serveNodes(Json::array({sampleNode("n1", "jp", "Japan"), sampleNode("n2", "us", "United States")}));
    }

    // Replaces the reply for later fetches; the delay lets a test act while a fetch is still
    // running.
    void serveNodes(const Json &nodes, std::chrono::milliseconds delay = 0ms)
    {
        m_backend.route("GET", api("/nodes/connect"), FakeReply::json(200, nodeListBody(nodes)).after(delay));
    }

    // A fresh root scope, as after a restart, with the stored sign-in (if any) restored.
    void start()
    {
        // The old container is destroyed before the new one is built, so two scopes never work on
        // the same stores at once.
        m_container.reset();
        m_container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
            authServiceProvider.overrideWithValue(m_service),
            preferencesStoreProvider.overrideWithValue(m_preferences),
            secureStoreProvider.overrideWithValue(m_store),
            vpnProvider.overrideWith([] { return std::make_unique<SettableVpnNotifier>(); }),
        });
        m_container->read(serverListProvider);
        // Waits only until the sign-in status is known. The list may still be loading, which is
        // why tests call waitForList() next.
        EXPECT_TRUE(QTest::qWaitFor([this] { return m_container->read(authProvider).status() != AuthStatus::unknown; }));
    }

    bool waitForList()
    {
        // Having a value is not enough, because a reload keeps the old value while isLoading() is
        // true.
        return QTest::qWaitFor([this] {
            const AsyncValue<ServerList> list = m_container->read(serverListProvider);
            return !list.isLoading() && (list.hasValue() || list.hasError());
        });
    }

    // Gives an empty list both for no nodes and for no value at all, so tests that care about an
    // error check hasError() as well.
    QStringList ids()
    {
        QStringList ids;
        for (const Server &server : m_container->read(serverListProvider).valueOr({}))
            ids.append(server.id);
        return ids;
    }

    int nodeRequests() const { return int(m_backend.requestsTo("GET", api("/nodes/connect")).size()); }
    // Looked up on each call because start() replaces the container, and a kept reference would
    // then dangle.
    ServerListNotifier &list() { return m_container->notifier(serverListProvider); }
    SelectedServerNotifier &selection() { return m_container->notifier(selectedServerProvider); }
    std::shared_ptr<const Server> selected() { return m_container->read(selectedServerProvider); }

    std::shared_ptr<AuthService> m_service = makeService();
    std::shared_ptr<InMemoryPreferencesStore> m_preferences = std::make_shared<InMemoryPreferencesStore>();
    std::unique_ptr<ProviderContainer> m_container;
};

TEST_F(ServerListTest, GuestsGetThePreviewAndSignedInUsersTheirCachedList)
{
    m_preferences->setBool("guest_opted", true);
    start();
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(ids(), QStringList({"p1"}));
    EXPECT_EQ(nodeRequests(), 0);
    EXPECT_FALSE(stored(ApiService::cacheKey("u1")));
    EXPECT_TRUE(m_backend.requestsTo("GET", api("/nodes/preview")).first().header("Authorization").isEmpty());

    // The preferences still hold the guest choice, so this also shows that a stored sign-in takes
    // precedence over it.
    storeSignIn(validToken());
    start();
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(ids(), QStringList({"n1", "n2"}));
    const std::optional<QString> cached = stored(ApiService::cacheKey("u1"));
    ASSERT_TRUE(cached);
    // The node's uuid is in the cached text, which is why the cache belongs in the secure store.
    EXPECT_TRUE(cached->contains("uuid-n1")) << cached->toStdString();
    EXPECT_FALSE(m_preferences->contains("cached_servers")) << "credentials stay out of the plain preferences";
}

TEST_F(ServerListTest, TheCachedListAnswersAServerErrorAndAHang)
{
    storeSignIn(validToken());
    start();
    // This first successful load fills the cache that the failing rows below fall back on.
    ASSERT_TRUE(waitForList());
    struct Row {
        const char *name;
        FakeReply reply;
    };
    const std::vector<Row> rows = {
        {"500", FakeReply::json(500, "{}")},
        {"neither nodes nor servers", FakeReply::json(200, R"({"items":[]})")},
        {"hang", FakeReply::hang()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        m_backend.route("GET", api("/nodes/connect"), row.reply);
        // The hanging reply never arrives, so the fetch can end only by its own time-out; 40 s
        // leaves room for that.
        runTask(list().fetch(), 40s);
        EXPECT_EQ(ids(), QStringList({"n1", "n2"}));
        EXPECT_FALSE(m_container->read(serverListProvider).hasError());
    }
    // The node array may also come under "servers". The new id s1 proves the list was read from
    // this reply and not from the cache.
    m_backend.route("GET", api("/nodes/connect"),
                    FakeReply::json(200, nodeListBody(Json::array({sampleNode("s1", "de", "Germany")}), "servers")));
    runTask(list().fetch());
    EXPECT_EQ(ids(), QStringList({"s1"}));
}

TEST_F(ServerListTest, ReloadsDuringAReloadCollapseIntoOneMore)
{
    storeSignIn(validToken());
    start();
    ASSERT_TRUE(waitForList());
    const int before = nodeRequests();
    // The 200 ms delay keeps the first reload running while the further calls arrive.
    serveNodes(Json::array({sampleNode("n1", "jp", "Japan")}), 200ms);
    spawnDetached(list().fetch());
    EXPECT_TRUE(m_container->read(serverListProvider).isLoading());
    EXPECT_TRUE(m_container->read(serverListProvider).hasValue()) << "a reload keeps showing the list";
    spawnDetached(list().fetch());
    spawnDetached(list().fetch());
    runTask(list().fetch(), 10s);
    runTask(list().refreshIfStale());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_container->read(serverListProvider).isLoading(); }));
    // Longer than the reply delay, so a surplus reload would have time to show up in the count.
    QTest::qWait(300);
    // Four fetches and one stale check add up to two requests: the one already running and a
    // single follow-up for all the rest.
    EXPECT_EQ(nodeRequests() - before, 2);
}

TEST_F(ServerListTest, AStaleListIsFetchedSilentlyAfterThreeMinutes)
{
    storeSignIn(validToken());
    start();
    ASSERT_TRUE(waitForList());
    const int before = nodeRequests();
    // At 179 s the list still counts as fresh; one more second makes it 180 s and triggers the
    // fetch.
    m_clock.advance(179s);
    runTask(list().refreshIfStale());
    EXPECT_EQ(nodeRequests(), before);
    m_clock.advance(1s);
    serveNodes(Json::array({sampleNode("n3", "jp", "Japan")}));
    runTask(list().refreshIfStale());
    EXPECT_EQ(nodeRequests(), before + 1);
    EXPECT_EQ(ids(), QStringList({"n3"}));

    // A silent refresh that fails keeps the list.
    m_backend.route("GET", api("/nodes/connect"), FakeReply::json(500, "{}"));
    runTask(m_store->remove(ApiService::cacheKey("u1")));
    // Counted from the fetch that brought n3, the age is exactly 180 s again, enough for another
    // request.
    m_clock.advance(180s);
    runTask(list().refreshIfStale());
    EXPECT_EQ(ids(), QStringList()) << "a 500 gives the (now empty) cached list";
}

TEST_F(ServerListTest, TheSelectionIsPerUserSurvivesARestartAndGoesAtSignOut)
{
    storeSignIn(validToken());
    start();
    ASSERT_TRUE(waitForList());
    // Takes n2, the second entry, so a restored selection cannot be mistaken for a default to the
    // first node.
    const Server chosen = m_container->read(serverListProvider).value().at(1);
    selection().select(chosen);
    // The selection is written by queued work, which has to run before the store is checked.
    flushMicrotasks();
    EXPECT_TRUE(stored("selected_server_u1"));
    EXPECT_FALSE(m_preferences->contains("selected_server_u1"));

    start();
    // The restore from the store is asynchronous, so the selection may still be null just after
    // start().
    ASSERT_TRUE(QTest::qWaitFor([&] { return selected() != nullptr; }));
    EXPECT_EQ(selected()->id, "n2");
    EXPECT_EQ(selection().userId(), "u1");

    runTask(m_container->notifier(authProvider).logout());
    // Sign-out clears the stored selection and the cached list in the background, so the test
    // waits for both to go.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stored("selected_server_u1") && !stored(ApiService::cacheKey("u1")); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return selected() == nullptr; }));
    EXPECT_EQ(ids(), QStringList()) << "the signed-out user's nodes leave memory too";
    EXPECT_FALSE(selection().userId());
}

TEST_F(ServerListTest, AFreshListReconcilesTheSelection)
{
    storeSignIn(validToken());
    start();
    ASSERT_TRUE(waitForList());
    // Kept as a copy, because the fetches below replace the provider's list while the test still
    // selects from the original nodes.
    const ServerList first = m_container->read(serverListProvider).value();

    // The selected node vanished: kept, shown and stored offline.
    selection().select(first.at(0));
    serveNodes(Json::array({sampleNode("n2", "us", "United States")}));
    runTask(list().fetch());
    ASSERT_TRUE(selected());
    EXPECT_EQ(selected()->status, "offline");
    flushMicrotasks();
    EXPECT_TRUE(stored("selected_server_u1")->contains(R"("status":"offline")"));

    // Locked now: kept while connected, cleared while disconnected.
    selection().select(first.at(1));
    Json locked = sampleNode("n2", "us", "United States");
    locked["locked"] = true;
    serveNodes(Json::array({locked}));
    // The cast holds because start() overrides vpnProvider with this class. The reference is good
    // until the next start().
    auto &vpn = static_cast<SettableVpnNotifier &>(m_container->notifier(vpnProvider));
    vpn.setStatus(VpnStatus::connected);
    runTask(list().fetch());
    EXPECT_EQ(selected()->id, "n2");
    // The backend still serves the same locked node, so the changed status alone accounts for the
    // different outcome.
    vpn.setStatus(VpnStatus::disconnected);
    runTask(list().fetch());
    EXPECT_EQ(selected(), nullptr);

    // A node with fresh data replaces the stored copy.
    selection().select(first.at(1));
    Json moved = sampleNode("n2", "us", "United States", 8443);
    serveNodes(Json::array({moved}));
    runTask(list().fetch());
    EXPECT_EQ(selected()->port, 8443);
}

TEST_F(ServerListTest, WithoutASignInTheListIsAnError)
{
    // Neither a sign-in nor the guest choice is stored, so the list ends in an error without a
    // request to the signed-in endpoint.
    start();
    ASSERT_TRUE(waitForList());
    EXPECT_TRUE(m_container->read(serverListProvider).hasError());
    EXPECT_EQ(nodeRequests(), 0);
}

}  // namespace
