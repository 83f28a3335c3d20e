/*
 * Defines the FAQ service over the shared backend client and the provider that fetches through it,
 * keeping the service alive until the answer is in.
 */
#include "providers/faq_providers.h"

#include "providers/auth_service_provider.h"
#include "services/faq_service.h"

namespace marvu {

const Provider<std::shared_ptr<FaqService>> faqServiceProvider([](Ref ref) {
    return std::make_shared<FaqService>(ref.read(authServiceProvider));
});

const FutureProvider<QList<FaqCategory>> faqProvider([](Ref ref) -> QCoro::Task<QList<FaqCategory>> {
    const std::shared_ptr<FaqService> service = ref.read(faqServiceProvider);
    co_return co_await service->fetch();
});

}  // namespace marvu
