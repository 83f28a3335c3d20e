/*
 * Creates the payment service over the shared auth service and loads plans and orders through it,
 * one request per run of a future provider.
 */
#include "providers/payment_providers.h"

#include "providers/auth_service_provider.h"
#include "services/payment_service.h"

namespace marvu {

const Provider<std::shared_ptr<PaymentService>> paymentServiceProvider([](Ref ref) {
    return std::make_shared<PaymentService>(ref.read(authServiceProvider));
});

const FutureProvider<QList<Plan>> plansProvider([](Ref ref) -> QCoro::Task<QList<Plan>> {
    // The local shared_ptr lives in the coroutine and keeps the service alive until the request
    // has finished.
    const std::shared_ptr<PaymentService> service = ref.read(paymentServiceProvider);
    co_return co_await service->getPlans();
});

const FutureProvider<QList<PaymentRecord>> myOrdersProvider([](Ref ref) -> QCoro::Task<QList<PaymentRecord>> {
    // Held across the await for the same reason as in `plansProvider`.
    const std::shared_ptr<PaymentService> service = ref.read(paymentServiceProvider);
    co_return co_await service->listMyOrders();
});

}  // namespace marvu
