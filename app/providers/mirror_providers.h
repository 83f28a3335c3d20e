#pragma once

#include "services/doh_resolver.h"
#include "services/mirror_service.h"
#include "services/rendezvous_service.h"
#include "state/provider.h"

#include <memory>

namespace marvu {

// The pass-through resolver, read first by every backend-facing provider; disposing closes its client.
extern const Provider<std::shared_ptr<DohResolver>> dohResolverProvider;

// The app's mirror list over its own pass-through client; disposing closes that client.
extern const Provider<std::shared_ptr<MirrorService>> mirrorServiceProvider;

// Mirror-list recovery with no sources, over its own pass-through client; disposing closes it.
extern const Provider<std::shared_ptr<RendezvousService>> rendezvousServiceProvider;

}  // namespace marvu
