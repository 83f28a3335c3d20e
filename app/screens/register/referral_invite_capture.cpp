#include "screens/register/referral_invite_capture.h"

#include "services/referral_capture_service.h"

namespace marvu {

QCoro::Task<CapturedInvite> ReferralInviteCapture::tryCaptureAll()
{
    const ReferralCapture capture = co_await m_service->tryCaptureAll();
    co_return CapturedInvite{capture.campaignTag, capture.referralCode};
}

QCoro::Task<void> ReferralInviteCapture::markConsumed()
{
    co_await m_service->markConsumed();
}

}  // namespace marvu
