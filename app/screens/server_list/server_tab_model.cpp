/*
 * Feeds one tab's rows to a QML ListView: each ServerRow field goes out as a role, and the row's
 * two enums go out as names that QML can compare. The rows come in as a whole list through
 * setRows, which weighs them against the list already held and then does nothing, announces
 * changed data or resets the model. The view reads the result back through rowCount and data, with
 * roleNames giving QML the words it uses for the roles.
 */
#include "screens/server_list/server_tab_model.h"

#include <algorithm>

namespace marvu {
namespace {

// The switch has no default, so a compiler that checks enum switches can point out a kind added
// without a name.
QString kindName(ServerRow::Kind kind)
{
    switch (kind) {
    case ServerRow::Kind::fastest:
        return QStringLiteral("fastest");
    case ServerRow::Kind::sectionLabel:
        return QStringLiteral("sectionLabel");
    case ServerRow::Kind::node:
        return QStringLiteral("node");
    case ServerRow::Kind::countryHeader:
        return QStringLiteral("countryHeader");
    case ServerRow::Kind::emptyMessage:
        return QStringLiteral("emptyMessage");
    case ServerRow::Kind::gap:
        return QStringLiteral("gap");
    }
    return {};
}

QString trailingName(ServerRow::Trailing trailing)
{
    switch (trailing) {
    case ServerRow::Trailing::none:
        return QStringLiteral("none");
    case ServerRow::Trailing::lock:
        return QStringLiteral("lock");
    case ServerRow::Trailing::starFilled:
        return QStringLiteral("starFilled");
    case ServerRow::Trailing::starOutlined:
        return QStringLiteral("starOutlined");
    case ServerRow::Trailing::expand:
        return QStringLiteral("expand");
    }
    return {};
}

}  // namespace

int ServerTabModel::rowCount(const QModelIndex &parent) const
{
    // Qt also asks for the children of a row. A flat list must answer 0 there, or a view could
    // take each row for the parent of the whole list again.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ServerTabModel::data(const QModelIndex &index, int role) const
{
    // An index kept from a longer list would otherwise read past the end in at().
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ServerRow &row = m_rows.at(index.row());
    switch (role) {
    case kindRole:
        return kindName(row.kind);
    case keyRole:
        return row.key;
    case titleRole:
        return row.title;
    case subtitleRole:
        return row.subtitle;
    case flagCodeRole:
        return row.flagCode;
    case flagEmojiRole:
        return row.flagEmoji;
    case healthRoleRole:
        return row.healthRole;
    case latencyTextRole:
        return row.latencyText;
    case latencyRoleRole:
        return row.latencyRole;
    case busyRole:
        return row.busy;
    case recommendedRole:
        return row.recommended;
    case chipsRole:
        return row.chips;
    case degradedBadgeRole:
        return row.degradedBadge;
    case selectedRole:
        return row.selected;
    case lockedRole:
        return row.locked;
    case expandedRole:
        return row.expanded;
    case trailingRole:
        return trailingName(row.trailing);
    case dividerAboveRole:
        return row.dividerAbove;
    default:
        return {};
    }
}

QHash<int, QByteArray> ServerTabModel::roleNames() const
{
    // A delegate can reach only the roles named here, so a role added to data() needs its entry in
    // this table too.
    return {
        {kindRole, "kind"},
        {keyRole, "key"},
        {titleRole, "title"},
        {subtitleRole, "subtitle"},
        {flagCodeRole, "flagCode"},
        {flagEmojiRole, "flagEmoji"},
        {healthRoleRole, "healthRole"},
        {latencyTextRole, "latencyText"},
        {latencyRoleRole, "latencyRole"},
        {busyRole, "busy"},
        {recommendedRole, "recommended"},
        {chipsRole, "chips"},
        {degradedBadgeRole, "degradedBadge"},
        {selectedRole, "selected"},
        {lockedRole, "locked"},
        {expandedRole, "expanded"},
        {trailingRole, "trailing"},
        {dividerAboveRole, "dividerAbove"},
    };
}

void ServerTabModel::setRows(QList<ServerRow> rows)
{
    if (rows == m_rows)
        return;
    // The same rows with other looks (a star, a selection, a latency) keep the list where it is.
    const bool sameShape = rows.size() == m_rows.size() &&
                           std::equal(rows.begin(), rows.end(), m_rows.begin(), [](const ServerRow &a, const ServerRow &b) {
                               // Title, subtitle and the other fields are left out on purpose:
                               // only another kind or key at some position makes a different
                               // shape. Rows without a key, such as the gap, compare by kind
                               // alone.
                               return a.kind == b.kind && a.key == b.key;
                           });
    // The last index below is size - 1, so at least one row is needed.
    if (sameShape && !rows.isEmpty()) {
        m_rows = std::move(rows);
        // Sent after the new rows are in place, because views read data() in answer to it. Without
        // a role list it covers all roles.
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    // Rows came, went or moved, for example when a country opens. The swap has to stay between
    // begin and end, so that views drop their old indexes first.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

}  // namespace marvu
