#pragma once

#include "models/credit_txn.h"
#include "models/redemption_package.h"
#include "state/future_provider.h"
#include "state/provider.h"

#include <QList>

#include <memory>

namespace marvu {

class CreditsService;

// The credits API, alive as long as the root scope.
extern const Provider<std::shared_ptr<CreditsService>> creditsServiceProvider;
// The first page of the credit history; a redemption and a payment invalidate it.
extern const FutureProvider<QList<CreditTxn>> creditHistoryProvider;
// The packages on offer for credits.
extern const FutureProvider<QList<RedemptionPackage>> redemptionPackagesProvider;

}  // namespace marvu
