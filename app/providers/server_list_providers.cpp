/*
 * Defines the node-list providers; the service shares the app's auth service and secure store, so
 * reading it without a secure store override fails.
 */
#include "providers/server_list_providers.h"

#include "providers/auth_service_provider.h"
#include "providers/secure_store_provider.h"

namespace marvu {

const Provider<std::shared_ptr<ApiService>> apiServiceProvider([](Ref ref) {
    return std::make_shared<ApiService>(ref.read(authServiceProvider), ref.read(secureStoreProvider));
});

const NotifierProvider<ServerListNotifier> serverListProvider;

const NotifierProvider<SelectedServerNotifier> selectedServerProvider;

const NotifierProvider<FavoritesNotifier> favoritesProvider;

}  // namespace marvu
