// Time from request to success through sendWithFailover when the first mirror refuses or hangs,
// against a healthy first mirror, for a raced read (the default 700 ms stagger), a walked read and
// a write. The per-attempt limit is 1 s. Ratios to the healthy case are printed at the end.
#include "fixtures/fake_backend/closed_port.h"
#include "fixtures/fake_backend/fake_backend.h"
#include "fixtures/stores/in_memory_secure_store.h"
#include "services/mirror_markers.h"
#include "services/mirror_service.h"
#include "services/qt_http_client.h"
#include "services/send_with_failover.h"
#include "support/run_task.h"
#include "utils/build_config.h"
#include "utils/debug_line.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

using namespace marvu;
using namespace marvu::fake;
using namespace std::chrono_literals;

namespace {

// Used twice: as the limit given to sendWithFailover and as the timeout of each request it sends.
constexpr std::chrono::milliseconds AttemptTimeout = 1s;
const QString PingPath = QStringLiteral("/api/v1/ping");

QString apiBase(const QUrl &origin)
{
    // sendOnce adds "/ping" to this base, and the result has to match PingPath, under which the
    // fake servers register their replies.
    return origin.toString() + QStringLiteral("/api/v1");
}

enum class First { Healthy, Refusing, Hanging };
// Selects the two flags sendOnce passes on: a raced read gives true and true, a walked read true
// and false, a write false and false.
enum class Path { RacedRead, WalkedRead, Write };

// The names become part of the benchmark names, and main builds the same strings again to find the
// results.
const char *nameOf(First first)
{
    switch (first) {
    case First::Healthy:
        return "healthy";
    case First::Refusing:
        return "refusing";
    case First::Hanging:
        return "hanging";
    }
    return "";
}

const char *nameOf(Path path)
{
    switch (path) {
    case Path::RacedRead:
        return "raced_read";
    case Path::WalkedRead:
        return "walked_read";
    case Path::Write:
        return "write";
    }
    return "";
}

// The first mirror in its three states, all on 127.0.0.2, and a healthy second one on 127.0.0.3.
struct Mirrors {
    FakeBackend healthy;
    FakeBackend hanging;
    FakeBackend second;
    ClosedPort refusing{QHostAddress(QStringLiteral("127.0.0.2"))};
    // The initialisers below start the servers listening, so the servers must be declared above
    // them. Listening begins before the constructor body sets the replies, which is fine because
    // nothing is sent until the benchmarks run.
    QString healthyBase = apiBase(healthy.listen(QHostAddress(QStringLiteral("127.0.0.2"))));
    QString hangingBase = apiBase(hanging.listen(QHostAddress(QStringLiteral("127.0.0.2"))));
    QString secondBase = apiBase(second.listen(QHostAddress(QStringLiteral("127.0.0.3"))));
    std::shared_ptr<QtHttpClient> client = std::make_shared<QtHttpClient>();

    Mirrors()
    {
        healthy.route("GET", PingPath, FakeReply::json(200, "{}"));
        healthy.route("POST", PingPath, FakeReply::json(201, "{}"));
        // This server has no routes, so the fallback catches each request and leaves it without an
        // answer.
        hanging.setFallback([](const RecordedRequest &) { return FakeReply::hang(); });
        second.route("GET", PingPath, FakeReply::json(200, "{}"));
        second.route("POST", PingPath, FakeReply::json(201, "{}"));
    }

    QString firstBase(First first) const
    {
        switch (first) {
        case First::Healthy:
            return healthyBase;
        case First::Refusing:
            return apiBase(refusing.origin());
        case First::Hanging:
            return hangingBase;
        }
        return {};
    }
};

QCoro::Task<HttpResponse> sendOnce(Mirrors &mirrors, First first, Path path)
{
    // A fresh list per request, so every iteration starts with the same mirror first.
    BuildConfig config = BuildConfig::current();
    // Only the mirror list is replaced in a copy of the current configuration. The override stays
    // in force until the next call replaces it or main resets it.
    config.builtInMirrorBases = {mirrors.firstBase(first), mirrors.secondBase};
    BuildConfig::override(config);
    const auto list = std::make_shared<MirrorService>(std::make_shared<InMemorySecureStore>(), mirrors.client);
    const MirrorMarkers markers = mirrorMarkers(list);
    const QByteArray method = path == Path::Write ? "POST" : "GET";
    const std::shared_ptr<QtHttpClient> client = mirrors.client;
    // This function is not a coroutine: its locals end as soon as it returns the task. The lambdas
    // therefore hold shared pointers and copies, which keep the mirror list and the client alive
    // while the request runs.
    return sendWithFailover(
        [list] { return list->getActiveBaseUrl(); }, int(list->mirrors().size()), path != Path::Write,
        markers.markFailed, markers.onServerError, markers.markSucceeded, AttemptTimeout,
        [client, method](QString base) {
            HttpRequest request;
            request.method = method;
            request.url = QUrl(base + QStringLiteral("/ping"));
            if (method == "POST") {
                request.headers = {{"Content-Type", "application/json"}};
                request.body = "{}";
            }
            request.timeout = AttemptTimeout;
            return client->send(std::move(request));
        },
        FailoverRace{[list] { return list->mirrors(); }, path == Path::RacedRead});
}

void failover(benchmark::State &state, Mirrors *mirrors, First first, Path path)
{
    // The measured time covers all of sendOnce, including setting the configuration and building
    // the mirror list. The 10 s bound leaves ample room for two attempts of 1 s each.
    for (auto _ : state) {
        const HttpResponse response = test::runTask(sendOnce(*mirrors, first, path), 10s);
        if (response.status >= 300)
            state.SkipWithError("the request did not succeed");
    }
}

// Prints as usual and keeps each case's time for the ratios.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // The adjusted time is per iteration and in the benchmark's own unit, milliseconds here,
        // which the printed ratios rely on. Results from successive calls gather in the same map.
        for (const Run &run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ScopedDebugLineCapture quiet([](const QString &) {});
    benchmark::Initialize(&argc, argv);
    // The registered benchmarks keep a pointer to this object, so it has to outlive
    // RunSpecifiedBenchmarks; it comes after the application object because its servers and client
    // need Qt running.
    Mirrors mirrors;

    const std::vector<std::pair<Path, std::vector<First>>> cases = {
        {Path::RacedRead, {First::Healthy, First::Refusing, First::Hanging}},
        {Path::WalkedRead, {First::Healthy, First::Refusing, First::Hanging}},
        // A write to a hanging mirror fails with the time-out rather than moving on.
        {Path::Write, {First::Healthy, First::Refusing}},
    };
    for (const auto &[path, firsts] : cases) {
        for (First first : firsts) {
            const std::string name = std::string(nameOf(path)) + "/first_" + nameOf(first);
            // Real time is what counts, since the process mostly waits and uses little CPU. The
            // fixed iteration counts and UseRealTime also add a suffix to the benchmark's name, so
            // a change here must be repeated in the lookups below.
            benchmark::RegisterBenchmark(name.c_str(), failover, &mirrors, first, path)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(first == First::Healthy ? 50 : 4);
        }
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nTime to success against a healthy first mirror:\n");
    for (const auto &[path, firsts] : cases) {
        // For a raced read this looks up "raced_read/first_healthy/iterations:50/real_time". If a
        // command-line filter left the healthy case out, there is nothing to divide by and the
        // whole path is skipped.
        const auto healthy = reporter.times.find(std::string(nameOf(path)) + "/first_healthy/iterations:50/real_time");
        if (healthy == reporter.times.end())
            continue;
        for (First first : firsts) {
            if (first == First::Healthy)
                continue;
            const auto found =
                reporter.times.find(std::string(nameOf(path)) + "/first_" + nameOf(first) + "/iterations:4/real_time");
            // A case that was filtered out prints no line. With 2 ms for healthy and 700 ms here,
            // the ratio shown would be 350x.
            if (found != reporter.times.end())
                std::printf("  %-12s first %-9s %8.1f ms  = %7.0fx healthy (%.2f ms)\n", nameOf(path), nameOf(first),
                            found->second, found->second / healthy->second, healthy->second);
        }
    }
    benchmark::Shutdown();
    BuildConfig::reset();
    return 0;
}
