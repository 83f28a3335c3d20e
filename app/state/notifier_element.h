#pragma once

#include "state/notifier.h"
#include "state/value_element.h"

#include <functional>
#include <memory>

namespace marvu {

// The state of a `NotifierProvider<N>`: one notifier object, made with the state and destroyed
// with it; its state is this element's value (internal).
template <typename N>
class NotifierElement final : public ValueElement<typename N::State> {
public:
    using State = typename N::State;

    NotifierElement(ProviderContainer &container, const ProviderBase &key, ProviderLifetime lifetime,
                    std::unique_ptr<N> notifier)
        : ValueElement<State>(container, key, lifetime), m_notifier(std::move(notifier))
    {
    }

    N &notifier() { return *m_notifier; }

protected:
    void performBuild(Ref ref) override
    {
        static_cast<Notifier<State> &>(*m_notifier).runBuild(*this, std::move(ref));
    }

private:
    std::unique_ptr<N> m_notifier;
};

}  // namespace marvu
