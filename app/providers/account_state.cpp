#include "providers/account_state.h"

#include "providers/announcement_providers.h"
#include "providers/credits_providers.h"
#include "providers/device_providers.h"
#include "providers/feedback_providers.h"
#include "providers/payment_providers.h"
#include "providers/referral_providers.h"
#include "providers/ticket_providers.h"
#include "services/notification_service.h"
#include "state/ref.h"

namespace marvu {

void dropAccountState(const Ref &ref)
{
    const ProviderBase *const accountHeld[] = {
        &ticketListProvider,
        &myOrdersProvider,
        &plansProvider,
        &creditHistoryProvider,
        &redemptionPackagesProvider,
        &referralStatsProvider,
        &referralHistoryProvider,
        &devicesProvider,
        &myRatingProvider,
        &myFeatureRequestsProvider,
        // Its list is kept per role, but a failed fetch falls back to the last list of any role.
        &announcementServiceProvider,
    };
    for (const ProviderBase *provider : accountHeld)
        ref.invalidate(*provider);
    NotificationService::instance().shownKeys.clear();
}

}  // namespace marvu
