#pragma once

#include "views/dialog_presenter.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace marvu {

// DialogPresenter over QML: DialogHost.qml opens the announced dialog and reports its result back
// through complete().
class QmlDialogPresenter : public QObject, public DialogPresenter {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    QCoro::Task<QVariant> present(DialogRequest request) override;

    // The dialog with this id closed with a result (invalid when dismissed). Later calls are ignored.
    Q_INVOKABLE void complete(int id, const QVariant &result);

signals:
    void openRequested(int id, const QUrl &page, const QVariantMap &properties);
    void completed(int id, const QVariant &result);

private:
    int m_nextId = 1;
    QList<int> m_open;
};

}  // namespace marvu
