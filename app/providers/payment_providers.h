#pragma once

#include "models/payment_record.h"
#include "models/plan.h"
#include "state/future_provider.h"
#include "state/provider.h"

#include <QList>

#include <memory>

namespace marvu {

class PaymentService;

// The payments API, alive as long as the root scope.
extern const Provider<std::shared_ptr<PaymentService>> paymentServiceProvider;
// The plans on sale, loaded when a view starts watching; the sign-in gate invalidates it on sign-in.
extern const FutureProvider<QList<Plan>> plansProvider;
// The purchase history, loaded when a view starts watching.
extern const FutureProvider<QList<PaymentRecord>> myOrdersProvider;

}  // namespace marvu
