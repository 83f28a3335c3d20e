// The proxy engine's start, from the start request to its SOCKS port accepting, through XrayService
// (configuration, port check, start, readiness polling) against the stand-in engine's own time from its
// start to that port with the same arguments; and one statistics tick, a read of the running engine's
// counters with the rates worked out. Binds the fixed proxy ports: run it with bench/engine/run.

#include "common/connect_road_waits.h"
#include "common/standin_configuration.h"
#include "common/standin_readiness.h"
#include "fixtures/timing/virtual_timer_source.h"
#include "fixtures/vpn_host/recording_vpn_host.h"
#include "services/stats_service.h"
#include "services/vpn_channel_service.h"
#include "services/xray_metrics_client.h"
#include "services/xray_service.h"
#include "support/run_task.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>

namespace marvu {
namespace {

using namespace std::chrono_literals;
using test::runTask;

constexpr qint64 kPatienceMs = 20000;

// The stand-in installed as the engine, the host's channel answering with its folder, and the service.
struct Engine {
    Engine()
    {
        const QString program = install.filePath(xrayProgramName);
        if (!QFile::copy(QStringLiteral(MARVU_XRAY_STANDIN), program)
            || !QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                   | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther))
            throw std::runtime_error("cannot install the stand-in engine");
        host.script(QStringLiteral("getNativeLibDir"), {MethodResponse::success(install.path())});
    }

    double startToReady()
    {
        QElapsedTimer clock;
        clock.start();
        if (!runTask(service.start(bench::loopbackNode(), {}, false, ++owner, false), 30s))
            throw std::runtime_error("the engine did not get ready");
        return double(clock.nsecsElapsed()) / 1e6;
    }

    void stop() { runTask(service.stop(owner), 30s); }

    // The stand-in alone, started as the service starts it, until its SOCKS port accepts.
    double standinReady()
    {
        return bench::readinessOf(install.filePath(xrayProgramName),
                                  {QStringLiteral("run"), QStringLiteral("-c"), bench::writeStandinConfiguration(alone.path())},
                                  bench::socksAccepts);
    }

    QTemporaryDir install;
    QTemporaryDir data;
    QTemporaryDir alone;  // the stand-in's configuration when it runs without the service
    Messenger messenger;
    fake::RecordingVpnHost host{messenger};
    VpnChannelService channel{messenger};
    XrayService service{channel, XrayService::Options{data.path(), tcpConnect, bindEphemeralLoopbackPort, {}, std::nullopt}};
    int owner = 0;
};

Engine &engine()
{
    static Engine instance;
    return instance;
}

void BM_StartToSocksReady(benchmark::State &state)
{
    double started = 0;
    double floor = 0;
    for (auto _ : state) {
        const double ms = engine().startToReady();
        state.SetIterationTime(ms / 1000);
        started += ms;
        engine().stop();
        floor += engine().standinReady();
    }
    bench::reportAgainstFloor(state, "start_to_ready_ms", started, "standin_ready_ms", floor);
}
BENCHMARK(BM_StartToSocksReady)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// One tick of the statistics while connected: the engine's counters read over loopback and the rates
// worked out from the previous read.
void BM_StatisticsTick(benchmark::State &state)
{
    engine().startToReady();
    const std::shared_ptr<XrayMetricsClient> metrics = engine().service.metricsClient();
    if (!metrics)
        throw std::runtime_error("the running engine has no metrics port");
    StatsService stats(std::make_shared<fake::VirtualTimerSource>());
    int ticks = 0;
    int withCounters = 0;
    stats.setTickListener([&](std::optional<double> up, std::optional<double>) {
        ++ticks;
        withCounters += up.has_value();
    });
    // The start makes the baseline read itself; each read after it works out rates.
    stats.start([metrics] { return metrics->read(); });
    QElapsedTimer baseline;
    baseline.start();
    while (ticks == 0 && baseline.elapsed() < kPatienceMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ticks = withCounters = 0;
    for (auto _ : state)
        runTask(stats.readOnce());
    if (withCounters != ticks || ticks != int(state.iterations()))
        state.SkipWithError("a tick read no counters");
    stats.stop();
    engine().stop();
}
BENCHMARK(BM_StatisticsTick)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace marvu

int main(int argc, char **argv)
{
    if (!std::getenv("MARVU_NETNS_READY")) {
        std::fprintf(stderr, "engine_start_bench: run it through bench/engine/run (a private network namespace)\n");
        return 1;
    }
    QCoreApplication application(argc, argv);
    marvu::bench::printConnectRoadWaits({"engine"});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
