#pragma once

#include "state/provider_base.h"
#include "state/provider_listener.h"
#include "state/provider_override.h"
#include "state/provider_subscription.h"
#include "state/value_element.h"
#include "utils/alive_flag.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace marvu {

template <typename N>
class NotifierElement;
template <typename N>
class NotifierProvider;
class Ref;

// One scope of provider states: the app's root scope, or a test's own container.
//
// - A provider is built when first read, watched or listened to, and lives as its lifetime says:
//   keep-alive states until the container ends, auto-disposing states until, in a later
//   microtask, nothing listens to or watches them any more. Reading alone keeps nothing alive.
// - A provider that watches another is rebuilt when that one changes (its dispose hooks first).
//   Rebuilds run at once, at the end of the change, for providers that somebody listens to; the
//   others are rebuilt when next read.
// - `invalidate` throws away a provider's current build the same way; nothing is ever rebuilt or
//   retried by itself after a failure.
// - When the container ends, the states are disposed in reverse order of their first build (a
//   provider before the ones it depends on).
// - Overrides given at construction replace providers or whole families inside this container.
// Main thread only.
class ProviderContainer {
public:
    explicit ProviderContainer(std::vector<ProviderOverride> overrides = {});
    ~ProviderContainer();
    ProviderContainer(const ProviderContainer &) = delete;
    ProviderContainer &operator=(const ProviderContainer &) = delete;

    // The provider's current value (a copy), without listening to it.
    template <typename P>
    typename P::Value read(const P &provider)
    {
        ProviderBatch batch(*this);
        return valueElement<typename P::Value>(provider).value();
    }

    // The notifier object behind a notifier provider; it lives as long as the provider's state.
    template <typename N>
    N &notifier(const NotifierProvider<N> &provider)
    {
        ProviderBatch batch(*this);
        auto &state = static_cast<NotifierElement<N> &>(element(provider));
        state.ensureBuilt();
        return state.notifier();
    }

    // Calls `listener` with every later value of the provider until the subscription ends.
    template <typename P>
    [[nodiscard]] ProviderSubscription listen(const P &provider, ProviderListener<typename P::Value> listener,
                                              ListenStart start = ListenStart::changesOnly)
    {
        ProviderBatch batch(*this);
        return ProviderSubscription(valueElement<typename P::Value>(provider).addListener(std::move(listener), start));
    }

    // Discards the provider's current build, if it has one; see the class comment.
    void invalidate(const ProviderBase &provider);

private:
    friend class ProviderBatch;
    friend class ProviderElement;
    friend class Ref;

    // The state of `provider` in this container, created (not built) when missing.
    ProviderElement &element(const ProviderBase &provider);

    template <typename V>
    ValueElement<V> &valueElement(const ProviderBase &provider)
    {
        return static_cast<ValueElement<V> &>(element(provider));
    }

    void beginBatch();
    void endBatch();
    void elementBuilt(ProviderElement &element);
    void rebuildLater(ProviderElement &element);
    void disposeLaterIfUnused(ProviderElement &element);
    void rebuildDirtyListened();
    void disposeUnused();
    const ProviderBase &sourceOf(const ProviderBase &provider);
    void disposeAndRemove(const ProviderBase *key);
    ProviderElement *find(const ProviderBase *key) const;

    std::map<const void *, ProviderOverride> m_overrides;
    std::unordered_map<const ProviderBase *, std::unique_ptr<ProviderBase>> m_replacements;
    std::unordered_map<const ProviderBase *, std::unique_ptr<ProviderElement>> m_elements;
    std::vector<const ProviderBase *> m_buildOrder;
    std::vector<const ProviderBase *> m_rebuildQueue;
    std::vector<const ProviderBase *> m_disposalCandidates;
    int m_batchDepth = 0;
    bool m_disposalScheduled = false;
    bool m_endingScope = false;
    AliveFlag m_alive;
};

}  // namespace marvu
