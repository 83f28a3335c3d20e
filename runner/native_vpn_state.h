#pragma once

#include "platform/process_runner.h"
#include "platform/route_row.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace marvu {

// The host's one VPN state, shared by the channel's calls (main thread), the session's worker, the exit
// watcher and a teardown from any thread. Flags are atomics; everything else sits under `lock`.
struct NativeVpnState {
    // Guards the tun2socks process fields and the recorded routes. Held only to take or store them, never
    // while a process is stopped, a tool runs or a route is changed: a route is taken out, then deleted.
    std::mutex lock;
    std::unique_ptr<Process> process;      // the registered tun2socks
    std::unique_ptr<Process> watchHandle;  // a second handle to it, waiting for the next exit watcher
    std::optional<RouteRow> vpsBypassRoute;
    std::vector<RouteRow> tunRoutesV4;  // the TUN device's default routes, as installed
    std::vector<RouteRow> tunRoutesV6;
    std::vector<RouteRow> updateBypassRoutes;

    std::atomic<bool> running{false};          // the tunnel is up
    std::atomic<bool> connecting{false};       // a connect was accepted and has not ended
    std::atomic<bool> cancelRequested{false};  // a stop came while connecting
    // Grows with every tun2socks registered and every stop of one; changed only under `lock`.
    std::atomic<std::uint64_t> processGeneration{0};
    // Grows with every teardown; a connect begun before gives up at its next step and undoes its work.
    std::atomic<std::uint64_t> teardownGeneration{0};
    // The TUN device's interface index; 0 when no device is known.
    std::atomic<int> tunLuid{0};
};

}  // namespace marvu
