/*
 * Starts, registers and stops the forwarder process. A started process gets two handles in the
 * shared state: one to stop it with, and one that a watcher takes once. Each registration and each
 * stop raises the generation under the state's lock, so a watcher can compare the number it was
 * given with the current one and tell whether its process is still the registered one. Starting
 * begins with a stop, so two are not registered at once through this path.
 */
#include "tun2socks_process.h"

#include "rotated_log.h"

#include <system_error>

namespace marvu {
namespace {

const char *const kLeftoverProgramNames[] = {"tun2socks", "xray"};

}  // namespace

Tun2socksProcess::Tun2socksProcess(ProcessRunner &runner, LeftoverProcesses &leftovers, NetworkConfig &network,
                                   NativeVpnState &state, const NativeVpnTimings &timings,
                                   std::filesystem::path logsFolder)
    : m_runner(runner),
      m_leftovers(leftovers),
      m_network(network),
      m_state(state),
      m_timings(timings),
      m_logsFolder(std::move(logsFolder))
{
}

std::vector<std::string> Tun2socksProcess::commandLineArguments()
{
    return {"-device", std::string("tun://") + kAdapterName, "-proxy", "socks5://127.0.0.1:10808", "-loglevel", "warn"};
}

bool Tun2socksProcess::spawnTun2socks(const std::filesystem::path &program)
{
    // A tun2socks still registered holds the device the new one needs.
    stopTun2socks();

    ProcessSpec processSpec;
    processSpec.program = program;
    processSpec.arguments = commandLineArguments();
    // Without a log file tun2socks still starts; its output is then discarded.
    processSpec.outputFile = openRotatedLog(m_logsFolder, kLogFileName);
    processSpec.ownProcessGroup = true;
    std::unique_ptr<Process> process;
    try {
        process = m_runner.start(processSpec);
    } catch (const std::system_error &) {
        return false;
    }
    // Our child stays unreaped until its registered handle reaps it, so its id is still its own here.
    std::unique_ptr<Process> watchHandle = m_runner.find(process->id());
    // Without a second handle nothing could watch for the exit, so the new process is ended by
    // force and the start counts as failed.
    if (!watchHandle) {
        process->terminate();
        process->waitForExit(m_timings.tun2socksKillWait);
        return false;
    }

    // Both handles and the new generation are set under one lock, so takeWatchHandle() cannot pair
    // a handle with the wrong number.
    std::lock_guard lock(m_state.lock);
    m_state.process = std::move(process);
    m_state.watchHandle = std::move(watchHandle);
    ++m_state.processGeneration;
    return true;
}

void Tun2socksProcess::stopTun2socks()
{
    std::unique_ptr<Process> process;
    {
        std::lock_guard lock(m_state.lock);
        process = std::move(m_state.process);
        m_state.watchHandle.reset();
        // Raised even when nothing was registered. A spawn therefore raises it twice: from 4 to 5
        // by its stop, then to 6 when the new process is registered.
        ++m_state.processGeneration;
    }
    // The handle now belongs to this call alone, so the waits below, up to 2 s and then 3 s by
    // default, run without holding the lock.
    if (!process)
        return;
    // The force below is used both when the polite request could not be made and when the process
    // outlasts the grace time.
    if (process->requestStop() && process->waitForExit(m_timings.tun2socksStopGrace))
        return;
    process->terminate();
    process->waitForExit(m_timings.tun2socksKillWait);
}

Tun2socksProcess::WatchHandle Tun2socksProcess::takeWatchHandle()
{
    std::lock_guard lock(m_state.lock);
    // The handle is moved out, so a second call gets a null process along with the current
    // generation.
    return {std::move(m_state.watchHandle), m_state.processGeneration.load()};
}

int Tun2socksProcess::killOrphanedHelpers(const std::filesystem::path &installFolder)
{
    // With an empty folder the joined path would be the bare program name, which no longer ties
    // the search to our own helpers.
    if (installFolder.empty())
        return 0;
    int ended = 0;
    for (const char *name : kLeftoverProgramNames)
        ended += m_leftovers.terminate((installFolder / name).string());
    return ended;
}

bool Tun2socksProcess::removeStaleTunDevice()
{
    const NetResult<bool> removed = m_network.removeStaleTunLink(kAdapterName);
    // A failed removal and a device that was not there both give false.
    return removed.ok() && removed.value();
}

}  // namespace marvu
