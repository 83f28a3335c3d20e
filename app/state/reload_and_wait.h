#pragma once

#include "state/provider_container.h"
#include "utils/completer.h"

#include <QCoro/QCoroTask>

namespace marvu {

// Rebuilds an asynchronous provider and completes once its value is no longer loading (data or
// error). The container must outlive the wait.
template <typename P>
QCoro::Task<void> reloadAndWait(ProviderContainer &container, const P &provider)
{
    container.invalidate(provider);
    const Completer<void> loaded;
    const ProviderSubscription watch = container.listen(
        provider,
        [loaded](const auto &, const auto &next) {
            if (!next.isLoading())
                loaded.complete();
        },
        ListenStart::fireImmediately);
    co_await loaded.future();
}

}  // namespace marvu
