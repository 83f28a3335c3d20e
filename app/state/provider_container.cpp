/*
 * Keeps one state per provider, keyed by the declaration's address, and decides when states are
 * built, rebuilt and disposed. Changes only queue keys: the end of the outermost batch rebuilds
 * the listened ones, and a microtask disposes of the unused ones. The queues hold keys, not
 * states, so an entry whose state has gone meanwhile is looked up, missed and skipped.
 */
#include "state/provider_container.h"

#include "utils/microtask.h"
#include "utils/uncaught_error_hook.h"

#include <algorithm>
#include <stdexcept>

namespace marvu {

ProviderContainer::ProviderContainer(std::vector<ProviderOverride> overrides)
{
    for (ProviderOverride &override : overrides) {
        const void *target = override.target();
        // When two overrides name the same target, the later one wins.
        m_overrides.insert_or_assign(target, std::move(override));
    }
}

ProviderContainer::~ProviderContainer()
{
    // From here on no state can be created, no batch end rebuilds and no disposal is scheduled,
    // whatever the dispose hooks do.
    m_endingScope = true;
    while (!m_buildOrder.empty()) {
        // Build order alone is not enough, since a rebuild can add a dependency on a younger
        // state. With A built before B and A now watching B, the search skips B and takes A first.
        // If every state has dependents, the last one goes, so the loop still ends.
        const auto leaf = std::find_if(m_buildOrder.rbegin(), m_buildOrder.rend(), [this](const ProviderBase *key) {
            return !find(key)->hasDependents();
        });
        disposeAndRemove(leaf != m_buildOrder.rend() ? *leaf : m_buildOrder.back());
    }
    // States that were created but never built are not in the build order.
    while (!m_elements.empty())
        disposeAndRemove(m_elements.begin()->first);
}

void ProviderContainer::invalidate(const ProviderBase &provider)
{
    ProviderBatch batch(*this);
    // A provider without a state is left alone; its first read builds it anyway.
    if (ProviderElement *existing = find(&provider))
        existing->markDirty();
}

ProviderElement &ProviderContainer::element(const ProviderBase &provider)
{
    if (ProviderElement *existing = find(&provider))
        return *existing;
    // States that still exist stay reachable during teardown; only new ones are refused.
    if (m_endingScope)
        throw std::logic_error("provider read while its container is being disposed");
    std::unique_ptr<ProviderElement> created = sourceOf(provider).createElement(*this, provider);
    ProviderElement &result = *created;
    m_elements.emplace(&provider, std::move(created));
    // Counted on the declaration that serves as key, even when an override supplies the recipe.
    ++provider.m_liveElements;
    return result;
}

const ProviderBase &ProviderContainer::sourceOf(const ProviderBase &provider)
{
    if (const auto replaced = m_replacements.find(&provider); replaced != m_replacements.end())
        return *replaced->second;
    auto override = m_overrides.find(&provider);
    // An override of the single provider takes precedence over one of its whole family.
    if (override == m_overrides.end() && provider.family())
        override = m_overrides.find(provider.family());
    if (override == m_overrides.end())
        return provider;
    // Stored so that a state created again later uses the same replacement instead of making
    // another.
    return *m_replacements.emplace(&provider, override->second.replace(provider)).first->second;
}

ProviderElement *ProviderContainer::find(const ProviderBase *key) const
{
    const auto found = m_elements.find(key);
    return found == m_elements.end() ? nullptr : found->second.get();
}

void ProviderContainer::beginBatch()
{
    ++m_batchDepth;
}

void ProviderContainer::endBatch()
{
    if (--m_batchDepth == 0 && !m_endingScope)
        rebuildDirtyListened();
}

void ProviderContainer::elementBuilt(ProviderElement &element)
{
    // Reached once per state, after its first build. Dependencies built during that build have
    // finished earlier and so stand before it.
    m_buildOrder.push_back(&element.key());
    if (!element.hasSubscribers())
        disposeLaterIfUnused(element);
}

void ProviderContainer::rebuildLater(ProviderElement &element)
{
    m_rebuildQueue.push_back(&element.key());
}

void ProviderContainer::disposeLaterIfUnused(ProviderElement &element)
{
    if (element.lifetime() != ProviderLifetime::autoDispose || m_endingScope)
        return;
    // Only a candidate: it may gain a subscriber before the microtask runs, so `disposeUnused`
    // checks again. Further candidates share the microtask already scheduled.
    m_disposalCandidates.push_back(&element.key());
    if (m_disposalScheduled)
        return;
    m_disposalScheduled = true;
    // The microtask can outlive the container, so it checks the token before touching `this`.
    scheduleMicrotask([this, alive = m_alive.token()] {
        if (alive)
            disposeUnused();
    });
}

// Runs when the outermost batch ends; the raised depth keeps the rebuilds' own batches from
// re-entering. Dirty states nobody listens to stay dirty until they are read; rebuilding a
// listened state pulls in the dirty states it watches, so each is built once per change.
void ProviderContainer::rebuildDirtyListened()
{
    ++m_batchDepth;
    while (!m_rebuildQueue.empty()) {
        const ProviderBase *key = m_rebuildQueue.front();
        // Removed before building, because the build may append to the queue.
        m_rebuildQueue.erase(m_rebuildQueue.begin());
        ProviderElement *dirty = find(key);
        // The state is gone, or an earlier rebuild in this loop has already read and rebuilt it.
        if (!dirty || !dirty->isDirty())
            continue;
        if (dirty->hasListeners()) {
            // One failed build must not keep the rest from rebuilding, and an exception must not
            // leave the batch's destructor, which would end the program.
            try {
                dirty->ensureBuilt();
            } catch (...) {
                UncaughtErrorHook::report(std::current_exception());
            }
        } else if (!dirty->hasSubscribers()) {
            disposeLaterIfUnused(*dirty);
        }
    }
    --m_batchDepth;
}

void ProviderContainer::disposeUnused()
{
    ProviderBatch batch(*this);
    while (!m_disposalCandidates.empty()) {
        const ProviderBase *key = m_disposalCandidates.front();
        // Disposing of a state can append its dependencies as new candidates, so a whole unused
        // chain goes in one run.
        m_disposalCandidates.erase(m_disposalCandidates.begin());
        const ProviderElement *candidate = find(key);
        if (candidate && !candidate->hasSubscribers())
            disposeAndRemove(key);
    }
    m_disposalScheduled = false;
}

void ProviderContainer::disposeAndRemove(const ProviderBase *key)
{
    find(key)->dispose();
    std::erase(m_buildOrder, key);
    const auto found = m_elements.find(key);
    // Taken out of the map before it is destroyed, so code run by its destructor cannot find a
    // half-destroyed state.
    std::unique_ptr<ProviderElement> disposed = std::move(found->second);
    m_elements.erase(found);
    disposed.reset();
    if (--key->m_liveElements == 0 && key->m_family) {
        // The declaration is about to go: nothing here may keep its address.
        std::erase(m_disposalCandidates, key);
        std::erase(m_rebuildQueue, key);
        m_replacements.erase(key);
        // Comes last, as `key` may be destroyed by this call. The count spans all containers, so a
        // member still used in another one is kept.
        key->m_family->forget(*key);
    }
}

}  // namespace marvu
