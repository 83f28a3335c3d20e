#pragma once

#include "platform/dns_config.h"
#include "platform/host_resolver.h"
#include "platform/ipv6_leak_guard.h"
#include "platform/leftover_processes.h"
#include "platform/network_config.h"
#include "platform/process_runner.h"
#include "platform/switch_guard.h"

#include <chrono>
#include <memory>

namespace marvu {

// The OS roles the native VPN session works through, each performing single operations.
struct NativeVpnRoles {
    std::unique_ptr<NetworkConfig> network;
    std::unique_ptr<DnsConfig> dns;
    std::unique_ptr<Ipv6LeakGuard> leakGuard;
    std::unique_ptr<ProcessRunner> processes;
    std::unique_ptr<LeftoverProcesses> leftovers;
    std::unique_ptr<HostResolver> resolver;
    std::unique_ptr<SwitchGuard> switchGuard;

    // A name look-up for the update bypass routes gives up after this.
    static constexpr std::chrono::milliseconds kNameLookupLimit{5000};

    // The implementations of the OS the host runs on.
    static NativeVpnRoles system();
};

}  // namespace marvu
