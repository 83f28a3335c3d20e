/*
 * Drives the purchase of one plan through detached coroutines. started() creates the order and
 * loads the upgrade quote side by side; an unpaid order starts the poll timer. The timer, the
 * manual check and a return to the window each ask for the order's status, and an answer that says
 * paid leads to onPaid(), which m_done lets through once. That refreshes the session and the node
 * list, shows the success sheet and removes the page. The coroutines share the members, so flags
 * are set before a co_await and the alive token is tested after it.
 */
#include "screens/checkout/checkout_screen_model.h"

#include "providers/auth_provider.h"
#include "providers/credits_providers.h"
#include "providers/payment_providers.h"
#include "providers/server_list_reload_provider.h"
#include "providers/timing_providers.h"
#include "screens/tickets/ticket_routes.h"
#include "services/auth_exception.h"
#include "services/payment_service.h"
#include "state/provider_container.h"
#include "utils/date_format.h"
#include "utils/format_yuan.h"
#include "utils/local_date_time.h"
#include "utils/spawn_detached.h"
#include "views/payment_success_sheet.h"
#include "views/snackbar_host.h"

namespace marvu {

Route checkoutScreenRoute(const QString &planCode, const QString &method, qint64 amountCents)
{
    return {QUrl(QStringLiteral("qrc:/qt/qml/Marvu/screens/checkout/CheckoutScreen.qml")),
            {{QStringLiteral("planCode"), planCode},
             {QStringLiteral("method"), method},
             {QStringLiteral("amountCents"), amountCents}}};
}

CheckoutScreenModel::CheckoutScreenModel(QObject *parent) : ScreenViewModel(parent)
{
    connect(this, &ScreenViewModel::localizationChanged, this, &CheckoutScreenModel::changed);
}

CheckoutScreenModel::~CheckoutScreenModel()
{
    // Null when the page goes before started() has run. The lifecycle object is shared and may
    // outlive this page, and QObject's own destructor would cut the connection only after the
    // members here are gone.
    if (m_lifecycle)
        m_lifecycle->disconnect(this);
}

void CheckoutScreenModel::setArguments(const QString &planCode, const QString &method, qint64 amountCents)
{
    // Must be called before started(), where createOrder() and loadUpgradeQuote() read the plan
    // and the method. No signal is emitted here.
    m_planCode = planCode;
    m_method = method;
    m_amountCents = amountCents;
}

void CheckoutScreenModel::started()
{
    m_payments = container().read(paymentServiceProvider);
    m_timers = container().read(timerSourceProvider);
    m_lifecycle = container().read(appLifecycleProvider);
    connect(m_lifecycle.get(), &AppLifecycle::stateChanged, this, &CheckoutScreenModel::lifecycleChanged);
    // A QCoro task runs at the call up to its first suspension, so the services above must be set
    // by now. Neither of the two tasks waits for the other.
    spawnDetached(createOrder());
    spawnDetached(loadUpgradeQuote());
}

QString CheckoutScreenModel::phase() const
{
    // m_creating starts out true, so the page reads "creating" even before started() has run. It
    // is tested first and hides both an error and an order, so each outcome of createOrder() has
    // to clear it before emitting changed.
    if (m_creating)
        return QStringLiteral("creating");
    if (m_error)
        return QStringLiteral("failed");
    return QStringLiteral("payment");
}

QString CheckoutScreenModel::payUrl() const
{
    return m_order ? m_order->payUrl.value_or(QString()) : QString();
}

QString CheckoutScreenModel::methodLabel() const
{
    // Any method other than "alipay", an empty one included, gets the WeChat texts and colour, as
    // isAlipay() is the only test.
    return text(isAlipay() ? "paymentAlipay" : "paymentWechat");
}

QColor CheckoutScreenModel::accentColor() const
{
    // The digits are alpha, red, green, blue. QColor ignores the alpha byte in this form, so the
    // colour is opaque either way.
    return isAlipay() ? QColor(0xFF1677FFu) : QColor(0xFF07C160u);
}

QString CheckoutScreenModel::amountLabel() const
{
    return m_order ? QStringLiteral("¥") + formatYuan(m_order->amountCents) : QString();
}

QString CheckoutScreenModel::planName() const
{
    return m_order ? m_order->planNameZh : QString();
}

QString CheckoutScreenModel::outTradeNo() const
{
    return m_order ? m_order->outTradeNo : QString();
}

QString CheckoutScreenModel::scanHint() const
{
    return text(isAlipay() ? "checkoutScanAlipay" : "checkoutScanWechat");
}

QString CheckoutScreenModel::bonusLabel() const
{
    if (!m_quote)
        return QString();
    // Chosen by the locale's language, not by the active localization.
    const QString format = languageCode() == QLatin1String("zh") ? QStringLiteral("+%1 SVIP天")
                                                                  : QStringLiteral("+%1 SVIP days");
    // With 30 bonus days this gives "+30 SVIP days" for a language other than Chinese.
    return format.arg(m_quote->bonusDays);
}

QString CheckoutScreenModel::totalLabel() const
{
    return m_quote ? text("checkoutTotalDays").arg(m_quote->totalDays) : QString();
}

void CheckoutScreenModel::retry()
{
    // createOrder() raises m_creating before its first co_await, so a second tap during a retry is
    // ignored and does not create another order.
    if (isStarted() && !m_creating)
        spawnDetached(createOrder());
}

QCoro::Task<void> CheckoutScreenModel::createOrder()
{
    // The page may be closed while a request runs, so the token is taken before the first co_await
    // and no member may be touched after one until it has been tested. The local shared pointer
    // keeps the service alive for the whole call.
    const AliveToken alive = aliveToken();
    const std::shared_ptr<PaymentService> payments = m_payments;
    m_creating = true;
    m_error.reset();
    emit changed();
    try {
        PaymentOrder order = co_await payments->createOrder(m_planCode, m_method);
        if (!alive)
            co_return;
        m_order = std::move(order);
        m_creating = false;
        emit changed();
        // An order can come back already paid. Then no timer is started, and the status is asked
        // for once, just to give the success sheet its role, expiry and rebate.
        if (m_order->isPaid()) {
            try {
                PaymentOrderStatus status = co_await payments->getOrderStatus(m_order->orderId);
                if (!alive)
                    co_return;
                m_lastStatus = std::move(status);
            } catch (...) {
                // The paid flow falls back to the order's own tier.
            }
            // Needed in addition to the test inside the try: a request that fails after the page
            // was closed lands in the catch and skips that one.
            if (!alive)
                co_return;
            spawnDetached(onPaid());
        } else {
            startPolling();
        }
    } catch (const AuthException &error) {
        if (!alive)
            co_return;
        m_creating = false;
        m_error = error.message();
        emit changed();
    } catch (...) {
        if (!alive)
            co_return;
        m_creating = false;
        m_error = text("paymentCannotStart");
        emit changed();
    }
}

QCoro::Task<void> CheckoutScreenModel::loadUpgradeQuote()
{
    const AliveToken alive = aliveToken();
    const std::shared_ptr<PaymentService> payments = m_payments;
    try {
        const std::optional<UpgradeQuote> quote = co_await payments->getUpgradeQuote(m_planCode);
        // A quote without bonus days is dropped, so a set m_quote means there is a bonus to show.
        // showUpgradeCard() and the success sheet rely on that.
        if (alive && quote && quote->bonusDays > 0) {
            m_quote = quote;
            emit changed();
        }
    } catch (...) {
        // No quote, no upgrade card.
    }
}

void CheckoutScreenModel::startPolling()
{
    // Polling is stopped by destroying the timer. This assignment drops an earlier one, so calling
    // again after a resume leaves one poll timer and not two.
    m_pollTimer = m_timers->startPeriodic(pollPeriod, [this] { spawnDetached(poll()); });
}

QCoro::Task<void> CheckoutScreenModel::poll()
{
    // This stops new requests only. One already under way when the payment is found can still
    // report it, and onPaid() turns that second call away itself.
    if (!m_order || m_done)
        co_return;
    const AliveToken alive = aliveToken();
    const std::shared_ptr<PaymentService> payments = m_payments;
    try {
        PaymentOrderStatus status = co_await payments->getOrderStatus(m_order->orderId);
        if (!alive)
            co_return;
        m_lastStatus = std::move(status);
        if (m_lastStatus->isPaid())
            spawnDetached(onPaid());
    } catch (...) {
        // The next tick tries again.
    }
}

void CheckoutScreenModel::manualCheck()
{
    // m_checking is raised before the request and lowered only by the timer that runManualCheck()
    // starts after an unpaid answer. The button is thus held for the request plus 4 s: with an
    // answer after 1 s, for 5 s in all.
    if (!m_order || m_done || m_checking)
        return;
    m_checking = true;
    emit changed();
    spawnDetached(runManualCheck());
}

QCoro::Task<void> CheckoutScreenModel::runManualCheck()
{
    const AliveToken alive = aliveToken();
    const std::shared_ptr<PaymentService> payments = m_payments;
    bool paid = false;
    try {
        PaymentOrderStatus status = co_await payments->getOrderStatus(m_order->orderId);
        if (!alive)
            co_return;
        m_lastStatus = std::move(status);
        paid = m_lastStatus->isPaid();
    } catch (...) {
        // Counts as not paid yet.
    }
    if (!alive)
        co_return;
    if (paid) {
        spawnDetached(onPaid());
        co_return;
    }
    // A failed request counts as well, so two failures are enough for supportLinkEmphasized(),
    // which wants 2.
    ++m_manualChecks;
    emit changed();
    snackbar().show(SnackMessage::plain(text("checkoutNotReceived")));
    // Held in a member so that the timer goes with the page, since the callback uses `this`
    // without testing a token.
    m_checkingTimer = m_timers->startOneShot(checkingGuard, [this] {
        m_checking = false;
        emit changed();
    });
}

void CheckoutScreenModel::openTicket()
{
    if (!m_order)
        return;
    // The amount is the one the page was opened with, while amountLabel() shows the order's own.
    const QString description = text("checkoutTicketIntro") + QStringLiteral("\n\nOrder: ") + m_order->outTradeNo
                              + QStringLiteral("\nAmount: ¥") + formatYuan(m_amountCents) + QStringLiteral("\nPlan: ")
                              + m_planCode;
    navigator().push(createTicketRoute(TicketCategory::PAYMENT_ISSUE, text("checkoutTicketTitle"), description));
}

void CheckoutScreenModel::close()
{
    navigator().pop();
}

QCoro::Task<void> CheckoutScreenModel::onPaid()
{
    // Polls may overlap and the manual check runs beside them, so several answers can report the
    // same payment. The flag is set before the first co_await, so the refresh and the sheet run
    // once.
    if (m_done)
        co_return;
    m_done = true;
    m_pollTimer.reset();
    const AliveToken alive = aliveToken();
    ProviderContainer &scope = container();
    // The reload below waits for this to end, so the node list is asked for with the refreshed
    // session.
    co_await scope.notifier(authProvider).forceRefreshSession();
    if (!alive)
        co_return;
    const ServerListReload reloadServers = scope.read(serverListReloadProvider);
    co_await reloadServers();
    if (!alive)
        co_return;

    PaymentSuccessValues values;
    // The role in the last status wins over the order's, and only "svip" gives SVIP; an empty or
    // unknown role ends as VIP. m_order can be dereferenced because each caller has an order
    // before it gets here.
    const QString role = m_lastStatus && m_lastStatus->role ? *m_lastStatus->role : m_order->role;
    values.tierLabel = role == QLatin1String("svip") ? QStringLiteral("SVIP") : QStringLiteral("VIP");
    if (m_lastStatus && m_lastStatus->vipExpiresAt)
        values.expiresText = formatYmdHms(localDateTime(*m_lastStatus->vipExpiresAt));
    const qint64 rebate = m_lastStatus ? m_lastStatus->rebateCredits : 0;
    // A rebate of zero or less leaves the text unset.
    if (rebate >= 1)
        values.rebateText = text("checkoutRebate").arg(rebate);
    if (m_quote)
        values.bonusText = bonusLabel();
    co_await showPaymentSuccessSheet(dialogs(), std::move(values));
    if (!alive)
        co_return;
    // A purchase may have earned a rebate.
    scope.invalidate(creditHistoryProvider);
    // Its own page, even when another one (a support ticket) was opened over it meanwhile.
    navigator().remove(this);
}

void CheckoutScreenModel::lifecycleChanged(AppLifecycleState state)
{
    if (state != AppLifecycleState::resumed) {
        // A request already sent still completes and may finish the purchase while the window is
        // inactive.
        m_pollTimer.reset();
        return;
    }
    // Asks at once, so a payment made in the meantime shows without waiting up to 3 s for the new
    // timer. Without an order, or once it is paid, there is nothing to ask about.
    if (m_order && !m_done) {
        spawnDetached(poll());
        startPolling();
    }
}

}  // namespace marvu
