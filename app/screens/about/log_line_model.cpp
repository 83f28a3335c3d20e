/*
 * Turns successive snapshots of the log into the smallest row changes a view needs. Each new list
 * is compared with the stored one, then applied as a removal at the front, an insertion at the
 * end, or a full reset.
 */
#include "screens/about/log_line_model.h"

namespace marvu {

namespace {

// How many lines the old list lost at its front for the new one to continue it; -1 when it does not.
qsizetype droppedFront(const QStringList &old, const QStringList &next)
{
    // Tries the smallest drop first. From a, b, c to b, c, d, a drop of 0 fails because a differs
    // from b, and a drop of 1 matches b, c, so 1 is returned.
    for (qsizetype dropped = 0; dropped <= old.size(); ++dropped) {
        const qsizetype kept = old.size() - dropped;
        if (kept <= next.size() && std::equal(old.begin() + dropped, old.end(), next.begin()))
            return dropped;
    }
    return -1;
}

}  // namespace

QString LogLineModel::toneOf(const QString &line)
{
    // Error marks are tested first, so a line that also carries a warning mark counts as an error.
    if (line.contains(QLatin1String("[ERR]")) || line.contains(QLatin1String("[Error]")))
        return QStringLiteral("danger");
    if (line.contains(QLatin1String("[Warning]")))
        return QStringLiteral("warning");
    return QStringLiteral("normal");
}

void LogLineModel::setLines(const QStringList &lines)
{
    if (lines == m_lines)
        return;
    const qsizetype dropped = droppedFront(m_lines, lines);
    // Without any line in common the rows are replaced whole.
    if (dropped < 0 || dropped == m_lines.size()) {
        beginResetModel();
        m_lines = lines;
        endResetModel();
        return;
    }
    if (dropped > 0) {
        // Qt expects an inclusive row range, so dropping 2 lines announces rows 0 to 1.
        beginRemoveRows({}, 0, int(dropped - 1));
        m_lines.erase(m_lines.begin(), m_lines.begin() + dropped);
        endRemoveRows();
    }
    if (lines.size() > m_lines.size()) {
        // What remains is now a prefix of the new list, so assigning the whole list only adds rows
        // at the end.
        beginInsertRows({}, int(m_lines.size()), int(lines.size() - 1));
        m_lines = lines;
        endInsertRows();
    }
}

int LogLineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant LogLineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const QString &line = m_lines.at(index.row());
    switch (role) {
    case LineRole:
        return line;
    case ToneRole:
        return toneOf(line);
    default:
        return {};
    }
}

QHash<int, QByteArray> LogLineModel::roleNames() const
{
    return {{LineRole, "line"}, {ToneRole, "tone"}};
}

}  // namespace marvu
