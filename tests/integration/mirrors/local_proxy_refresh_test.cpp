/*
 * Refreshes the mirror list through the client from buildLocalProxyClient while a fake backend
 * plays the proxy on port 10809 and serves a signed list.
 */
#include "fixtures/fake_backend/fake_backend.h"
#include "fixtures/signing/scoped_trusted_keys.h"
#include "fixtures/signing/signed_mirror_list.h"
#include "fixtures/signing/test_signing_key.h"
#include "fixtures/stores/in_memory_secure_store.h"
#include "netns_test.h"
#include "services/local_proxy_client.h"
#include "services/mirror_service.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/scoped_mirror_bases.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;

namespace {

// Port 10809 is fixed, so this runs in a private network namespace where nothing else can hold it.
class LocalProxyRefresh : public netns::NetnsTest {};

TEST_F(LocalProxyRefresh, TheProxyRouteAsksThroughTheLocalHttpInbound)
{
    test::TestSigningKey key;
    // Plain http lets the proxy read the path; for https a client would ask it for a CONNECT
    // tunnel instead. The test starts no server here, so the answer has to come through the proxy.
    const QString unreachable = QStringLiteral("http://127.0.0.3:9/api/v1");
    test::ScopedMirrorBases builtIn({unreachable});
    test::ScopedTrustedKeys trusted({{QStringLiteral("p1"), key.spkiBase64()}});
    FakeBackend proxy;
    proxy.listen(QHostAddress::LocalHost, 10809);
    const MirrorConfig list = test::signedMirrorList(key, 4, {QStringLiteral("https://tunnel.example/api/v1")});
    proxy.route("GET", QStringLiteral("/api/v1/config/mirrors"), FakeReply::json(200, test::mirrorListText(list)));

    MirrorService service(std::make_shared<InMemorySecureStore>());
    test::runTask(service.refreshConfig(buildLocalProxyClient()));

    ASSERT_EQ(proxy.requests().size(), 1);
    // A client sends an HTTP proxy the absolute URL as request target, where a direct request
    // carries just the path, so this comparison tells the two routes apart.
    EXPECT_EQ(proxy.requests().first().target, unreachable.toLatin1() + "/config/mirrors");
    EXPECT_EQ(service.configVersion(), 4);
    EXPECT_EQ(service.mirrors(), list.mirrors);
}

}  // namespace
