/*
 * Defines the credits service over the shared backend client and two asynchronous providers that
 * load the history and the packages through it.
 */
#include "providers/credits_providers.h"

#include "providers/auth_service_provider.h"
#include "services/credits_service.h"

namespace marvu {

const Provider<std::shared_ptr<CreditsService>> creditsServiceProvider([](Ref ref) {
    return std::make_shared<CreditsService>(ref.read(authServiceProvider));
});

const FutureProvider<QList<CreditTxn>> creditHistoryProvider([](Ref ref) -> QCoro::Task<QList<CreditTxn>> {
    // The local share keeps the service alive in the coroutine's frame while the request is
    // suspended.
    const std::shared_ptr<CreditsService> service = ref.read(creditsServiceProvider);
    // Only the items are taken out of the history answer.
    co_return (co_await service->getHistory()).items;
});

const FutureProvider<QList<RedemptionPackage>> redemptionPackagesProvider(
    [](Ref ref) -> QCoro::Task<QList<RedemptionPackage>> {
        const std::shared_ptr<CreditsService> service = ref.read(creditsServiceProvider);
        co_return co_await service->getPackages();
    });

}  // namespace marvu
