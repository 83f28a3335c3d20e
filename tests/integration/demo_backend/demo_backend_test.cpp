/*
 * Drives the client's services over HTTP against a running demo backend, from sign-in and device
 * limits to nodes, diagnostics, tickets and connection sessions. The fixture gives each test its
 * own backend process and empty store, so counts and versions can be checked exactly. A test signs
 * in through m_auth, and the services built on that object then act for whichever account signed
 * in last. Calls are asynchronous tasks that runTask carries through to a result or an exception.
 */
#include "integration/demo_backend/demo_backend_fixture.h"
#include "models/active_ticket_exception.h"
#include "models/device.h"
#include "services/api_service.h"
#include "services/app_config_service.h"
#include "services/blocklist_service.h"
#include "services/auth_service.h"
#include "services/device_identity_service.h"
#include "services/device_limit_exception.h"
#include "services/device_service.h"
#include "services/diagnostic_service.h"
#include "services/mirror_service.h"
#include "services/node_choice.h"
#include "services/qt_http_client.h"
#include "services/session_api_service.h"
#include "services/system_device_info_source.h"
#include "services/ticket_service.h"
#include "support/run_task.h"
#include "utils/build_config.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace marvu;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

TEST_F(DemoBackendTest, ScriptedSignInThroughTheClientSucceeds)
{
    // The whole list is compared, so a variable that the backend adds, drops or renames fails here
    // first.
    EXPECT_EQ(m_variables, QList<QByteArray>({"MARVU_API_BASE", "MARVU_MIRROR_BASES", "MARVU_TRUSTED_KEYS"}));

    runTask(m_mirrors->refreshConfig());
    EXPECT_EQ(m_mirrors->configVersion(), 1) << "the printed key verifies the served mirror list";
    // The served list holds just the base address the client was already configured with.
    EXPECT_EQ(m_mirrors->mirrors(), QStringList{BuildConfig::current().defaultBaseUrl});

    const AuthState signedIn = runTask(m_auth->login("demo", "demo-pass"));
    EXPECT_EQ(signedIn.status(), AuthStatus::authenticated);
    EXPECT_EQ(runTask(m_auth->fetchMe()).username, "demo");
    // Reads the session back from the store, which shows that login saved it there. The same call
    // after logout has to find nothing.
    EXPECT_EQ(runTask(m_auth->loadSavedAuth()).status(), AuthStatus::authenticated);
    EXPECT_TRUE(runTask(m_auth->refreshTokens()));

    const QList<Device> devices = runTask(DeviceService(m_auth).list());
    // The store began empty and one login was made, so the account has this one device.
    ASSERT_EQ(devices.size(), 1);
    EXPECT_TRUE(devices.first().isCurrentDevice);
    EXPECT_TRUE(runTask(AppConfigService(m_auth).getPublicConfig()).statusChannelTelegram.has_value());

    runTask(m_auth->logout());
    EXPECT_EQ(runTask(m_auth->loadSavedAuth()).status(), AuthStatus::unauthenticated);
}

// The refused login carries the list of devices in its exception, and their ids are what
// kickAndLogin needs to make room. With a limit of 1, one device goes and this one takes its
// place, so the final list again has one entry.
TEST_F(DemoBackendTest, AccountAtItsDeviceLimitSignsInBySigningAnotherDeviceOut)
{
    QStringList others;
    try {
        runTask(m_auth->login("full", "full-pass"));
        // Reached only if login returns normally; an exception of another type is not caught here
        // and fails the test by itself.
        FAIL() << "the account at its device limit signed in";
    } catch (const DeviceLimitException &error) {
        EXPECT_EQ(error.limit(), 1);
        for (const Device &device : error.devices())
            others.append(device.id);
    }
    // Stops the test if the exception named no device, as kickAndLogin would then have nothing to
    // sign out.
    ASSERT_EQ(others.size(), 1);
    EXPECT_EQ(runTask(m_auth->kickAndLogin("full", "full-pass", others)).status(), AuthStatus::authenticated);
    EXPECT_EQ(runTask(DeviceService(m_auth).list()).size(), 1);
}

TEST_F(DemoBackendTest, NodesPerTierAndASignedBlockList)
{
    const auto blocklist = std::make_shared<BlocklistService>(m_store, m_client);
    // The block list is asked for at the addresses the mirror service currently holds, and no
    // account is signed in yet.
    runTask(blocklist->refresh(m_mirrors->mirrors()));
    EXPECT_EQ(blocklist->version(), 1) << "the printed key verifies the served block list";
    EXPECT_FALSE(blocklist->domains().isEmpty());

    ApiService api(m_auth, m_store);
    // Fetched before the login below, so this is what a visitor without an account gets.
    const QList<Server> preview = runTask(api.fetchPreviewNodes());
    ASSERT_GE(preview.size(), 12);
    EXPECT_FALSE(preview.first().uuid.has_value()) << "the preview carries no credentials";

    const AuthState signedIn = runTask(m_auth->login("demo", "demo-pass"));
    const QList<Server> nodes = runTask(api.fetchServers(signedIn.user()->id));
    EXPECT_GE(groupByCountry(nodes).size(), 5);
    // Counts over the one node list fetched for demo, so the checks below all describe the same
    // answer.
    const auto count = [&](auto predicate) { return std::count_if(nodes.begin(), nodes.end(), predicate); };
    // Both conditions must hold for the same node: it is marked as locked and its uuid is withheld
    // too.
    EXPECT_GT(count([](const Server &s) { return s.locked && !s.uuid; }), 0) << "paid nodes are locked for free";
    EXPECT_EQ(count([](const Server &s) { return s.status == QLatin1String("offline"); }), 1);
    const std::optional<Server> best = pickBest(nodes, {});
    ASSERT_TRUE(best);
    EXPECT_TRUE(best->canConnect());
    // A loopback address, so a connection to the chosen node would stay on this machine.
    EXPECT_TRUE(best->ip->startsWith("127."));
}

TEST_F(DemoBackendTest, AcceptsCrashBundlesAndTicketDiagnostics)
{
    // The bundles are written below a temporary folder that is removed with this object. It is
    // declared before the service and so outlives it.
    QTemporaryDir folder;
    DiagnosticService::Environment environment;
    environment.bundleFolder = folder.filePath("bundles");
    DiagnosticService diagnostics(environment);
    const QString bundle = diagnostics.buildBundle(BundleKind::userAttached, "user_initiated", std::nullopt, {});

    // Sent before any login and without a token, unlike the ticket upload further down.
    EXPECT_TRUE(runTask(diagnostics.uploadCrashBundle(bundle, Json{{"trigger", "user_initiated"}}, m_mirrors)));

    runTask(m_auth->login("demo", "demo-pass"));
    TicketService tickets(m_auth, [] { return std::make_unique<QtHttpClient>(); });
    CreateTicketRequest request;
    request.title = "Slow at night";
    request.description = "Bundle attached";
    request.platform = BuildConfig::current().platform;
    request.connectionStatus = "disconnected";
    const Ticket ticket = runTask(tickets.createTicket(request));
    // The ticket upload takes the token as an argument instead of going through the auth service,
    // which lets the last check pass a wrong one.
    const QString token = runTask(m_auth->getAccessToken());
    const Json message = runTask(diagnostics.uploadTicketBundle(ticket.id, bundle, token, m_mirrors));
    EXPECT_EQ(toQString(message["ticketId"]), ticket.id);
    EXPECT_EQ(message["messageType"], "DIAGNOSTIC");
    // Ticket and bundle are the same as in the upload that just succeeded, so the token alone
    // accounts for the exception.
    EXPECT_THROW(runTask(diagnostics.uploadTicketBundle(ticket.id, bundle, "not-a-token", m_mirrors)), std::exception);
}

TEST_F(DemoBackendTest, ATicketFromCreationToCloseWithTheSupportReplyArrivingByPolling)
{
    runTask(m_auth->login("demo", "demo-pass"));
    TicketService tickets(m_auth, [] { return std::make_unique<QtHttpClient>(); });
    CreateTicketRequest request;
    request.title = "Cannot connect";
    request.description = "Since the update";
    request.platform = BuildConfig::current().platform;
    request.connectionStatus = "disconnected";
    const Ticket created = runTask(tickets.createTicket(request));
    EXPECT_EQ(created.status, TicketStatus::OPEN);
    // The first ticket is still open, so a second one for the same account is refused with its own
    // exception type.
    EXPECT_THROW(runTask(tickets.createTicket(request)), ActiveTicketException);

    const TicketMessage text = runTask(tickets.sendMessage(created.id, "hello", std::nullopt));
    QTemporaryDir folder;
    const QString path = folder.filePath("shot.png");
    QImage(8, 8, QImage::Format_RGB32).save(path);
    const TicketMessage image = runTask(tickets.sendImages(created.id, "", {path}));
    ASSERT_EQ(image.imageUrls.size(), 1);
    // Fetches the uploaded picture back by its address. Data that cannot be decoded gives a null
    // image of width 0, so a width of 8 shows that the picture survived the round trip.
    EXPECT_TRUE(QImage::fromData(runTask(m_client->send({"GET", QUrl(image.imageUrls[0]), {}, {}, 5s, {}})).body).width() == 8);

    // A support reply to the ticket and to each of its two messages comes a few seconds later. All three
    // are awaited, so none lands after the ticket is marked read.
    QList<TicketMessage> replies;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Each poll asks from the ticket's creation onwards and returns earlier replies again.
            // Without clearing, a single reply seen in three polls would already count as three.
            replies.clear();
            for (const TicketMessage &message : runTask(tickets.pollMessages(created.id, created.createdAt))) {
                if (message.senderType == SenderType::ADMIN)
                    replies.append(message);
            }
            return replies.size() >= 3;
        },
        15000));
    EXPECT_EQ(replies[0].senderType, SenderType::ADMIN);
    // Checked before markRead as well as after, so the later false is known to be a change.
    EXPECT_TRUE(runTask(tickets.fetchTickets(1))[0].hasUnread);
    runTask(tickets.markRead(created.id));
    EXPECT_FALSE(runTask(tickets.fetchTickets(1))[0].hasUnread);

    // The user's own message can be recalled, while a support message is turned down with false
    // and not with an exception.
    EXPECT_TRUE(runTask(tickets.recallMessage(created.id, text.id)));
    EXPECT_FALSE(runTask(tickets.recallMessage(created.id, replies[0].id)));  // support's
    const Ticket closed = runTask(tickets.closeTicket(created.id));
    EXPECT_EQ(closed.status, TicketStatus::CLOSED);
    EXPECT_EQ(closed.closedBy, ClosedBy::USER);
    // The closed ticket comes back with its messages. The first is the recalled text, which stays
    // in the list and is only marked.
    EXPECT_TRUE(closed.messages[0].isRecalled());
}

TEST_F(DemoBackendTest, AConnectionSessionIsStartedConfirmedAndEndedByItsOwnAccountOnly)
{
    runTask(m_auth->login("demo", "demo-pass"));
    SessionApiService sessions(m_auth);
    const std::optional<QString> id = runTask(sessions.start(Json::object(), QStringLiteral("jp-1")));
    ASSERT_TRUE(id);
    // Ends with a slash so that the action name can be appended directly, as in
    // "/sessions/<id>/end".
    const QString path = QStringLiteral("/sessions/%1/").arg(*id);
    EXPECT_EQ(runTask(m_auth->authenticatedPatch(path + "connected", Json{{"latencyMs", 40}})).status, 200);
    EXPECT_EQ(runTask(m_auth->authenticatedPatch(path + "end", SessionApiService::endBody({}))).status, 200);
    // An id the backend never gave out sets the answer to compare with below.
    EXPECT_EQ(runTask(m_auth->authenticatedPatch("/sessions/cs-unknown/end", Json::object())).status, 404);

    // Signing in again on the same object switches the account, so the next request is sent as vip
    // with demo's session id. It gets the same 404 as an unknown id.
    runTask(m_auth->login("vip", "vip-pass"));
    EXPECT_EQ(runTask(m_auth->authenticatedPatch(path + "end", Json::object())).status, 404)
        << "another account cannot end it";
}

}  // namespace
