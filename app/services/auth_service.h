#pragma once

#include "models/auth_state.h"
#include "models/user.h"
#include "services/device_identity_service.h"
#include "services/http_client.h"
#include "services/secure_store.h"
#include "utils/json.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace marvu {

class MirrorService;

// The one client of the backend's REST API. Every request goes to a base address of the mirror list
// (with failover between mirrors) or, without a list, to the build's default base address, and
// carries the application headers. Authenticated calls add a bearer access token, refreshed when it
// has expired; their answers are checked for a revoked session, an exhausted quota and a required
// upgrade, which are reported through the callbacks. No token is kept in memory: every call reads
// the secure store.
//
// Must be owned by a shared pointer: a request in flight keeps the service alive until it ends.
// Main thread only.
class AuthService : public std::enable_shared_from_this<AuthService> {
public:
    static constexpr std::chrono::milliseconds requestTimeout = std::chrono::seconds(15);
    static constexpr std::chrono::milliseconds logoutTimeout = std::chrono::seconds(10);

    // `mirrors` may be null: then every request is one attempt to the default base address.
    AuthService(std::shared_ptr<SecureStore> store, std::shared_ptr<DeviceIdentityService> deviceIdentity,
                std::shared_ptr<MirrorService> mirrors, std::shared_ptr<HttpClient> client);

    // Callbacks; each may be empty. They run inside the request that noticed the event, so their
    // owners defer state changes.
    void setOnSessionRevoked(std::function<void()> callback) { m_onSessionRevoked = std::move(callback); }
    void setOnUserRefreshed(std::function<void(const User &)> callback) { m_onUserRefreshed = std::move(callback); }
    void setOnUpgradeRequired(std::function<void()> callback) { m_onUpgradeRequired = std::move(callback); }
    void setOnQuotaExceeded(std::function<void()> callback) { m_onQuotaExceeded = std::move(callback); }
    // The VPN session in progress, sent with token refreshes.
    void setActiveSessionIdProvider(std::function<std::optional<QString>()> provider)
    {
        m_activeSessionIdProvider = std::move(provider);
    }

    // Authenticated requests: any status comes back, except that a 401 "SESSION_REVOKED" throws
    // SessionRevokedException. Throw AuthExpiredException when no valid token can be had, and
    // HttpError when no mirror answered. GET races two mirrors; POST and PATCH move on to another
    // mirror only when the connection failed.
    QCoro::Task<HttpResponse> authenticatedGet(QString path);
    QCoro::Task<HttpResponse> authenticatedPost(QString path, Json body);
    QCoro::Task<HttpResponse> authenticatedPatch(QString path, Json body);
    QCoro::Task<HttpResponse> authenticatedDelete(QString path);
    // Without a token and without any check of the answer.
    QCoro::Task<HttpResponse> publicGet(QString path);

    // A valid access token, refreshed first when it has expired; for callers that build their own
    // requests. Throws AuthExpiredException (or SessionRevokedException).
    QCoro::Task<QString> getAccessToken();
    // Rotates the tokens with the stored refresh token; false when there is none, the backend refused
    // or could not be reached (the stored tokens then stay). Throws SessionRevokedException.
    QCoro::Task<bool> refreshTokens();
    // Whether the backend says this month's data is used up; false on any failure except a revoked
    // session.
    QCoro::Task<bool> probeQuotaExceeded();

    // Account calls. The sign-in calls store the new sign-in and answer the authenticated state, or
    // throw DeviceLimitException, UserBlockedException, AuthException (with the text to show),
    // UnreadableAnswerException for an accepted answer that cannot be read, JsonFormatError for a
    // refusal that is not JSON, HttpError, or StoreError when the new sign-in could not be stored (it
    // is then ended on the backend again and nothing of it is kept).
    QCoro::Task<AuthState> login(QString username, QString password);
    QCoro::Task<AuthState> registerAccount(QString username, QString password, std::optional<QString> campaignTag,
                                           std::optional<QString> referralCode);
    QCoro::Task<AuthState> kickAndLogin(QString username, QString password, QStringList kickDeviceIds);
    // Ends the session on the backend as far as it answers, then forgets the stored sign-in; the
    // device token stays. Never fails: a store that cannot be read or cleared is logged.
    QCoro::Task<void> logout();
    // GET /users/me; stores and returns the user. Throws AuthException for any status but 200.
    QCoro::Task<User> fetchMe();
    // The stored sign-in at start: authenticated when it is usable (after a refresh if needed),
    // unauthenticated otherwise; a sign-in that cannot be used any more is cleared.
    QCoro::Task<AuthState> loadSavedAuth();
    QCoro::Task<std::optional<QString>> getStoredRefreshToken();

private:
    enum class Method { Get, Post, Patch, Delete };

    struct Request {
        Method method = Method::Get;
        QString path;
        HttpHeaders headers;
        bool idempotent = true;
        QByteArray body;
        std::chrono::milliseconds timeout = requestTimeout;
    };

    QCoro::Task<HttpResponse> authenticated(Method method, QString path, std::optional<Json> body);
    QCoro::Task<HttpResponse> authenticatedWith(QString token, quint64 session, Method method, QString path,
                                                std::optional<Json> body);
    QCoro::Task<User> storeFetchedUser(HttpResponse response);
    QCoro::Task<HttpResponse> send(Request request);
    QCoro::Task<HttpResponse> sendOnce(Request request, QString baseUrl);
    QCoro::Task<AuthState> signIn(QString path, Json body, bool (*accepted)(int status), QString fallbackMessage);
    QCoro::Task<AuthState> processAuthResponse(const Json &body);
    // POST /auth/logout for the session of these tokens; every failure and answer is ignored.
    QCoro::Task<void> endSessionOnBackend(QString accessToken, QString refreshToken);
    // Deletes the stored sign-in key by key; failures are logged.
    QCoro::Task<void> forgetSignInKeys();
    QCoro::Task<QString> getValidAccessToken();
    QCoro::Task<bool> rotateTokens(quint64 session);
    QCoro::Task<void> checkRoleAfterRefresh(QString accessToken);
    void checkSessionRevoked(const HttpResponse &response, quint64 session);
    // True for the first revocation noticed in the current sign-in; the stale or repeated ones only
    // throw, so that the sign-in is cleared and the callback runs exactly once.
    bool claimRevocation(quint64 session);
    QCoro::Task<void> clearTokens();
    QCoro::Task<void> deleteRevokedSignIn();
    HttpHeaders authHeaders(const QString &token, bool jsonBody) const;
    static HttpHeaders appHeaders();

    std::shared_ptr<SecureStore> m_store;
    std::shared_ptr<DeviceIdentityService> m_deviceIdentity;
    std::shared_ptr<MirrorService> m_mirrors;
    std::shared_ptr<HttpClient> m_client;

    std::function<void()> m_onSessionRevoked;
    std::function<void(const User &)> m_onUserRefreshed;
    std::function<void()> m_onUpgradeRequired;
    std::function<void()> m_onQuotaExceeded;
    std::function<std::optional<QString>()> m_activeSessionIdProvider;

    // Counts the stored sign-ins this service has written or cleared. A request remembers the one
    // it started in, so a late answer of an ended sign-in never clears the next one.
    quint64 m_session = 0;
};

}  // namespace marvu
