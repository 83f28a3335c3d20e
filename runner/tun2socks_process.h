#pragma once

#include "native_vpn_state.h"
#include "native_vpn_timings.h"

#include "platform/leftover_processes.h"
#include "platform/network_config.h"
#include "platform/process_runner.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace marvu {

// The outside forwarder tun2socks, which creates the TUN device "marvu" and forwards what it receives to
// the local SOCKS5 proxy: started in a process group of its own with its output in a rotated log,
// registered in the state, stopped politely and then by force. Also removes what an earlier run that
// ended abruptly left behind: helpers started from the install folder, and its TUN device.
class Tun2socksProcess {
public:
    static constexpr const char *kAdapterName = "marvu";
    static constexpr const char *kLogFileName = "tun2socks.log";

    // The second handle to a registered tun2socks and the generation it was registered with.
    struct WatchHandle {
        std::unique_ptr<Process> process;
        std::uint64_t generation = 0;
    };

    Tun2socksProcess(ProcessRunner &runner, LeftoverProcesses &leftovers, NetworkConfig &network,
                     NativeVpnState &state, const NativeVpnTimings &timings, std::filesystem::path logsFolder);

    // After the program: -device tun://marvu -proxy socks5://127.0.0.1:10808 -loglevel warn
    static std::vector<std::string> commandLineArguments();

    // Stops a tun2socks still registered, then starts and registers the program. False when it could not
    // be started and registered; nothing is left running then.
    bool spawnTun2socks(const std::filesystem::path &program);
    // Unregisters the registered tun2socks and stops it; nothing when none is registered.
    void stopTun2socks();
    // The watch handle of the registered tun2socks, once; no process when there is none to hand over.
    WatchHandle takeWatchHandle();

    // Ends the tun2socks and xray processes started from the folder; returns how many ended.
    int killOrphanedHelpers(const std::filesystem::path &installFolder);
    // Deletes a TUN device named "marvu" that no tun2socks of ours holds; true when one was deleted.
    bool removeStaleTunDevice();

private:
    ProcessRunner &m_runner;
    LeftoverProcesses &m_leftovers;
    NetworkConfig &m_network;
    NativeVpnState &m_state;
    const NativeVpnTimings &m_timings;
    const std::filesystem::path m_logsFolder;
};

}  // namespace marvu
