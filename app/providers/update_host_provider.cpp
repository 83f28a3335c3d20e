/*
 * Builds the update host on the host's messenger, which must be set before this provider is first
 * read.
 */
#include "providers/update_host_provider.h"

#include "providers/vpn_engine_providers.h"
#include "services/channel_update_host.h"

namespace marvu {

const Provider<std::shared_ptr<UpdateHost>> updateHostProvider([](Ref ref) -> std::shared_ptr<UpdateHost> {
    return std::make_shared<ChannelUpdateHost>(ref.read(hostMessengerProvider));
});

}  // namespace marvu
