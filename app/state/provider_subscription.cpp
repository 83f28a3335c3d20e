/*
 * Hands one listener link from handle to handle and detaches the listener when the last holder
 * closes, is assigned over or is destroyed.
 */
#include "state/provider_subscription.h"

#include "state/provider_element.h"

#include <utility>

namespace marvu {

ProviderSubscription::ProviderSubscription(std::shared_ptr<ListenerLink> link) : m_link(std::move(link)) {}

ProviderSubscription::ProviderSubscription(ProviderSubscription &&other) noexcept
    : m_link(std::exchange(other.m_link, nullptr))
{
}

ProviderSubscription &ProviderSubscription::operator=(ProviderSubscription &&other) noexcept
{
    if (this != &other) {
        close();
        m_link = std::exchange(other.m_link, nullptr);
    }
    return *this;
}

ProviderSubscription::~ProviderSubscription()
{
    close();
}

void ProviderSubscription::close()
{
    // The member is emptied before the element is called, so a repeated or nested close finds null
    // and does nothing.
    const std::shared_ptr<ListenerLink> link = std::exchange(m_link, nullptr);
    if (link && link->element)
        link->element->removeListener(*link);
}

bool ProviderSubscription::isActive() const
{
    return m_link && m_link->element;
}

}  // namespace marvu
