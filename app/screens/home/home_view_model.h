#pragma once

#include "models/auth_state.h"
#include "models/expiry_banner_state.h"
#include "models/server.h"
#include "models/vpn_state.h"
#include "services/app_lifecycle.h"
#include "services/battery_optimization_service.h"
#include "services/rating_nudge_service.h"
#include "state/provider_subscription.h"
#include "utils/timer_source.h"
#include "views/screen_view_model.h"

#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace marvu {

class VpnNotifier;

// The home screen: the connection's status, time and speeds, the node card, the one connect
// control and its recovery actions, the membership banner and the rating prompt. It calls the
// engine without waiting for it and draws what vpnProvider and authProvider publish. The clock
// ticks every second while the application is resumed only.
class HomeViewModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool showErrorBlock READ showErrorBlock NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString endedText READ endedText NOTIFY changed)
    Q_PROPERTY(QString recoveryKind READ recoveryKind NOTIFY changed)
    Q_PROPERTY(QString recoveryLabel READ recoveryLabel NOTIFY changed)
    Q_PROPERTY(bool showSwitchToGlobal READ showSwitchToGlobal NOTIFY changed)
    Q_PROPERTY(QString connectBar READ connectBar NOTIFY changed)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY clockTicked)
    Q_PROPERTY(QString downloadText READ downloadText NOTIFY changed)
    Q_PROPERTY(QString uploadText READ uploadText NOTIFY changed)
    Q_PROPERTY(bool supportDot READ supportDot NOTIFY changed)
    Q_PROPERTY(bool smartRoute READ smartRoute NOTIFY changed)
    Q_PROPERTY(QString modeText READ modeText NOTIFY changed)
    Q_PROPERTY(QVariantMap card READ card NOTIFY changed)
    Q_PROPERTY(QString bannerKind READ bannerKind NOTIFY changed)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed)
    Q_PROPERTY(QString bannerActionLabel READ bannerActionLabel NOTIFY changed)
    Q_PROPERTY(bool clockRunning READ clockRunning NOTIFY clockTicked)

public:
    explicit HomeViewModel(QObject *parent = nullptr);
    ~HomeViewModel() override;

    QString statusText() const;
    bool showErrorBlock() const;
    // Empty when the key's text says what the status line says.
    QString errorText() const;
    QString endedText() const;
    // "settings" (open the system's VPN settings) or "another" (try another server).
    QString recoveryKind() const;
    QString recoveryLabel() const;
    bool showSwitchToGlobal() const;
    // "connecting", "connected" or "idle".
    QString connectBar() const;
    QString elapsedText() const { return m_elapsedText; }
    QString downloadText() const;
    QString uploadText() const;
    bool supportDot() const;
    bool smartRoute() const { return m_smartRoute; }
    QString modeText() const;
    QVariantMap card() const;
    // "" when hidden, else "soon", "expired" or "degraded".
    QString bannerKind() const;
    QString bannerText() const;
    QString bannerActionLabel() const;
    bool clockRunning() const { return m_clock != nullptr; }

    // The connect control: connect (after the sign-in rule), disconnect after a confirmation, or
    // nothing while connecting.
    Q_INVOKABLE void pressConnect();
    Q_INVOKABLE void tryAnotherServer();
    Q_INVOKABLE void switchToGlobalAndReconnect();
    Q_INVOKABLE void openVpnSettings();
    Q_INVOKABLE void openServerList();
    Q_INVOKABLE void openWorldMap();
    Q_INVOKABLE void openAnnouncements();
    Q_INVOKABLE void openInvite();
    Q_INVOKABLE void openSupport();
    Q_INVOKABLE void openAppMode();
    Q_INVOKABLE void bannerAction();
    Q_INVOKABLE void closeBanner();
    // A dot of the map preview: connects to the node after the sign-in rule.
    Q_INVOKABLE void tapMapDot(const QString &serverId);

signals:
    void changed();
    void clockTicked();

protected:
    void started() override;

private:
    void connectToServer();
    QCoro::Task<void> confirmDisconnect();
    void onVpnStateChange(const std::optional<VpnState> &previous, const VpnState &next);
    void showRatingNudge();
    void onLifecycle(AppLifecycleState state);
    void startClock();
    void stopClock();
    void redrawClock();
    // Announces a change to the screen, or keeps it for when the screen shows again.
    void redraw();
    void showAgain();
    QList<Server> servers() const;
    VpnNotifier &vpn() const;

    std::shared_ptr<TimerSource> m_timers;
    std::shared_ptr<AppLifecycle> m_lifecycle;
    std::unique_ptr<Timer> m_clock;
    std::unique_ptr<BatteryOptimizationService> m_battery;
    std::unique_ptr<RatingNudgeService> m_rating;
    std::shared_ptr<PreferencesStore> m_preferences;
    std::optional<QString> m_dismissedExpiry;
    bool m_degradedClosed = false;
    bool m_redrawHeld = false;
    VpnState m_vpn;
    AuthState m_auth{AuthStatus::unknown};
    std::shared_ptr<const Server> m_selected;
    bool m_smartRoute = false;
    QString m_elapsedText;
    ProviderSubscription m_vpnWatch;
    ProviderSubscription m_authWatch;
    ProviderSubscription m_selectionWatch;
    ProviderSubscription m_smartRouteWatch;
};

}  // namespace marvu
