#pragma once

#include "state/ref.h"
#include "state/value_element.h"

#include <functional>

namespace marvu {

// The state of a `Provider<T>`: the value its builder returned (internal).
template <typename T>
class PlainElement final : public ValueElement<T> {
public:
    using Builder = std::function<T(Ref ref)>;

    PlainElement(ProviderContainer &container, const ProviderBase &key, ProviderLifetime lifetime, Builder build)
        : ValueElement<T>(container, key, lifetime), m_build(std::move(build))
    {
    }

protected:
    void performBuild(Ref ref) override { this->setValue(m_build(std::move(ref))); }

private:
    Builder m_build;
};

}  // namespace marvu
