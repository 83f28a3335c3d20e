/*
 * Turns the signed-in user held by the auth provider into the strings, flags and numbers the
 * profile page binds to. started() keeps a copy of that user current, and the getters work out
 * their results from the copy when read, so one changed signal refreshes them together. The meter
 * getters lean on showMeter(), which picks between the expiry line and the meter. Refreshing and
 * signing out run as detached tasks, so the page never waits for them.
 */
#include "screens/profile/profile_screen_model.h"

#include "providers/auth_provider.h"
#include "providers/server_list_reload_provider.h"
#include "screens/payment_records/payment_records_screen_model.h"
#include "screens/plans/plans_screen_model.h"
#include "screens/profile/quota_meter.h"
#include "screens/screen_routes.h"
#include "state/provider_container.h"
#include "utils/date_format.h"
#include "utils/local_date_time.h"
#include "utils/spawn_detached.h"

#include <functional>
#include <map>

namespace marvu {

ProfileScreenModel::ProfileScreenModel(QObject *parent) : ScreenViewModel(parent)
{
    // Labels are translated each time they are read, so a language change needs only this signal
    // to make the bindings read them again.
    connect(this, &ScreenViewModel::localizationChanged, this, &ProfileScreenModel::changed);
}

void ProfileScreenModel::started()
{
    // Firing at once fills m_user with the present state instead of leaving the page without a
    // user until the next auth change.
    m_authWatch = container().listen(
        authProvider,
        [this](const auto &, const AuthState &next) {
            m_user = next.user();
            emit changed();
        },
        ListenStart::fireImmediately);
}

QString ProfileScreenModel::username() const
{
    return m_user ? m_user->username : QString();
}

QString ProfileScreenModel::roleKind() const
{
    // A missing user and any role that isPaidRole() rejects both end as "free". The expiry date
    // plays no part here.
    if (m_user && isPaidRole(m_user->role))
        return m_user->role;
    return QStringLiteral("free");
}

QString ProfileScreenModel::roleLabel() const
{
    const QString kind = roleKind();
    return kind == QLatin1String("free") ? text("profileFree") : kind.toUpper();
}

QString ProfileScreenModel::expiryLine() const
{
    if (!m_user || !m_user->isPaid() || !m_user->vipExpiresAt)
        return QString();
    return text("profileExpires").arg(formatYmdHms(localDateTime(*m_user->vipExpiresAt)));
}

bool ProfileScreenModel::showMeter() const
{
    // The expiry line wins over the meter, and a user without a quota fraction gets no meter at
    // all. m_user is tested first because the last test dereferences it.
    return m_user && expiryLine().isEmpty() && quotaFraction(*m_user).has_value();
}

double ProfileScreenModel::meterFraction() const
{
    // showMeter() being true proves that both the user and the fraction exist, which is what
    // allows the two dereferences.
    return showMeter() ? *quotaFraction(*m_user) : 0.0;
}

QString ProfileScreenModel::meterText() const
{
    return showMeter() ? text("profileUsed").arg(quotaMeterLook(meterFraction()).percent) : QString();
}

QString ProfileScreenModel::meterTone() const
{
    return showMeter() ? quotaMeterLook(meterFraction()).tone : QStringLiteral("success");
}

bool ProfileScreenModel::inviteDot() const
{
    return m_user && m_user->unreadReferral() >= 1;
}

void ProfileScreenModel::refresh()
{
    // A pull during a running refresh is dropped. The task runs at once up to its first
    // suspension, so m_refreshing is already set when this method returns.
    if (!m_refreshing)
        spawnDetached(reload());
}

QCoro::Task<void> ProfileScreenModel::reload()
{
    // The model may be destroyed during either await, so the token and the container reference are
    // taken before the first one.
    const AliveToken alive = aliveToken();
    ProviderContainer &scope = container();
    m_refreshing = true;
    emit refreshingChanged();
    co_await scope.notifier(authProvider).forceRefreshSession();
    const ServerListReload reloadServers = scope.read(serverListReloadProvider);
    co_await reloadServers();
    if (!alive.isAlive())
        co_return;
    m_refreshing = false;
    emit refreshingChanged();
}

void ProfileScreenModel::open(const QString &entry)
{
    // The map holds functions, not routes, so a route is built only for the entry opened and
    // afresh each time.
    static const std::map<QString, std::function<Route()>> routes{
        {QStringLiteral("membership"), plansScreenRoute},
        {QStringLiteral("invite"), referralScreenRoute},
        {QStringLiteral("purchases"), paymentRecordsScreenRoute},
        {QStringLiteral("devices"), devicesScreenRoute},
        {QStringLiteral("appMode"), appModeScreenRoute},
        {QStringLiteral("settings"), settingsScreenRoute},
        {QStringLiteral("serviceStatus"), serviceStatusScreenRoute},
        {QStringLiteral("rate"), feedbackScreenRoute},
        {QStringLiteral("about"), aboutScreenRoute},
    };
    const auto found = routes.find(entry);
    if (found == routes.end()) {
        qWarning("ProfileScreenModel: no page for the entry %s", qPrintable(entry));
        return;
    }
    navigator().push(found->second());
}

void ProfileScreenModel::logOut()
{
    navigator().popToRoot();
    spawnDetached(container().notifier(authProvider).logout());
}

}  // namespace marvu
