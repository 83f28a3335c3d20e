#pragma once

#include "models/auth_state.h"
#include "models/vpn_state.h"
#include "screens/gate/gate_services.h"
#include "screens/gate/single_update_dialog.h"
#include "state/provider_subscription.h"
#include "views/screen_view_model.h"

#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <vector>

namespace marvu {

class AppLifecycle;

// The root view's home: picks the first screen (introduction, login or the shell), starts the mirror
// and block-list loading, and follows the sign-in and connection states: it unwinds the page stack
// when the sign-in status changes, runs the post-login flow once per sign-in, takes the connection
// down at sign-out and shows the quota nudge and the quota wall. Work that opens pages or sheets
// waits for the next frame (`frameRendered`, called by the view after each frame).
class AuthGateController : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString page READ page NOTIFY pageChanged)
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)

public:
    static constexpr double nudgeRatio = 0.85;

    explicit AuthGateController(QObject *parent = nullptr);
    ~AuthGateController() override;

    // "progress", "onboarding", "login" or "shell".
    QString page() const { return m_page; }

    QQuickWindow *window() const { return m_window; }
    // The window whose frames the gate waits for.
    void setWindow(QQuickWindow *window);

    // A frame was shown: the work waiting for it runs in a later turn of the event loop.
    Q_INVOKABLE void frameRendered();

    bool postLoginScheduled() const { return m_postLoginScheduled; }
    bool quotaWallArmed() const { return m_quotaWallArmed; }
    bool quotaNudgeShown() const { return m_quotaNudgeShown; }

signals:
    void pageChanged();
    void windowChanged();
    // Work waits for a frame.
    void frameWanted();

protected:
    void started() override;

private:
    void afterFrame(std::function<void()> work);
    void updatePage();
    void updatePageLater();
    void onSignInChanged(const std::optional<AuthState> &previous, const AuthState &next);
    void onVpnChanged(const VpnState &next);
    void onLifecycleChanged(int state);
    void installBackendCallbacks();
    void resetFlags();
    QCoro::Task<void> runPostLoginFlow();
    QCoro::Task<void> refreshThenNudge();
    void maybeShowQuotaNudge();
    QCoro::Task<void> showQuotaWall();
    QCoro::Task<void> checkAfterUpgradeRequired();
    AuthState authState() const;

    std::shared_ptr<GateServices> m_services;
    std::shared_ptr<GateUpdateHooks> m_updates;
    std::shared_ptr<SingleUpdateDialog> m_updateDialog;
    std::shared_ptr<AppLifecycle> m_lifecycle;
    ProviderSubscription m_onboardingWatch;
    ProviderSubscription m_authWatch;
    ProviderSubscription m_vpnWatch;
    std::vector<std::function<void()>> m_frameWork;
    QPointer<QQuickWindow> m_window;
    QString m_page = QStringLiteral("progress");
    bool m_postLoginScheduled = false;
    bool m_quotaWallArmed = true;
    bool m_quotaNudgeShown = false;
};

}  // namespace marvu
