#pragma once

#include "state/provider_lifetime.h"

#include <memory>

namespace marvu {

class ProviderBase;
class ProviderContainer;
class ProviderElement;

// A family drops a member once no container holds state for it.
class ProviderFamilyBase {
public:
    virtual void forget(const ProviderBase &member) const = 0;

protected:
    ~ProviderFamilyBase() = default;
};

// A provider declaration: a stateless recipe, declared once as a global (`authProvider`) or made
// by a family per key. Its identity is its address; its state lives in each container that reads
// it, so one declaration serves the app's root scope and every test's own container alike.
class ProviderBase {
public:
    explicit ProviderBase(ProviderLifetime lifetime) : m_lifetime(lifetime) {}
    virtual ~ProviderBase() = default;

    ProviderLifetime lifetime() const { return m_lifetime; }

    // The family that made this provider, or null.
    const void *family() const { return m_family; }

    // The state of this recipe inside `container`, registered there under `key` (this provider,
    // or the provider that an override replaces).
    virtual std::unique_ptr<ProviderElement> createElement(ProviderContainer &container,
                                                           const ProviderBase &key) const = 0;

protected:
    ProviderBase(const ProviderBase &) = default;
    ProviderBase &operator=(const ProviderBase &) = default;

private:
    template <typename Provider, typename Argument>
    friend class ProviderFamily;
    friend class ProviderContainer;

    ProviderLifetime m_lifetime;
    const ProviderFamilyBase *m_family = nullptr;
    // Elements of this provider alive in all containers together.
    mutable int m_liveElements = 0;
};

}  // namespace marvu
