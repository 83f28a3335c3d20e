/*
 * Makes the base hooks the provider's value, reading no other provider.
 */
#include "screens/gate/gate_update_hooks.h"

namespace marvu {

const Provider<std::shared_ptr<GateUpdateHooks>> gateUpdateHooksProvider(
    [](Ref) { return std::make_shared<GateUpdateHooks>(); });

}  // namespace marvu
