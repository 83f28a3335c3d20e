#include "screens/server_list/server_list_view_model.h"

#include "providers/auth_provider.h"
#include "providers/latency_providers.h"
#include "providers/server_list_providers.h"
#include "providers/vpn_provider.h"
#include "utils/spawn_detached.h"
#include "views/navigator.h"
#include "views/snackbar_host.h"

namespace marvu {
namespace {

bool isActive(VpnStatus status)
{
    return status == VpnStatus::connected || status == VpnStatus::connecting;
}

// Runs on after the list has closed: the engine's node switch, not the screen's.
QCoro::Task<void> switchToFastest(VpnNotifier *vpn, Server best, bool disconnectFirst)
{
    if (disconnectFirst)
        co_await vpn->disconnect(DisconnectReason::nodeSwitch);
    co_await vpn->connect(std::move(best), true);
}

}  // namespace

ServerListViewModel::ServerListViewModel(QObject *parent) : ScreenViewModel(parent) {}

ServerListViewModel::~ServerListViewModel() = default;

void ServerListViewModel::started()
{
    connect(this, &ScreenViewModel::localizationChanged, this, [this] {
        rebuildTabs();
        rebuildRows();
    });
    ProviderContainer &scope = container();
    m_watches.push_back(scope.listen(
        authProvider,
        [this](const auto &, const AuthState &next) {
            const std::optional<QString> role =
                next.user() ? std::optional<QString>(next.user()->role) : std::nullopt;
            if (role == m_role && !m_tabs.isEmpty())
                return;
            m_role = role;
            rebuildTabs();
            rebuildRows();
        },
        ListenStart::fireImmediately));
    m_watches.push_back(scope.listen(
        serverListProvider,
        [this](const auto &, const AsyncValue<QList<Server>> &next) {
            m_list = next;
            rebuildRows();
        },
        ListenStart::fireImmediately));
    m_watches.push_back(scope.listen(
        selectedServerProvider,
        [this](const auto &, const std::shared_ptr<const Server> &next) {
            m_selected = next;
            rebuildRows();
        },
        ListenStart::fireImmediately));
    m_watches.push_back(scope.listen(
        latenciesProvider,
        [this](const auto &, const AsyncValue<LatencyMap> &next) {
            m_latencies = next.valueOr(LatencyMap());
            rebuildRows();
        },
        ListenStart::fireImmediately));
    m_watches.push_back(scope.listen(
        favoritesProvider,
        [this](const auto &, const QStringList &next) {
            m_favorites = next;
            rebuildRows();
        },
        ListenStart::fireImmediately));
}

QString ServerListViewModel::phase() const
{
    if (m_list.isLoading())
        return QStringLiteral("loading");
    return m_list.hasError() ? QStringLiteral("error") : QStringLiteral("data");
}

QStringList ServerListViewModel::tabLabels() const
{
    QStringList labels;
    for (const ServerTab &tab : m_tabs)
        labels.append(tab.label);
    return labels;
}

int ServerListViewModel::initialTab() const
{
    QStringList tiers;
    for (const ServerTab &tab : m_tabs)
        tiers.append(tab.tier);
    return initialServerTabIndex(m_role.value_or(QString()), tiers);
}

QList<QObject *> ServerListViewModel::tabModels() const
{
    QList<QObject *> models;
    for (ServerTabModel *model : m_models)
        models.append(model);
    return models;
}

void ServerListViewModel::setQuery(const QString &text)
{
    const QString query = text.trimmed().toLower();
    if (query == m_query)
        return;
    m_query = query;
    rebuildRows();
}

void ServerListViewModel::toggle(const QString &countryCode)
{
    const QString code = countryCode.toUpper();
    if (!m_expanded.remove(code))
        m_expanded.insert(code);
    rebuildRows();
}

void ServerListViewModel::tapNode(const QString &serverId)
{
    if (tapListedNode(serverId))
        navigator().pop();
}

void ServerListViewModel::toggleFavorite(const QString &serverId)
{
    container().notifier(favoritesProvider).toggle(serverId);
}

void ServerListViewModel::tapFastest()
{
    container().notifier(selectedServerProvider).select(std::nullopt);
    const std::optional<Server> best = pickBest(m_list.valueOr({}), m_latencies);
    if (!best || best->freeDisabled || !best->canConnect()) {
        snackbar().show(SnackMessage::plain(text("serverNoneAvailable")));
        return;
    }
    VpnNotifier &vpn = container().notifier(vpnProvider);
    spawnDetached(switchToFastest(&vpn, *best, isActive(vpn.state().status())));
    navigator().pop();
}

void ServerListViewModel::retry()
{
    spawnDetached(container().notifier(serverListProvider).fetch());
}

void ServerListViewModel::retest()
{
    invalidateLatencies();
    spawnDetached(container().notifier(serverListProvider).fetch());
}

void ServerListViewModel::refresh()
{
    if (m_refreshing)
        return;
    spawnDetached(runRefresh());
}

QCoro::Task<void> ServerListViewModel::runRefresh()
{
    const AliveToken alive = aliveToken();
    m_refreshing = true;
    emit changed();
    ProviderContainer &scope = container();
    co_await scope.notifier(authProvider).forceRefreshSession();
    if (!alive.isAlive())
        co_return;
    invalidateLatencies();
    co_await scope.notifier(serverListProvider).fetch();
    if (!alive.isAlive())
        co_return;
    m_refreshing = false;
    emit changed();
}

void ServerListViewModel::back()
{
    navigator().pop();
}

void ServerListViewModel::invalidateLatencies()
{
    container().read(latencyProbeServiceProvider)->invalidate();
    container().invalidate(latenciesProvider);
}

void ServerListViewModel::rebuildTabs()
{
    m_tabs = serverTabsForRole(m_role, localizations());
    while (m_models.size() < m_tabs.size())
        m_models.append(new ServerTabModel(this));
    // A view may still hold a dropped tab's model until it has seen the new list.
    while (m_models.size() > m_tabs.size())
        m_models.takeLast()->deleteLater();
}

void ServerListViewModel::rebuildRows()
{
    if (m_tabs.isEmpty())
        return;
    const QList<Server> servers = m_list.valueOr({});
    const std::optional<QString> selectedId =
        m_selected ? std::optional<QString>(m_selected->id) : std::nullopt;
    for (qsizetype i = 0; i < m_tabs.size(); ++i) {
        const ServerTabInput input{m_tabs.at(i), &servers, m_query, m_expanded, selectedId, &m_latencies, m_favorites};
        m_models.at(i)->setRows(buildServerTabRows(input, localizations()));
    }
    emit changed();
}

}  // namespace marvu
