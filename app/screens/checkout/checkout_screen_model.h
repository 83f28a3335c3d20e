#pragma once

#include "models/payment_order.h"
#include "models/payment_order_status.h"
#include "models/upgrade_quote.h"
#include "services/app_lifecycle.h"
#include "utils/timer_source.h"
#include "views/navigator.h"
#include "views/screen_view_model.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace marvu {

class PaymentService;

// The page that buys a plan: `planCode`, `method` ("alipay" or "wxpay") and `amountCents` (used
// only in the support ticket text).
Route checkoutScreenRoute(const QString &planCode, const QString &method, qint64 amountCents);

// CheckoutScreen's state: creates the order, shows its payment link as a QR code, polls the order
// every 3 s while the window is active (no limit, no back-off, requests may overlap), offers a
// manual check with a 4 s guard and a prefilled support ticket, and on payment refreshes the
// session and the node list, shows the success sheet and closes the page.
class CheckoutScreenModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString planCode MEMBER m_planCode)
    Q_PROPERTY(QString method MEMBER m_method)
    Q_PROPERTY(qint64 amountCents MEMBER m_amountCents)
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString payUrl READ payUrl NOTIFY changed)
    Q_PROPERTY(QString methodLabel READ methodLabel NOTIFY changed)
    Q_PROPERTY(QColor accentColor READ accentColor NOTIFY changed)
    Q_PROPERTY(QString amountLabel READ amountLabel NOTIFY changed)
    Q_PROPERTY(QString planName READ planName NOTIFY changed)
    Q_PROPERTY(QString outTradeNo READ outTradeNo NOTIFY changed)
    Q_PROPERTY(QString scanHint READ scanHint NOTIFY changed)
    Q_PROPERTY(bool showUpgradeCard READ showUpgradeCard NOTIFY changed)
    Q_PROPERTY(QString bonusLabel READ bonusLabel NOTIFY changed)
    Q_PROPERTY(QString totalLabel READ totalLabel NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(bool supportLinkEmphasized READ supportLinkEmphasized NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds pollPeriod = std::chrono::seconds(3);
    static constexpr std::chrono::milliseconds checkingGuard = std::chrono::seconds(4);

    explicit CheckoutScreenModel(QObject *parent = nullptr);
    ~CheckoutScreenModel() override;

    // Construction values, for C++ callers; QML sets the properties.
    void setArguments(const QString &planCode, const QString &method, qint64 amountCents);

    // "creating", "failed" or "payment".
    QString phase() const;
    QString errorText() const { return m_error.value_or(QString()); }
    // Empty when the order has no payment link: the page then says it cannot start.
    QString payUrl() const;
    QString methodLabel() const;
    QColor accentColor() const;
    QString amountLabel() const;
    QString planName() const;
    QString outTradeNo() const;
    QString scanHint() const;
    bool showUpgradeCard() const { return m_quote.has_value(); }
    QString bonusLabel() const;
    QString totalLabel() const;
    bool checking() const { return m_checking; }
    bool supportLinkEmphasized() const { return m_manualChecks >= 2; }

    bool isPolling() const { return m_pollTimer != nullptr; }
    int manualChecks() const { return m_manualChecks; }

    // Retry after a failed creation.
    Q_INVOKABLE void retry();
    // "I've paid".
    Q_INVOKABLE void manualCheck();
    // The support link: a prefilled PAYMENT_ISSUE ticket.
    Q_INVOKABLE void openTicket();
    // The close button: leaves without a result.
    Q_INVOKABLE void close();

signals:
    void changed();

protected:
    void started() override;

private:
    bool isAlipay() const { return m_method == QLatin1String("alipay"); }
    QCoro::Task<void> createOrder();
    QCoro::Task<void> loadUpgradeQuote();
    void startPolling();
    QCoro::Task<void> poll();
    QCoro::Task<void> runManualCheck();
    QCoro::Task<void> onPaid();
    void lifecycleChanged(AppLifecycleState state);

    QString m_planCode;
    QString m_method;
    qint64 m_amountCents = 0;

    std::shared_ptr<PaymentService> m_payments;
    std::shared_ptr<TimerSource> m_timers;
    std::shared_ptr<AppLifecycle> m_lifecycle;

    std::optional<PaymentOrder> m_order;
    std::optional<PaymentOrderStatus> m_lastStatus;
    std::optional<UpgradeQuote> m_quote;
    std::optional<QString> m_error;
    bool m_creating = true;
    bool m_done = false;
    bool m_checking = false;
    int m_manualChecks = 0;
    std::unique_ptr<Timer> m_pollTimer;
    std::unique_ptr<Timer> m_checkingTimer;
};

}  // namespace marvu
