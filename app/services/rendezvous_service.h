#pragma once

#include "models/mirror_config.h"
#include "services/http_client.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace marvu {

// Recovery of a signed mirror list when no mirror answers. A source fetches a list through the
// given client, or none; whatever it returns is verified by the mirror service before adoption.
// This build ships with no sources.
class RendezvousService {
public:
    using RecoverySource = std::function<QCoro::Task<std::optional<MirrorConfig>>(std::shared_ptr<HttpClient> client)>;

    explicit RendezvousService(std::shared_ptr<HttpClient> client, QList<RecoverySource> sources = {});

    // The first list a source returns, asking them in order; none at once without sources.
    QCoro::Task<std::optional<MirrorConfig>> fetchRecovery();

private:
    std::shared_ptr<HttpClient> m_client;
    QList<RecoverySource> m_sources;
};

}  // namespace marvu
