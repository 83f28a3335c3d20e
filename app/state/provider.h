#pragma once

#include "state/plain_element.h"
#include "state/provider_base.h"
#include "state/provider_override.h"
#include "state/ref.h"

#include <functional>
#include <memory>

namespace marvu {

// A plain provider: creates its value on first read (typically a service as a shared pointer) and
// keeps it for its lifetime. A rebuild (invalidation, change of something it watched) makes a new
// value, announced to listeners; release resources of the old one with `ref.onDispose`.
//
//     inline const Provider<std::shared_ptr<AuthService>> authServiceProvider([](Ref ref) { ... });
template <typename T>
class Provider final : public ProviderBase {
public:
    using Value = T;
    using Builder = std::function<T(Ref ref)>;

    explicit Provider(Builder build, ProviderLifetime lifetime = ProviderLifetime::keepAlive)
        : ProviderBase(lifetime), m_build(std::move(build))
    {
    }

    ProviderOverride overrideWith(Builder build) const
    {
        return ProviderOverride(this, [build = std::move(build)](const ProviderBase &original) {
            return std::make_unique<Provider>(build, original.lifetime());
        });
    }

    ProviderOverride overrideWithValue(T value) const
    {
        return overrideWith([value = std::move(value)](Ref) { return value; });
    }

    std::unique_ptr<ProviderElement> createElement(ProviderContainer &container, const ProviderBase &key) const override
    {
        return std::make_unique<PlainElement<T>>(container, key, lifetime(), m_build);
    }

private:
    Builder m_build;
};

}  // namespace marvu
