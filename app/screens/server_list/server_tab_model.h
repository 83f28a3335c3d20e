#pragma once

#include "screens/server_list/server_row.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace marvu {

// One tab's rows for a ListView. `kind` and `trailing` are the enums' names ("node",
// "countryHeader", "starFilled", ...).
class ServerTabModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by ServerListViewModel")

public:
    enum Role {
        kindRole = Qt::UserRole + 1,
        keyRole,
        titleRole,
        subtitleRole,
        flagCodeRole,
        flagEmojiRole,
        healthRoleRole,
        latencyTextRole,
        latencyRoleRole,
        busyRole,
        recommendedRole,
        chipsRole,
        degradedBadgeRole,
        selectedRole,
        lockedRole,
        expandedRole,
        trailingRole,
        dividerAboveRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<ServerRow> &rows() const { return m_rows; }
    // Replaces the rows; nothing happens when they are the same.
    void setRows(QList<ServerRow> rows);

private:
    QList<ServerRow> m_rows;
};

}  // namespace marvu
