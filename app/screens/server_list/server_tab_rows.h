#pragma once

#include "models/server.h"
#include "screens/server_list/server_row.h"
#include "services/node_choice.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace marvu {

class AppLocalizations;

// A tab of the server list: its tier, whether it starts with the Fastest entry, and its label.
struct ServerTab {
    QString tier;
    bool fastest = false;
    QString label;
};

// The tabs a role sees: a paid role ("vip" or "svip", exact case) the VIP and SVIP tiers, anyone
// else the free tier first.
QList<ServerTab> serverTabsForRole(const std::optional<QString> &role, const AppLocalizations &texts);

// What a tab's rows are built from.
struct ServerTabInput {
    ServerTab tab;
    const QList<Server> *servers = nullptr;
    QString query;  // trimmed and lower-cased
    QSet<QString> expanded;  // upper-cased country codes
    std::optional<QString> selectedId;
    const LatencyMap *latencies = nullptr;
    QStringList favorites;
};

// The rows of one tab: the Fastest entry, the favourites, then the other matches grouped by
// country; an empty tab says why.
QList<ServerRow> buildServerTabRows(const ServerTabInput &input, const AppLocalizations &texts);

}  // namespace marvu
