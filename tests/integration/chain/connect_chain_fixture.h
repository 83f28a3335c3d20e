/*
 * Runs the connect chain in one process: a ProviderContainer holds the real notifiers and
 * services, while engine, host, timers, connectivity and stores are fakes that a test scripts. Two
 * kinds of time run side by side. Timers move when pump or advance moves them, whereas backend
 * replies need the Qt event loop to run in real time. A test scripts the fakes, starts an action,
 * pumps until a condition holds and then reads the state, the engine's starts, the host's calls
 * and the recorded requests. The constructor waits for the node list, so node can be used from the
 * start of a test.
 */
#pragma once

#include "fixtures/engine/fake_connectivity_source.h"
#include "fixtures/engine/scripted_proxy_engine.h"
#include "fixtures/timing/fake_app_lifecycle.h"
#include "fixtures/fake_backend/node_list_samples.h"
#include "fixtures/stores/in_memory_preferences_store.h"
#include "fixtures/timing/virtual_timer_source.h"
#include "fixtures/vpn_host/recording_vpn_host.h"
#include "integration/backend_client/backend_client_fixture.h"
#include "providers/auth_provider.h"
#include "providers/auth_service_provider.h"
#include "providers/mirror_providers.h"
#include "providers/preferences_store_provider.h"
#include "providers/secure_store_provider.h"
#include "providers/server_list_providers.h"
#include "providers/timing_providers.h"
#include "providers/vpn_engine_providers.h"
#include "providers/vpn_provider.h"
#include "services/ipv6_probe_service.h"
#include "services/vpn_channel_service.h"
#include "state/provider_container.h"
#include "utils/spawn_detached.h"

#include <embedding/messenger.h>

#include <QElapsedTimer>
#include <QTest>

#include <functional>

namespace marvu::test {

// A connect probe that got no answer in time.
inline const ProbeResult timedOut{ProbeFailure::timeout, std::nullopt};

// A signed-in user, three Japanese nodes and one American on distinct loopback addresses, a host
// that starts and stops tunnels, and a proxy engine that starts and probes well, unless a test
// scripts otherwise. Timers run in virtual time; the backend answers over real loopback sockets.
class ConnectChainTest : public BackendClientTest {
protected:
    ConnectChainTest()
    {
        // The sign-in and the node route must be in place before the container is read further
        // down, because that read starts loading the list.
        storeSignIn(validToken());
        serveNodes(defaultNodes());
        // The handler runs for each request, so a test can flip m_sessionStartsFail midway. A
        // refused start uses up no number: after a 500 the first session granted is still "s-1".
        m_backend.route("POST", api("/sessions/start"), [this](const fake::RecordedRequest &) {
            if (m_sessionStartsFail)
                return fake::FakeReply::json(500, "{}");
            return fake::FakeReply::json(201, QByteArray::fromStdString(
                                                  Json{{"sessionId", "s-" + std::to_string(++m_sessions)}}.dump()));
        });
        m_backend.route("GET", api("/users/me"), fake::FakeReply::json(200, R"({"quotaExceeded":false})"));
        // Requests without a route, such as session ends and telemetry, succeed with an empty
        // answer and are still recorded for the tests to read.
        m_backend.setFallback([](const fake::RecordedRequest &) { return fake::FakeReply::json(204, ""); });
        m_host.script("startVpn", {MethodResponse::success(true)});
        m_host.script("stopVpn", {MethodResponse::success(ChannelValue())});
        m_host.script("getStatus", {MethodResponse::success(QStringLiteral("disconnected"))});
        m_host.script("getUplinkKey", {MethodResponse::success(QStringLiteral("eth0|10.0.0.1"))});
        m_parts->channel = std::make_shared<VpnChannelService>(m_messenger);
        m_parts->proxy = m_engine;
        m_parts->connectivity = m_connectivity;
        // The connector passed in here opens no socket. It counts the call and reports success, so
        // the probe's outcome does not depend on the computer's own IPv6.
        m_parts->ipv6Probe = std::make_shared<Ipv6ProbeService>(
            QList<Ipv6ProbeTarget>{{QStringLiteral("::1"), 9}, {QStringLiteral("::1"), 10}, {QStringLiteral("::1"), 11}},
            [this](Ipv6ProbeTarget) -> QCoro::Task<bool> {
                ++m_ipv6Connects;
                co_return true;
            });
        // The store and the mirror service are the very instances m_service was built with, so
        // providers and service see the same sign-in and mirrors. The two casts turn the fakes
        // into pointers to the interface that the provider holds.
        m_container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
            authServiceProvider.overrideWithValue(m_service),
            preferencesStoreProvider.overrideWithValue(m_preferences),
            secureStoreProvider.overrideWithValue(m_store),
            mirrorServiceProvider.overrideWithValue(m_mirrors),
            timerSourceProvider.overrideWithValue(std::static_pointer_cast<TimerSource>(m_timers)),
            appLifecycleProvider.overrideWithValue(std::static_pointer_cast<AppLifecycle>(m_lifecycle)),
            vpnEnginePartsProvider.overrideWithValue(m_parts),
        });
        m_container->read(serverListProvider);
        // GoogleTest allows no fatal assertion in a constructor, so a list that fails to load is
        // reported and the test body still runs.
        EXPECT_TRUE(pump([this] { return !serverList().isEmpty(); })) << "the node list loads";
    }

    ~ConnectChainTest() override
    {
        // The container is dropped by hand so that the event loop can run afterwards. Left to
        // member destruction, the stop would get no loop time.
        m_container.reset();
        // The disposal's host stop finishes while the host is still there.
        QTest::qWait(100);
    }

    static Json nodeJson(const char *id, const char *countryCode, const char *country, const char *ip)
    {
        Json node = fake::sampleNode(QString::fromLatin1(id), QString::fromLatin1(countryCode),
                                     QString::fromLatin1(country));
        node["ip"] = ip;
        return node;
    }

    // The order counts: tests reach jp-1 as nodes[0] and expect failover to walk jp-1, jp-2, jp-3.
    // The American node is there to show when a chain leaves the country.
    static Json defaultNodes()
    {
        return Json::array({nodeJson("jp-1", "JP", "Japan", "127.0.0.11"), nodeJson("jp-2", "JP", "Japan", "127.0.0.12"),
                            nodeJson("jp-3", "JP", "Japan", "127.0.0.13"),
                            nodeJson("us-1", "US", "United States", "127.0.0.14")});
    }

    // Replaces the route only. A list that the container has already loaded stays as it is until
    // the next fetch.
    void serveNodes(const Json &nodes)
    {
        m_backend.route("GET", api("/nodes/connect"), fake::FakeReply::json(200, fake::nodeListBody(nodes)));
    }

    // Empty while the list is loading or after it failed, so callers cannot tell these from a list
    // without nodes.
    QList<Server> serverList() { return m_container->read(serverListProvider).valueOr({}); }

    Server node(const QString &id)
    {
        for (const Server &server : serverList()) {
            if (server.id == id)
                return server;
        }
        // An unknown id marks the test as failed but does not stop it, and the caller goes on with
        // an empty server.
        ADD_FAILURE() << "no node " << id.toStdString();
        return {};
    }

    // The notifier belongs to the container and must not be used after the container is reset. The
    // state is returned by value, so it does not follow later changes.
    VpnNotifier &vpn() { return m_container->notifier(vpnProvider); }
    VpnState state() { return m_container->read(vpnProvider); }

    // Runs the event loop and moves virtual time on in small steps until `done` holds; false when
    // it did not within `virtualLimit` of virtual time (or 20 s of real time).
    bool pump(const std::function<bool()> &done, std::chrono::milliseconds virtualLimit = std::chrono::minutes(2))
    {
        // Guards against a condition that needs socket traffic which never comes. The default two
        // minutes of virtual time take 480 steps of 250 ms, each with about 2 ms of real waiting.
        QElapsedTimer real;
        real.start();
        const std::chrono::milliseconds until = m_timers->now() + virtualLimit;
        while (!done()) {
            if (m_timers->now() >= until || real.elapsed() > 20000)
                return false;
            // Replies and queued work get their turn before time moves, and the condition is
            // tested again in between. Without that second test, time would go one step past the
            // moment the condition came true and could fire a timer the test wanted still pending.
            QTest::qWait(2);
            if (done())
                return true;
            m_timers->advance(std::chrono::milliseconds(250));
        }
        return true;
    }

    // Moves virtual time on by `span` while the loop runs.
    void advance(std::chrono::milliseconds span)
    {
        // The limit given to pump is one second longer than the span, so the condition normally
        // ends the wait. Time moves in steps of 250 ms: 1500 ms takes six steps, and a span
        // between two steps ends at the later one.
        const std::chrono::milliseconds until = m_timers->now() + span;
        pump([&] { return m_timers->now() >= until; }, span + std::chrono::seconds(1));
        // Lets work that the last step woke up run before the caller looks at the result.
        QTest::qWait(5);
    }

    // Runs the loop without moving time, until the backend and the host have answered.
    void settle() { QTest::qWait(60); }

    bool connectTo(const QString &id, bool isFastest = false)
    {
        const Server first = node(id);
        // The call is detached because the chain waits on timers that the pump below has to move.
        // The server is captured by value, so the coroutine does not depend on this function's
        // local.
        spawnDetached([this, first, isFastest]() -> QCoro::Task<> { co_await vpn().connect(first, isFastest); });
        // True means that the attempt has ended, in an error as well as in a connection, so the
        // caller has to check which. Disconnected does not count as an end, since it is also the
        // state from which an attempt sets out.
        return pump([this] { return state().status() != VpnStatus::connecting && state().status() != VpnStatus::disconnected; });
    }

    bool isConnectedTo(const QString &id)
    {
        return state().status() == VpnStatus::connected && state().connectedServer()
            && state().connectedServer()->id == id;
    }

    // In order of starting, with an id repeated when its node is started again, so the size is the
    // number of engine starts.
    QStringList startedNodes() const
    {
        QStringList ids;
        for (const fake::ScriptedProxyEngine::Start &start : m_engine->starts())
            ids.append(start.nodeId);
        return ids;
    }

    // Whether the host's last tunnel start (if it answered) was followed by a stop.
    bool tunnelStopped() const
    {
        // The calls are compared by position. With start, stop, start the last start is 2 and the
        // last stop 1, so a tunnel is still up and the answer is false. A start index of -1 means
        // that there was nothing to stop.
        int lastStart = -1;
        int lastStop = -1;
        for (int index = 0; index < m_host.calls().size(); ++index) {
            if (m_host.calls()[index].method == QLatin1String("startVpn"))
                lastStart = index;
            if (m_host.calls()[index].method == QLatin1String("stopVpn"))
                lastStop = index;
        }
        return lastStart < 0 || lastStop > lastStart;
    }

    QList<fake::RecordedRequest> sessionEnds(const QString &sessionId) const
    {
        return m_backend.requestsTo("PATCH", api("/sessions/") + sessionId + QStringLiteral("/end"));
    }

    // Reads the first end only, so tests that care about duplicates count sessionEnds as well.
    // Before an end has arrived the result is a null value, which is why tests pump for the end
    // first.
    Json endBody(const QString &sessionId) const
    {
        const QList<fake::RecordedRequest> ends = sessionEnds(sessionId);
        return ends.isEmpty() ? Json() : Json::parse(ends.first().body.toStdString());
    }

    int telemetryReports(const char *reason) const
    {
        int count = 0;
        for (const fake::RecordedRequest &request : m_backend.requestsTo("POST", api("/crash-reports"))) {
            // Parsing without exceptions turns a malformed body into a value that is no object,
            // and the next line then skips it.
            const Json body = Json::parse(request.body.toStdString(), nullptr, false);
            if (body.is_object() && body.value("reason", std::string()) == reason)
                ++count;
        }
        return count;
    }

    int nodeListRequests() const { return int(m_backend.requestsTo("GET", api("/nodes/connect")).size()); }

    // Newest first, like the transitions themselves. A transition without a reason gives an empty
    // string, which keeps the positions of both lists in step.
    QStringList transitionReasons()
    {
        QStringList reasons;
        // The named copy keeps the state alive for the whole loop. Looping over the transitions of
        // a temporary state could leave the loop with a list that is already gone.
        const VpnState current = state();
        for (const VpnTransition &transition : current.transitions())
            reasons.append(transition.reason.value_or(QString()));
        return reasons;
    }

    // Building the service with mirrors also fills m_mirrors in the base class, which the
    // constructor then passes to the container.
    std::shared_ptr<AuthService> m_service = makeService(true);
    std::shared_ptr<InMemoryPreferencesStore> m_preferences = std::make_shared<InMemoryPreferencesStore>();
    std::shared_ptr<fake::VirtualTimerSource> m_timers = std::make_shared<fake::VirtualTimerSource>(&m_clock);
    // The host fake and the channel service are joined through this messenger, so it has to be
    // declared before the host.
    Messenger m_messenger;
    fake::RecordingVpnHost m_host{m_messenger};
    std::shared_ptr<fake::ScriptedProxyEngine> m_engine = std::make_shared<fake::ScriptedProxyEngine>();
    std::shared_ptr<fake::FakeConnectivitySource> m_connectivity = std::make_shared<fake::FakeConnectivitySource>();
    std::shared_ptr<VpnEngineParts> m_parts = std::make_shared<VpnEngineParts>();
    // Created near the end of the constructor, once m_parts is filled, and reset first in the
    // destructor, so the fakes it works with outlive it.
    std::unique_ptr<ProviderContainer> m_container;
    std::shared_ptr<fake::FakeAppLifecycle> m_lifecycle = std::make_shared<fake::FakeAppLifecycle>();
    int m_sessions = 0;
    int m_ipv6Connects = 0;
    bool m_sessionStartsFail = false;
};

}  // namespace marvu::test
