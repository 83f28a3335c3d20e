#pragma once

#include "state/provider_subscription.h"
#include "views/screen_view_model.h"

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace marvu {

class PreferencesStore;

// The sign-in screen: username and password, "Remember me", the device choice at the device limit,
// guest browsing and the way to registration. It never navigates after a sign-in: the gate follows
// the new status. Nothing typed here is logged.
class LoginScreenModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY usernameChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool hidePassword READ hidePassword NOTIFY changed)
    Q_PROPERTY(bool remember READ remember NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    static const QString RememberKey;

    explicit LoginScreenModel(QObject *parent = nullptr);
    ~LoginScreenModel() override;

    QString username() const { return m_username; }
    void setUsername(const QString &username);
    QString password() const { return m_password; }
    void setPassword(const QString &password);
    bool busy() const { return m_busy; }
    bool hidePassword() const { return m_hidePassword; }
    bool remember() const { return m_remember; }
    // The revoked notice after a revocation, else the last attempt's error in the user's words;
    // empty when there is neither.
    QString errorText() const;

    Q_INVOKABLE void signIn();
    QCoro::Task<void> login();
    Q_INVOKABLE void toggleHidePassword();
    Q_INVOKABLE void toggleRemember();
    // The check box's own value; none counts as unticked.
    Q_INVOKABLE void setRememberBox(const QVariant &value);
    Q_INVOKABLE void continueAsGuest();
    QCoro::Task<void> browseAsGuest();
    Q_INVOKABLE void openRegister();
    // After the first frame: a forced update found without an account opens its dialog here.
    Q_INVOKABLE void onFirstFrame();
    QCoro::Task<void> checkForcedUpdate();

signals:
    void usernameChanged();
    void passwordChanged();
    void changed();
    // The view takes the keyboard focus away from the fields.
    void unfocusRequested();

protected:
    void started() override;

private:
    void loadRememberedUsername();
    static void persistRemember(PreferencesStore &preferences, const QString &username, bool remember);

    QString m_username;
    QString m_password;
    bool m_busy = false;
    bool m_hidePassword = true;
    bool m_remember = false;
    std::optional<QString> m_error;
    ProviderSubscription m_authWatch;
};

}  // namespace marvu
