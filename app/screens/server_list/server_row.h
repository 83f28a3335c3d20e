#pragma once

#include <QString>
#include <QStringList>

namespace marvu {

// One row of a server list tab, ready to show. Colour roles name palette colours ("success",
// "warning", "danger"); "muted" is the grey of a missing measurement.
struct ServerRow {
    enum class Kind { fastest, sectionLabel, node, countryHeader, emptyMessage, gap };
    // What sits at the row's end: a lock, the favourite star, or the group's expand button.
    enum class Trailing { none, lock, starFilled, starOutlined, expand };

    Kind kind = Kind::node;
    QString key;  // the node id of a node row, the country code of a header
    QString title;
    QString subtitle;
    QString flagCode;
    QString flagEmoji;
    QString healthRole;
    QString latencyText;
    QString latencyRole;
    bool busy = false;
    bool recommended = false;
    QStringList chips;
    QString degradedBadge;
    bool selected = false;
    bool locked = false;
    bool expanded = false;
    Trailing trailing = Trailing::none;
    // A line between this row and the one before it in the same section.
    bool dividerAbove = false;

    bool operator==(const ServerRow &) const = default;
};

}  // namespace marvu
