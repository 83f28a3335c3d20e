#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

namespace marvu {

// A dialog to show: a QML document whose root emits `finished(result)`, and its initial properties.
struct DialogRequest {
    QUrl page;
    QVariantMap properties;
};

// Opens dialogs for view models and hands back what the user chose; an invalid QVariant means the
// dialog was dismissed without a choice.
class DialogPresenter {
public:
    virtual ~DialogPresenter() = default;
    virtual QCoro::Task<QVariant> present(DialogRequest request) = 0;
};

// The texts of a yes/no question.
struct ConfirmRequest {
    QString title;
    QString message;
    QString confirmLabel;
    QString cancelLabel;
    bool destructive = false;
    // The confirm button as a filled one (in the danger colour when destructive).
    bool filledConfirm = false;
};

// Asks a yes/no question with the shared ConfirmDialog; true only when the user confirms.
QCoro::Task<bool> confirm(DialogPresenter &presenter, ConfirmRequest request);

}  // namespace marvu
