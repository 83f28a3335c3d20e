#pragma once

#include "state/listener_link.h"

#include <memory>

namespace marvu {

// Keeps one listener on a provider for as long as it lives (move-only RAII). A view model holds its
// subscriptions as members, so they end with the object; declare them after the members their
// listeners use. While active it also keeps an auto-disposing provider alive. Closing is safe after
// the provider or its container are gone.
class ProviderSubscription {
public:
    ProviderSubscription() = default;
    explicit ProviderSubscription(std::shared_ptr<ListenerLink> link);
    ProviderSubscription(ProviderSubscription &&other) noexcept;
    ProviderSubscription &operator=(ProviderSubscription &&other) noexcept;
    ProviderSubscription(const ProviderSubscription &) = delete;
    ProviderSubscription &operator=(const ProviderSubscription &) = delete;
    ~ProviderSubscription();

    void close();
    bool isActive() const;

private:
    std::shared_ptr<ListenerLink> m_link;
};

}  // namespace marvu
