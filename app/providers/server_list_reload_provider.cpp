#include "providers/server_list_reload_provider.h"

namespace marvu {

const Provider<ServerListReload> serverListReloadProvider([](Ref) -> ServerListReload {
    return []() -> QCoro::Task<void> { co_return; };
});

}  // namespace marvu
