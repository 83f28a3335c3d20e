// Install time of a 50 MiB package by the installer, against bsdtar plus rsync of the same package by
// hand: what the installer's copy, digest, listing and checks cost on top of the two tools.

#include "platform/process_runner.h"
#include "platform/sha256_file.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Writes whole 8-byte words, so a size that is not a multiple of 8 is rounded down; 30 MiB is
// exactly 3,932,160 words.
void writeRandomFile(const fs::path &file, std::size_t size, std::mt19937_64 &random)
{
    std::vector<std::uint64_t> words(size / sizeof(std::uint64_t));
    for (std::uint64_t &word : words)
        word = random();
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char *>(words.data()), static_cast<std::streamsize>(words.size() * sizeof(std::uint64_t)));
}

// Blocks until the program ends and returns its exit code, or -1 if there is none, so callers can
// treat anything but 0 as failure. A program still running after ten minutes raises an exception.
int run(marvu::ProcessRunner &runner, const fs::path &program, std::vector<std::string> arguments)
{
    marvu::ProcessSpec processSpec;
    processSpec.program = program;
    processSpec.arguments = std::move(arguments);
    const auto process = runner.start(processSpec);
    if (!process->waitForExit(600s))
        throw std::runtime_error(program.string() + " did not finish");
    return process->exitCode().value_or(-1);
}

std::string hex(const marvu::Sha256Digest &digest)
{
    std::string text;
    for (const std::uint8_t byte : digest) {
        // Two digits and the terminating zero; the padding matters, as byte 10 must become "0a"
        // and not "a".
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

// A package of 50 MiB of incompressible content with the installer's required entries, and the
// installation it replaces. The host is /bin/true, so the relaunch costs next to nothing.
class Scenario {
public:
    static Scenario &instance()
    {
        // Built on first use and shared by both benchmarks, so they install the same package and
        // its costly creation happens once, outside their loops.
        static Scenario scenario;
        return scenario;
    }
    ~Scenario() { fs::remove_all(root); }

    // Puts back the old installation before each iteration. Otherwise later iterations would find
    // the new files already in place and measure a different job.
    void resetInstall() const
    {
        fs::remove_all(install);
        fs::create_directories(install / "data");
        fs::copy_file("/bin/true", install / "marvu");
        for (const char *file : {"data/app.so", "xray", "tun2socks"})
            std::ofstream(install / file) << "old";
    }

    fs::path root;
    fs::path install;
    fs::path package;
    std::string digest;
    // Initialised before the constructor's body, which already needs it to run bsdtar.
    std::unique_ptr<marvu::ProcessRunner> runner = marvu::CreateSystemProcessRunner();

private:
    Scenario()
    {
        // A writable array, because mkdtemp puts the generated name in place of the X's.
        char pattern[] = "/tmp/marvu-updater-bench-XXXXXX";
        if (!::mkdtemp(pattern))
            throw std::runtime_error("mkdtemp failed");
        root = pattern;
        install = root / "install";
        package = root / "package.zip";

        const fs::path content = root / "content";
        fs::create_directories(content / "data");
        fs::copy_file("/bin/true", content / "marvu");
        // The fixed seed gives the same contents on every run; the three files add up to 30 + 15 +
        // 5 = 50 MiB.
        std::mt19937_64 random(7);
        writeRandomFile(content / "data/app.so", 30u << 20, random);
        writeRandomFile(content / "xray", 15u << 20, random);
        writeRandomFile(content / "tun2socks", 5u << 20, random);
        // The -a option picks the archive format from the .zip suffix, and -C makes the entry
        // names relative to the content folder.
        if (run(*runner, "/usr/bin/bsdtar", {"-a", "-cf", package.string(), "-C", content.string(), "marvu", "data", "xray", "tun2socks"}) != 0)
            throw std::runtime_error("could not build the package");
        // Taken from the finished archive, since the installer is given it together with that
        // file.
        digest = hex(marvu::Sha256OfFile(package));
    }
};

void BM_UpdaterInstall(benchmark::State &state)
{
    Scenario &scenario = Scenario::instance();
    for (auto _ : state) {
        state.PauseTiming();
        scenario.resetInstall();
        state.ResumeTiming();
        const int exitCode = run(*scenario.runner, MARVU_UPDATER_PROGRAM,
                                 {"--zip", scenario.package.string(), "--target-dir", scenario.install.string(),
                                  "--sha256", scenario.digest});
        if (exitCode != 0)
            state.SkipWithError("the installer failed");
    }
    // The archive's real size, which includes the zip's own overhead and the small host program.
    state.counters["package_MiB"] = static_cast<double>(fs::file_size(scenario.package)) / (1 << 20);
}

void BM_PlainBsdtarAndRsync(benchmark::State &state)
{
    Scenario &scenario = Scenario::instance();
    const fs::path staging = scenario.root / "staging";
    for (auto _ : state) {
        state.PauseTiming();
        scenario.resetInstall();
        // Emptied and created again while timing is paused: bsdtar needs an existing folder to
        // change into, and leftovers would be mirrored too.
        fs::remove_all(staging);
        fs::create_directory(staging);
        state.ResumeTiming();
        const int extracted = run(*scenario.runner, "/usr/bin/bsdtar",
                                  {"-xf", scenario.package.string(), "-C", staging.string()});
        // The slash after the staging path makes rsync copy the folder's contents rather than the
        // folder itself. With --delete, files missing from the package vanish from the
        // installation, except those the two excludes protect.
        const int mirrored = run(*scenario.runner, "/usr/bin/rsync",
                                 {"-a", "--delete", "--exclude=updater", "--exclude=.updates/", "--",
                                  staging.string() + "/", scenario.install.string() + "/"});
        if (extracted != 0 || mirrored != 0)
            state.SkipWithError("bsdtar or rsync failed");
    }
}

}  // namespace

// The work happens in child processes, so wall-clock time is used; this process's own CPU time
// would miss nearly all of it.
BENCHMARK(BM_UpdaterInstall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(BM_PlainBsdtarAndRsync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

BENCHMARK_MAIN();
