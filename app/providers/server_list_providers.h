#pragma once

#include "providers/favorites_notifier.h"
#include "providers/selected_server_notifier.h"
#include "providers/server_list_notifier.h"
#include "services/api_service.h"
#include "state/notifier_provider.h"
#include "state/provider.h"

#include <memory>

namespace marvu {

// The node lists of the backend, over the app's backend client and secure store.
extern const Provider<std::shared_ptr<ApiService>> apiServiceProvider;

// The node list (loading / data / error), alive as long as the root scope.
extern const NotifierProvider<ServerListNotifier> serverListProvider;

// The node the user picked; null means the fastest node is chosen.
extern const NotifierProvider<SelectedServerNotifier> selectedServerProvider;

// The starred node ids.
extern const NotifierProvider<FavoritesNotifier> favoritesProvider;

}  // namespace marvu
