/*
 * Drives the sign-in state from restore to sign-out. build() hooks the service's callbacks, starts
 * init() and returns the unknown status, which init() then replaces with the restored, guest or
 * signed-out state. The sign-in actions all run through signIn(), which turns failures into
 * messages in the state. Every coroutine takes an alive token before it suspends and checks it
 * before touching the notifier again, since the provider may have been rebuilt or disposed
 * meanwhile.
 */
#include "providers/auth_notifier.h"

#include "providers/account_state.h"
#include "providers/auth_service_provider.h"
#include "providers/preferences_store_provider.h"
#include "providers/vpn_provider.h"
#include "services/auth_exception.h"
#include "services/auth_service.h"
#include "services/device_limit_exception.h"
#include "services/failure_kind.h"
#include "services/logger_service.h"
#include "services/preferences_store.h"
#include "services/store_error.h"
#include "services/unreadable_answer_exception.h"
#include "utils/debug_line.h"
#include "utils/exception_text.h"
#include "utils/microtask.h"
#include "utils/spawn_detached.h"

namespace marvu {
namespace {

const QString GuestOptedKey = QStringLiteral("guest_opted");
const QString AuthTag = QStringLiteral("auth");
const QString NetworkErrorMessage = QStringLiteral("Network error. Please check your connection and try again.");
const QString UnreadableAnswerMessage =
    QStringLiteral("The server's answer could not be read. Please try again later.");
const QString NotStoredMessage = QStringLiteral(
    "The sign-in could not be saved on this computer: its secure storage is not working. You have not been "
    "signed in; please try again.");

// Anything but a refusal by the backend reads to the user as a network problem; the console
// keeps what kind of failure it really was, never its text, which may quote the answer.
QString networkFailure(const char *operation, const std::exception_ptr &error)
{
    debugLine(QStringLiteral("[AuthNotifier] %1 error: %2").arg(QLatin1String(operation), failureKind(error)));
    return NetworkErrorMessage;
}

}  // namespace

// refreshMe() and forceRefreshSession() get their client here. The sign-in actions and logout()
// use m_authService directly and so need this class's build() to have run.
std::shared_ptr<AuthService> AuthNotifier::authService()
{
    // A notifier that builds a state of its own (a sample member, a test double) has kept no client.
    return m_authService ? m_authService : ref().read(authServiceProvider);
}

AuthState AuthNotifier::build()
{
    m_authService = ref().read(authServiceProvider);
    const AliveToken alive = aliveToken();
    // Hooked up before init() first calls the service, so a revocation noticed during the restore
    // is already heard. The token is tested inside the microtask because the notifier can go away
    // between the callback and its turn.
    m_authService->setOnSessionRevoked([this, alive] {
        scheduleMicrotask([this, alive] {
            if (alive)
                forceSignOutRevoked();
        });
    });
    m_authService->setOnUserRefreshed([this, alive](const User &user) {
        // The user is captured by value because the reference may not outlive the callback. The
        // status is tested when the microtask runs, so a sign-out in between does not get a user
        // put back into its state.
        scheduleMicrotask([this, alive, user] {
            if (alive && state().status() == AuthStatus::authenticated)
                setState(state().copyWith(user));
        });
    });
    spawnDetached(init());
    return AuthState(AuthStatus::unknown);
}

std::shared_ptr<PreferencesStore> AuthNotifier::preferences() const
{
    return ref().read(preferencesStoreProvider);
}

QCoro::Task<void> AuthNotifier::init()
{
    const AliveToken alive = aliveToken();
    const std::shared_ptr<AuthService> service = m_authService;
    std::optional<AuthState> restored;
    try {
        restored = co_await service->loadSavedAuth();
    } catch (...) {
        // Nothing else would ever leave the unknown state, and the gate would wait for good.
        LoggerService::instance().w(AuthTag, QStringLiteral("restoring the sign-in failed, starting signed out: ")
                                                 + exceptionText(std::current_exception()));
    }
    if (!alive)
        co_return;
    // After a failed restore the optional is empty, and the notifier starts signed out.
    if (!restored)
        restored = AuthState(AuthStatus::unauthenticated);
    // The guest choice counts only when no sign-in was restored. With the flag true,
    // unauthenticated becomes guest while authenticated stays as it is; a flag that was never
    // stored reads as false.
    if (restored->status() == AuthStatus::unauthenticated && preferences()->getBool(GuestOptedKey).value_or(false))
        restored = AuthState(AuthStatus::guest);
    setState(std::move(*restored));
}

QCoro::Task<bool> AuthNotifier::login(QString username, QString password)
{
    const std::shared_ptr<AuthService> service = m_authService;
    // This method is no coroutine itself: the lambda carries copies of the service and the
    // credentials into signIn's frame, which keeps them alive while the request is suspended.
    // Passing true lets a device limit reach the caller.
    return signIn("login", [=] { return service->login(username, password); }, true);
}

QCoro::Task<bool> AuthNotifier::registerAccount(QString username, QString password,
                                                std::optional<QString> campaignTag,
                                                std::optional<QString> referralCode)
{
    const std::shared_ptr<AuthService> service = m_authService;
    return signIn("register",
                  [=] { return service->registerAccount(username, password, campaignTag, referralCode); }, true);
}

QCoro::Task<bool> AuthNotifier::kickAndLogin(QString username, QString password, QStringList kickDeviceIds)
{
    const std::shared_ptr<AuthService> service = m_authService;
    // With false, a device limit met again here ends as an error message in the state and a false
    // result instead of an exception.
    return signIn("kickAndLogin", [=] { return service->kickAndLogin(username, password, kickDeviceIds); }, false);
}

// Runs one sign-in call and maps its outcome. For example, an AuthException with the message "x"
// leaves the status as it was, sets "x" as the error and answers false.
QCoro::Task<bool> AuthNotifier::signIn(const char *operation, SignInCall call, bool passDeviceLimit)
{
    const AliveToken alive = aliveToken();
    // A copy without arguments keeps the status and drops the error of an earlier attempt.
    setState(state().copyWith());
    std::optional<QString> failure;
    try {
        AuthState signedIn = co_await call();
        if (alive)
            setState(std::move(signedIn));
        // True reports that the service signed in, even when the notifier was gone by then and its
        // state was left alone.
        co_return true;
    } catch (const DeviceLimitException &) {
        if (passDeviceLimit) {
            if (alive)
                setState(state().copyWith());
            // Rethrows the original exception, so the caller still gets the device details it may
            // carry; no error message is set on this path.
            throw;
        }
        failure = networkFailure(operation, std::current_exception());
    } catch (const AuthException &error) {
        // A refusal by the backend is shown in its own words, unlike the other failures, which get
        // a fixed text.
        failure = error.message();
    } catch (const UnreadableAnswerException &error) {
        LoggerService::instance().w(AuthTag, QString::fromUtf8(error.what()));
        failure = UnreadableAnswerMessage;
    } catch (const StoreError &error) {
        LoggerService::instance().w(AuthTag, QStringLiteral("%1: the sign-in could not be stored: %2")
                                                 .arg(QLatin1String(operation), QString::fromUtf8(error.what())));
        failure = NotStoredMessage;
    } catch (...) {
        failure = networkFailure(operation, std::current_exception());
    }
    // The empty first argument passes no new user; only the error message changes.
    if (alive)
        setState(state().copyWith(std::nullopt, failure));
    co_return false;
}

void AuthNotifier::continueAsGuest()
{
    // init() reads this flag at the next start to come up as guest again. It is stored first, so
    // if storing throws, the state stays unchanged.
    preferences()->setBool(GuestOptedKey, true);
    setState(AuthState(AuthStatus::guest));
}

QCoro::Task<void> AuthNotifier::logout()
{
    const AliveToken alive = aliveToken();
    // Signing out is the user's own disconnect, ended as such while the sign-in still holds.
    VpnNotifier &vpn = ref().notifier(vpnProvider);
    // Awaited before the service's logout so that the tunnel ends while the session is still
    // valid. Other statuses skip this step.
    if (vpn.state().status() == VpnStatus::connected || vpn.state().status() == VpnStatus::connecting)
        co_await vpn.disconnect(DisconnectReason::user);
    if (!alive)
        co_return;
    const std::shared_ptr<AuthService> service = m_authService;
    co_await service->logout();
    if (!alive)
        co_return;
    // A failure here is only logged, so that the state change and the account cleanup below still
    // happen.
    try {
        preferences()->remove(GuestOptedKey);
    } catch (...) {
        LoggerService::instance().w(AuthTag, QStringLiteral("sign-out could not forget the guest choice: ")
                                                 + exceptionText(std::current_exception()));
    }
    setState(AuthState(AuthStatus::unauthenticated));
    // Runs after the state has become unauthenticated, the same order as in forceSignOutRevoked().
    dropAccountState(ref());
}

QCoro::Task<void> AuthNotifier::refreshMe()
{
    const AliveToken alive = aliveToken();
    const std::shared_ptr<AuthService> service = authService();
    try {
        const User user = co_await service->fetchMe();
        // Tested after the await: a sign-out that finished during the request must not have its
        // state filled with the late user.
        if (alive && state().status() == AuthStatus::authenticated)
            setState(state().copyWith(user));
    } catch (...) {
        LoggerService::instance().w(AuthTag, QStringLiteral("refreshMe failed (non-fatal): ")
                                                 + exceptionText(std::current_exception()));
    }
}

QCoro::Task<bool> AuthNotifier::forceRefreshSession()
{
    const AliveToken alive = aliveToken();
    const std::shared_ptr<AuthService> service = authService();
    try {
        const bool rotated = co_await service->refreshTokens();
        if (!rotated) {
            LoggerService::instance().w(
                AuthTag, QStringLiteral("forceRefreshSession: token rotation returned false — the access token was "
                                        "NOT replaced, so its role claim is still whatever it was."));
        }
        // The user is read again even when the rotation answered false. refreshMe() logs its own
        // failures, so they do not change the result returned below.
        if (alive)
            co_await refreshMe();
        co_return rotated;
    } catch (...) {
        LoggerService::instance().w(AuthTag, QStringLiteral("forceRefreshSession failed: ")
                                                 + exceptionText(std::current_exception()));
        co_return false;
    }
}

void AuthNotifier::forceSignOutRevoked()
{
    // Builds a fresh state instead of copying the old one, so the user goes and only the
    // revocation code remains to explain the sign-out. Unlike logout(), this method does not
    // itself disconnect the VPN, call the service or remove the guest choice.
    setState(AuthState(AuthStatus::unauthenticated, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                       AuthErrorCode::sessionRevoked));
    dropAccountState(ref());
}

}  // namespace marvu
