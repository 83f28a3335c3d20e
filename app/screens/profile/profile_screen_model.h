#pragma once

#include "models/user.h"
#include "state/provider_subscription.h"
#include "views/screen_view_model.h"

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace marvu {

// ProfileScreen's state: who is signed in, the tier badge, the expiry line or the data meter, the
// invite dot, the entries to other pages, the pull-to-refresh and Log Out. `roleKind` is "svip",
// "vip" or "free"; `meterTone` is "success", "warning" or "danger".
class ProfileScreenModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY changed)
    Q_PROPERTY(QString username READ username NOTIFY changed)
    Q_PROPERTY(QString roleKind READ roleKind NOTIFY changed)
    Q_PROPERTY(QString roleLabel READ roleLabel NOTIFY changed)
    Q_PROPERTY(QString expiryLine READ expiryLine NOTIFY changed)
    Q_PROPERTY(bool showMeter READ showMeter NOTIFY changed)
    Q_PROPERTY(double meterFraction READ meterFraction NOTIFY changed)
    Q_PROPERTY(QString meterText READ meterText NOTIFY changed)
    Q_PROPERTY(QString meterTone READ meterTone NOTIFY changed)
    Q_PROPERTY(bool inviteDot READ inviteDot NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

public:
    explicit ProfileScreenModel(QObject *parent = nullptr);

    bool hasUser() const { return m_user.has_value(); }
    QString username() const;
    QString roleKind() const;
    QString roleLabel() const;
    // Empty unless the account is paid and has an expiry date.
    QString expiryLine() const;
    bool showMeter() const;
    double meterFraction() const;
    QString meterText() const;
    QString meterTone() const;
    bool inviteDot() const;
    bool refreshing() const { return m_refreshing; }

    // Pull-to-refresh: new tokens carrying the current tier, the user, then the node list.
    Q_INVOKABLE void refresh();
    QCoro::Task<void> reload();
    // Opens the page of an entry: "membership", "invite", "purchases", "devices", "appMode",
    // "settings", "serviceStatus", "rate" or "about".
    Q_INVOKABLE void open(const QString &entry);
    // Closes every page above the first, then signs out without waiting; the sign-in gate moves on.
    Q_INVOKABLE void logOut();

signals:
    void changed();
    void refreshingChanged();

protected:
    void started() override;

private:
    std::optional<User> m_user;
    ProviderSubscription m_authWatch;
    bool m_refreshing = false;
};

}  // namespace marvu
