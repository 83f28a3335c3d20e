#pragma once

#include "state/listener_link.h"
#include "state/provider_lifetime.h"
#include "state/provider_subscription.h"
#include "utils/alive_flag.h"

#include <exception>
#include <functional>
#include <vector>

namespace marvu {

class ProviderBase;
class ProviderContainer;
class Ref;

// The live state of one provider in one container (internal to the state container; providers'
// users never see it). It tracks the providers it watches and those watching it, its listeners and
// its dispose hooks, and builds itself on first use and again after an invalidation or a change
// of something it watches. Dispose hooks of the previous build run before every rebuild.
class ProviderElement {
public:
    ProviderElement(ProviderContainer &container, const ProviderBase &key, ProviderLifetime lifetime);
    virtual ~ProviderElement();
    ProviderElement(const ProviderElement &) = delete;
    ProviderElement &operator=(const ProviderElement &) = delete;

    const ProviderBase &key() const { return m_key; }
    ProviderLifetime lifetime() const { return m_lifetime; }
    ProviderContainer &container() const { return m_container; }

    // Builds when never built or marked dirty. A build that threw is not repeated by itself: its
    // error is thrown again to every reader until the provider is invalidated.
    void ensureBuilt();

    // The current build is out of date (invalidated, or a watched provider changed); spreads to
    // the providers watching this one.
    void markDirty();

    // Ends the state for good: dispose hooks, owned subscriptions, dependencies and listeners.
    void dispose();

    bool isBuilding() const { return m_phase == Phase::building; }
    bool isDirty() const { return m_dirty; }
    bool hasListeners() const { return listenerCount() > 0; }
    bool hasSubscribers() const { return hasListeners() || !m_dependents.empty(); }
    bool hasDependents() const { return !m_dependents.empty(); }

    // For `Ref`, during or after a build of this state.
    void watchDependency(ProviderElement &dependency);
    void addDisposeHook(std::function<void()> hook);
    void keepSubscription(ProviderSubscription subscription);

    void removeListener(ListenerLink &link);

protected:
    virtual void performBuild(Ref ref) = 0;
    virtual std::size_t listenerCount() const = 0;
    virtual void eraseListener(const ListenerLink &link) = 0;
    virtual void detachListeners() = 0;

    // For subclasses after their value was replaced and announced to their listeners.
    void markDependentsDirty();
    // Runs when a build has finished (also one that threw), the state no longer building.
    virtual void buildFinished() {}

private:
    enum class Phase { unbuilt, building, built, disposed };

    void tearDownBuild();
    void removeDependent(ProviderElement &dependent);

    ProviderContainer &m_container;
    const ProviderBase &m_key;
    ProviderLifetime m_lifetime;
    Phase m_phase = Phase::unbuilt;
    bool m_dirty = false;
    std::exception_ptr m_buildError;
    AliveFlag m_build;
    std::vector<ProviderElement *> m_dependencies;
    std::vector<ProviderElement *> m_dependents;
    std::vector<std::function<void()>> m_disposeHooks;
    std::vector<ProviderSubscription> m_ownedSubscriptions;
};

}  // namespace marvu
