/*
 * Turns a tap on a node into a dialog, a message or a detached connection task. The checks run in
 * a fixed order: a node that is both freeDisabled and locked shows only the free-busy dialog.
 */
#include "services/select_and_connect.h"

#include "l10n/app_localizations.h"
#include "providers/selected_server_notifier.h"
#include "services/node_dialogs.h"
#include "services/vpn_connector.h"
#include "utils/spawn_detached.h"
#include "views/snackbar_host.h"

namespace marvu {
namespace {

// Owns its arguments, since it outlives the tap that started it; connect starts only after the
// disconnect has finished.
QCoro::Task<void> switchTo(std::shared_ptr<VpnConnector> vpn, Server server)
{
    co_await vpn->disconnect(DisconnectReason::nodeSwitch);
    co_await vpn->connect(std::move(server));
}

}  // namespace

bool selectAndConnect(const NodeTapContext &context, const Server &server)
{
    if (server.freeDisabled) {
        context.dialogs.showFreeBusy(server);
        return false;
    }
    if (server.locked) {
        context.dialogs.showPremiumLocked(server);
        return false;
    }
    if (!server.canConnect()) {
        context.snackbar.show(SnackMessage::plain(context.texts.text("serverNoneAvailable")));
        return false;
    }
    // Placed after the refusals, so a refused tap leaves the selection as it was.
    context.selection.select(server);
    const VpnStatus status = context.vpn->status();
    if (status == VpnStatus::connected || status == VpnStatus::connecting)
        spawnDetached(switchTo(context.vpn, server));
    else
        spawnDetached(context.vpn->connect(server));
    return true;
}

}  // namespace marvu
