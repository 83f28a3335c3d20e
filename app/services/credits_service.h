#pragma once

#include "models/credit_txn.h"
#include "models/redemption_package.h"
#include "utils/json.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>

#include <memory>

namespace marvu {

class AuthService;

// The first page of the credit history as the backend orders it.
struct CreditHistoryPage {
    QList<CreditTxn> items;
    qint64 total = 0;  // the backend's "total", else the number of items
};

// The credits API: history, redemption packages and redeeming. Holds nothing but the backend
// client. A status it does not accept throws ServiceException; an accepted answer of the wrong shape
// throws the reader's JsonTypeError or JsonFormatError; the client's own failures pass through.
class CreditsService {
public:
    explicit CreditsService(std::shared_ptr<AuthService> authService);

    QCoro::Task<CreditHistoryPage> getHistory();
    QCoro::Task<QList<RedemptionPackage>> getPackages();
    // The decoded reply object, unchanged; it may carry "vipExpiresAt".
    QCoro::Task<Json> redeem(QString packageId);

    // The refusal text of a redemption: the body's "message" (compact JSON when it is no text), else
    // "redeem failed: <status>". Never throws.
    static QString refusalMessage(const QByteArray &body, int status);

private:
    std::shared_ptr<AuthService> m_authService;
};

}  // namespace marvu
