/*
 * Wires the invitation features: three future providers load figures, friends and settings through
 * one service built on the auth service, while invite-code capture works apart from it, on the
 * preferences and the clipboard.
 */
#include "providers/referral_providers.h"

#include "providers/auth_service_provider.h"
#include "providers/clipboard_provider.h"
#include "providers/preferences_store_provider.h"
#include "services/referral_capture_service.h"
#include "services/referral_service.h"

namespace marvu {

const Provider<std::shared_ptr<ReferralService>> referralServiceProvider([](Ref ref) {
    return std::make_shared<ReferralService>(ref.read(authServiceProvider));
});

const FutureProvider<ReferralStats> referralStatsProvider([](Ref ref) -> QCoro::Task<ReferralStats> {
    // The coroutine keeps its own shared_ptr, so the service outlives the request even if the
    // provider is released meanwhile.
    const std::shared_ptr<ReferralService> service = ref.read(referralServiceProvider);
    co_return co_await service->getStats();
});

const FutureProvider<QList<ReferralEntry>> referralHistoryProvider([](Ref ref) -> QCoro::Task<QList<ReferralEntry>> {
    const std::shared_ptr<ReferralService> service = ref.read(referralServiceProvider);
    co_return co_await service->getHistory();
});

// A provider of its own, so invalidating the figures or the history does not load the settings
// again.
const FutureProvider<PublicReferralConfig> referralPublicConfigProvider(
    [](Ref ref) -> QCoro::Task<PublicReferralConfig> {
        const std::shared_ptr<ReferralService> service = ref.read(referralServiceProvider);
        co_return co_await service->getPublicConfig();
    });

// Takes no auth service, so it can be created without touching the invitation API.
const Provider<std::shared_ptr<ReferralCaptureService>> referralCaptureServiceProvider([](Ref ref) {
    return std::make_shared<ReferralCaptureService>(ref.read(preferencesStoreProvider), ref.read(clipboardProvider));
});

}  // namespace marvu
