/*
 * Asks the recovery sources one at a time, so their order in the list is their priority.
 */
#include "services/rendezvous_service.h"

namespace marvu {

RendezvousService::RendezvousService(std::shared_ptr<HttpClient> client, QList<RecoverySource> sources)
    : m_client(std::move(client)), m_sources(std::move(sources))
{
}

QCoro::Task<std::optional<MirrorConfig>> RendezvousService::fetchRecovery()
{
    // Copies: the service may be gone when a source resumes.
    const std::shared_ptr<HttpClient> client = m_client;
    // This copy also keeps each function object, with its captures, alive while the coroutine it
    // started is suspended.
    const QList<RecoverySource> sources = m_sources;
    for (const RecoverySource &source : sources) {
        if (std::optional<MirrorConfig> config = co_await source(client))
            co_return config;
    }
    co_return std::nullopt;
}

}  // namespace marvu
