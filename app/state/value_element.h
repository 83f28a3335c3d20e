#pragma once

#include "state/provider_batch.h"
#include "state/provider_element.h"
#include "state/provider_listener.h"
#include "utils/uncaught_error_hook.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace marvu {

// A provider state holding one value of type V (internal). Replacing the value announces it to
// the listeners, in the order they started listening, and marks the watching providers dirty.
// A listener that throws is reported to `UncaughtErrorHook`; the others are still called.
template <typename V>
class ValueElement : public ProviderElement {
public:
    using ProviderElement::ProviderElement;

    // The value, built first when needed.
    const V &value()
    {
        ensureBuilt();
        if (!m_value)
            throw std::logic_error("provider has no value yet");
        return *m_value;
    }

    // The value as it stands, without building.
    const std::optional<V> &currentValue() const { return m_value; }

    std::shared_ptr<ListenerLink> addListener(ProviderListener<V> listener, ListenStart start)
    {
        const V &current = value();
        auto entry = std::make_shared<Entry>(Entry{std::make_shared<ListenerLink>(ListenerLink{this}), std::move(listener)});
        m_listeners.push_back(entry);
        if (start == ListenStart::fireImmediately)
            call(*entry, std::nullopt, current);
        return entry->link;
    }

    // Stores `next`. The first value of a state is never announced (nobody can listen yet);
    // later values are announced unless `announce` is false.
    void setValue(V next, bool announce = true)
    {
        ProviderBatch batch(container());
        const std::optional<V> previous = std::exchange(m_value, std::move(next));
        if (!previous || !announce)
            return;
        for (const std::shared_ptr<Entry> &entry : std::vector<std::shared_ptr<Entry>>(m_listeners)) {
            if (entry->link->element == this)
                call(*entry, previous, *m_value);
        }
        markDependentsDirty();
    }

protected:
    std::size_t listenerCount() const override { return m_listeners.size(); }

    void eraseListener(const ListenerLink &link) override
    {
        std::erase_if(m_listeners, [&](const std::shared_ptr<Entry> &entry) { return entry->link.get() == &link; });
    }

    void detachListeners() override
    {
        for (const std::shared_ptr<Entry> &entry : std::exchange(m_listeners, {}))
            entry->link->element = nullptr;
    }

private:
    struct Entry {
        std::shared_ptr<ListenerLink> link;
        ProviderListener<V> listener;
    };

    static void call(const Entry &entry, const std::optional<V> &previous, const V &next)
    {
        try {
            entry.listener(previous, next);
        } catch (...) {
            UncaughtErrorHook::report(std::current_exception());
        }
    }

    std::optional<V> m_value;
    std::vector<std::shared_ptr<Entry>> m_listeners;
};

}  // namespace marvu
