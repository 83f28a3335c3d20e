/*
 * Takes a provider state from unbuilt through building and built to disposed, and keeps the links
 * between states in step on both sides. Dirtiness is pushed from a changed state to its
 * dependents, while values are pulled: `ensureBuilt` tears the old build down and runs the builder
 * again. Builds, disposal and listener removal each open a batch, so queued rebuilds wait until
 * the links are consistent.
 */
#include "state/provider_element.h"

#include "state/provider_batch.h"
#include "state/provider_container.h"
#include "state/ref.h"
#include "utils/uncaught_error_hook.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace marvu {
namespace {

void eraseOne(std::vector<ProviderElement *> &elements, const ProviderElement *element)
{
    const auto found = std::find(elements.begin(), elements.end(), element);
    if (found != elements.end())
        elements.erase(found);
}

}  // namespace

ProviderElement::ProviderElement(ProviderContainer &container, const ProviderBase &key, ProviderLifetime lifetime)
    : m_container(container), m_key(key), m_lifetime(lifetime)
{
}

ProviderElement::~ProviderElement() = default;

void ProviderElement::ensureBuilt()
{
    if (m_phase == Phase::building)
        throw std::logic_error("provider dependency cycle: a provider needs itself while it builds");
    if (m_phase == Phase::disposed)
        throw std::logic_error("provider used after it was disposed");
    // A failed build is kept like a value: each read rethrows its error without running the
    // builder, until the state is marked dirty.
    if (m_phase == Phase::built && !m_dirty) {
        if (m_buildError)
            std::rethrow_exception(m_buildError);
        return;
    }

    ProviderBatch batch(m_container);
    const bool firstBuild = m_phase == Phase::unbuilt;
    if (!firstBuild)
        tearDownBuild();
    // Cleared before the builder runs, so an invalidation made during the build marks the state
    // again and is not lost.
    m_dirty = false;
    m_buildError = nullptr;
    m_phase = Phase::building;
    try {
        // The token belongs to this build alone; the next teardown resets it, which tells late
        // work that its `Ref` is dead.
        performBuild(Ref(*this, m_build.token()));
    } catch (...) {
        m_buildError = std::current_exception();
        // Undoes the half-made build: its hooks run and its dependencies are released, so their
        // later changes no longer mark this state.
        tearDownBuild();
    }
    m_phase = Phase::built;
    if (firstBuild)
        m_container.elementBuilt(*this);
    buildFinished();
    // Thrown only now, so the phase and the container's records are complete after a failure too.
    if (m_buildError)
        std::rethrow_exception(m_buildError);
}

void ProviderElement::markDirty()
{
    // Stopping at a dirty state queues each one once. If B and C watch A and D watches both, D is
    // marked through B and skipped through C.
    if (m_dirty || m_phase == Phase::unbuilt || m_phase == Phase::disposed)
        return;
    m_dirty = true;
    m_container.rebuildLater(*this);
    markDependentsDirty();
}

void ProviderElement::markDependentsDirty()
{
    // A dependent that is building is the one reading this value now: it gets the new value.
    for (ProviderElement *dependent : std::vector<ProviderElement *>(m_dependents)) {
        if (!dependent->isBuilding())
            dependent->markDirty();
    }
}

void ProviderElement::dispose()
{
    if (m_phase == Phase::disposed)
        return;
    ProviderBatch batch(m_container);
    tearDownBuild();
    detachListeners();
    // Dependents outlive this state, so their lists must not keep a pointer to it.
    for (ProviderElement *dependent : std::exchange(m_dependents, {}))
        eraseOne(dependent->m_dependencies, this);
    m_phase = Phase::disposed;
    m_dirty = false;
}

void ProviderElement::tearDownBuild()
{
    // Goes first, so the hooks already see this build as dead.
    m_build.reset();
    // The list is emptied before the loop, so a hook that registers another one does not change
    // the vector being walked.
    for (const std::function<void()> &hook : std::exchange(m_disposeHooks, {})) {
        try {
            hook();
        } catch (...) {
            UncaughtErrorHook::report(std::current_exception());
        }
    }
    std::exchange(m_ownedSubscriptions, {}).clear();
    // A dependency left without subscribers only becomes a disposal candidate, so a rebuild that
    // watches it again in time keeps it.
    for (ProviderElement *dependency : std::exchange(m_dependencies, {}))
        dependency->removeDependent(*this);
}

void ProviderElement::watchDependency(ProviderElement &dependency)
{
    // Watching twice records one link, so removing a single entry on either side is enough.
    if (std::find(m_dependencies.begin(), m_dependencies.end(), &dependency) != m_dependencies.end())
        return;
    m_dependencies.push_back(&dependency);
    dependency.m_dependents.push_back(this);
}

void ProviderElement::addDisposeHook(std::function<void()> hook)
{
    m_disposeHooks.push_back(std::move(hook));
}

void ProviderElement::keepSubscription(ProviderSubscription subscription)
{
    m_ownedSubscriptions.push_back(std::move(subscription));
}

void ProviderElement::removeListener(ListenerLink &link)
{
    ProviderBatch batch(m_container);
    eraseListener(link);
    // Tells the holder of the link that there is nothing left to remove.
    link.element = nullptr;
    if (!hasSubscribers())
        m_container.disposeLaterIfUnused(*this);
}

void ProviderElement::removeDependent(ProviderElement &dependent)
{
    eraseOne(m_dependents, &dependent);
    if (!hasSubscribers())
        m_container.disposeLaterIfUnused(*this);
}

}  // namespace marvu
