#pragma once

#include "state/provider.h"
#include "state/ref.h"
#include "utils/alive_token.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace marvu {

// What the sign-in gate sets going in the rest of the module: the mirror and block-list start, the
// backend client's callbacks, the user and node-list refreshes, the plans and the ticket-reply
// notice. Tests put a recording double in its place.
class GateServices {
public:
    virtual ~GateServices() = default;

    // Loads the mirror list, starts its refresh (with the recovery source behind it), then loads the
    // block list and refreshes it over the mirror list as it stood right after the load.
    virtual QCoro::Task<void> startMirrorsAndBlocklist() = 0;
    virtual void installBackendCallbacks(std::function<void()> onUpgradeRequired,
                                         std::function<void()> onQuotaExceeded) = 0;
    virtual QCoro::Task<void> refreshMe() = 0;
    // Binds the selected node to the user (none: nobody).
    virtual QCoro::Task<void> bindSelection(std::optional<QString> userId) = 0;
    virtual QCoro::Task<void> fetchServerList() = 0;
    virtual QCoro::Task<void> refreshServerListIfStale() = 0;
    virtual void markSelectionStale() = 0;
    virtual void invalidatePlans() = 0;
    // Looks up the newest open ticket and notifies its replies under "<ticket id>:<unreadReplies>"
    // while `mounted` lives. Every failure is ignored.
    virtual QCoro::Task<void> notifyTicketReply(qint64 unreadReplies, AliveToken mounted) = 0;
};

// The module's own services behind the gate.
class ProviderGateServices final : public GateServices {
public:
    explicit ProviderGateServices(Ref ref) : m_ref(std::move(ref)) {}

    QCoro::Task<void> startMirrorsAndBlocklist() override;
    void installBackendCallbacks(std::function<void()> onUpgradeRequired,
                                 std::function<void()> onQuotaExceeded) override;
    QCoro::Task<void> refreshMe() override;
    QCoro::Task<void> bindSelection(std::optional<QString> userId) override;
    QCoro::Task<void> fetchServerList() override;
    QCoro::Task<void> refreshServerListIfStale() override;
    void markSelectionStale() override;
    void invalidatePlans() override;
    QCoro::Task<void> notifyTicketReply(qint64 unreadReplies, AliveToken mounted) override;

private:
    Ref m_ref;
};

extern const Provider<std::shared_ptr<GateServices>> gateServicesProvider;

}  // namespace marvu
