/*
 * Answers the client's requests for nodes and for the signed block list. Only the connect list
 * needs a session, whose account role selects the nodes; the preview and the block list ignore the
 * request.
 */
#include "tools/demo_backend/demo_backend.h"

#include "models/blocklist_config.h"
#include "tools/demo_backend/demo_nodes.h"
#include "tools/demo_backend/demo_reply.h"

namespace marvu::demo {

fake::FakeReply DemoBackend::nodesConnect(const Request &request)
{
    Reply refusalReply;
    const std::optional<DemoSession> session = authorize(request, refusalReply);
    if (!session)
        return refusalReply;
    const DemoAccount *account = accountOf(*session);
    // Stays 0 until rotation is switched on, then counts 1, 2, 3 over the calls of all accounts.
    const int round = m_rotateNodeCredentials ? ++m_nodeCredentialsRound : 0;
    return jsonReply(200, Json{{"nodes", demoNodesFor(account ? account->role : QString(), round)}});
}

fake::FakeReply DemoBackend::nodesPreview(const Request &)
{
    return jsonReply(200, Json{{"nodes", demoPreviewNodes()}});
}

fake::FakeReply DemoBackend::blocklist(const Request &)
{
    BlocklistConfig config;
    config.version = 1;
    config.issuedAt = IsoTime::now();
    config.domains = {QStringLiteral("ads.example.com"), QStringLiteral("tracker.example.net")};
    config.categories = {QStringLiteral("ads"), QStringLiteral("tracking")};
    // Signed last, since the message is built from the fields set above.
    config.signatures = QList<KeyedSignature>{{QStringLiteral("p1"), m_signingKey.sign(config.canonicalMessage())}};
    return jsonReply(200, config.toJson());
}

}  // namespace marvu::demo
