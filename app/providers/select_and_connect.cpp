/*
 * Decides what a tap on a node does: the refusals are checked first, and a node that passes them
 * is selected before a detached connect or switch is started.
 */
#include "providers/select_and_connect.h"

#include "providers/selected_server_notifier.h"
#include "services/node_dialogs.h"
#include "services/vpn_connector.h"
#include "utils/spawn_detached.h"

namespace marvu {
namespace {

// Both parameters are taken by value, because the coroutine runs on after the caller's references
// may have ended. The disconnect is awaited so that the connect starts after it.
QCoro::Task<void> switchTo(std::shared_ptr<VpnConnector> vpn, Server server)
{
    co_await vpn->disconnect(DisconnectReason::nodeSwitch);
    co_await vpn->connect(std::move(server));
}

}  // namespace

NodeTapOutcome selectAndConnect(const NodeTapContext &context, const Server &server)
{
    // Tested before `locked`, so a node with both flags opens the busy dialog.
    if (server.freeDisabled) {
        context.dialogs.showFreeBusy(server);
        return NodeTapOutcome::dialogShown;
    }
    if (server.locked) {
        context.dialogs.showPremiumLocked(server);
        return NodeTapOutcome::dialogShown;
    }
    if (!server.canConnect())
        return NodeTapOutcome::noneAvailable;
    context.selection.select(server);
    const VpnStatus status = context.vpn->status();
    // An attempt still in progress is also disconnected first.
    if (status == VpnStatus::connected || status == VpnStatus::connecting)
        spawnDetached(switchTo(context.vpn, server));
    else
        spawnDetached(context.vpn->connect(server));
    // Reports that a connect was started, not that it succeeded.
    return NodeTapOutcome::connecting;
}

}  // namespace marvu
