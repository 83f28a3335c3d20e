/*
 * Picks the next node by first filtering out those that may not be tried and then letting pickBest
 * choose among the rest. Country and address narrow the list beforehand: a preferred country or
 * another address is tried first and falls back to the wider list, while a required country has no
 * fallback. Two further checks judge a single node.
 */
#include "services/failover_candidate.h"

#include "services/node_choice.h"

namespace marvu {
namespace {

bool sameSocket(const Server &server, const FailoverRule &rule)
{
    // The rule needs both address and port; with either missing, no node is dropped on this
    // ground.
    return rule.avoidIp && !rule.avoidIp->isEmpty() && rule.avoidPort && server.ip == rule.avoidIp
        && server.port == rule.avoidPort;
}

bool inCountry(const Server &server, const QString &code)
{
    return server.countryCode.compare(code, Qt::CaseInsensitive) == 0;
}

std::optional<Server> bestOf(const QList<Server> &candidates, const FailoverRule &rule)
{
    if (rule.avoidIp && !rule.avoidIp->isEmpty()) {
        QList<Server> elsewhere;
        for (const Server &server : candidates) {
            if (server.ip != rule.avoidIp)
                elsewhere.append(server);
        }
        // When all candidates share the failed address there is nothing to pick here, and another
        // port of it becomes acceptable below.
        if (std::optional<Server> best = pickBest(elsewhere, {}))
            return best;
    }
    return pickBest(candidates, {});
}

QList<Server> ofCountry(const QList<Server> &servers, const QString &code)
{
    QList<Server> found;
    for (const Server &server : servers) {
        if (inCountry(server, code))
            found.append(server);
    }
    return found;
}

}  // namespace

std::optional<Server> selectFailoverCandidate(const QList<Server> &servers, const FailoverRule &rule)
{
    QList<Server> eligible;
    for (const Server &server : servers) {
        if (!rule.excludedIds.contains(server.id) && !server.freeDisabled && server.canConnect()
            && !sameSocket(server, rule))
            eligible.append(server);
    }
    // This returns even when the country has no eligible node, and preferCountry is then not
    // looked at.
    if (rule.constrainToCountry)
        return bestOf(ofCountry(eligible, *rule.constrainToCountry), rule);
    if (rule.preferCountry) {
        if (std::optional<Server> best = bestOf(ofCountry(eligible, *rule.preferCountry), rule))
            return best;
    }
    return bestOf(eligible, rule);
}

bool credsRotated(const Server &old, const std::optional<Server> &fresh)
{
    // New credentials are of no use on a node that cannot be connected to.
    if (!fresh || !fresh->canConnect())
        return false;
    return fresh->uuid != old.uuid || fresh->ip != old.ip || fresh->port != old.port;
}

bool isNodeUnserviceable(const std::optional<Server> &server)
{
    return !server || server->freeDisabled || server->likelyBlocked || !server->canConnect();
}

}  // namespace marvu
