// Press-to-connected: from the connect command to the module's "connected" state, through the whole
// road (node choice, configuration, proxy engine start, the host's tunnel, the probe). Its floor is the
// sum of the stand-ins' own readiness, each timed alone here: the proxy engine, given a configuration
// written as the client writes it, from its start until its SOCKS port accepts; tun2socks, with the
// arguments the client gave it, from its start until its device exists. Press-to-clean: from the
// disconnect command until the namespace's routes, links, addresses and nftables ruleset are as they
// were before the connect. The client runs with its road trace on, so each connect is also laid out
// step by step (see road_breakdown.h).

#include "common/connect_road_waits.h"
#include "common/standin_configuration.h"
#include "common/standin_readiness.h"
#include "driven_marvu.h"
#include "fixtures/demo_backend/demo_backend_process.h"
#include "linux/proc_leftover_processes.h"
#include "netns_test.h"
#include "road_breakdown.h"

#include <platform/road_step.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <net/if.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

namespace marvu {
namespace {

using namespace std::chrono_literals;
using bench::readinessOf;
using bench::socksAccepts;
using test::DrivenState;

// The namespace's routes, links with their addresses, and nftables ruleset.
std::string networkState()
{
    return netns::routingSnapshot() + netns::linkSnapshot() + netns::nftRuleset();
}

// The arguments of the first process running `program`.
QStringList commandLineOf(const QString &program)
{
    for (const int pid : ProcLeftoverProcesses().find(program.toStdString())) {
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QStringList words;
        for (const QByteArray &word : file.readAll().split('\0'))
            words.append(QString::fromLocal8Bit(word));
        words.removeLast();
        return words.mid(1);
    }
    return {};
}

// The demo backend and marvu signed in as "demo", for the whole run.
struct Road {
    QTemporaryDir folder;
    test::DemoBackendProcess backend{MARVU_DEMO_BACKEND, folder.filePath(QStringLiteral("backend.log"))};
    std::optional<test::DrivenMarvu> host;
    QString node;
    std::string before;
    QStringList tun2socksArguments;
    qint64 pressUs = 0;
    qint64 connectedUs = 0;
    bench::RoadBreakdown breakdown;

    Road()
    {
        backend.start(60000);
        before = networkState();
        QProcessEnvironment trace;
        trace.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("marvu.road.debug=true"));
        host.emplace(test::DrivenMarvu::Settings{MARVU_CONNECT_HOST, folder.path(), backend.clientEnvironment(), trace});
        host->start(60s);
        if (host->command(QStringLiteral("login demo demo-pass"), 120s) != QStringLiteral("ok"))
            throw std::runtime_error("no sign-in:\n" + host->log().toStdString());
        node = host->command(QStringLiteral("nodes"), 120s).value_or(QString()).section(QLatin1Char(','), 0, 0).section(QLatin1Char('='), 0, 0);
        if (node.isEmpty())
            throw std::runtime_error("no node to connect to");
    }

    double connect()
    {
        QElapsedTimer timer;
        timer.start();
        pressUs = RoadStep::nowMicroseconds();
        host->command(QStringLiteral("connect ") + node, 30s);
        const std::optional<DrivenState> state = host->waitForState(
            [](const DrivenState &next) { return next.status == QLatin1String("connected") || next.status == QLatin1String("error"); }, 120s);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        connectedUs = RoadStep::nowMicroseconds();
        if (!state || state->status != QLatin1String("connected"))
            throw std::runtime_error("no connect: " + (state ? state->error.toStdString() : std::string("no answer")));
        if (tun2socksArguments.isEmpty())
            tun2socksArguments = commandLineOf(host->hostFolder() + QStringLiteral("/tun2socks"));
        return ms;
    }

    double disconnect()
    {
        QElapsedTimer timer;
        timer.start();
        host->command(QStringLiteral("disconnect"), 120s);
        while (networkState() != before) {
            if (timer.elapsed() > 60000)
                throw std::runtime_error("the namespace never came back to its state before the connect");
            QThread::usleep(500);
        }
        // The connect's trace lines are all written by now.
        breakdown.addConnect(pressUs, connectedUs, host->log());
        return double(timer.nsecsElapsed()) / 1e6;
    }

    // The stand-ins alone: the proxy engine to its SOCKS port, tun2socks to its device.
    double standinsReadiness()
    {
        const QString configuration = bench::writeStandinConfiguration(folder.filePath(QStringLiteral("standin")));
        const double xray = readinessOf(host->hostFolder() + QStringLiteral("/xray"),
                                        {QStringLiteral("run"), QStringLiteral("-c"), configuration}, socksAccepts);
        const double tun2socks = readinessOf(host->hostFolder() + QStringLiteral("/tun2socks"), tun2socksArguments,
                                             [] { return ::if_nametoindex("marvu") != 0; });
        breakdown.addFloor(xray, tun2socks);
        return xray + tun2socks;
    }
};

Road &road()
{
    static Road instance;
    return instance;
}

void BM_PressToConnected(benchmark::State &state)
{
    double connected = 0;
    double cleaned = 0;
    double floor = 0;
    for (auto _ : state) {
        const double ms = road().connect();
        state.SetIterationTime(ms / 1000);
        connected += ms;
        cleaned += road().disconnect();
        floor += road().standinsReadiness();
    }
    bench::reportAgainstFloor(state, "connected_ms", connected, "standins_ready_ms", floor);
    state.counters["disconnect_to_clean_ms"] = cleaned / double(state.iterations());
    state.counters["over_required_ms"] = road().breakdown.requiredOverFloorMs();
    state.counters["over_ours_ms"] = road().breakdown.oursOverFloorMs();
}
BENCHMARK(BM_PressToConnected)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marvu

int main(int argc, char **argv)
{
    if (!std::getenv("MARVU_NETNS_READY")) {
        std::fprintf(stderr, "connect_road_bench: run it through bench/connect_road/run (a private network namespace)\n");
        return 1;
    }
    QCoreApplication application(argc, argv);
    marvu::bench::printConnectRoadWaits();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    marvu::road().breakdown.print();
    benchmark::Shutdown();
    return 0;
}
