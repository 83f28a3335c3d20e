#pragma once

#include "state/async_value.h"
#include "state/ref.h"
#include "state/value_element.h"
#include "utils/spawn_detached.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace marvu {

// The state of a `FutureProvider<T>`: every build starts the builder's task and shows loading
// until it settles (internal). A run whose build was superseded or disposed has its outcome
// dropped.
template <typename T>
class FutureElement final : public ValueElement<AsyncValue<T>> {
public:
    using Builder = std::function<QCoro::Task<T>(Ref ref)>;

    FutureElement(ProviderContainer &container, const ProviderBase &key, ProviderLifetime lifetime, Builder build)
        : ValueElement<AsyncValue<T>>(container, key, lifetime), m_build(std::move(build))
    {
    }

protected:
    void performBuild(Ref ref) override
    {
        const std::optional<AsyncValue<T>> &last = this->currentValue();
        this->setValue(last ? last->reloading() : AsyncValue<T>::loading());
        spawnDetached(settle(m_build, std::move(ref)));
    }

private:
    // Runs a copy of the builder that this frame owns, so a capturing builder lambda keeps its
    // captures across suspensions even when the state is disposed meanwhile. The build's `Ref`
    // dies with a rebuild or disposal, which drops the outcome.
    QCoro::Task<> settle(Builder build, Ref ref)
    {
        std::optional<AsyncValue<T>> outcome;
        try {
            outcome = AsyncValue<T>::data(co_await build(ref));
        } catch (...) {
            outcome = AsyncValue<T>::error(std::current_exception());
        }
        if (ref.isAlive())
            this->setValue(std::move(*outcome));
    }

    Builder m_build;
};

}  // namespace marvu
