#pragma once

#include "views/screen_view_model.h"

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace marvu {

// The registration screen: username, password and an optional invite code filled from a copied
// invitation, checked here before anything is sent; the device choice at the device limit as on the
// login screen. The gate follows the new status after a success.
class RegisterScreenModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY fieldsChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString inviteCode READ inviteCode WRITE setInviteCode NOTIFY fieldsChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY fieldsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool hidePassword READ hidePassword NOTIFY changed)
    Q_PROPERTY(QString messageText READ messageText NOTIFY changed)

public:
    explicit RegisterScreenModel(QObject *parent = nullptr);

    // The local check of a trimmed username and the password: the text key of the first failure, or
    // none when both pass.
    static std::optional<const char *> validationFailure(const QString &username, const QString &password);

    QString username() const { return m_username; }
    void setUsername(const QString &value);
    QString password() const { return m_password; }
    void setPassword(const QString &value);
    QString inviteCode() const { return m_inviteCode; }
    void setInviteCode(const QString &value);
    // Both fields hold a character, as typed.
    bool canSubmit() const { return !m_username.isEmpty() && !m_password.isEmpty(); }
    bool busy() const { return m_busy; }
    bool hidePassword() const { return m_hidePassword; }
    // The local check's message, else the backend's refusal in the user's words.
    QString messageText() const;
    std::optional<QString> campaignTag() const { return m_campaignTag; }

    Q_INVOKABLE void submit();
    QCoro::Task<void> registerAccount();
    Q_INVOKABLE void toggleHidePassword();
    // Back to the login screen.
    Q_INVOKABLE void openSignIn();
    // After the first frame: a copied invitation fills the empty invite field.
    Q_INVOKABLE void onFirstFrame();
    QCoro::Task<void> captureInvite();

signals:
    void fieldsChanged();
    void changed();
    void unfocusRequested();

private:
    QString m_username;
    QString m_password;
    QString m_inviteCode;
    bool m_busy = false;
    bool m_hidePassword = true;
    std::optional<QString> m_validationMessage;
    std::optional<QString> m_serverError;
    std::optional<QString> m_campaignTag;
};

}  // namespace marvu
