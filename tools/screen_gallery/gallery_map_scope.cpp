/*
 * Builds the nodes, the connection and the stored selection that the map sheets share. The three
 * parts agree through node ids: the connection uses "jp-1" and the stored selection "kr-1", and
 * both are also in galleryMapNodes. Renaming an id in one place breaks that match.
 */
#include "gallery_map_scope.h"

#include "fixtures/home/sample_nodes.h"
#include "fixtures/stores/in_memory_secure_store.h"
#include "providers/secure_store_provider.h"
#include "providers/selected_server_notifier.h"
#include "utils/spawn_detached.h"

namespace marvu {
namespace {

// A sample node named by its id, in English only.
Server node(const char *id, const char *code, const char *health = "green", const char *tier = "FREE")
{
    // The id serves as the name as well. Note the order: this function takes health before tier,
    // while sampleNode takes tier before health.
    Server server = fake::sampleNode(id, id, code, tier, health);
    server.nameZh.clear();
    return server;
}

// Holds the selection, so the selection state loads it as it would at start.
std::shared_ptr<SecureStore> selectionStore()
{
    auto store = std::make_shared<InMemorySecureStore>();
    const QString json = QString::fromStdString(node("kr-1", "KR").toJson().dump());
    // The selection is stored as JSON under the notifier's own key for std::nullopt; under another
    // key it would not be found there.
    spawnDetached(store->write(SelectedServerNotifier::storageKey(std::nullopt), json));
    return store;
}

}  // namespace

ServerList galleryMapNodes()
{
    Server offline = node("hk-1", "HK");
    // Offline and locked are set by hand because node() has no parameter for them.
    offline.status = QStringLiteral("offline");
    Server locked = node("th-1", "TH", "green", "SVIP");
    locked.locked = true;
    return {node("jp-1", "JP"),        node("jp-2", "JP", "yellow"), node("kr-1", "KR"),
            node("cn-1", "CN", "yellow"), node("tw-1", "TW", "red"),    offline,
            locked,                    node("ph-1", "PH", "green", "VIP"), node("xx-1", "XX"),
            node("us-1", "US")};
}

VpnState galleryMapConnection()
{
    VpnStateChanges changes;
    changes.status = VpnStatus::connected;
    changes.connectedServer = node("jp-1", "JP");
    return VpnState().copyWith(changes);
}

std::vector<ProviderOverride> galleryMapOverrides()
{
    return {secureStoreProvider.overrideWithValue(selectionStore())};
}

}  // namespace marvu
