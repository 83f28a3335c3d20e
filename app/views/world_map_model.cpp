/*
 * Gathers server, selection, VPN and account state into one scene and works out how the map lies
 * in its view. Provider callbacks store their value and call rebuild(), which swaps in a new scene
 * and signals what changed. Size, pan, zoom and pin changes meet in setView(), which drops a view
 * equal to the current one. Rebuilding has no effect until started() has subscribed to everything,
 * and the opening view of the full-screen map needs both a showStartView() call and a non-empty
 * size, in either order.
 */
#include "views/world_map_model.h"

#include "models/auth_state.h"
#include "models/vpn_state.h"
#include "providers/auth_provider.h"
#include "providers/server_list_providers.h"
#include "providers/timing_providers.h"
#include "providers/vpn_provider.h"
#include "state/provider_container.h"

namespace marvu {
namespace {

// Of the connected node the map reads only its id and its country.
bool sameMapNode(const std::optional<Server> &a, const std::optional<Server> &b)
{
    // Two absent nodes count as the same, while one absent and one present count as a change.
    if (!a || !b)
        return !a && !b;
    return a->id == b->id && a->countryCode == b->countryCode;
}

}  // namespace

WorldMapModel::WorldMapModel(QObject *parent) : ScreenViewModel(parent)
{
}

WorldMapModel::~WorldMapModel() = default;

// Callbacks that run while the subscriptions are being set up only store their values, because
// rebuild() returns early until m_built is set. The first scene is therefore built once, from all
// four sources together.
void WorldMapModel::started()
{
    m_serverSubscription = container().listen(
        serverListProvider,
        [this](const auto &, const AsyncValue<ServerList> &next) {
            // A state without a value empties the list, so the dots go away rather than showing
            // old nodes.
            m_servers = next.hasValue() ? next.value() : ServerList();
            rebuild();
        },
        ListenStart::fireImmediately);
    m_selectionSubscription = container().listen(
        selectedServerProvider,
        [this](const auto &, const std::shared_ptr<const Server> &next) {
            m_selected = next;
            rebuild();
        },
        ListenStart::fireImmediately);
    m_vpnSubscription = container().listen(
        vpnProvider,
        [this](const auto &, const VpnState &next) {
            std::optional<Server> connected =
                next.status() == VpnStatus::connected ? next.connectedServer() : std::nullopt;
            // Most states (a log line, the counters) leave the connected node as it was.
            if (sameMapNode(connected, m_connected))
                return;
            m_connected = std::move(connected);
            rebuild();
        },
        ListenStart::fireImmediately);
    m_authSubscription = container().listen(
        authProvider,
        [this](const auto &, const AuthState &next) {
            const std::optional<User> &user = next.user();
            std::optional<QString> country = user && user->clientGeo ? user->clientGeo->country : std::nullopt;
            const bool paid = user && user->isPaid();
            // Other account changes leave the map as it is, since only the country (for the pin)
            // and the paid flag (for the locks) are used here.
            if (country == m_userCountry && paid == m_userPaid)
                return;
            m_userCountry = std::move(country);
            m_userPaid = paid;
            rebuild();
        },
        ListenStart::fireImmediately);
    m_lifecycle = container().read(appLifecycleProvider);
    connect(m_lifecycle.get(), &AppLifecycle::stateChanged, this, &WorldMapModel::followLifecycle);
    m_built = true;
    rebuild();
    // Taken once from the first scene, so a pin that moves later does not shift the opening view.
    m_startCentre = m_scene.pin.value_or(defaultMapCentre());
}

// Switching on clamps the current view into the interactive limits, and switching off returns to
// the cut-out around the pin. The scene itself is unchanged, but sceneChanged is emitted because
// the dot radius differs between the modes.
void WorldMapModel::setInteractive(bool interactive)
{
    if (m_interactive == interactive)
        return;
    m_interactive = interactive;
    emit interactiveChanged();
    updateView();
    emit sceneChanged();
}

void WorldMapModel::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    emit themeChanged();
    rebuild();
}

void WorldMapModel::setViewWidth(qreal width)
{
    setViewSize(QSizeF(width, m_size.height()));
}

void WorldMapModel::setViewHeight(qreal height)
{
    setViewSize(QSizeF(m_size.width(), height));
}

void WorldMapModel::setViewSize(QSizeF size)
{
    if (m_size == size)
        return;
    m_size = size;
    // Width and height can arrive one after the other, and the size counts as empty until both are
    // positive. A start view requested before that is shown here, once; later sizes only refit the
    // current view.
    if (m_startViewScheduled && !m_startViewShown && !m_size.isEmpty()) {
        m_startViewShown = true;
        setView(interactiveStartView(m_size, m_startCentre));
        return;
    }
    updateView();
    // The width and height properties notify through viewChanged too, so it is emitted even when
    // the map's scale and offset stay the same.
    emit viewChanged();
}

QColor WorldMapModel::backgroundColor() const
{
    return m_dark ? QColor(0x0C, 0x11, 0x1D) : QColor(0xC8, 0xDF, 0xF0);
}

QString WorldMapModel::mapSource() const
{
    return m_dark ? QStringLiteral(":/assets/maps/world_dark.svg") : QStringLiteral(":/assets/maps/world_light.svg");
}

std::optional<Server> WorldMapModel::dotAt(QPointF viewPoint) const
{
    // Dots lie in map units, so the tap is converted first. The reach on screen thus follows the
    // zoom: 40 map units are 20 view units at scale 0.5 and 80 at scale 2.
    const std::optional<int> index = dotIndexAt(m_scene.dots, m_view.toMap(viewPoint));
    if (!index)
        return std::nullopt;
    return m_scene.dots[*index].server;
}

QString WorldMapModel::dotIdAt(qreal x, qreal y) const
{
    const std::optional<Server> server = dotAt(QPointF(x, y));
    return server ? server->id : QString();
}

std::optional<Server> WorldMapModel::dotServer(const QString &serverId) const
{
    for (const WorldMapDot &dot : m_scene.dots) {
        if (dot.server.id == serverId)
            return dot.server;
    }
    return std::nullopt;
}

void WorldMapModel::panBy(qreal dx, qreal dy)
{
    if (m_interactive && !m_size.isEmpty())
        setView(panMapView(m_view, m_size, QPointF(dx, dy)));
}

void WorldMapModel::zoomAt(qreal x, qreal y, qreal factor)
{
    if (m_interactive && !m_size.isEmpty() && factor > 0)
        setView(zoomMapView(m_view, m_size, QPointF(x, y), factor));
}

void WorldMapModel::showStartView()
{
    if (!m_interactive || m_startViewScheduled)
        return;
    // Set even without a size, which leaves it to setViewSize() to show the start view, and makes
    // further calls do nothing.
    m_startViewScheduled = true;
    if (!m_size.isEmpty()) {
        m_startViewShown = true;
        setView(interactiveStartView(m_size, m_startCentre));
    }
}

void WorldMapModel::rebuild()
{
    if (!m_built)
        return;
    WorldMapScene next;
    next.dots = projectDots(m_servers, m_userPaid, m_dark ? AppPalette::dark() : AppPalette::light());
    next.selectedId = m_selected ? std::optional<QString>(m_selected->id) : std::nullopt;
    next.connectedId = m_connected ? std::optional<QString>(m_connected->id) : std::nullopt;
    next.pin = resolvePin();
    next.dark = m_dark;
    // Both comparisons need the old scene, so they come before the move. The signals come after
    // it, so that their receivers read the new scene.
    const bool repaint = needsRepaint(m_scene, next);
    const bool pinMoved = next.pin != m_scene.pin;
    m_scene = std::move(next);
    if (pinMoved) {
        emit pinChanged();
        // The preview recentres on the new pin; the interactive map keeps the user's zoom and pan,
        // as updateView() only clamps there.
        updateView();
    }
    if (repaint)
        emit sceneChanged();
    setPulseRunning(m_scene.highlighted());
}

std::optional<QPointF> WorldMapModel::resolvePin() const
{
    // A connected node decides alone: if its country has no known position there is no pin, even
    // when the user's country has one.
    const std::optional<QString> code = m_connected ? std::optional<QString>(m_connected->countryCode) : m_userCountry;
    const std::optional<LatLng> position = latLngForCountry(code);
    if (!position)
        return std::nullopt;
    return projectToMap(*position);
}

void WorldMapModel::updateView()
{
    if (m_size.isEmpty())
        return;
    if (m_interactive)
        setView(clampMapView(m_view, m_size));
    else
        setView(previewView(m_size, m_scene.pin.value_or(defaultMapCentre())));
}

void WorldMapModel::setView(const WorldMapView &view)
{
    if (m_view == view)
        return;
    m_view = view;
    emit viewChanged();
}

void WorldMapModel::followLifecycle(AppLifecycleState state)
{
    switch (state) {
    case AppLifecycleState::resumed:
        if (m_scene.highlighted())
            setPulseRunning(true);
        break;
    case AppLifecycleState::paused:
    case AppLifecycleState::inactive:
    case AppLifecycleState::detached:
        setPulseRunning(false);
        break;
    // Hidden leaves the pulse as the previous state set it.
    case AppLifecycleState::hidden:
        break;
    }
}

void WorldMapModel::setPulseRunning(bool running)
{
    if (m_pulseRunning == running)
        return;
    m_pulseRunning = running;
    emit pulseRunningChanged();
}

}  // namespace marvu
