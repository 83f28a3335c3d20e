/*
 * Defines the feedback service over the shared backend client and two asynchronous providers that
 * load the user's rating and feature requests. Each holds its own share of the service while it
 * waits, and a failed request surfaces through its provider, since neither catches.
 */
#include "providers/feedback_providers.h"

#include "providers/auth_service_provider.h"
#include "services/feedback_service.h"

namespace marvu {

const Provider<std::shared_ptr<FeedbackService>> feedbackServiceProvider([](Ref ref) {
    return std::make_shared<FeedbackService>(ref.read(authServiceProvider));
});

const FutureProvider<std::optional<AppRating>> myRatingProvider(
    [](Ref ref) -> QCoro::Task<std::optional<AppRating>> {
        const std::shared_ptr<FeedbackService> service = ref.read(feedbackServiceProvider);
        co_return co_await service->myRating();
    });

const FutureProvider<QList<FeatureRequest>> myFeatureRequestsProvider(
    [](Ref ref) -> QCoro::Task<QList<FeatureRequest>> {
        const std::shared_ptr<FeedbackService> service = ref.read(feedbackServiceProvider);
        co_return co_await service->myFeatureRequests();
    });

}  // namespace marvu
