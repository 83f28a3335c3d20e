/*
 * Turns the values into page properties and waits on the presenter; whatever result the sheet
 * closes with is dropped, since callers learn only that it has closed.
 */
#include "views/payment_success_sheet.h"

#include "views/dialog_presenter.h"

namespace marvu {

QCoro::Task<void> showPaymentSuccessSheet(DialogPresenter &presenter, PaymentSuccessValues values)
{
    DialogRequest sheet;
    sheet.page = QUrl(QStringLiteral("qrc:/qt/qml/Marvu/views/PaymentSuccessSheet.qml"));
    sheet.properties.insert(QStringLiteral("tierLabel"), values.tierLabel);
    // An unset line is passed as an empty string, so the page gets all four properties on each
    // call.
    sheet.properties.insert(QStringLiteral("bonusText"), values.bonusText.value_or(QString()));
    sheet.properties.insert(QStringLiteral("expiresText"), values.expiresText.value_or(QString()));
    sheet.properties.insert(QStringLiteral("rebateText"), values.rebateText.value_or(QString()));
    co_await presenter.present(std::move(sheet));
}

}  // namespace marvu
