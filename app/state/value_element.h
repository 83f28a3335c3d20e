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
    // later values are announced unless `announce` is false. A value set while the state builds is
    // announced once the build has finished, so listeners that read the provider get the value.
    void setValue(V next, bool announce = true)
    {
        ProviderBatch batch(container());
        std::optional<V> previous = std::exchange(m_value, std::move(next));
        if (!previous || !announce)
            return;
        if (isBuilding()) {
            if (!m_announceAfterBuild)
                m_announceAfterBuild = std::move(previous);
            return;
        }
        announceChange(*previous);
    }

protected:
    std::size_t listenerCount() const override { return m_listeners.size(); }

    void buildFinished() override
    {
        if (std::optional<V> previous = std::exchange(m_announceAfterBuild, std::nullopt))
            announceChange(*previous);
    }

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

    void announceChange(const V &previous)
    {
        const std::optional<V> before(previous);
        for (const std::shared_ptr<Entry> &entry : std::vector<std::shared_ptr<Entry>>(m_listeners)) {
            if (entry->link->element == this)
                call(*entry, before, *m_value);
        }
        markDependentsDirty();
    }

    static void call(const Entry &entry, const std::optional<V> &previous, const V &next)
    {
        try {
            entry.listener(previous, next);
        } catch (...) {
            UncaughtErrorHook::report(std::current_exception());
        }
    }

    std::optional<V> m_value;
    // The value before the build that replaced it, while that build runs.
    std::optional<V> m_announceAfterBuild;
    std::vector<std::shared_ptr<Entry>> m_listeners;
};

}  // namespace marvu
