/*
 * Turns the server list into the rows of one tab. buildServerTabRows keeps the nodes of the tab's
 * tier that match the query, splits them into favourites and others, and lays them out as sections
 * with labels. Node rows and country headers both start from rowLook, so health, latency and
 * badges read the same in either. The code keeps no state: the open countries, the selection and
 * the latencies all come in with the input, whose servers and latencies pointers must not be null.
 */
#include "screens/server_list/server_tab_rows.h"

#include "l10n/app_localizations.h"
#include "l10n/country_lookup.h"
#include "models/user.h"
#include "screens/server_list/unlock_chips.h"
#include "views/health_colors.h"

#include <algorithm>

namespace marvu {
namespace {

// The look a node lends to its own row or to its country's header.
ServerRow rowLook(const Server &node, const LatencyMap &latencies, const AppLocalizations &texts)
{
    ServerRow row;
    row.flagCode = node.countryCode;
    row.flagEmoji = node.flagEmoji();
    row.healthRole = healthDotColor(node.health);
    // A node missing from the map and a node with an empty entry look the same: a grey dash. A
    // measured 42 gives "42 ms" with a colour by its value.
    const auto measured = latencies.constFind(node.id);
    if (measured != latencies.constEnd() && measured->has_value()) {
        row.latencyText = QStringLiteral("%1 ms").arg(**measured);
        row.latencyRole = latencyColor(**measured);
    } else {
        row.latencyText = QStringLiteral("—");
        row.latencyRole = QStringLiteral("muted");
    }
    row.busy = node.freeDisabled;
    row.recommended = node.recommendRank.has_value();
    row.chips = unlockChips(node.unlockTags);
    // Disabled for free users or locked already has a mark of its own on the row, so the badge is
    // left for other nodes that are not online.
    if (!node.freeDisabled && node.status != QLatin1String("online") && !node.locked)
        row.degradedBadge = texts.text("nodeDegraded");
    row.locked = node.locked;
    return row;
}

ServerRow nodeRow(const Server &node, const ServerTabInput &input, const AppLocalizations &texts)
{
    const bool chinese = texts.isChinese();
    ServerRow row = rowLook(node, *input.latencies, texts);
    row.kind = ServerRow::Kind::node;
    row.key = node.id;
    row.title = chinese ? node.nameZh : node.nameEn;
    const QString subtitle = chinese ? node.descriptionZh : node.descriptionEn;
    // A description that only repeats the name would show the same text twice, so the subtitle
    // stays empty.
    if (subtitle != row.title)
        row.subtitle = subtitle;
    // An empty selectedId equals no node id, so no node is selected while the Fastest entry is.
    row.selected = input.selectedId == node.id;
    // The lock takes the place of the star, so a locked favourite shows no star even in the
    // favourites section.
    if (node.locked)
        row.trailing = ServerRow::Trailing::lock;
    else
        row.trailing = input.favorites.contains(node.id) ? ServerRow::Trailing::starFilled
                                                         : ServerRow::Trailing::starOutlined;
    return row;
}

ServerRow countryHeader(const CountryGroup &group, const ServerTabInput &input, const AppLocalizations &texts)
{
    // The header borrows its look from the group's best node, or from the first when pickBest has
    // no answer. first() needs a group with at least one server.
    const Server representative = pickBest(group.servers, *input.latencies).value_or(group.servers.first());
    ServerRow row = rowLook(representative, *input.latencies, texts);
    row.kind = ServerRow::Kind::countryHeader;
    row.key = group.countryCode;
    row.title = localizedCountry(group.countryCode, group.countryName, texts.isChinese());
    row.subtitle = texts.text("serverListNodeCount").arg(group.servers.size());
    row.expanded = input.expanded.contains(group.countryCode);
    const bool holdsSelection =
        input.selectedId && std::any_of(group.servers.begin(), group.servers.end(),
                                        [&](const Server &node) { return node.id == *input.selectedId; });
    // An open group shows the selection on the node's own row; a closed one has to show it on the
    // header, or it would be hidden.
    row.selected = holdsSelection && !row.expanded;
    row.trailing = ServerRow::Trailing::expand;
    return row;
}

ServerRow plainRow(ServerRow::Kind kind, QString title = {})
{
    ServerRow row;
    row.kind = kind;
    row.title = std::move(title);
    return row;
}

// Expects the query in lower case, since only the node's side is lowered here. The name is
// searched in the shown language only, the country as the node gives it.
bool matches(const Server &node, const QString &query, bool chinese)
{
    if (query.isEmpty())
        return true;
    const QString name = chinese ? node.nameZh : node.nameEn;
    return name.toLower().contains(query) || node.country.toLower().contains(query);
}

void appendSection(QList<ServerRow> &rows, QList<ServerRow> section)
{
    for (qsizetype i = 0; i < section.size(); ++i) {
        // The first row of a section gets no line: three rows get false, true, true.
        section[i].dividerAbove = i > 0;
        rows.append(std::move(section[i]));
    }
}

}  // namespace

QList<ServerTab> serverTabsForRole(const std::optional<QString> &role, const AppLocalizations &texts)
{
    // The Fastest entry belongs to the first tab only, which is VIP for paid roles and FREE for
    // the rest, a missing role included.
    if (role && isPaidRole(*role))
        return {{QStringLiteral("VIP"), true, texts.text("serverListTabVip")},
                {QStringLiteral("SVIP"), false, texts.text("serverListTabSvip")}};
    return {{QStringLiteral("FREE"), true, texts.text("serverListTabFree")},
            {QStringLiteral("VIP"), false, texts.text("serverListTabVip")},
            {QStringLiteral("SVIP"), false, texts.text("serverListTabSvip")}};
}

QList<ServerRow> buildServerTabRows(const ServerTabInput &input, const AppLocalizations &texts)
{
    const bool chinese = texts.isChinese();
    QList<Server> favorites;
    QList<Server> others;
    bool anyMatch = false;
    for (const Server &node : *input.servers) {
        if (node.tier != input.tab.tier || !matches(node, input.query, chinese))
            continue;
        anyMatch = true;
        (input.favorites.contains(node.id) ? favorites : others).append(node);
    }

    QList<ServerRow> rows;
    // Added whatever the query says, so it also stands above the empty message.
    if (input.tab.fastest) {
        ServerRow fastest = plainRow(ServerRow::Kind::fastest, texts.text("nodeFastestTitle"));
        fastest.subtitle = texts.text("nodeFastestSubtitle");
        fastest.selected = !input.selectedId;
        rows.append(std::move(fastest));
    }
    if (!favorites.isEmpty()) {
        rows.append(plainRow(ServerRow::Kind::sectionLabel, texts.text("serverListFavorites")));
        QList<ServerRow> section;
        for (const Server &node : favorites)
            section.append(nodeRow(node, input, texts));
        appendSection(rows, std::move(section));
        rows.append(plainRow(ServerRow::Kind::gap));
    }
    // With no query the tier itself has no nodes; with one, the search found nothing. Favourites
    // count as matches, so this never follows a favourites section.
    if (!anyMatch) {
        rows.append(plainRow(ServerRow::Kind::emptyMessage,
                             texts.text(input.query.isEmpty() ? "serverNoneAvailable" : "serverListNoMatch")));
        return rows;
    }
    QList<ServerRow> section;
    for (const CountryGroup &group : groupByCountry(others)) {
        // A country with one node left needs no header to open. Favourites are already taken out:
        // of two nodes in a country, one of them a favourite, the other shows here as a plain row.
        if (group.servers.size() == 1) {
            section.append(nodeRow(group.servers.first(), input, texts));
            continue;
        }
        section.append(countryHeader(group, input, texts));
        // The nodes go into the same section right after their header, so they get divider lines
        // like any other row.
        if (input.expanded.contains(group.countryCode)) {
            for (const Server &node : group.servers)
                section.append(nodeRow(node, input, texts));
        }
    }
    // When every match is a favourite, nothing is left to list and the label would stand alone.
    if (!section.isEmpty()) {
        rows.append(plainRow(ServerRow::Kind::sectionLabel, texts.text("serverListAllLocations")));
        appendSection(rows, std::move(section));
    }
    return rows;
}

}  // namespace marvu
