#pragma once

#include "services/latency_probe_service.h"
#include "services/node_choice.h"
#include "state/future_provider.h"
#include "state/provider.h"

#include <memory>

namespace marvu {

// The one latency prober, with its cache, alive as long as the root scope.
extern const Provider<std::shared_ptr<LatencyProbeService>> latencyProbeServiceProvider;

// The latencies of the current node list, measured again for every new list; released when no
// screen watches it.
extern const FutureProvider<LatencyMap> latenciesProvider;

}  // namespace marvu
