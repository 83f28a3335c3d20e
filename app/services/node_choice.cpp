/*
 * Picks the best server, groups servers by country and chooses a starting tab. For the pick,
 * candidates are filtered first and then sorted with better, which compares one criterion at a
 * time and moves on only when it ties. The functions keep no state between calls.
 */
#include "services/node_choice.h"

#include <algorithm>
#include <vector>

namespace marvu {
namespace {

// Lower is better. The match is exact, so "Green", an empty text or an unknown word ranks 2, like
// the worst health.
int healthRank(const QString &health)
{
    if (health == QLatin1String("green"))
        return 0;
    if (health == QLatin1String("yellow"))
        return 1;
    return 2;
}

qint64 latencyOf(const Server &server, const LatencyMap &latencies)
{
    const auto found = latencies.constFind(server.id);
    return found != latencies.constEnd() && found->has_value() ? **found : missingLatencyMs;
}

// True when `a` is the better node; equal nodes keep their list order through the stable sort.
bool better(const Server &a, const Server &b, const LatencyMap &latencies)
{
    if (const int ra = healthRank(a.health), rb = healthRank(b.health); ra != rb)
        return ra < rb;
    if (a.likelyBlocked != b.likelyBlocked)
        return !a.likelyBlocked;
    // Past this test both scores exist or both are missing, so the next one needs to look at only
    // one of them before reading both.
    if (a.recommendScore.has_value() != b.recommendScore.has_value())
        return a.recommendScore.has_value();
    if (a.recommendScore && *a.recommendScore != *b.recommendScore)
        return *a.recommendScore > *b.recommendScore;
    return latencyOf(a, latencies) < latencyOf(b, latencies);
}

}  // namespace

std::optional<Server> pickBest(const QList<Server> &servers, const LatencyMap &latencies)
{
    if (servers.isEmpty())
        return std::nullopt;
    // Points into the caller's list, so sorting moves no Server objects; only the winner is copied
    // out.
    std::vector<const Server *> candidates;
    for (const Server &server : servers) {
        if (server.canConnect())
            candidates.push_back(&server);
    }
    // The list is known not to be empty, so after this fallback front() has an element.
    if (candidates.empty()) {
        for (const Server &server : servers)
            candidates.push_back(&server);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const Server *a, const Server *b) { return better(*a, *b, latencies); });
    return *candidates.front();
}

QList<CountryGroup> groupByCountry(const QList<Server> &servers)
{
    QList<CountryGroup> groups;
    QHash<QString, qsizetype> indexByCode;
    for (const Server &server : servers) {
        const QString code = server.countryCode.toUpper();
        auto found = indexByCode.constFind(code);
        if (found == indexByCode.constEnd()) {
            // The map keeps positions, not pointers, since appending may move the groups. The size
            // is read before the append and is thus the new group's index: for "us", "DE", "US" it
            // stores US as 0 and DE as 1, and the third server joins group 0.
            found = indexByCode.insert(code, groups.size());
            groups.append(CountryGroup{code, server.country, {}});
        }
        groups[*found].servers.append(server);
    }
    return groups;
}

int initialServerTabIndex(const QString &role, const QStringList &tabLabels)
{
    const QString lowered = role.toLower();
    const QString label = lowered == QLatin1String("svip") ? QStringLiteral("SVIP")
                        : lowered == QLatin1String("vip")  ? QStringLiteral("VIP")
                                                           : QStringLiteral("FREE");
    // indexOf gives -1 for an absent label, which the maximum turns into 0. The label match is
    // case-sensitive, unlike that of the role.
    return int(std::max<qsizetype>(0, tabLabels.indexOf(label)));
}

}  // namespace marvu
