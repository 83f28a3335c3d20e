#pragma once

#include "state/future_element.h"
#include "state/provider_base.h"
#include "state/provider_override.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace marvu {

// An asynchronous provider: its value is an `AsyncValue<T>` that starts loading when the provider
// is first used and becomes data or error when the builder's task ends. It is auto-disposing by
// default (fetched when a view starts watching, released when none does). A failure stays the
// value until `invalidate` or a change of a watched provider runs the builder again; a reload
// keeps the previous data while it loads. The builder takes `Ref` by value: it watches before its
// first `co_await` (the build itself) and may read after it while `ref.isAlive()`.
//
//     inline const FutureProvider<QList<Device>> devicesProvider([](Ref ref) -> QCoro::Task<QList<Device>> {
//         const auto service = ref.read(deviceServiceProvider);
//         co_return co_await service->list();
//     });
template <typename T>
class FutureProvider final : public ProviderBase {
public:
    using Value = AsyncValue<T>;
    using Builder = std::function<QCoro::Task<T>(Ref ref)>;

    explicit FutureProvider(Builder build, ProviderLifetime lifetime = ProviderLifetime::autoDispose)
        : ProviderBase(lifetime), m_build(std::move(build))
    {
    }

    ProviderOverride overrideWith(Builder build) const
    {
        return ProviderOverride(this, [build = std::move(build)](const ProviderBase &original) {
            return std::make_unique<FutureProvider>(build, original.lifetime());
        });
    }

    std::unique_ptr<ProviderElement> createElement(ProviderContainer &container, const ProviderBase &key) const override
    {
        return std::make_unique<FutureElement<T>>(container, key, lifetime(), m_build);
    }

private:
    Builder m_build;
};

}  // namespace marvu
