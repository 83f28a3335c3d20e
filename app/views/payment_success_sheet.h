#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace marvu {

class DialogPresenter;

// What the payment success sheet confirms; the optional lines show only when set.
struct PaymentSuccessValues {
    QString tierLabel;  // "VIP" or "SVIP"
    std::optional<QString> bonusText;
    std::optional<QString> expiresText;
    std::optional<QString> rebateText;
};

// Opens PaymentSuccessSheet.qml, a bottom sheet that only its Done button closes; completes when it
// has closed.
QCoro::Task<void> showPaymentSuccessSheet(DialogPresenter &presenter, PaymentSuccessValues values);

}  // namespace marvu
