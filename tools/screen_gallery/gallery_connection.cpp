/*
 * Puts the VPN, the member and the node list into the state each sheet needs, in two stages.
 * galleryConnectionOverrides installs notifiers that start with the map sheets' data, and
 * showConnectionSample later pushes new states into those same notifiers, chosen by the sheet's
 * name. The overrides must therefore be in the root scope before the first sheet is shown. The
 * scope keeps its state between sheets, so each call sets connection, member, nodes and favourite
 * again.
 */
#include "gallery_connection.h"

#include "gallery_account_samples.h"
#include "gallery_map_scope.h"
#include "gallery_scope.h"

#include "fixtures/home/sample_nodes.h"
#include "providers/auth_provider.h"
#include "providers/favorites_notifier.h"
#include "providers/latency_providers.h"
#include "providers/server_list_notifier.h"
#include "providers/server_list_providers.h"
#include "providers/vpn_notifier.h"
#include "providers/vpn_provider.h"
#include "state/root_scope.h"
#include "utils/clock.h"

#include <stdexcept>

namespace marvu {
namespace {

using namespace std::chrono_literals;

// Starts nothing: each sheet sets the state it shows.
class GalleryVpnNotifier final : public VpnNotifier {
public:
    using VpnNotifier::setState;

protected:
    VpnState build() override { return galleryMapConnection(); }
};

// Answers with the map's nodes at once instead of loading. The using declaration makes setState
// public, which showConnectionSample needs to replace the list from outside.
class GalleryServerList final : public ServerListNotifier {
public:
    using ServerListNotifier::setState;

protected:
    AsyncValue<ServerList> build() override { return AsyncValue<ServerList>::data(galleryMapNodes()); }
};

// Decides between the two data sets: these sheets use the sample nodes, the others the map's. A
// new sheet whose name starts with "home_" or "server_list" joins the first group by its name
// alone.
bool isConnectionSheet(const QString &sheet)
{
    return sheet.startsWith(QLatin1String("home_")) || sheet.startsWith(QLatin1String("server_list"))
        || sheet == QLatin1String("app_mode");
}

QDateTime ago(std::chrono::seconds elapsed)
{
    const auto at = Clock::current().now() - elapsed;
    return QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count());
}

VpnState connectionFor(const QString &sheet)
{
    VpnStateChanges changes;
    if (sheet == QLatin1String("home_connected")) {
        changes.status = VpnStatus::connected;
        // 3,723 seconds before now, so the hours, minutes and seconds of the elapsed time all
        // differ and a swapped field would show.
        changes.connectedSince = ago(1h + 2min + 3s);
        changes.connectedServer = std::optional<Server>(fake::sampleNodes().first());
        return VpnState().copyWith(changes).withRates(183500, 2621440);
    }
    if (sheet == QLatin1String("home_connecting")) {
        changes.status = VpnStatus::connecting;
        return VpnState().copyWith(changes);
    }
    if (sheet == QLatin1String("home_failed")) {
        changes.status = VpnStatus::error;
        changes.errorMessage = std::optional<QString>(QStringLiteral("vpnErrorAllNodesFailed"));
        return VpnState().copyWith(changes);
    }
    // Must come after the named home sheets, which this test would also match. The remaining home
    // sheets, the server lists and "app_mode" get a default state without a connection.
    if (isConnectionSheet(sheet))
        return VpnState();
    changes.logLines = galleryEngineLog();
    return galleryMapConnection().copyWith(changes);
}

User memberFor(const QString &sheet)
{
    User user = galleryMember();
    if (sheet == QLatin1String("home_banner_soon")) {
        // The extra hour keeps the count of whole days steady: 49 hours is two full days and stays
        // so for the next hour, while exactly 48 hours would drop to one as soon as any time
        // passed.
        user.vipExpiresAt = IsoTime::utc(Clock::current().now() + 48h + 1h);
    } else if (sheet == QLatin1String("home_banner_expired")) {
        user.vipExpiresAt = IsoTime::utc(Clock::current().now() - 24h);
    } else if (sheet == QLatin1String("home_banner_degraded") || sheet.startsWith(QLatin1String("server_list"))) {
        // Server list sheets need a member without VIP too, so they share this branch; the
        // degraded flag is then set for the banner sheet only.
        user.role = QStringLiteral("user");
        user.vipExpiresAt.reset();
        user.degraded = sheet == QLatin1String("home_banner_degraded");
    } else if (sheet.endsWith(QLatin1String("_barred"))) {
        user.referralBlocked = true;
    }
    return user;
}

AsyncValue<ServerList> nodesFor(const QString &sheet)
{
    // The error is stored as a value, not thrown here, so the page receives it as the list's
    // state.
    if (sheet == QLatin1String("server_list_error"))
        return AsyncValue<ServerList>::error(std::make_exception_ptr(std::runtime_error("gallery")));
    return AsyncValue<ServerList>::data(isConnectionSheet(sheet) ? fake::sampleNodes() : galleryMapNodes());
}

}  // namespace

std::vector<ProviderOverride> galleryConnectionOverrides()
{
    return {
        vpnProvider.overrideWith([] { return std::make_unique<GalleryVpnNotifier>(); }),
        serverListProvider.overrideWith([] { return std::make_unique<GalleryServerList>(); }),
        latenciesProvider.overrideWith([](Ref) -> QCoro::Task<LatencyMap> {
            // Keyed by node id and the same for every sheet. The map's "kr-1", for one, has no
            // entry and so no measured latency.
            co_return LatencyMap{{QStringLiteral("jp-1"), 42}, {QStringLiteral("jp-2"), 138},
                                 {QStringLiteral("us-1"), 187}, {QStringLiteral("sg-1"), 356}};
        }),
    };
}

void showConnectionSample(const QString &sheet)
{
    ProviderContainer &scope = RootScope::current();
    // The casts are unchecked: they are valid only while the scope holds the notifiers from the
    // gallery's overrides. The auth notifier's override comes from galleryOverrides, not from this
    // list.
    static_cast<GalleryVpnNotifier &>(scope.notifier(vpnProvider)).setState(connectionFor(sheet));
    static_cast<GalleryAuthNotifier &>(scope.notifier(authProvider))
        .setState(AuthState(AuthStatus::authenticated, memberFor(sheet)));
    static_cast<GalleryServerList &>(scope.notifier(serverListProvider)).setState(nodesFor(sheet));
    const bool wantFavourite = sheet.startsWith(QLatin1String("server_list"));
    // Toggling flips whatever is there, so it runs only when the present state differs from the
    // wanted one. Going from one server list sheet to the next leaves "sg-1" a favourite; the
    // first other sheet after them removes it.
    if (scope.read(favoritesProvider).contains(QStringLiteral("sg-1")) != wantFavourite)
        scope.notifier(favoritesProvider).toggle(QStringLiteral("sg-1"));
}

}  // namespace marvu
