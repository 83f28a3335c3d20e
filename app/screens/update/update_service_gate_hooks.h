#pragma once

#include "screens/gate/gate_update_hooks.h"
#include "state/ref.h"

namespace marvu {

// The sign-in screens' update hooks over the update service, the current offer and the update
// dialog of the running client.
class UpdateServiceGateHooks final : public GateUpdateHooks {
public:
    explicit UpdateServiceGateHooks(Ref ref) : m_ref(std::move(ref)) {}

    QCoro::Task<UpdateOffer> checkAnonymous() override;
    QCoro::Task<void> refreshAnonymous() override;
    QCoro::Task<void> refreshAuthenticated() override;
    UpdateOffer currentManifest() const override;
    void clearManifest() override;
    QCoro::Task<void> reportPendingHealthPing() override;
    QCoro::Task<std::optional<UpdaterVerdict>> consumeUpdaterResult() override;
    QCoro::Task<void> showDialog(DialogPresenter &dialogs, UpdateOffer offer,
                                 std::optional<UpdaterVerdict> lastAttempt) override;

private:
    Ref m_ref;
};

}  // namespace marvu
