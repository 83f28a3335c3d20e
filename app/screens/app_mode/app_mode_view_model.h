#pragma once

#include "models/app_mode_config.h"
#include "models/auth_state.h"
#include "state/provider_subscription.h"
#include "views/screen_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace marvu {

// The app mode screen: smart route (shown, never switchable here) and privacy guard, which a
// paying member switches and everyone else is offered the plans for. A change while a connection
// is up or coming up offers a reconnect.
class AppModeViewModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool smartRouteOn READ smartRouteOn NOTIFY changed)
    Q_PROPERTY(QString smartRouteNote READ smartRouteNote NOTIFY changed)
    Q_PROPERTY(bool member READ member NOTIFY changed)
    Q_PROPERTY(bool enhancedBlock READ enhancedBlock NOTIFY changed)
    Q_PROPERTY(QString footer READ footer NOTIFY changed)

public:
    explicit AppModeViewModel(QObject *parent = nullptr);
    ~AppModeViewModel() override;

    bool smartRouteOn() const { return m_smartRoute; }
    QString smartRouteNote() const;
    // A signed-in paying member.
    bool member() const;
    bool enhancedBlock() const { return m_config.enhancedBlock; }
    QString footer() const;

    Q_INVOKABLE void setEnhancedBlock(bool enabled);
    // The locked privacy-guard row.
    Q_INVOKABLE void openPlans();
    Q_INVOKABLE void back();

signals:
    void changed();

protected:
    void started() override;

private:
    void showReconnectHint();

    AppModeConfig m_config;
    bool m_smartRoute = false;
    AuthState m_auth{AuthStatus::unknown};
    ProviderSubscription m_configWatch;
    ProviderSubscription m_smartRouteWatch;
    ProviderSubscription m_authWatch;
};

}  // namespace marvu
