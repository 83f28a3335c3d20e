#pragma once

#include "state/notifier_element.h"
#include "state/provider_base.h"
#include "state/provider_override.h"

#include <concepts>
#include <functional>
#include <memory>

namespace marvu {

// A notifier provider: its value is the state of a notifier `N` (derived from `Notifier<State>`),
// made on first use. Watch or listen to it for the state; reach the object with
// `container.notifier(provider)` or `ref.notifier(provider)`.
//
//     inline const NotifierProvider<AuthNotifier> authProvider;
template <typename N>
class NotifierProvider final : public ProviderBase {
public:
    using Value = typename N::State;
    using Factory = std::function<std::unique_ptr<N>()>;

    explicit NotifierProvider(ProviderLifetime lifetime = ProviderLifetime::keepAlive)
        requires std::default_initializable<N>
        : NotifierProvider([] { return std::make_unique<N>(); }, lifetime)
    {
    }

    explicit NotifierProvider(Factory create, ProviderLifetime lifetime = ProviderLifetime::keepAlive)
        : ProviderBase(lifetime), m_create(std::move(create))
    {
    }

    // `create` may return a subclass of `N`, such as a test's fake notifier.
    ProviderOverride overrideWith(Factory create) const
    {
        return ProviderOverride(this, [create = std::move(create)](const ProviderBase &original) {
            return std::make_unique<NotifierProvider>(create, original.lifetime());
        });
    }

    std::unique_ptr<ProviderElement> createElement(ProviderContainer &container, const ProviderBase &key) const override
    {
        return std::make_unique<NotifierElement<N>>(container, key, lifetime(), m_create());
    }

private:
    Factory m_create;
};

}  // namespace marvu
