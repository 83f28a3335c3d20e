#pragma once

#include "models/disconnect_reason.h"
#include "models/server.h"
#include "models/vpn_consent_cause.h"
#include "models/vpn_state.h"
#include "state/notifier.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

#include <optional>

namespace marvu {

// The connection state machine behind vpnProvider. Its operations are virtual so that screens
// can be tested against a recording double.
class VpnNotifier : public Notifier<VpnState> {
public:
    virtual QCoro::Task<void> connect(Server first, bool isFastest = false, bool resetRetries = true);
    virtual QCoro::Task<void> disconnect(std::optional<DisconnectReason> reason, bool isAutoReconnect = false,
                                         QString transitionReason = {});
    virtual QCoro::Task<void> handleQuotaCutoff();
    virtual QCoro::Task<void> reconnectForModeChange();
    virtual QSet<QString> lastTriedNodeIds() const;
    virtual std::optional<VpnConsentCause> consentCause() const;
    virtual QCoro::Task<bool> openVpnSettings();

protected:
    VpnState build() override { return VpnState(); }
};

}  // namespace marvu
