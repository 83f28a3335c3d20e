/*
 * Signs an account in and out, keeps its tokens and user in the secure store, and sends requests
 * with them. An authenticated call reads the stored access token, refreshes it first if it has
 * expired, sends through the mirrors when there are any, and then checks the answer for a revoked
 * session. The sign-in calls share one path that adds the device identity, decodes the answer and
 * stores the result. The session number ties these together: it moves on at each sign-in, sign-out
 * and claimed revocation, so a late answer to an older session cannot end a newer one.
 */
#include "services/auth_service.h"

#include "services/auth_error_body.h"
#include "services/auth_exception.h"
#include "services/auth_expired_exception.h"
#include "services/auth_store_keys.h"
#include "services/failure_kind.h"
#include "services/logger_service.h"
#include "services/mirror_service.h"
#include "services/send_with_failover.h"
#include "services/session_revoked_exception.h"
#include "services/store_error.h"
#include "services/unreadable_answer_exception.h"
#include "utils/build_config.h"
#include "utils/canonical_json.h"
#include "utils/debug_line.h"
#include "utils/exception_text.h"
#include "utils/json_format_error.h"
#include "utils/json_reader.h"
#include "utils/json_type_error.h"
#include "utils/jwt_payload.h"
#include "utils/spawn_detached.h"

#include <QUrl>

#include <algorithm>

namespace marvu {
namespace keys = auth_store_keys;

namespace {

const QByteArray JsonContentType = QByteArrayLiteral("application/json");
const QString AuthTag = QStringLiteral("auth");

HttpHeaders jsonHeaders()
{
    return {{"Content-Type", JsonContentType}};
}

QByteArray encode(const Json &body)
{
    return canonicalJson(body);
}

// Used for both the refresh and the logout request, which send the same body.
QByteArray refreshTokenBody(const QString &refreshToken)
{
    return encode(Json{{"refreshToken", jsonString(refreshToken)}});
}

// The body of a sign-in answer, which must be a JSON object whatever the status.
Json decodeObject(const QByteArray &body, const QString &what)
{
    Json decoded = parseJson(body, what);
    if (!decoded.is_object())
        throw JsonTypeError(QStringLiteral("%1: expected a JSON object").arg(what).toStdString());
    return decoded;
}

// The "code" of a JSON object body; none for any other body.
std::optional<QString> errorCode(const QByteArray &body)
{
    try {
        const Json decoded = parseJson(body, QStringLiteral("error answer"));
        if (!decoded.is_object())
            return std::nullopt;
        const auto code = decoded.find("code");
        if (code == decoded.end() || !code->is_string())
            return std::nullopt;
        return toQString(*code);
    } catch (const JsonFormatError &) {
        // A body that is not JSON simply has no code, so callers fall back to the status alone.
        return std::nullopt;
    }
}

// Missing, malformed and incomplete text all give none, so a damaged record counts as no stored
// user instead of raising an error during start-up.
std::optional<User> tryParseStoredUser(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    try {
        const Json decoded = parseJson(text->toUtf8(), QStringLiteral("stored user"));
        if (!decoded.is_object())
            return std::nullopt;
        return User::fromJson(decoded);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QString storedUserText(const User &user)
{
    return QString::fromUtf8(canonicalJson(user.toJson()));
}

bool isOkOrCreated(int status)
{
    return status == 200 || status == 201;
}

// Registration accepts 201 only; with this check even a 200 is handled as a refusal.
bool isCreated(int status)
{
    return status == 201;
}

}  // namespace

AuthService::AuthService(std::shared_ptr<SecureStore> store, std::shared_ptr<DeviceIdentityService> deviceIdentity,
                         std::shared_ptr<MirrorService> mirrors, std::shared_ptr<HttpClient> client)
    : m_store(std::move(store)),
      m_deviceIdentity(std::move(deviceIdentity)),
      m_mirrors(std::move(mirrors)),
      m_client(std::move(client))
{
}

QCoro::Task<HttpResponse> AuthService::authenticatedGet(QString path)
{
    return authenticated(Method::Get, std::move(path), std::nullopt);
}

QCoro::Task<HttpResponse> AuthService::authenticatedPost(QString path, Json body)
{
    return authenticated(Method::Post, std::move(path), std::move(body));
}

QCoro::Task<HttpResponse> AuthService::authenticatedPatch(QString path, Json body)
{
    return authenticated(Method::Patch, std::move(path), std::move(body));
}

QCoro::Task<HttpResponse> AuthService::authenticatedDelete(QString path)
{
    return authenticated(Method::Delete, std::move(path), std::nullopt);
}

// Sends no token and skips the revocation check, so a 401 or 426 comes back to the caller as a
// plain response and triggers no callback.
QCoro::Task<HttpResponse> AuthService::publicGet(QString path)
{
    const auto self = shared_from_this();
    // Named rather than braced inside the co_await: GCC 12 destroys such a temporary twice.
    Request request{Method::Get, std::move(path), appHeaders(), true, {}, requestTimeout};
    co_return co_await send(std::move(request));
}

QCoro::Task<HttpResponse> AuthService::authenticated(Method method, QString path, std::optional<Json> body)
{
    const auto self = shared_from_this();
    // Taken before the first suspension: if another sign-in finishes while the token is read or
    // refreshed, this number no longer matches and a revoked answer cannot delete the newer
    // sign-in.
    const quint64 session = m_session;
    const QString token = co_await getValidAccessToken();
    co_return co_await authenticatedWith(token, session, method, std::move(path), std::move(body));
}

QCoro::Task<HttpResponse> AuthService::authenticatedWith(QString token, quint64 session, Method method, QString path,
                                                         std::optional<Json> body)
{
    // The coroutine can stay suspended for the whole request, and this pointer keeps the service
    // alive until it resumes.
    const auto self = shared_from_this();
    // GET and DELETE are marked idempotent, POST and PATCH are not; the failover gets this flag
    // along with the number of attempts.
    Request request{method, std::move(path), authHeaders(token, body.has_value()),
                    method == Method::Get || method == Method::Delete, body ? encode(*body) : QByteArray(),
                    requestTimeout};
    const HttpResponse response = co_await send(std::move(request));
    // Throws only for a revoked session. Other refusals, an ordinary 401 included, are returned
    // for the caller to judge by status.
    checkSessionRevoked(response, session);
    co_return response;
}

HttpHeaders AuthService::appHeaders()
{
    const BuildConfig &build = BuildConfig::current();
    return {
        {"X-App-Version-Code", QByteArray::number(build.versionCode)},
        {"X-App-Version-Name", build.versionName.toUtf8()},
        {"X-App-Platform", build.platform.toUtf8()},
        {"X-App-Distribution-Channel", build.distributionChannel.toUtf8()},
    };
}

// The content type is added only when a body goes along; token "abc" gives the header value
// "Bearer abc".
HttpHeaders AuthService::authHeaders(const QString &token, bool jsonBody) const
{
    HttpHeaders headers{{"Authorization", "Bearer " + token.toUtf8()}};
    if (jsonBody)
        headers.append({"Content-Type", JsonContentType});
    headers.append(appHeaders());
    return headers;
}

QCoro::Task<HttpResponse> AuthService::send(Request request)
{
    // Without a mirror service there is one attempt, at the primary base, and no failover
    // bookkeeping.
    if (!m_mirrors)
        co_return co_await sendOnce(std::move(request), primaryApiBase());

    const std::shared_ptr<AuthService> self = shared_from_this();
    const std::shared_ptr<MirrorService> mirrors = m_mirrors;
    const QStringList candidates = mirrors->mirrors();
    // An empty mirror list still allows one attempt.
    const int attempts = std::max<int>(1, int(candidates.size()));
    const bool idempotent = request.idempotent;
    const std::chrono::milliseconds timeout = request.timeout;
    // Every argument is a named value: GCC 12 destroys temporaries made inside a co_await twice.
    FailoverRace race{[candidates] { return candidates; }, request.method == Method::Get};
    // Passed as a function, so the active base is looked up when it is called and can reflect a
    // mirror marked as failed in the meantime.
    std::function<QString()> activeBase = [mirrors] { return mirrors->getActiveBaseUrl(); };
    MirrorMarker markFailed = [mirrors](const QString &base) { mirrors->markFailed(base); };
    // Differs from the marker above only in the false argument, which lets the mirror service tell
    // a server error from a failed connection attempt.
    MirrorMarker onServerError = [mirrors](const QString &base) { mirrors->markFailed(base, false); };
    // Runs detached, so the answer does not wait for the mirror service to finish its own work.
    MirrorMarker markSucceeded = [mirrors](const QString &base) { spawnDetached(mirrors->markSucceeded(base)); };
    // Owns the request and hands a copy to each attempt, so the headers one attempt adds for its
    // host do not build up in the next.
    SendToBase attempt = [self, request = std::move(request)](QString base) {
        return self->sendOnce(request, std::move(base));
    };
    const HttpResponse response =
        co_await sendWithFailover(std::move(activeBase), attempts, idempotent, std::move(markFailed),
                                  std::move(onServerError), std::move(markSucceeded), timeout, std::move(attempt),
                                  std::move(race));
    // The hosts that failed on the way have been reported with this request's attempts.
    mirrors->clearPendingFailovers();
    co_return response;
}

QCoro::Task<HttpResponse> AuthService::sendOnce(Request request, QString baseUrl)
{
    HttpRequest attempt;
    // Only POST and PATCH carry the body over; GET and DELETE go out without one.
    switch (request.method) {
    case Method::Get:
        attempt.method = QByteArrayLiteral("GET");
        break;
    case Method::Post:
        attempt.method = QByteArrayLiteral("POST");
        attempt.body = request.body;
        break;
    case Method::Patch:
        attempt.method = QByteArrayLiteral("PATCH");
        attempt.body = request.body;
        break;
    case Method::Delete:
        attempt.method = QByteArrayLiteral("DELETE");
        break;
    }
    // Plain joining: the path must bring its own leading slash, as "/users/me" does.
    attempt.url = QUrl(baseUrl + request.path);
    attempt.headers = request.headers;
    // Added per attempt rather than with the shared headers, because the host changes from one
    // mirror to the next.
    if (const QString host = attempt.url.host(); !host.isEmpty())
        attempt.headers.append({"X-Mirror-Host", host.toUtf8()});
    if (m_mirrors) {
        // Read anew for each attempt, so hosts that failed earlier in the same request can be
        // included. Failed hosts a and b are sent as "a,b".
        if (const QStringList failed = m_mirrors->pendingFailoverHosts(); !failed.isEmpty())
            attempt.headers.append({"X-Mirror-Failover", failed.join(u',').toUtf8()});
    }
    attempt.timeout = request.timeout;
    co_return co_await m_client->send(std::move(attempt));
}

QCoro::Task<QString> AuthService::getAccessToken()
{
    const auto self = shared_from_this();
    co_return co_await getValidAccessToken();
}

// Returns the stored token while it is unexpired, otherwise rotates the pair and reads the store
// again. It holds no pointer to the service itself; its callers do that for the length of the
// wait.
QCoro::Task<QString> AuthService::getValidAccessToken()
{
    const quint64 session = m_session;
    const std::optional<QString> token = co_await m_store->read(keys::accessToken);
    if (!token)
        throw AuthExpiredException();
    if (!jwt_payload::isExpired(*token, Clock::current().now()))
        co_return *token;
    // False means no new token could be had and becomes the expired error; a revoked session
    // passes through as its own exception.
    if (!co_await rotateTokens(session))
        throw AuthExpiredException();
    // Rotation reports only success, so the new token comes from the store. It can be gone again
    // if a sign-out ran in between.
    const std::optional<QString> refreshed = co_await m_store->read(keys::accessToken);
    if (!refreshed)
        throw AuthExpiredException();
    co_return *refreshed;
}

QCoro::Task<bool> AuthService::refreshTokens()
{
    const auto self = shared_from_this();
    co_return co_await rotateTokens(m_session);
}

// Exchanges the stored refresh token for a new pair. True means both new tokens are stored; a
// missing token, another status or an error gives false. Only a revoked session leaves as an
// exception, so callers can tell "cannot refresh now" from "this session has ended".
QCoro::Task<bool> AuthService::rotateTokens(quint64 session)
{
    try {
        const std::optional<QString> refreshToken = co_await m_store->read(keys::refreshToken);
        if (!refreshToken)
            co_return false;
        HttpHeaders headers = jsonHeaders();
        if (m_activeSessionIdProvider) {
            if (const std::optional<QString> sessionId = m_activeSessionIdProvider())
                headers.append({"X-Active-Session-Id", sessionId->toUtf8()});
        }
        // Not idempotent: an accepted refresh issues a new refresh token, so sending it twice is
        // not the same as sending it once.
        Request request{Method::Post, QStringLiteral("/auth/refresh"), headers, false,
                        refreshTokenBody(*refreshToken), requestTimeout};
        const HttpResponse response = co_await send(std::move(request));
        if (isOkOrCreated(response.status)) {
            const Json body = decodeObject(response.body, QStringLiteral("refresh answer"));
            const JsonReader reader(body, QStringLiteral("refresh"));
            // Both members are read before either is written, so an incomplete answer throws here
            // and leaves the stored pair as it was.
            const QString accessToken = reader.requiredString("accessToken");
            const QString newRefreshToken = reader.requiredString("refreshToken");
            co_await m_store->write(keys::accessToken, accessToken);
            co_await m_store->write(keys::refreshToken, newRefreshToken);
            // The role check serves the listener, so without one the extra request is saved. Its
            // failures stay inside it and cannot turn this success into false.
            if (m_onUserRefreshed)
                co_await checkRoleAfterRefresh(accessToken);
            co_return true;
        }
        // Needs the 401 and the code together; a 401 for any other reason ends in the plain false
        // below.
        if (response.status == 401 && errorCode(response.body) == QLatin1String("SESSION_REVOKED")) {
            // The first caller to claim the session deletes the sign-in and notifies; a later one
            // with the same number skips both but still throws, so its own caller learns of it
            // too.
            if (claimRevocation(session)) {
                co_await deleteRevokedSignIn();
                if (m_onSessionRevoked)
                    m_onSessionRevoked();
            }
            throw SessionRevokedException();
        }
        co_return false;
    } catch (const SessionRevokedException &) {
        // Must stand before the catch-all, which would otherwise turn the revocation into an
        // ordinary false.
        throw;
    } catch (...) {
        // The kind only: an error's text may quote the answer, tokens included.
        debugLine(QStringLiteral("[AuthService] Refresh failed: ") + failureKind(std::current_exception()));
        co_return false;
    }
}

// A refresh that changed the tier (after a purchase, say) makes the stored user stale. The user is
// read with the token just received, never checked for expiry: with a clock ahead of the backend's
// that token already looks expired, and a refresh from inside this read would read again, and again.
QCoro::Task<void> AuthService::checkRoleAfterRefresh(QString accessToken)
{
    try {
        const std::optional<QString> claimedRole = jwt_payload::role(accessToken);
        const std::optional<User> stored = tryParseStoredUser(co_await m_store->read(keys::userData));
        // An unchanged role ends here without a request. Only a stored "free" against a different
        // claimed role, for example, leads to a new read of the user.
        if (!claimedRole || !stored || stored->role == *claimedRole)
            co_return;
        const HttpResponse response =
            co_await authenticatedWith(accessToken, m_session, Method::Get, QStringLiteral("/users/me"), std::nullopt);
        // Stores the new user before the listener hears of it, so a listener that reads the store
        // finds the same data.
        const User user = co_await storeFetchedUser(response);
        if (m_onUserRefreshed)
            m_onUserRefreshed(user);
    } catch (...) {
        // The refresh itself succeeded; the user is read again on the next refreshMe.
    }
}

// Looks at an authenticated answer for conditions that concern the whole application. A 426 and a
// used-up quota only trigger their callbacks, and the response still goes back to the caller; a
// revoked session throws instead.
void AuthService::checkSessionRevoked(const HttpResponse &response, quint64 session)
{
    if (response.status == 426) {
        if (m_onUpgradeRequired)
            m_onUpgradeRequired();
        return;
    }
    if (response.status != 401)
        return;
    const std::optional<QString> code = errorCode(response.body);
    if (code == QLatin1String("SESSION_REVOKED")) {
        if (claimRevocation(session)) {
            // This method is not a coroutine and cannot wait, so the deletion runs on its own and
            // the callback may come before it has finished.
            spawnDetached(deleteRevokedSignIn());
            if (m_onSessionRevoked)
                m_onSessionRevoked();
        }
        throw SessionRevokedException();
    }
    if (code == QLatin1String("QUOTA_EXCEEDED") && m_onQuotaExceeded)
        m_onQuotaExceeded();
}

// Succeeds once per session number. With m_session at 4, the first claim for 4 moves it to 5; a
// second claim for 4 then fails, as does one from a request begun before a newer sign-in.
bool AuthService::claimRevocation(quint64 session)
{
    if (session != m_session)
        return false;
    ++m_session;
    return true;
}

// Also drops the device token, which an ordinary sign-out keeps. The session number is not
// touched, because the claim before this call has already moved it on.
QCoro::Task<void> AuthService::deleteRevokedSignIn()
{
    // Needed because the detached call has no caller waiting to keep the service alive.
    const auto self = shared_from_this();
    co_await m_store->remove(keys::accessToken);
    co_await m_store->remove(keys::refreshToken);
    co_await m_store->remove(keys::userData);
    co_await m_deviceIdentity->clearToken();
}

QCoro::Task<bool> AuthService::probeQuotaExceeded()
{
    const auto self = shared_from_this();
    try {
        const HttpResponse response = co_await authenticatedGet(QStringLiteral("/users/me"));
        // A 401 is let through because a used-up quota can be reported that way; the quota
        // callback has then already run inside the authenticated call.
        if (response.status != 200 && response.status != 401)
            co_return false;
        const Json body = parseJson(response.body, QStringLiteral("quota answer"));
        if (!body.is_object())
            co_return false;
        // Only a real JSON true counts; a missing member, null or the text "true" gives false.
        if (response.status == 200)
            co_return body.value("quotaExceeded", Json()) == Json(true);
        co_return body.value("code", Json()) == Json("QUOTA_EXCEEDED");
    } catch (const SessionRevokedException &) {
        // A revoked session is not an answer about the quota, so it goes on to the caller.
        throw;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<AuthState> AuthService::login(QString username, QString password)
{
    const auto self = shared_from_this();
    const Json body{{"username", jsonString(username)}, {"password", jsonString(password)}};
    co_return co_await signIn(QStringLiteral("/auth/login"), body, isOkOrCreated, QStringLiteral("Login failed"));
}

QCoro::Task<AuthState> AuthService::registerAccount(QString username, QString password,
                                                    std::optional<QString> campaignTag,
                                                    std::optional<QString> referralCode)
{
    const auto self = shared_from_this();
    Json body{{"username", jsonString(username)}, {"password", jsonString(password)}};
    // Absent and empty values are both left out, so the backend does not receive empty codes.
    if (referralCode && !referralCode->isEmpty())
        body["referralCode"] = jsonString(*referralCode);
    if (campaignTag && !campaignTag->isEmpty())
        body["campaignTag"] = jsonString(*campaignTag);
    co_return co_await signIn(QStringLiteral("/auth/register"), body, isCreated,
                              QStringLiteral("Registration failed"));
}

QCoro::Task<AuthState> AuthService::kickAndLogin(QString username, QString password, QStringList kickDeviceIds)
{
    const auto self = shared_from_this();
    Json ids = Json::array();
    for (const QString &id : kickDeviceIds)
        ids.push_back(jsonString(id));
    const Json body{{"username", jsonString(username)}, {"password", jsonString(password)}, {"kickDeviceIds", ids}};
    co_return co_await signIn(QStringLiteral("/auth/kick-and-login"), body, isOkOrCreated,
                              QStringLiteral("Sign-in failed"));
}

// The shared path of login, registration and kick-and-login. `accepted` decides which statuses
// count as success, and `fallbackMessage` is used when a refusal brings no message of its own.
QCoro::Task<AuthState> AuthService::signIn(QString path, Json body, bool (*accepted)(int status),
                                           QString fallbackMessage)
{
    const Json identity = (co_await m_deviceIdentity->collect()).toRequestBody();
    // The identity is merged in last, so its value wins if a name occurs in both.
    for (const auto &[key, value] : identity.items())
        body[key] = value;
    Request request{Method::Post, path, jsonHeaders(), true, encode(body), requestTimeout};
    const HttpResponse response = co_await send(std::move(request));
    Json answer;
    try {
        answer = decodeObject(response.body, QStringLiteral("sign-in answer"));
    } catch (const std::exception &) {
        // Named without the parser's words, which may quote the answer and its tokens.
        if (accepted(response.status))
            throw UnreadableAnswerException(
                QStringLiteral("%1 answered %2 with a body that is not a JSON object").arg(path).arg(response.status));
        // For a refused status the parser's error goes on unchanged.
        throw;
    }
    // Does not return for a refused status, so only an accepted answer reaches the storing step.
    if (!accepted(response.status))
        throwFromErrorBody(response.status, answer, fallbackMessage);
    co_return co_await processAuthResponse(answer);
}

// Takes the body by reference across suspensions, so the caller must keep it alive until the
// result is ready; signIn does so by awaiting with its own local.
QCoro::Task<AuthState> AuthService::processAuthResponse(const Json &body)
{
    const auto text = [&body](const char *key) -> std::optional<QString> {
        const auto found = body.find(key);
        return found != body.end() && found->is_string() ? std::optional(toQString(*found)) : std::nullopt;
    };
    const std::optional<QString> accessToken = text("accessToken");
    const std::optional<QString> refreshToken = text("refreshToken");
    const auto userJson = body.find("user");
    // Checked before anything is stored, so an incomplete answer leaves an existing sign-in
    // untouched.
    if (!accessToken || !refreshToken || userJson == body.end() || !userJson->is_object())
        throw AuthException(QStringLiteral("登录响应无效，请稍后重试"));
    std::optional<User> user;
    try {
        user = User::fromJson(*userJson);
    } catch (const std::exception &) {
        throw UnreadableAnswerException(QStringLiteral("the sign-in answer's user cannot be read"));
    }

    // From here on, a revoked answer to a request of the previous sign-in no longer matches and
    // cannot delete the keys written below.
    ++m_session;
    std::exception_ptr notKept;
    try {
        // The device token is optional; without one in the answer, the stored one stays.
        if (const std::optional<QString> deviceToken = text("deviceToken"))
            co_await m_deviceIdentity->storeToken(*deviceToken);
        co_await m_store->write(keys::accessToken, *accessToken);
        co_await m_store->write(keys::refreshToken, *refreshToken);
        co_await m_store->write(keys::userData, storedUserText(*user));
    } catch (const StoreError &) {
        // Kept for later because a coroutine cannot await inside a catch block, and the clean-up
        // below has to.
        notKept = std::current_exception();
    }
    if (notKept) {
        // A sign-in this computer cannot keep would hold a device slot on the backend for good.
        LoggerService::instance().w(AuthTag, QStringLiteral("the new sign-in could not be stored; ending it again: ")
                                                 + exceptionText(notKept));
        // Uses the tokens in hand, since the store may not hold them. After the local keys are
        // gone too, the caller gets the original store error.
        co_await endSessionOnBackend(*accessToken, *refreshToken);
        co_await forgetSignInKeys();
        std::rethrow_exception(notKept);
    }
    co_return AuthState(AuthStatus::authenticated, user, accessToken, refreshToken);
}

// Goes straight to send with the given token, so it neither refreshes an expired token nor reacts
// to a revoked session, both pointless while signing out.
QCoro::Task<void> AuthService::endSessionOnBackend(QString accessToken, QString refreshToken)
{
    HttpHeaders headers = jsonHeaders();
    headers.append({"Authorization", "Bearer " + accessToken.toUtf8()});
    Request request{Method::Post, QStringLiteral("/auth/logout"), headers, true, refreshTokenBody(refreshToken),
                    logoutTimeout};
    try {
        co_await send(std::move(request));
    } catch (...) {
        // Best effort: the local sign-in goes whatever the backend says.
    }
}

// Moving the session number on first keeps a late revoked answer from reporting this deliberate
// sign-out as a revocation.
QCoro::Task<void> AuthService::forgetSignInKeys()
{
    // Each key goes on its own, so one that cannot be deleted keeps none of the others.
    ++m_session;
    const QStringList signInKeys{keys::accessToken, keys::refreshToken, keys::userData};
    for (const QString &key : signInKeys) {
        // The try stands inside the loop so that a failure is logged and the next key still gets
        // its turn.
        try {
            co_await m_store->remove(key);
        } catch (...) {
            LoggerService::instance().w(AuthTag, QStringLiteral("sign-out could not delete a stored key: ")
                                                     + exceptionText(std::current_exception()));
        }
    }
}

QCoro::Task<void> AuthService::logout()
{
    const auto self = shared_from_this();
    std::optional<QString> refreshToken;
    std::optional<QString> accessToken;
    // A store that cannot be read must not stop the sign-out: the backend call is then skipped,
    // but the keys are still deleted.
    try {
        refreshToken = co_await m_store->read(keys::refreshToken);
        accessToken = co_await m_store->read(keys::accessToken);
    } catch (...) {
        LoggerService::instance().w(AuthTag, QStringLiteral("sign-out could not read the stored sign-in: ")
                                                 + exceptionText(std::current_exception()));
    }
    if (refreshToken && accessToken)
        co_await endSessionOnBackend(*accessToken, *refreshToken);
    co_await forgetSignInKeys();
}

QCoro::Task<User> AuthService::fetchMe()
{
    const auto self = shared_from_this();
    const HttpResponse response = co_await authenticatedGet(QStringLiteral("/users/me"));
    co_return co_await storeFetchedUser(response);
}

// Shared by fetchMe and the role check after a refresh. Anything but a 200 throws and leaves the
// stored user alone.
QCoro::Task<User> AuthService::storeFetchedUser(HttpResponse response)
{
    const auto self = shared_from_this();
    if (response.status != 200) {
        throw AuthException(
            QStringLiteral("fetchMe failed: %1 %2").arg(response.status).arg(QString::fromUtf8(response.body)));
    }
    // Parsed completely before the write, so an unreadable answer does not replace a good stored
    // user.
    const User user = User::fromJson(parseJson(response.body, QStringLiteral("user answer")));
    co_await m_store->write(keys::userData, storedUserText(user));
    co_return user;
}

// Restores the sign-in at start-up. An unexpired token with a readable user needs no network; an
// expired one is refreshed first. Whatever cannot be restored ends as unauthenticated.
QCoro::Task<AuthState> AuthService::loadSavedAuth()
{
    const auto self = shared_from_this();
    const std::optional<QString> accessToken = co_await m_store->read(keys::accessToken);
    const std::optional<QString> refreshToken = co_await m_store->read(keys::refreshToken);
    const std::optional<QString> userText = co_await m_store->read(keys::userData);
    if (!accessToken || !refreshToken || !userText)
        co_return AuthState(AuthStatus::unauthenticated);

    if (!jwt_payload::isExpired(*accessToken, Clock::current().now())) {
        if (const std::optional<User> user = tryParseStoredUser(userText))
            co_return AuthState(AuthStatus::authenticated, user, accessToken, refreshToken);
        // Tokens without a readable user cannot form a signed-in state, so they are removed and
        // the next start begins clean.
        co_await clearTokens();
        co_return AuthState(AuthStatus::unauthenticated);
    }

    bool refreshed = false;
    try {
        refreshed = co_await refreshTokens();
    } catch (const SessionRevokedException &) {
        // No clearing here: the refresh has already dealt with the revoked sign-in, and the keys
        // may by now belong to a newer one.
        co_return AuthState(AuthStatus::unauthenticated);
    }
    if (!refreshed) {
        co_await clearTokens();
        co_return AuthState(AuthStatus::unauthenticated);
    }
    // Read again because the refresh replaced both tokens and, after a role change, possibly the
    // user as well.
    const std::optional<QString> newAccessToken = co_await m_store->read(keys::accessToken);
    const std::optional<QString> newRefreshToken = co_await m_store->read(keys::refreshToken);
    const std::optional<QString> newUserText = co_await m_store->read(keys::userData);
    // The user text read at the beginning serves as a fallback if the store no longer has one.
    if (const std::optional<User> user = tryParseStoredUser(newUserText ? newUserText : userText))
        co_return AuthState(AuthStatus::authenticated, user, newAccessToken, newRefreshToken);
    co_await clearTokens();
    co_return AuthState(AuthStatus::unauthenticated);
}

QCoro::Task<std::optional<QString>> AuthService::getStoredRefreshToken()
{
    const auto self = shared_from_this();
    co_return co_await m_store->read(keys::refreshToken);
}

// Removes the sign-in but keeps the device token. Unlike forgetSignInKeys, it lets a failed
// removal through to the caller, and the remaining keys are then not tried.
QCoro::Task<void> AuthService::clearTokens()
{
    ++m_session;
    co_await m_store->remove(keys::accessToken);
    co_await m_store->remove(keys::refreshToken);
    co_await m_store->remove(keys::userData);
}

}  // namespace marvu
