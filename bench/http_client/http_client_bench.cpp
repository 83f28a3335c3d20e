#include "fixtures/fake_backend/fake_backend.h"
#include "services/qt_http_client.h"
#include "support/run_task.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace marvu;
using namespace marvu::fake;

namespace {

HttpRequest pingRequest(const QUrl &origin)
{
    HttpRequest request;
    request.url = origin.resolved(QUrl(QStringLiteral("/api/v1/ping")));
    request.timeout = std::chrono::seconds(5);
    return request;
}

// Uploads and probes make a client per call and close it; this is what that costs against reuse.
void freshClientPerRequest(benchmark::State &state)
{
    FakeBackend backend;
    const QUrl origin = backend.listen();
    backend.route("GET", "/api/v1/ping", FakeReply::json(200, "{}"));
    for (auto _ : state) {
        QtHttpClient client;
        benchmark::DoNotOptimize(test::runTask(client.send(pingRequest(origin))));
    }
}
BENCHMARK(freshClientPerRequest)->Unit(benchmark::kMicrosecond);

void sharedClient(benchmark::State &state)
{
    FakeBackend backend;
    const QUrl origin = backend.listen();
    backend.route("GET", "/api/v1/ping", FakeReply::json(200, "{}"));
    QtHttpClient client;
    for (auto _ : state)
        benchmark::DoNotOptimize(test::runTask(client.send(pingRequest(origin))));
}
BENCHMARK(sharedClient)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
