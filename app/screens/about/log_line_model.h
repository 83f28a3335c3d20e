#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace marvu {

// The engine's log lines for a list view, with each line's colour ("danger" for an error line,
// "warning" for a warning, else "normal"). A new list that only adds lines at the end or drops them
// from the front, as the engine's rolling list does, is applied as those changes, so the view keeps
// its place; any other change resets the rows.
class LogLineModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { LineRole = Qt::UserRole + 1, ToneRole };

    using QAbstractListModel::QAbstractListModel;

    static QString toneOf(const QString &line);

    void setLines(const QStringList &lines);
    const QStringList &lines() const { return m_lines; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QStringList m_lines;
};

}  // namespace marvu
