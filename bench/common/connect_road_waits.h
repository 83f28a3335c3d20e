/*
 * Lists the waits between pressing Connect and being connected, or being clean again, and prints
 * them as a table for the benchmarks. connectRoadWaits builds the rows afresh on each call, mostly
 * from the settings of the services concerned, and printConnectRoadWaits filters them by stage.
 */
#pragma once

#include "native_vpn_timings.h"
#include "providers/vpn_notifier.h"
#include "services/tunnel_probe.h"
#include "services/vpn_channel_service.h"
#include "services/xray_service.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace marvu::bench {

// One wait on the road from Connect to "connected" (or back to clean): how long it lasts, when it
// happens at all, and whether the product's requirements fix it (in their words) or it is ours.
struct RoadWait {
    // The plain pointers in this struct are not owned; the rows below point them at string
    // literals, which live as long as the program.
    const char *stage;
    const char *wait;
    // A string of its own, because the text is put together at run time from the settings.
    std::string lasts;
    const char *when;
    // Holds "required" in each row below.
    const char *kind;
    const char *words;
    // The step the road's trace names it by (see platform/road_step.h); none for a bound that is no step.
    const char *step = nullptr;
};

// Coarser durations convert on the way in without loss, so 10 s is shown as "10000 ms".
inline std::string msText(std::chrono::milliseconds duration)
{
    return std::to_string(duration.count()) + " ms";
}

// Read from the code's own settings, so the table cannot drift from what runs.
inline std::vector<RoadWait> connectRoadWaits()
{
    // Both are default-constructed, so the table shows the default settings and not values that
    // some caller has changed on its own instance.
    const XrayWaits engine;
    const NativeVpnTimings host;
    // Counts and pauses are joined as text, so 6 checks of 400 ms read "6 x 400 ms". The route
    // retry delays and the quoted requirements are written out by hand and need editing when their
    // source changes. Rows that end without a last string leave `step` null, as the readiness
    // deadline does, so test it before use.
    return {
        {"engine", "free-port check", "until refused, at most " + msText(engine.portCheck), "every start",
         "required", "when 127.0.0.1:10808 accepts a TCP connection within 250 ms ... the port is taken",
         "engine: free-port check"},
        {"engine", "port re-check pause", std::to_string(engine.portRechecks) + " x " + msText(engine.portRecheckPause),
         "port taken", "required", "up to 6 times: wait 400 ms and check the port again",
         "engine: port re-check pause"},
        {"engine", "readiness try", "until refused, at most " + msText(engine.readinessConnect), "every start",
         "required", "try a TCP connection to 127.0.0.1:10808 with a 500 ms time-out", "engine: readiness try"},
        {"engine", "pause between readiness tries", msText(engine.readinessPause), "try refused", "required",
         "on failure wait 100 ms and loop", "engine: pause between readiness tries"},
        {"engine", "readiness deadline", msText(engine.readinessDeadline), "never ready", "required",
         "the deadline is 10 s after the start of the wait"},
        {"tunnel", "adapter look pause", msText(host.adapterWaitInterval), "device not there yet", "required",
         "A failed attempt sleeps 100 ms and tries again", "host: adapter look pause"},
        {"tunnel", "link look pause", msText(host.linkWaitInterval), "link not up yet", "required",
         "otherwise sleep 100 ms. After 30 unsuccessful reads go on regardless", "host: link look pause"},
        {"tunnel", "address settle", "until usable, at most " + msText(host.addressSettle), "each family",
         "required", "Sleep 200 ms", "host: address settle"},
        {"tunnel", "route retry delays", "0, 200, 500, 1000, 2000, 3000, 3000 ms", "route not ready",
         "required", "For try 1 to 7: sleep the try's delay from the table when it is above 0",
         "host: route retry delay"},
        {"chain", "busy host retry", std::to_string(VpnNotifier::busyRetries) + " x " + msText(VpnNotifier::busyRetryWait),
         "host busy", "required", "up to 8 times: wait 750 ms ... call startVpn again", "chain: busy host retry"},
        {"chain", "tunnel probe", "until answered, at most " + msText(TunnelProbe::budget), "every connect", "required",
         "The overall deadline is 8 s from now", "chain: tunnel probe"},
        {"chain", "probe retry pause", msText(VpnNotifier::probeRetryWait), "probe failed", "required",
         "When it failed: wait 1 s ... probe again", "chain: probe retry pause"},
        {"clean", "tunnel status poll", msText(VpnChannelService::statusPollInterval) + ", at most "
             + msText(VpnChannelService::stopWait), "every stop", "required",
         "ask getStatus; stop waiting when the answer is not \"connected\"; otherwise wait 50 ms"},
        {"clean", "engine exit after SIGTERM", "until exit, at most " + msText(engine.afterTerminate), "every stop",
         "required", "send SIGTERM and wait up to 800 ms for the exit code"},
    };
}

// Prints the waits of the given stages (all when empty) as a table before the figures.
inline void printConnectRoadWaits(const std::vector<std::string> &stages = {})
{
    // The column widths are repeated in the row format below; change both together or the columns
    // no longer line up.
    std::printf("%-7s %-30s %-40s %-22s %-9s %s\n", "stage", "wait", "lasts", "when", "kind", "in the requirement's words");
    for (const RoadWait &row : connectRoadWaits()) {
        // Starting from true for an empty list is what makes "no filter" mean all rows. Asking for
        // "engine" and "chain" prints five rows and three; a name that matches no stage leaves
        // only the heading and the closing line.
        bool shown = stages.empty();
        for (const std::string &stage : stages)
            shown = shown || stage == row.stage;
        if (shown)
            std::printf("%-7s %-30s %-40s %-22s %-9s %s\n", row.stage, row.wait, row.lasts.c_str(), row.when, row.kind,
                        row.words);
    }
    std::printf("As the code sets them; bench/connect_road/run measures what each takes on the road.\n\n");
    // Flushing pushes the table out before the figures, even when standard output is a pipe or a
    // file and so fully buffered.
    std::fflush(stdout);
}

}  // namespace marvu::bench
