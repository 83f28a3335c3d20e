#pragma once

#include <chrono>
#include <vector>

namespace marvu {

// The waits of the native VPN session. The defaults are the real ones; tests shorten them.
struct NativeVpnTimings {
    // tun2socks creates the TUN device a moment after it starts: 60 looks, 100 ms apart.
    int adapterWaitAttempts = 60;
    std::chrono::milliseconds adapterWaitInterval{100};
    // The device carries once tun2socks holds it; configuration goes on after 30 looks regardless.
    int linkWaitAttempts = 30;
    std::chrono::milliseconds linkWaitInterval{100};
    // After each address is set, the routes that use it wait until the kernel shows it usable, looking
    // this often, but no longer than the settle time.
    std::chrono::milliseconds addressSettle{200};
    std::chrono::milliseconds addressPollInterval{10};
    // Before each try of a TUN default route that the system refused as not ready yet.
    std::vector<std::chrono::milliseconds> routeRetryDelays{std::chrono::milliseconds(0),    std::chrono::milliseconds(200),
                                                            std::chrono::milliseconds(500),  std::chrono::milliseconds(1000),
                                                            std::chrono::milliseconds(2000), std::chrono::milliseconds(3000),
                                                            std::chrono::milliseconds(3000)};
    // tun2socks gets this long to end after the polite stop, then this long after the forced one.
    std::chrono::milliseconds tun2socksStopGrace{2000};
    std::chrono::milliseconds tun2socksKillWait{3000};
    // How long a teardown waits for the work in flight to give way before it goes ahead beside it. Every
    // step of that work is bounded (tools by 5 s, the tun2socks stop by 5 s), so this is rarely reached.
    std::chrono::milliseconds teardownWait{10000};
    // How often an exit watcher whose tun2socks lingers looks whether it is still the one registered.
    std::chrono::milliseconds exitWatchInterval{250};
};

}  // namespace marvu
