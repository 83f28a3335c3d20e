#pragma once

#include "state/provider_base.h"
#include "state/provider_container.h"
#include "state/provider_element.h"
#include "state/provider_listener.h"
#include "utils/alive_token.h"

#include <functional>
#include <stdexcept>

namespace marvu {

template <typename N>
class NotifierProvider;

// A provider's handle on its container, given to its build (and kept by notifiers). It is a small
// copyable value: an async build takes it by value and may use it after `co_await` while
// `isAlive()`; once the build is superseded by a rebuild or the provider is disposed, every call
// but `isAlive` throws `std::logic_error`.
//
// - `watch`: the value, and a rebuild of this provider whenever the watched one changes. Only
//   during the build itself.
// - `read`: the value, once, with no dependency.
// - `listen`: a listener that lives until this provider's next rebuild or disposal.
// - `onDispose`: a hook run before the next rebuild or at disposal, in the order registered.
class Ref {
public:
    Ref() = default;
    Ref(ProviderElement &element, AliveToken build) : m_element(&element), m_build(std::move(build)) {}

    bool isAlive() const { return m_build.isAlive(); }

    template <typename P>
    typename P::Value watch(const P &provider) const
    {
        ProviderElement &self = element();
        if (!self.isBuilding())
            throw std::logic_error("Ref::watch called outside the provider's build");
        auto &dependency = self.container().template valueElement<typename P::Value>(provider);
        // Recorded before the read: a dependency whose build throws still rebuilds this one when it
        // is invalidated or repaired.
        self.watchDependency(dependency);
        return dependency.value();
    }

    template <typename P>
    typename P::Value read(const P &provider) const
    {
        return element().container().read(provider);
    }

    template <typename N>
    N &notifier(const NotifierProvider<N> &provider) const
    {
        return element().container().notifier(provider);
    }

    template <typename P>
    void listen(const P &provider, ProviderListener<typename P::Value> listener,
                ListenStart start = ListenStart::changesOnly) const
    {
        ProviderElement &self = element();
        self.keepSubscription(self.container().listen(provider, std::move(listener), start));
    }

    void invalidate(const ProviderBase &provider) const;
    void onDispose(std::function<void()> hook) const;

private:
    ProviderElement &element() const;

    ProviderElement *m_element = nullptr;
    AliveToken m_build;
};

}  // namespace marvu
