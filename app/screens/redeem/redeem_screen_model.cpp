/*
 * Lets a user trade credits for a package of days and holds the page's state meanwhile. started()
 * copies the user and the package list from their providers, and the getters compare, price and
 * mark the packages from those copies. Choosing a tile only records its id; whether it can be
 * redeemed is decided afresh by buttonEnabled(). A redemption spends the credits, reports the
 * result, then renews the session, the node list and the credit figures in that order.
 */
#include "screens/redeem/redeem_screen_model.h"

#include "providers/auth_notifier.h"
#include "providers/auth_provider.h"
#include "providers/credits_providers.h"
#include "providers/referral_providers.h"
#include "providers/server_list_reload_provider.h"
#include "screens/screen_routes.h"
#include "screens/tickets/ticket_routes.h"
#include "services/credits_service.h"
#include "state/provider_container.h"
#include "utils/date_format.h"
#include "utils/exception_text.h"
#include "utils/local_date_time.h"
#include "utils/spawn_detached.h"
#include "views/navigator.h"
#include "views/snackbar_host.h"

#include <algorithm>
#include <cmath>

namespace marvu {

double redemptionRate(const RedemptionPackage &package)
{
    // The zero avoids a division by zero and keeps such a package from counting as the dearest.
    return package.days < 1 ? 0.0 : double(package.credits) / double(package.days);
}

int redemptionSavingPercent(const RedemptionPackage &package, double highestRate)
{
    if (highestRate <= 0)
        return 0;
    // If the dearest package costs 10 credits a day, one of 240 credits for 30 days costs 8, so it
    // saves (1 - 8 / 10) * 100 = 20 percent. The dearest itself gives 0.
    return int(std::round((1.0 - redemptionRate(package) / highestRate) * 100.0));
}

RedeemScreenModel::RedeemScreenModel(QObject *parent) : ScreenViewModel(parent)
{
    connect(this, &ScreenViewModel::localizationChanged, this, &RedeemScreenModel::changed);
}

void RedeemScreenModel::started()
{
    m_authSubscription = container().listen(
        authProvider,
        [this](const auto &, const AuthState &next) {
            m_user = next.user();
            emit changed();
        },
        ListenStart::fireImmediately);
    // The two subscriptions are independent: the getters must cope with packages that arrive
    // before a user, and the reverse.
    m_packageSubscription = container().listen(
        redemptionPackagesProvider,
        [this](const auto &, const AsyncValue<QList<RedemptionPackage>> &next) {
            m_packages = next;
            emit changed();
        },
        ListenStart::fireImmediately);
}

qint64 RedeemScreenModel::balance() const
{
    return m_user ? m_user->credits : 0;
}

bool RedeemScreenModel::blocked() const
{
    return m_user && m_user->referralBlocked;
}

QString RedeemScreenModel::packagesState() const
{
    // The error is tested first, so it wins over any value held along with it.
    if (m_packages.hasError())
        return QStringLiteral("error");
    if (!m_packages.hasValue())
        return QStringLiteral("loading");
    return m_packages.value().isEmpty() ? QStringLiteral("empty") : QStringLiteral("data");
}

QVariantList RedeemScreenModel::packages() const
{
    QVariantList tiles;
    if (!m_packages.hasValue())
        return tiles;
    // This takes a pass of its own because the first tile already needs the highest rate of the
    // whole list.
    double highestRate = 0;
    for (const RedemptionPackage &package : m_packages.value())
        highestRate = std::max(highestRate, redemptionRate(package));
    for (const RedemptionPackage &package : m_packages.value()) {
        const int saving = redemptionSavingPercent(package, highestRate);
        // A saving of 0 becomes an empty string, so the dearest package carries no chip. Until
        // something is chosen m_selectedId is empty and equals no id, which leaves every tile
        // unselected.
        tiles.append(QVariantMap{
            {QStringLiteral("id"), package.id},
            {QStringLiteral("days"), text("redeemDays").arg(package.days)},
            {QStringLiteral("price"), text("redeemCredits").arg(package.credits)},
            {QStringLiteral("saving"), saving > 0 ? text("redeemSave").arg(saving) : QString()},
            {QStringLiteral("affordable"), balance() >= package.credits},
            {QStringLiteral("selected"), m_selectedId == package.id},
        });
    }
    return tiles;
}

// The result points into m_packages and is valid only until the listener replaces that list. A
// chosen id that has vanished from a newer list gives null, which also disables the button.
const RedemptionPackage *RedeemScreenModel::selectedPackage() const
{
    if (!m_selectedId || !m_packages.hasValue())
        return nullptr;
    for (const RedemptionPackage &package : m_packages.value()) {
        if (package.id == *m_selectedId)
            return &package;
    }
    return nullptr;
}

QString RedeemScreenModel::buttonLabel() const
{
    const RedemptionPackage *package = selectedPackage();
    // With nothing chosen the label stays the ordinary one; buttonEnabled() is what holds the tap
    // back.
    return package && balance() < package->credits ? text("redeemNotEnough") : text("redeemNow");
}

bool RedeemScreenModel::buttonEnabled() const
{
    const RedemptionPackage *package = selectedPackage();
    // A balance equal to the price is enough. The null test must come first, since the next one
    // reads the package.
    return package && balance() >= package->credits && !m_busy && !blocked();
}

void RedeemScreenModel::select(const QString &packageId)
{
    m_selectedId = packageId;
    emit changed();
}

void RedeemScreenModel::redeem()
{
    if (buttonEnabled())
        spawnDetached(redeemSelected());
}

void RedeemScreenModel::openHistory()
{
    navigator().push(creditHistoryScreenRoute());
}

void RedeemScreenModel::appeal()
{
    navigator().push(ticketListRoute());
}

QString RedeemScreenModel::successText(const Json &reply) const
{
    // The credits are spent once the backend said yes, so a reply without a readable date is still
    // a success; it only goes without the date.
    const auto expires = reply.find("vipExpiresAt");
    if (expires != reply.end() && expires->is_string()) {
        if (const std::optional<IsoTime> time = IsoTime::parse(toQString(*expires)))
            return text("redeemSuccessUntil").arg(formatYmd(localDateTime(*time)));
    }
    return text("redeemSuccess");
}

QCoro::Task<void> RedeemScreenModel::redeemSelected()
{
    const RedemptionPackage *package = selectedPackage();
    if (!package || m_busy)
        co_return;
    // The id is copied because the list that `package` points into may be replaced while the
    // request is pending.
    const QString packageId = package->id;
    const AliveToken alive = aliveToken();
    ProviderContainer &scope = container();
    // Set before the first await, so a second tap finds the button disabled and a second call
    // returns early.
    m_busy = true;
    emit changed();
    try {
        const std::shared_ptr<CreditsService> credits = scope.read(creditsServiceProvider);
        const Json reply = co_await credits->redeem(packageId);
        // The model may be gone after an await, so the token is tested each time before a member
        // is used again.
        if (!alive)
            co_return;
        // The message is shown before the session and node list are renewed, so the user need not
        // wait for them to learn the result.
        SnackMessage success = SnackMessage::plain(successText(reply));
        success.tone = SnackTone::success;
        snackbar().show(std::move(success));
        co_await scope.notifier(authProvider).forceRefreshSession();
        if (!alive)
            co_return;
        const ServerListReload reloadServers = scope.read(serverListReloadProvider);
        co_await reloadServers();
        if (!alive)
            co_return;
        scope.invalidate(creditHistoryProvider);
        scope.invalidate(referralStatsProvider);
    } catch (...) {
        if (!alive)
            co_return;
        QString message = exceptionText(std::current_exception());
        const QLatin1String prefix("Exception: ");
        // Only the first occurrence is cut, wherever it stands: "Exception: Not enough" becomes
        // "Not enough". Text without the prefix is shown unchanged.
        if (const qsizetype at = message.indexOf(prefix); at >= 0)
            message.remove(at, prefix.size());
        SnackMessage failure = SnackMessage::plain(message);
        failure.tone = SnackTone::danger;
        snackbar().show(std::move(failure));
    }
    if (!alive)
        co_return;
    // Success and failure both arrive here and release the button. The early returns after an
    // await skip it only when the model no longer exists.
    m_busy = false;
    emit changed();
}

}  // namespace marvu
