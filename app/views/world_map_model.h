#pragma once

#include "models/server.h"
#include "services/app_lifecycle.h"
#include "state/provider_subscription.h"
#include "views/screen_view_model.h"
#include "views/world_map_geometry.h"
#include "views/world_map_scene.h"

#include <QColor>
#include <QPointer>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace marvu {

class VpnState;
class AuthState;

// The world map's state, without a window: one dot per country from the node list, the selected and
// connected node, the pin (the connected node's country, else the user's), whether the pulse runs,
// and how the map lies in its view: the home card's fixed cut-out, or the full-screen map's zoom
// and pan within the limits.
class WorldMapModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool interactive READ interactive WRITE setInteractive NOTIFY interactiveChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY themeChanged)
    Q_PROPERTY(qreal viewWidth READ viewWidth WRITE setViewWidth NOTIFY viewChanged)
    Q_PROPERTY(qreal viewHeight READ viewHeight WRITE setViewHeight NOTIFY viewChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY themeChanged)
    Q_PROPERTY(QString mapSource READ mapSource NOTIFY themeChanged)
    Q_PROPERTY(qreal viewScale READ viewScale NOTIFY viewChanged)
    Q_PROPERTY(qreal viewX READ viewX NOTIFY viewChanged)
    Q_PROPERTY(qreal viewY READ viewY NOTIFY viewChanged)
    Q_PROPERTY(qreal dotRadius READ dotRadius NOTIFY interactiveChanged)
    Q_PROPERTY(bool hasPin READ hasPin NOTIFY pinChanged)
    Q_PROPERTY(qreal pinX READ pinX NOTIFY pinChanged)
    Q_PROPERTY(qreal pinY READ pinY NOTIFY pinChanged)
    Q_PROPERTY(bool pulseRunning READ pulseRunning NOTIFY pulseRunningChanged)
    Q_PROPERTY(int dotCount READ dotCount NOTIFY sceneChanged)

public:
    explicit WorldMapModel(QObject *parent = nullptr);
    ~WorldMapModel() override;

    bool interactive() const { return m_interactive; }
    void setInteractive(bool interactive);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    qreal viewWidth() const { return m_size.width(); }
    void setViewWidth(qreal width);
    qreal viewHeight() const { return m_size.height(); }
    void setViewHeight(qreal height);
    void setViewSize(QSizeF size);

    // 0xFF0C111D in the dark theme, 0xFFC8DFF0 in the light one: the sea around the picture.
    QColor backgroundColor() const;
    // The picture for the theme, as a resource path.
    QString mapSource() const;
    qreal viewScale() const { return m_view.scale; }
    qreal viewX() const { return m_view.offset.x(); }
    qreal viewY() const { return m_view.offset.y(); }
    const WorldMapView &view() const { return m_view; }
    // 12 map units in the preview, 5 on the full-screen map.
    qreal dotRadius() const { return m_interactive ? 5.0 : 12.0; }
    bool hasPin() const { return m_scene.pin.has_value(); }
    qreal pinX() const { return m_scene.pin.value_or(QPointF()).x(); }
    qreal pinY() const { return m_scene.pin.value_or(QPointF()).y(); }
    bool pulseRunning() const { return m_pulseRunning; }
    int dotCount() const { return int(m_scene.dots.size()); }
    const WorldMapScene &scene() const { return m_scene; }

    // The node of the dot a tap at `viewPoint` means, if any.
    std::optional<Server> dotAt(QPointF viewPoint) const;
    // The id of that node, empty when the tap hits no dot.
    Q_INVOKABLE QString dotIdAt(qreal x, qreal y) const;
    // The node of the dot with this node id, if one is shown.
    std::optional<Server> dotServer(const QString &serverId) const;

    Q_INVOKABLE void panBy(qreal dx, qreal dy);
    Q_INVOKABLE void zoomAt(qreal x, qreal y, qreal factor);
    // The full-screen map's first view, once, centred on the pin the map first had; it waits for a size.
    Q_INVOKABLE void showStartView();

signals:
    void interactiveChanged();
    void themeChanged();
    void viewChanged();
    void pinChanged();
    void pulseRunningChanged();
    // The overlay must repaint: the scene looks different.
    void sceneChanged();

protected:
    void started() override;

private:
    void rebuild();
    void updateView();
    void setView(const WorldMapView &view);
    void setPulseRunning(bool running);
    void followLifecycle(AppLifecycleState state);
    std::optional<QPointF> resolvePin() const;

    bool m_interactive = false;
    bool m_dark = false;
    QSizeF m_size;
    WorldMapView m_view;
    WorldMapScene m_scene;
    bool m_built = false;
    bool m_pulseRunning = false;
    bool m_startViewScheduled = false;
    bool m_startViewShown = false;
    QPointF m_startCentre = defaultMapCentre();

    QList<Server> m_servers;
    std::shared_ptr<const Server> m_selected;
    std::optional<Server> m_connected;
    std::optional<QString> m_userCountry;
    bool m_userPaid = false;

    ProviderSubscription m_serverSubscription;
    ProviderSubscription m_selectionSubscription;
    ProviderSubscription m_vpnSubscription;
    ProviderSubscription m_authSubscription;
    std::shared_ptr<AppLifecycle> m_lifecycle;
};

}  // namespace marvu
