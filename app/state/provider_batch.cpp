/*
 * Holds the container's batch depth one higher for its own lifetime, so nested batches add up.
 */
#include "state/provider_batch.h"

#include "state/provider_container.h"

namespace marvu {

ProviderBatch::ProviderBatch(ProviderContainer &container) : m_container(container)
{
    m_container.beginBatch();
}

ProviderBatch::~ProviderBatch()
{
    m_container.endBatch();
}

}  // namespace marvu
