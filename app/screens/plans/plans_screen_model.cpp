/*
 * Shows the plans of one tier beside the user's own membership and leads from a plan to its
 * checkout. Two subscriptions keep the plan list and the user current, and the header, banners and
 * cards are worked out from these and the chosen tier whenever the view reads them. Pressing a
 * plan opens the payment sheet and waits; a known method then opens the checkout.
 */
#include "screens/plans/plans_screen_model.h"

#include "providers/auth_provider.h"
#include "providers/payment_providers.h"
#include "screens/checkout/checkout_screen_model.h"
#include "screens/screen_routes.h"
#include "state/provider_container.h"
#include "utils/format_yuan.h"
#include "utils/spawn_detached.h"
#include "views/dialog_presenter.h"

#include <algorithm>

namespace marvu {
namespace {

// These spellings are compared with the roles of users and plans and with the argument of
// selectTier(), so they must match exactly. The capitalised forms further down are display text.
const QString vip = QStringLiteral("vip");
const QString svip = QStringLiteral("svip");

}  // namespace

Route plansScreenRoute()
{
    return {QUrl(QStringLiteral("qrc:/qt/qml/Marvu/screens/plans/PlansScreen.qml")), {}};
}

PlansScreenModel::PlansScreenModel(QObject *parent) : ScreenViewModel(parent)
{
    // Names, labels and prices per day are built in the current language, so a language change is
    // announced like a data change.
    connect(this, &ScreenViewModel::localizationChanged, this, &PlansScreenModel::changed);
}

void PlansScreenModel::started()
{
    m_planSubscription = container().listen(
        plansProvider,
        [this](const auto &, const AsyncValue<QList<Plan>> &next) {
            m_plans = next;
            emit changed();
        },
        ListenStart::fireImmediately);
    // Kept apart from the plan subscription: signing in or out redraws the header and tier without
    // loading the plans again here.
    m_authSubscription = container().listen(
        authProvider,
        [this](const auto &, const AuthState &next) {
            m_user = next.user();
            emit changed();
        },
        ListenStart::fireImmediately);
}

// An svip user sees svip plans whatever was selected. The selection itself is left untouched and
// counts again once the role is no longer svip.
QString PlansScreenModel::effectiveTier() const
{
    return m_user && m_user->role == svip ? svip : m_selectedTier;
}

QStringList PlansScreenModel::tierSegments() const
{
    return tierLocked() ? QStringList{QStringLiteral("SVIP")} : QStringList{QStringLiteral("VIP"), QStringLiteral("SVIP")};
}

bool PlansScreenModel::tierLocked() const
{
    return m_user && m_user->role == svip;
}

QString PlansScreenModel::headerTier() const
{
    if (!m_user)
        return QString();
    if (m_user->role == svip)
        return QStringLiteral("SVIP");
    if (m_user->role == vip)
        return QStringLiteral("VIP");
    return text("plansTierFree");
}

QString PlansScreenModel::headerLine() const
{
    if (!m_user)
        return QString();
    if (!m_user->isPaid())
        return text("plansUpgradeHint");
    // A paid membership without an expiry has no day count and is shown as permanent.
    const std::optional<qint64> days = m_user->daysUntilExpiry();
    return days ? text("plansDaysRemaining").arg(*days) : text("plansPermanent");
}

bool PlansScreenModel::headerPaid() const
{
    return m_user && m_user->isPaid();
}

// Any paid role other than svip gets the vip tint. The user is known to exist here, because
// headerPaid() has already required one.
QString PlansScreenModel::headerTint() const
{
    if (!headerPaid())
        return QStringLiteral("primary");
    return m_user->role == svip ? svip : vip;
}

QString PlansScreenModel::plansState() const
{
    // A failed load while signed out is presented as a request to sign in; with a user it is a
    // plain error.
    if (m_plans.hasError())
        return m_user ? QStringLiteral("error") : QStringLiteral("signIn");
    if (m_plans.hasValue())
        return QStringLiteral("data");
    return QStringLiteral("loading");
}

// Both plans() and showPaymentSheet() use this list, which makes a card's index valid for the
// sheet as well.
QList<Plan> PlansScreenModel::tierPlans() const
{
    if (!m_plans.hasValue())
        return {};
    QList<Plan> kept;
    const QString tier = effectiveTier();
    for (const Plan &plan : m_plans.value()) {
        if (plan.role == tier)
            kept.append(plan);
    }
    // Stable, so plans with the same sortOrder keep the order they arrived in: orders 2, 1, 2
    // become 1, then the two 2s as they were.
    std::stable_sort(kept.begin(), kept.end(), [](const Plan &a, const Plan &b) { return a.sortOrder < b.sortOrder; });
    return kept;
}

// Meant for a paying vip user who looks at the svip tier; other users and the vip tier get no
// banner.
bool PlansScreenModel::showUpgradeBanner() const
{
    return m_plans.hasValue() && effectiveTier() == svip && m_user && m_user->role == vip && m_user->isPaid();
}

QString PlansScreenModel::rebateBanner() const
{
    const QList<Plan> kept = tierPlans();
    // The first plan after sorting speaks for the whole tier. An empty tier or a rate of zero or
    // less gives an empty text.
    if (kept.isEmpty() || kept.first().rebateCreditsPerYuan <= 0)
        return QString();
    return text("plansRebateBanner").arg(kept.first().rebateCreditsPerYuan);
}

// Compares the tier, not the plan code, so every duration of a paying user's tier is marked as
// current.
bool PlansScreenModel::isCurrentPlan(const Plan &plan) const
{
    return m_user && m_user->role == plan.role && m_user->isPaid();
}

QString PlansScreenModel::localizedName(const Plan &plan) const
{
    return languageCode() == QLatin1String("zh") ? plan.nameZh : plan.nameEn;
}

QString PlansScreenModel::durationLabel(const Plan &plan) const
{
    // Whole multiples of 365 are given in years: 730 becomes 2 years, while 30 or 400 stay in
    // days.
    if (plan.durationDays % 365 == 0)
        return text("plansYears").arg(plan.durationDays / 365);
    return text("plansDays").arg(plan.durationDays);
}

QVariantList PlansScreenModel::plans() const
{
    QVariantList cards;
    for (const Plan &plan : tierPlans()) {
        // Absent when the plan has no saving to show; the card then carries an empty text, as it
        // does for a missing original price.
        const std::optional<qint64> save = plan.savePct();
        cards.append(QVariantMap{
            {QStringLiteral("code"), plan.code},
            {QStringLiteral("name"), localizedName(plan)},
            {QStringLiteral("durationLabel"), durationLabel(plan)},
            {QStringLiteral("mostPopular"), plan.durationDays == 30},
            {QStringLiteral("currentPlan"), isCurrentPlan(plan)},
            {QStringLiteral("perDay"), text("plansPerDay").arg(formatYuan(plan.perDayCents))},
            {QStringLiteral("price"), QStringLiteral("¥") + formatYuan(plan.priceCents)},
            {QStringLiteral("original"),
             plan.originalCents ? QStringLiteral("¥") + formatYuan(*plan.originalCents) : QString()},
            {QStringLiteral("save"), save ? text("plansSave").arg(*save) : QString()},
        });
    }
    return cards;
}

QVariantList PlansScreenModel::matrixRows() const
{
    // Only the label is translated here. Cells arrive as finished text, so numbers and marks can
    // be passed as they are, beside cells that are translated first.
    const auto row = [this](const char *label, const QString &free, const QString &vipValue, const QString &svipValue) {
        return QVariantMap{{QStringLiteral("label"), text(label)},
                           {QStringLiteral("free"), free},
                           {QStringLiteral("vip"), vipValue},
                           {QStringLiteral("svip"), svipValue}};
    };
    const QString yes = QStringLiteral("✓");
    return {
        row("plansRowSpeed", text("plansSpeedFree"), text("plansSpeedVip"), text("plansSpeedSvip")),
        row("plansRowDevices", QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5")),
        row("plansRowNodes", text("plansNodesFree"), QStringLiteral("VIP"), QStringLiteral("VIP + SVIP")),
        row("plansRowData", text("plansDataFree"), text("plansUnlimited"), text("plansUnlimited")),
        row("plansRowPeak", text("plansPeakFree"), text("plansPeakVip"), text("plansPeakSvip")),
        row("plansRowSupport", text("plansSupportFree"), text("plansSupportVip"), text("plansSupportSvip")),
        row("plansRowAds", yes, yes, yes),
        row("plansRowPrivacy", QStringLiteral("✗"), yes, yes),
    };
}

void PlansScreenModel::selectTier(const QString &tier)
{
    // An unknown tier is refused because it would match no plan and leave the list empty. Choosing
    // the same tier again signals nothing.
    if (tierLocked() || (tier != vip && tier != svip) || tier == m_selectedTier)
        return;
    m_selectedTier = tier;
    emit changed();
}

void PlansScreenModel::retry()
{
    container().invalidate(plansProvider);
}

void PlansScreenModel::signIn()
{
    navigator().push(loginScreenRoute());
}

void PlansScreenModel::showPaymentSheet(int index)
{
    // The list is built afresh, so the index is checked against the plans as they are now, not as
    // they were drawn.
    const QList<Plan> kept = tierPlans();
    if (index < 0 || index >= kept.size())
        return;
    spawnDetached(runPaymentSheet(kept.at(index)));
}

// Takes the plan by value: the caller's list is gone as soon as this first suspends, and the plan
// is needed after the sheet closes.
QCoro::Task<void> PlansScreenModel::runPaymentSheet(Plan plan)
{
    const AliveToken alive = aliveToken();
    DialogRequest sheet;
    sheet.page = QUrl(QStringLiteral("qrc:/qt/qml/Marvu/screens/plans/PaymentMethodSheet.qml"));
    sheet.properties.insert(QStringLiteral("title"),
                            localizedName(plan) + QStringLiteral(" · ¥") + formatYuan(plan.priceCents));
    const QVariant method = co_await dialogs().present(std::move(sheet));
    if (!alive)
        co_return;
    const QString chosen = method.toString();
    // Anything but these two answers opens no checkout. That includes an invalid variant, which
    // turns into an empty string.
    if (chosen == QLatin1String("alipay") || chosen == QLatin1String("wxpay"))
        startCheckout(plan, chosen);
}

void PlansScreenModel::startCheckout(const Plan &plan, const QString &method)
{
    navigator().push(checkoutScreenRoute(plan.code, method, plan.priceCents));
}

}  // namespace marvu
