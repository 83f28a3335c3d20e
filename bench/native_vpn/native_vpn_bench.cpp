// The native VPN session over this namespace's real roles (rtnetlink, nft, the process runner), with the
// stand-in tun2socks and a resolvectl stand-in, and its real waits. Connect-to-answer runs from
// startVpn to its answer; the share spent waiting on the device is the time from tun2socks's start to
// the device's first sighting. Stop-to-clean runs from stopVpn until the device and every route of ours
// are gone; its share on the device is the wait for tun2socks, which takes the device with it, to end.

#include "native_vpn_session.h"

#include "fake_host_resolver.h"
#include "linux/resolvectl_dns_config.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace marvu {
namespace {

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Notes when the device "marvu" is first seen after arm().
class TimedNetworkConfig final : public NetworkConfig {
public:
    explicit TimedNetworkConfig(std::unique_ptr<NetworkConfig> inner) : m_inner(std::move(inner)) {}

    // Called before each connect. Without it, the sighting from an earlier connect would remain
    // and lie before the new process's start, giving a negative wait.
    void arm()
    {
        std::lock_guard lock(m_mutex);
        m_firstSeen.reset();
    }
    std::optional<Clock::time_point> firstSeen() const
    {
        std::lock_guard lock(m_mutex);
        return m_firstSeen;
    }

    // The inner lookup runs before the lock is taken, so a slow query does not block firstSeen().
    // Only a lookup that finds the device sets the time, and later sightings leave it alone until
    // the next arm(). The moment noted is therefore when the caller's own polling found the
    // device, not when the kernel created it.
    std::optional<int> linkIndex(const std::string &name) override
    {
        std::optional<int> index = m_inner->linkIndex(name);
        std::lock_guard lock(m_mutex);
        if (index && name == "marvu" && !m_firstSeen)
            m_firstSeen = Clock::now();
        return index;
    }
    bool isLinkUp(int interfaceIndex) override { return m_inner->isLinkUp(interfaceIndex); }
    NetStatus setLinkUp(int interfaceIndex) override { return m_inner->setLinkUp(interfaceIndex); }
    NetStatus addAddress(int interfaceIndex, const IpAddress &address, int prefixLength) override
    {
        return m_inner->addAddress(interfaceIndex, address, prefixLength);
    }
    NetStatus deleteAddress(int interfaceIndex, const IpAddress &address, int prefixLength) override
    {
        return m_inner->deleteAddress(interfaceIndex, address, prefixLength);
    }
    bool hasUsableAddress(int interfaceIndex, const IpAddress &address) override
    {
        return m_inner->hasUsableAddress(interfaceIndex, address);
    }
    NetResult<std::vector<RouteRow>> listRoutes(IpFamily family) override { return m_inner->listRoutes(family); }
    NetStatus addRoute(const RouteRow &row) override { return m_inner->addRoute(row); }
    NetStatus deleteRoute(const RouteRow &row) override { return m_inner->deleteRoute(row); }
    NetResult<bool> removeStaleTunLink(const std::string &name) override { return m_inner->removeStaleTunLink(name); }
    std::unique_ptr<RouteChangeWatch> watchRouteChanges() override { return m_inner->watchRouteChanges(); }

private:
    std::unique_ptr<NetworkConfig> m_inner;
    mutable std::mutex m_mutex;
    std::optional<Clock::time_point> m_firstSeen;
};

// Shared by the runner, the processes it starts and the Bench, which reads it from its own thread;
// both values are accessed under the mutex. Shared ownership keeps it alive for whichever of them
// is destroyed last.
struct ProcessTimes {
    std::mutex mutex;
    Clock::time_point started;
    std::chrono::nanoseconds waitedForExit{0};
};

// A started process whose waits for its end are added up.
class TimedProcess final : public Process {
public:
    TimedProcess(std::unique_ptr<Process> inner, std::shared_ptr<ProcessTimes> times)
        : m_inner(std::move(inner)), m_times(std::move(times))
    {
    }

    int id() const override { return m_inner->id(); }
    bool waitForExit(std::chrono::milliseconds limit) override
    {
        // A wait that runs into its limit counts as well, so several short waits for the same
        // process add up to the whole time spent on it.
        const Clock::time_point from = Clock::now();
        const bool ended = m_inner->waitForExit(limit);
        std::lock_guard lock(m_times->mutex);
        m_times->waitedForExit += Clock::now() - from;
        return ended;
    }
    std::optional<int> exitCode() const override { return m_inner->exitCode(); }
    bool requestStop() override { return m_inner->requestStop(); }
    bool terminate() override { return m_inner->terminate(); }
    std::optional<fs::path> executablePath() const override { return m_inner->executablePath(); }

private:
    std::unique_ptr<Process> m_inner;
    std::shared_ptr<ProcessTimes> m_times;
};

class TimedProcessRunner final : public ProcessRunner {
public:
    explicit TimedProcessRunner(std::shared_ptr<ProcessTimes> times)
        : m_inner(CreateSystemProcessRunner()), m_times(std::move(times))
    {
    }

    std::unique_ptr<Process> start(const ProcessSpec &processSpec) override
    {
        std::unique_ptr<Process> process = m_inner->start(processSpec);
        {
            // Each start resets the sum, so the figures belong to the latest process alone. The
            // start time is taken after the inner start() has returned, which leaves the cost of
            // launching out of the device's share.
            std::lock_guard lock(m_times->mutex);
            m_times->started = Clock::now();
            m_times->waitedForExit = {};
        }
        return std::make_unique<TimedProcess>(std::move(process), m_times);
    }
    void startDetached(const ProcessSpec &processSpec) override { m_inner->startDetached(processSpec); }
    // Processes found by id come back unwrapped, so waits on them are not added to the times.
    std::unique_ptr<Process> find(int processId) override { return m_inner->find(processId); }
    std::vector<int> processIds() override { return m_inner->processIds(); }

private:
    std::unique_ptr<ProcessRunner> m_inner;
    std::shared_ptr<ProcessTimes> m_times;
};

class Bench {
public:
    Bench()
    {
        const fs::path root = m_folder.path().toStdString();
        fs::create_directories(root / "install");
        fs::copy_file(MARVU_TUN2SOCKS_STANDIN, root / "install/tun2socks");
        // The resolver command is a script that succeeds whatever its arguments, and the socket
        // path is an empty file, so DNS steps change nothing on the host.
        std::ofstream(root / "resolvectl") << "#!/bin/sh\nexit 0\n";
        fs::permissions(root / "resolvectl", fs::perms::owner_all);
        std::ofstream(root / "io.systemd.Resolve").close();

        auto network = std::make_unique<TimedNetworkConfig>(createSystemNetworkConfig());
        // The session takes ownership of the config below; this plain pointer is kept to arm and
        // read it, and is valid as long as m_session lives.
        m_network = network.get();
        NativeVpnRoles roles{
            .network = std::move(network),
            .dns = std::make_unique<ResolvectlDnsConfig>(
                ResolvectlDnsConfig::Paths{(root / "resolvectl").string(), (root / "io.systemd.Resolve").string()}),
            .leakGuard = createSystemIpv6LeakGuard(),
            .processes = std::make_unique<TimedProcessRunner>(m_times),
            .leftovers = createSystemLeftoverProcesses(),
            .resolver = std::make_unique<FakeHostResolver>(),
            .switchGuard = createSystemSwitchGuard(),
        };
        NativeVpnSession::Settings settings;
        settings.installFolder = root / "install";
        settings.logsFolder = root / "logs";
        m_session = std::make_unique<NativeVpnSession>(std::move(roles), settings);
    }

    ~Bench() { m_session->teardown(); }

    // Returns the connect-to-answer time and the part of it spent waiting on the device.
    std::pair<double, double> connect()
    {
        m_network->arm();
        // The callback shares ownership of the promise, so an answer that arrives after the 30 s
        // limit still has a live promise to set.
        auto answer = std::make_shared<std::promise<StartVpnOutcome>>();
        std::future<StartVpnOutcome> answered = answer->get_future();
        const Clock::time_point from = Clock::now();
        m_session->startVpn("203.0.113.7",
                            ConnectTicket([answer](const StartVpnOutcome &outcome) { answer->set_value(outcome); }));
        // get() may be called only once and would block without a limit, so it is reached only
        // when the wait reports ready. A late answer and any outcome other than connected both end
        // in the exception.
        if (answered.wait_for(30s) != std::future_status::ready || answered.get().kind != StartVpnOutcome::Kind::connected)
            throw std::runtime_error("connect failed");
        const Clock::time_point to = Clock::now();
        std::lock_guard lock(m_times->mutex);
        // If the process starts at 10 ms and the device is first seen at 35 ms, the second value
        // is 25. A device that was never seen falls back to the start time and gives 0.
        return {msBetween(from, to), msBetween(m_times->started, m_network->firstSeen().value_or(m_times->started))};
    }

    // Returns the stop-to-clean time and the part of it spent waiting for tun2socks to end.
    std::pair<double, double> stop()
    {
        const Clock::time_point from = Clock::now();
        m_session->stopVpn();
        // The loop waits for the system to be clean rather than relying on stopVpn() having
        // finished when it returns. The sleep bounds the resolution: the result can be late by
        // about 0.2 ms plus the time of one check.
        while (!clean())
            std::this_thread::sleep_for(200us);
        const Clock::time_point to = Clock::now();
        std::lock_guard lock(m_times->mutex);
        return {msBetween(from, to), std::chrono::duration<double, std::milli>(m_times->waitedForExit).count()};
    }

private:
    // Read beside the session, through a socket of its own.
    bool clean()
    {
        // The cheaper device lookup comes first, so the route tables are listed only once the
        // device is gone. A listing that fails counts as not clean, which makes stop() try again
        // instead of ending its measurement early. Protocol 77 is what tells the session's routes
        // from others, in both address families.
        if (m_observer->linkIndex("marvu"))
            return false;
        for (const IpFamily family : {IpFamily::V4, IpFamily::V6}) {
            const NetResult<std::vector<RouteRow>> routes = m_observer->listRoutes(family);
            if (!routes.ok())
                return false;
            for (const RouteRow &row : routes.value())
                if (row.protocol == 77)
                    return false;
        }
        return true;
    }

    QTemporaryDir m_folder;
    std::shared_ptr<ProcessTimes> m_times = std::make_shared<ProcessTimes>();
    TimedNetworkConfig *m_network = nullptr;
    // Separate from the timed config, so polling in clean() neither passes through the session's
    // object nor records a sighting.
    std::unique_ptr<NetworkConfig> m_observer = createSystemNetworkConfig();
    std::unique_ptr<NativeVpnSession> m_session;
};

// Takes sums over all iterations. With 10 iterations, 250 ms on the device and 1000 ms in total,
// device_ms is averaged to 25 and device_share is 0.25, a ratio of sums rather than a mean of
// ratios. A zero total gives a share of 0 instead of a division by zero.
void report(benchmark::State &state, double deviceMs, double totalMs)
{
    state.counters["device_ms"] = benchmark::Counter(deviceMs, benchmark::Counter::kAvgIterations);
    state.counters["device_share"] = totalMs > 0 ? deviceMs / totalMs : 0;
}

void BM_ConnectToAnswer(benchmark::State &state)
{
    Bench bench;
    double deviceMs = 0;
    double totalMs = 0;
    for (auto _ : state) {
        const auto [connectMs, waitMs] = bench.connect();
        // Manual time is given in seconds, so 250 ms becomes 0.25.
        state.SetIterationTime(connectMs / 1000);
        totalMs += connectMs;
        deviceMs += waitMs;
        // Not part of the reported time, but needed so that the next connect starts without a
        // device or routes left from this one.
        bench.stop();
    }
    report(state, deviceMs, totalMs);
}

void BM_StopToClean(benchmark::State &state)
{
    Bench bench;
    double deviceMs = 0;
    double totalMs = 0;
    for (auto _ : state) {
        // Untimed setup: only the stop that follows is handed to SetIterationTime.
        bench.connect();
        const auto [stopMs, waitMs] = bench.stop();
        state.SetIterationTime(stopMs / 1000);
        totalMs += stopMs;
        deviceMs += waitMs;
    }
    report(state, deviceMs, totalMs);
}

// Manual time keeps the opposite half of each cycle out of the result. The count is fixed because
// every iteration goes through a whole connect and stop with real waits.
BENCHMARK(BM_ConnectToAnswer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StopToClean)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Requires both the variable and a network namespace different from that of process 1, so setting
// the variable by hand in the host's namespace is not enough. The error code keeps an unreadable
// link from throwing.
bool insidePrivateNamespace()
{
    const char *ready = std::getenv("MARVU_NETNS_READY");
    std::error_code error;
    return ready && std::string(ready) == "1"
           && fs::read_symlink("/proc/self/ns/net", error) != fs::read_symlink("/proc/1/ns/net", error);
}

}  // namespace
}  // namespace marvu

int main(int argc, char **argv)
{
    // Checked before any benchmark builds a Bench, whose connect would already change devices and
    // routes.
    if (!marvu::insidePrivateNamespace()) {
        std::fprintf(stderr, "native_vpn_bench changes routes and devices: run it through bench/native_vpn/run, "
                             "as root, in a private network namespace\n");
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
