// A 100 MiB update package over loopback: the bare transfer into the file against the transfer
// followed by the package's streamed digest, and how far the process's peak memory grows meanwhile.

#include "fixtures/fake_backend/fake_backend.h"
#include "services/http_cancellation.h"
#include "services/package_download_client.h"
#include "support/run_task.h"

#include <platform/sha256_file.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

using namespace marvu;
using namespace marvu::fake;
using namespace std::chrono_literals;

namespace {

constexpr qsizetype packageBytes = 100 * 1024 * 1024;

// The process's peak resident memory so far, in KiB.
long peakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

class PackageServer {
public:
    PackageServer() : m_package(packageBytes, 'p')
    {
        m_origin = m_backend.listen();
        // Chunks keep the server from queueing the whole package in its socket at once.
        m_backend.route("GET", "/marvu-9.zip", FakeReply::stream(200, {}, m_package, 0ms, true));
    }

    QUrl url() const { return m_origin.resolved(QUrl(QStringLiteral("/marvu-9.zip"))); }

private:
    FakeBackend m_backend;
    QByteArray m_package;
    QUrl m_origin;
};

void download(benchmark::State &state, bool withDigest)
{
    PackageServer server;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("marvu-9.zip"));
    PackageDownloadClient client;
    const long before = peakResidentKiB();
    for (auto _ : state) {
        QFile::remove(file);
        test::runTask(client.download(server.url(), file, 0, std::make_shared<HttpCancellation>(), {}), 120s);
        if (withDigest)
            benchmark::DoNotOptimize(Sha256OfFile(QFile::encodeName(file).toStdString()));
    }
    state.SetBytesProcessed(state.iterations() * packageBytes);
    state.counters["peak_growth_MiB"] = double(peakResidentKiB() - before) / 1024.0;
}

void bareTransfer(benchmark::State &state)
{
    download(state, false);
}
BENCHMARK(bareTransfer)->Unit(benchmark::kMillisecond)->Iterations(3);

void transferAndStreamedDigest(benchmark::State &state)
{
    download(state, true);
}
BENCHMARK(transferAndStreamedDigest)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
