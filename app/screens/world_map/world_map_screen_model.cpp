#include "screens/world_map/world_map_screen_model.h"

#include "providers/auth_provider.h"
#include "providers/server_list_providers.h"
#include "providers/vpn_notifier_connector.h"
#include "providers/vpn_provider.h"
#include "screens/screen_routes.h"
#include "screens/world_map/node_dialogs_provider.h"
#include "services/node_dialogs.h"
#include "services/select_and_connect.h"
#include "state/provider_container.h"

#include <algorithm>

namespace marvu {

WorldMapScreenModel::WorldMapScreenModel(QObject *parent) : ScreenViewModel(parent)
{
}

WorldMapScreenModel::~WorldMapScreenModel() = default;

QString WorldMapScreenModel::hint() const
{
    return text("worldMapHint");
}

QString WorldMapScreenModel::closeLabel() const
{
    return text("worldMapClose");
}

void WorldMapScreenModel::selectDot(const QString &serverId)
{
    if (container().read(authProvider).status() != AuthStatus::authenticated) {
        navigator().push(loginScreenRoute());
        return;
    }
    const AsyncValue<ServerList> list = container().read(serverListProvider);
    if (!list.hasValue())
        return;
    const auto found = std::find_if(list.value().begin(), list.value().end(),
                                    [&](const Server &server) { return server.id == serverId; });
    if (found == list.value().end())
        return;
    const std::unique_ptr<NodeDialogs> nodeDialogs = container().read(nodeDialogsProvider)(
        ScreenContext{&container(), &navigator(), &dialogs(), &snackbar(), nullptr, nullptr}, localizations());
    const NodeTapContext tap{container().notifier(selectedServerProvider), VpnNotifierConnector::of(container()), *nodeDialogs,
                             snackbar(), localizations()};
    if (selectAndConnect(tap, *found))
        navigator().pop();
}

void WorldMapScreenModel::close()
{
    navigator().pop();
}

}  // namespace marvu
