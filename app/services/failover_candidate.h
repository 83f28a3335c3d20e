#pragma once

#include "models/server.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace marvu {

struct FailoverRule {
    QSet<QString> excludedIds;
    std::optional<QString> avoidIp;
    std::optional<qint64> avoidPort;
    std::optional<QString> constrainToCountry;  // only nodes of this country code
    std::optional<QString> preferCountry;       // nodes of this country code first
};

// The node to try after a failure: an eligible node (not excluded, not disabled for free users,
// connectable, not the failed address and port), another address before another port of the failed
// one, within or preferring the country when asked.
std::optional<Server> selectFailoverCandidate(const QList<Server> &servers, const FailoverRule &rule);

// The backend gave the node new credentials or a new address, so it is worth another try.
bool credsRotated(const Server &old, const std::optional<Server> &fresh);

// The node may no longer be used: gone, disabled for free users, likely blocked or not connectable.
bool isNodeUnserviceable(const std::optional<Server> &server);

}  // namespace marvu
