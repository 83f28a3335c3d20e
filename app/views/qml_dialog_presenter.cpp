#include "views/qml_dialog_presenter.h"

#include <QCoro/QCoroSignal>

namespace marvu {

QCoro::Task<QVariant> QmlDialogPresenter::present(DialogRequest request)
{
    const int id = m_nextId++;
    m_open.append(id);
    emit openRequested(id, request.page, request.properties);
    for (;;) {
        const auto [completedId, result] = co_await qCoro(this, &QmlDialogPresenter::completed);
        if (completedId == id)
            co_return result;
    }
}

void QmlDialogPresenter::complete(int id, const QVariant &result)
{
    if (!m_open.removeOne(id))
        return;
    emit completed(id, result);
}

}  // namespace marvu
