#pragma once

#include "models/auth_state.h"
#include "state/notifier.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace marvu {

class AuthService;
class PreferencesStore;

// The sign-in state behind authProvider. It starts unknown, restores the stored sign-in, and carries
// out the user's sign-in actions; a failed action keeps the status and sets the error message to
// show. Revocations and tier changes that the backend client notices arrive through its callbacks
// and are applied in a later microtask, never inside the request that noticed them.
class AuthNotifier : public Notifier<AuthState> {
public:
    // Each sign-in action clears the previous error first and answers whether it signed in.
    // login and registerAccount let DeviceLimitException through for the device choice.
    QCoro::Task<bool> login(QString username, QString password);
    QCoro::Task<bool> registerAccount(QString username, QString password, std::optional<QString> campaignTag,
                                      std::optional<QString> referralCode);
    QCoro::Task<bool> kickAndLogin(QString username, QString password, QStringList kickDeviceIds);
    void continueAsGuest();
    QCoro::Task<void> logout();
    // Reads the user again; failures are logged, never thrown.
    QCoro::Task<void> refreshMe();
    // Rotates the tokens now so that the access token names the current tier, then reads the user
    // again; false when the rotation did not happen. Never throws.
    QCoro::Task<bool> forceRefreshSession();
    // The backend revoked the session; the stored sign-in is already gone.
    void forceSignOutRevoked();

protected:
    AuthState build() override;

private:
    using SignInCall = std::function<QCoro::Task<AuthState>()>;

    QCoro::Task<void> init();
    QCoro::Task<bool> signIn(const char *operation, SignInCall call, bool passDeviceLimit);
    std::shared_ptr<PreferencesStore> preferences() const;
    std::shared_ptr<AuthService> authService();

    std::shared_ptr<AuthService> m_authService;
};

}  // namespace marvu
