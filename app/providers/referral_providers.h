#pragma once

#include "models/public_referral_config.h"
#include "models/referral_entry.h"
#include "models/referral_stats.h"
#include "state/future_provider.h"
#include "state/provider.h"

#include <QList>

#include <memory>

namespace marvu {

class ReferralCaptureService;
class ReferralService;

// The invitation API, alive as long as the root scope.
extern const Provider<std::shared_ptr<ReferralService>> referralServiceProvider;
// The user's invitation figures; a redemption invalidates them.
extern const FutureProvider<ReferralStats> referralStatsProvider;
// The invited friends.
extern const FutureProvider<QList<ReferralEntry>> referralHistoryProvider;
// The programme's settings, shared by the invitation and reward rules screens.
extern const FutureProvider<PublicReferralConfig> referralPublicConfigProvider;
// The registration form's invite-code capture, alive as long as the root scope.
extern const Provider<std::shared_ptr<ReferralCaptureService>> referralCaptureServiceProvider;

}  // namespace marvu
