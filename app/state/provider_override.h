#pragma once

#include "state/provider_base.h"

#include <functional>
#include <memory>

namespace marvu {

// Replaces one provider (or every member of one family) inside one container, typically with a
// fake in a test. Made by the providers' `overrideWith`/`overrideWithValue` and handed to the
// container's constructor.
class ProviderOverride {
public:
    using Replacement = std::function<std::unique_ptr<ProviderBase>(const ProviderBase &original)>;

    ProviderOverride(const void *target, Replacement replacement)
        : m_target(target), m_replacement(std::move(replacement))
    {
    }

    // The provider or family replaced.
    const void *target() const { return m_target; }

    std::unique_ptr<ProviderBase> replace(const ProviderBase &original) const { return m_replacement(original); }

private:
    const void *m_target;
    Replacement m_replacement;
};

}  // namespace marvu
