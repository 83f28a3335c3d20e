#include "providers/update_host_provider.h"

#include "services/channel_update_host.h"

namespace marvu {

const Provider<Messenger *> hostMessengerProvider([](Ref) -> Messenger * { return nullptr; });

const Provider<std::shared_ptr<UpdateHost>> updateHostProvider([](Ref ref) -> std::shared_ptr<UpdateHost> {
    return std::make_shared<ChannelUpdateHost>(ref.read(hostMessengerProvider));
});

}  // namespace marvu
