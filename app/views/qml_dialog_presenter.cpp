/*
 * Parks one coroutine per dialog and wakes it with that dialog's result. present() files a shared
 * entry under a new id and announces the id; complete() brings it back, and resume() removes the
 * entry, stores the result and queues the wake-up. Removing the entry first makes a repeated id
 * harmless.
 */
#include "views/qml_dialog_presenter.h"

#include <coroutine>
#include <optional>

namespace marvu {

// One open dialog: the task waiting for it and, once closed, its result.
struct QmlDialogPresenter::Pending {
    std::coroutine_handle<> waiter;
    std::optional<QVariant> result;

    struct Awaiter {
        std::shared_ptr<Pending> pending;

        bool await_ready() const noexcept { return pending->result.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) noexcept { pending->waiter = handle; }
        QVariant await_resume() const { return *pending->result; }
    };
};

QmlDialogPresenter::~QmlDialogPresenter() = default;

QCoro::Task<QVariant> QmlDialogPresenter::present(DialogRequest request)
{
    const int id = m_nextId++;
    auto pending = std::make_shared<Pending>();
    // Filed before the signal, because a directly connected handler may complete the id at once;
    // await_ready() then finds the result and the task does not suspend.
    m_pending.insert(id, pending);
    emit openRequested(id, request.page, request.properties);
    // A named awaiter: GCC 12 destroys temporaries inside a co_await operand twice.
    Pending::Awaiter awaiter{pending};
    co_return co_await awaiter;
}

void QmlDialogPresenter::complete(int id, const QVariant &result, QObject *dialog)
{
    if (dialog)
        connect(dialog, &QObject::destroyed, this, [this, id, result] { resume(id, result); });
    else
        resume(id, result);
}

void QmlDialogPresenter::resume(int id, const QVariant &result)
{
    const auto pending = m_pending.take(id);
    if (!pending)
        return;
    pending->result = result;
    // No waiter means the result came before the co_await. The lambda's copy keeps the entry
    // alive, now that the map has let go of it.
    if (pending->waiter)
        QMetaObject::invokeMethod(this, [pending] { pending->waiter.resume(); }, Qt::QueuedConnection);
}

}  // namespace marvu
