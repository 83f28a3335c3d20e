/*
 * Forwards a build's requests to its element, each passing through the check in element() that the
 * build is still alive.
 */
#include "state/ref.h"

namespace marvu {

void Ref::invalidate(const ProviderBase &provider) const
{
    element().container().invalidate(provider);
}

void Ref::onDispose(std::function<void()> hook) const
{
    element().addDisposeHook(std::move(hook));
}

ProviderElement &Ref::element() const
{
    if (!isAlive())
        throw std::logic_error("Ref used after its provider was rebuilt or disposed");
    return *m_element;
}

}  // namespace marvu
