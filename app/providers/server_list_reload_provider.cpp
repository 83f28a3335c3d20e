/*
 * Wraps the list's shown fetch in a callable that looks the notifier up at each call.
 */
#include "providers/server_list_reload_provider.h"

#include "providers/server_list_providers.h"

namespace marvu {

const Provider<ServerListReload> serverListReloadProvider([](Ref ref) -> ServerListReload {
    return [ref] { return ref.notifier(serverListProvider).fetch(); };
});

}  // namespace marvu
