/*
 * Turns the current node list into a latency map through one shared prober, whose cache therefore
 * outlives a single measurement.
 */
#include "providers/latency_providers.h"

#include "providers/server_list_providers.h"

namespace marvu {

const Provider<std::shared_ptr<LatencyProbeService>> latencyProbeServiceProvider([](Ref) {
    return std::make_shared<LatencyProbeService>();
});

const FutureProvider<LatencyMap> latenciesProvider([](Ref ref) -> QCoro::Task<LatencyMap> {
    // A list that holds no value yet counts as empty and gives an empty map without probing.
    const ServerList servers = ref.watch(serverListProvider).valueOr({});
    if (servers.isEmpty())
        co_return LatencyMap();
    const std::shared_ptr<LatencyProbeService> prober = ref.read(latencyProbeServiceProvider);
    co_return co_await prober->probeAll(servers);
});

}  // namespace marvu
