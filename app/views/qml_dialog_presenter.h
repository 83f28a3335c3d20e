#pragma once

#include "views/dialog_presenter.h"

#include <QHash>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace marvu {

// DialogPresenter over QML: DialogHost.qml opens the announced dialog and reports its result back
// through complete(). The waiting task resumes on a later event-loop turn, never inside QML's handler,
// and only once the dialog itself is gone: what the task frees after its wait (the dialog's model)
// outlives every binding of the dialog, its closing animation included.
class QmlDialogPresenter : public QObject, public DialogPresenter {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;
    ~QmlDialogPresenter() override;

    QCoro::Task<QVariant> present(DialogRequest request) override;

    // The dialog with this id closed with a result (invalid when dismissed); the result is handed on
    // once `dialog`, when given, is destroyed. Later calls are ignored.
    Q_INVOKABLE void complete(int id, const QVariant &result, QObject *dialog = nullptr);

signals:
    void openRequested(int id, const QUrl &page, const QVariantMap &properties);

private:
    struct Pending;

    void resume(int id, const QVariant &result);

    int m_nextId = 1;
    QHash<int, std::shared_ptr<Pending>> m_pending;
};

}  // namespace marvu
