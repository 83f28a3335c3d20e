#pragma once

#include "screens/register/invite_capture.h"

namespace marvu {

class ReferralCaptureService;

// The registration screen's invite capture over the clipboard capture of the invitations.
class ReferralInviteCapture final : public InviteCapture {
public:
    explicit ReferralInviteCapture(std::shared_ptr<ReferralCaptureService> service) : m_service(std::move(service)) {}

    QCoro::Task<CapturedInvite> tryCaptureAll() override;
    QCoro::Task<void> markConsumed() override;

private:
    std::shared_ptr<ReferralCaptureService> m_service;
};

}  // namespace marvu
