/*
 * Plays the service's HTTP API from memory, on loopback addresses only. A request reaches a
 * handler by its fixed route, or by the fallback when its path contains an id, and the reply is
 * announced through signals on its way out. Signing in ties an account, one of its devices and a
 * new session together; handlers that need a signed-in user start with authorize, which finds that
 * session again from the access token. Accounts and sessions are shared by the handlers, so
 * removing a device in one request shows up in the next. The support desk exists only after
 * listen.
 */
#include "tools/demo_backend/demo_backend.h"

#include "fixtures/auth/unsigned_jwt.h"
#include "models/mirror_config.h"
#include "tools/demo_backend/demo_reply.h"
#include "utils/jwt_payload.h"

#include <QUrl>
#include <QUuid>

#include <stdexcept>

namespace marvu::demo {
namespace {

// Paths below these prefixes carry an id, so the fallback matches them by their start.
const QString DevicePathPrefix = apiPrefix() + QStringLiteral("/devices/");
const QString ConnectionSessionPathPrefix = apiPrefix() + QStringLiteral("/sessions/");

using Reply = fake::FakeReply;

QString randomToken()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

}  // namespace

DemoBackend::DemoBackend(QObject *parent) : QObject(parent), m_accounts(sampleAccounts())
{
    connect(&m_server, &fake::FakeBackend::requestReceived, this, [this](const fake::RecordedRequest &) {
        // A long demo run keeps no growing request log.
        m_server.clearRequests();
    });
    installRoutes();
    seedPaymentHistory();
    seedCreditHistory();
}

void DemoBackend::listen(const QHostAddress &address, quint16 port)
{
    // Checked before the port is opened. Addresses that mean every interface are not loopback and
    // are refused too.
    if (!address.isLoopback())
        throw std::runtime_error("the demo backend serves loopback addresses only, not " + address.toString().toStdString());
    m_origin = m_server.listen(address, port).toString();
    // The desk needs the origin, which is known only now. Until then support requests get a 503
    // and accounts show no unread ticket replies.
    m_support = std::make_unique<DemoSupportDesk>(m_origin);
    if (DemoAccount *vip = findAccount(QStringLiteral("vip")))
        m_support->seedSampleTickets(vip->id);
}

QString DemoBackend::trustedKeys() const
{
    return QStringLiteral("p1=") + m_signingKey.spkiBase64();
}

QString DemoBackend::baseUrl() const
{
    return m_origin + apiPrefix();
}

// Takes a path relative to the API prefix and binds the member function to this object; routeAt
// expects the full path.
void DemoBackend::route(const QByteArray &method, const char *path, Reply (DemoBackend::*handler)(const Request &))
{
    routeAt(method, apiPrefix() + QLatin1String(path), [this, handler](const Request &request) {
        return (this->*handler)(request);
    });
}

// Wraps the handler so that its reply is reported before the server gets it.
void DemoBackend::routeAt(const QByteArray &method, const QString &fullPath, std::function<Reply(const Request &)> handler)
{
    m_server.route(method, fullPath, [this, handler = std::move(handler)](const Request &request) {
        const Reply reply = handler(request);
        reportServed(request, reply);
        return reply;
    });
}

void DemoBackend::reportServed(const Request &request, const Reply &reply)
{
    // One signal carries a line to show, such as "GET /devices -> 200" after the prefix, the other
    // the request and status for code that needs the details.
    emit served(QStringLiteral("%1 %2 -> %3").arg(QString::fromLatin1(request.method), request.path).arg(reply.status));
    emit answered(request, reply.status);
}

void DemoBackend::installRoutes()
{
    route("POST", "/auth/login", &DemoBackend::login);
    route("POST", "/auth/register", &DemoBackend::registerAccount);
    route("POST", "/auth/kick-and-login", &DemoBackend::kickAndLogin);
    route("POST", "/auth/refresh", &DemoBackend::refresh);
    route("POST", "/auth/logout", &DemoBackend::logout);
    route("POST", "/auth/logout-all", &DemoBackend::logoutAll);
    route("GET", "/users/me", &DemoBackend::me);
    route("GET", "/devices", &DemoBackend::listDevices);
    route("GET", "/config/public-app", &DemoBackend::publicConfig);
    route("GET", "/config/mirrors", &DemoBackend::mirrorList);
    route("GET", "/nodes/connect", &DemoBackend::nodesConnect);
    route("GET", "/nodes/preview", &DemoBackend::nodesPreview);
    route("GET", "/config/blocklist", &DemoBackend::blocklist);
    route("POST", "/sessions/start", &DemoBackend::connectionSessionStart);
    route("POST", "/crash-reports/bundle", &DemoBackend::crashBundle);
    installPaymentRoutes();
    installUpdateRoutes();
    installCreditRoutes();
    installHelpRoutes();
    installStatusRoutes();
    // A path with neither prefix goes to the support desk, which also gives the 404 for unknown
    // paths. These replies bypass routeAt, so they are reported here.
    m_server.setFallback([this](const Request &request) {
        const Reply reply = request.path.startsWith(DevicePathPrefix)              ? deviceById(request)
                            : request.path.startsWith(ConnectionSessionPathPrefix) ? connectionSessionUpdate(request)
                                                                                   : supportDesk(request);
        reportServed(request, reply);
        return reply;
    });
}

Reply DemoBackend::connectionSessionStart(const Request &request)
{
    Reply refusalReply;
    const std::optional<DemoSession> session = authorize(request, refusalReply);
    if (!session)
        return refusalReply;
    // Numbers follow the size of the map, so the first id is cs-1. They stay unique only while no
    // entry is removed; a removal would let a later start reuse an id.
    const QString id = QStringLiteral("cs-%1").arg(m_connectionSessions.size() + 1);
    m_connectionSessions.insert(id, session->accountId);
    return jsonReply(201, Json{{"sessionId", id.toStdString()}});
}

// PATCH /sessions/<id>/connected and /sessions/<id>/end.
Reply DemoBackend::connectionSessionUpdate(const Request &request)
{
    Reply refusalReply;
    const std::optional<DemoSession> session = authorize(request, refusalReply);
    if (!session)
        return refusalReply;
    // Behind the prefix, "/sessions/cs-1/end" splits into "sessions", "cs-1" and "end", hence the
    // three parts.
    const QStringList parts = request.path.mid(apiPrefix().size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const bool known = parts.size() == 3 && request.method == "PATCH" &&
                       (parts.at(2) == QLatin1String("connected") || parts.at(2) == QLatin1String("end"));
    const QString id = known ? QUrl::fromPercentEncoding(parts.at(1).toUtf8()) : QString();
    // An unknown id yields an empty owner, and another account's session has a different one, so
    // both get the same 404 as a malformed path.
    if (!known || m_connectionSessions.value(id) != session->accountId)
        return refusal(404, "NOT_FOUND", "No such connection session");
    // The change is acknowledged but not stored, so the same request can be repeated with the same
    // answer.
    return jsonReply(200, Json{{"ok", true}});
}

Reply DemoBackend::supportDesk(const Request &request)
{
    if (!m_support)
        return refusal(503, "NOT_LISTENING", "The demo backend is not listening yet");
    // Public support paths are tried first because they work without a sign-in.
    if (std::optional<Reply> reply = m_support->handlePublic(request))
        return *reply;
    // Tested before authorize, so that an unknown path gives 404 and not 401 to a caller who is
    // not signed in.
    if (!request.path.startsWith(apiPrefix() + QStringLiteral("/tickets")))
        return refusal(404, "NOT_FOUND", "The demo backend does not serve this path");
    Reply denied;
    const std::optional<DemoSession> session = authorize(request, denied);
    if (!session)
        return denied;
    return m_support->handle(request, session->accountId)
        .value_or(refusal(404, "NOT_FOUND", "The demo backend does not serve this path"));
}

// The result points into m_accounts and may dangle once an account is added. Names are compared
// with their case, and an unknown one gives null.
DemoAccount *DemoBackend::findAccount(const QString &username)
{
    for (DemoAccount &account : m_accounts) {
        if (account.username == username)
            return &account;
    }
    return nullptr;
}

// Handlers use the result without a null check, so an account must not be removed while a session
// still refers to it.
DemoAccount *DemoBackend::accountOf(const DemoSession &session)
{
    for (DemoAccount &account : m_accounts) {
        if (account.id == session.accountId)
            return &account;
    }
    return nullptr;
}

Reply DemoBackend::login(const Request &request)
{
    const std::optional<Json> body = bodyObject(request);
    if (!body)
        return refusal(400, "BAD_REQUEST", "The request body must be a JSON object");
    DemoAccount *account = findAccount(textOf(*body, "username"));
    // An unknown name and a wrong password get the same answer.
    if (!account || account->password != textOf(*body, "password"))
        return refusal(401, "INVALID_CREDENTIALS", "Wrong username or password");
    return signIn(*body, *account, 200);
}

Reply DemoBackend::registerAccount(const Request &request)
{
    const std::optional<Json> body = bodyObject(request);
    if (!body)
        return refusal(400, "BAD_REQUEST", "The request body must be a JSON object");
    const QString username = textOf(*body, "username").trimmed();
    const QString password = textOf(*body, "password");
    // Problems are collected so that one reply names them all: "ab" with "12345" reports both the
    // name and the password.
    Json problems = Json::array();
    if (username.size() < 3)
        problems.push_back("username must be at least 3 characters");
    if (password.size() < 6)
        problems.push_back("password must be at least 6 characters");
    if (!problems.empty())
        return jsonReply(400, Json{{"message", problems}});
    if (findAccount(username))
        return refusal(409, "USERNAME_TAKEN", "This username is already taken");
    // The values follow the field order of DemoAccount: a limit of 2 devices, not blocked, nothing
    // used and a quota of 10 GiB. The LL keeps the product, 10737418240, from overflowing an int.
    // Fields after the device list keep their defaults.
    DemoAccount account{QStringLiteral("u-%1").arg(m_nextId++), username, password, QStringLiteral("free"),
                        std::nullopt, 2, false, 0, 10LL * 1024 * 1024 * 1024, IsoTime::now(), {}};
    m_accounts.append(account);
    // Passes the stored account, not the local one, because signIn adds a device to what it is
    // given.
    return signIn(*body, m_accounts.last(), 201);
}

Reply DemoBackend::kickAndLogin(const Request &request)
{
    const std::optional<Json> body = bodyObject(request);
    if (!body)
        return refusal(400, "BAD_REQUEST", "The request body must be a JSON object");
    DemoAccount *account = findAccount(textOf(*body, "username"));
    if (!account || account->password != textOf(*body, "password"))
        return refusal(401, "INVALID_CREDENTIALS", "Wrong username or password");
    // Devices are removed only after the password was accepted. Ids that are not strings are
    // skipped and unknown ones change nothing.
    if (const auto ids = body->find("kickDeviceIds"); ids != body->end() && ids->is_array()) {
        for (const Json &id : *ids) {
            if (id.is_string())
                removeDevice(*account, toQString(id));
        }
    }
    // The device limit is checked again, so removing too few devices leads to the same 409 as
    // before.
    return signIn(*body, *account, 200);
}

// Signs `account` in on the device the body describes: the device its token names, or a new one
// while the account has room for it.
Reply DemoBackend::signIn(const Json &body, DemoAccount &account, int status)
{
    // Login, registration and kick-and-login all end here, so this one check covers them.
    if (account.blocked)
        return refusal(403, "USER_BLOCKED", "This account is blocked");
    const QString presentedToken = textOf(body, "deviceToken");
    DemoDevice *device = nullptr;
    for (DemoDevice &known : account.devices) {
        // An empty token must not match, or a request without one could take over a device that
        // has none.
        if (!presentedToken.isEmpty() && known.token == presentedToken)
            device = &known;
    }
    if (!device) {
        // With a limit of 2, a third device is refused. A known device skips this check, so it can
        // sign in even on an account that is over its limit.
        if (account.devices.size() >= account.deviceLimit) {
            Json devices = Json::array();
            // No device is marked as current, since the caller has no session yet.
            for (const DemoDevice &known : account.devices)
                devices.push_back(deviceJson(known, false));
            return jsonReply(409, Json{{"code", "DEVICE_LIMIT_REACHED"},
                                       {"message", "This account is signed in on too many devices"},
                                       {"role", jsonString(account.role)},
                                       {"limit", account.deviceLimit},
                                       {"devices", devices}});
        }
        // Missing or malformed device details become an empty object, so the new device is
        // labelled "Desktop" with version code 0 and the sign-in still goes through.
        const Json info = body.contains("deviceInfo") && body["deviceInfo"].is_object() ? body["deviceInfo"] : Json::object();
        const auto number = info.find("appVersionCode");
        account.devices.append({QStringLiteral("dev-%1").arg(m_nextId++), randomToken(),
                                textOf(info, "model").isEmpty() ? QStringLiteral("Desktop") : textOf(info, "model"),
                                textOf(info, "model"), textOf(info, "platform"),
                                number != info.end() && number->is_number_integer() ? number->get<qint64>() : 0,
                                IsoTime::now()});
        // Taken after the append, which may move the devices in memory.
        device = &account.devices.last();
    }
    device->lastSeenAt = IsoTime::now();

    // The access token stays empty at first because it has to contain the session's id.
    DemoSession session{randomToken(), account.id, device->id, randomToken(), {}};
    session.accessToken = issueAccessToken(session, account);
    // The map stores a copy, so the token must be set before this.
    m_sessions.insert(session.id, session);
    return jsonReply(status, Json{{"accessToken", jsonString(session.accessToken)},
                                 {"refreshToken", jsonString(session.refreshToken)},
                                 {"user", userJson(account)},
                                 {"deviceToken", jsonString(device->token)}});
}

Reply DemoBackend::refresh(const Request &request)
{
    const std::optional<Json> body = bodyObject(request);
    const QString refreshToken = body ? textOf(*body, "refreshToken") : QString();
    for (DemoSession &session : m_sessions) {
        // A missing body or field gives an empty token, which is skipped here and ends in
        // TOKEN_INVALID.
        if (session.refreshToken != refreshToken || refreshToken.isEmpty())
            continue;
        // Revoked sessions stay in the map so that the client can learn why it was signed out.
        if (session.revoked)
            return refusal(401, "SESSION_REVOKED", "This device was signed out from another device");
        const DemoAccount *account = accountOf(session);
        // Both tokens are replaced while the session keeps its id. The old refresh token is no
        // longer found, and authorize refuses the old access token because it differs from the
        // stored one.
        session.refreshToken = randomToken();
        session.accessToken = issueAccessToken(session, *account);
        return jsonReply(200, Json{{"accessToken", jsonString(session.accessToken)},
                                   {"refreshToken", jsonString(session.refreshToken)}});
    }
    return refusal(401, "TOKEN_INVALID", "The refresh token is not valid");
}

Reply DemoBackend::logout(const Request &request)
{
    const std::optional<Json> body = bodyObject(request);
    const QString refreshToken = body ? textOf(*body, "refreshToken") : QString();
    for (const DemoSession &session : std::as_const(m_sessions)) {
        if (!refreshToken.isEmpty() && session.refreshToken == refreshToken && !session.revoked) {
            // Removes the session but not the device, which keeps its place in the limit and can
            // sign in again with its device token.
            endSession(session.id, false);
            // The loop has to stop here, since the map it walks has just lost an entry.
            break;
        }
    }
    // The answer is the same whether or not a session was found, so logging out twice is no error.
    return jsonReply(201, Json::object());
}

Reply DemoBackend::logoutAll(const Request &request)
{
    Reply refused;
    const std::optional<DemoSession> session = authorize(request, refused);
    if (!session)
        return refused;
    DemoAccount *account = accountOf(*session);
    // The ids are gathered first because removeDevice changes the list being walked.
    QStringList others;
    for (const DemoDevice &device : account->devices) {
        if (device.id != session->deviceId)
            others.append(device.id);
    }
    for (const QString &id : others)
        removeDevice(*account, id);
    // Counts devices, not sessions: an account with three devices reports 2.
    return jsonReply(200, Json{{"kicked", others.size()}});
}

Reply DemoBackend::me(const Request &request)
{
    Reply refused;
    const std::optional<DemoSession> session = authorize(request, refused);
    if (!session)
        return refused;
    const DemoAccount &account = *accountOf(*session);
    Json user = userJson(account);
    // A quota of 0 means no limit. Otherwise reaching the quota exactly already counts as
    // exceeded.
    user["quotaExceeded"] = account.bytesQuota > 0 && account.bytesUsed >= account.bytesQuota;
    return jsonReply(200, user);
}

Reply DemoBackend::listDevices(const Request &request)
{
    Reply refused;
    const std::optional<DemoSession> session = authorize(request, refused);
    if (!session)
        return refused;
    Json devices = Json::array();
    for (const DemoDevice &device : accountOf(*session)->devices)
        devices.push_back(deviceJson(device, device.id == session->deviceId));
    return jsonReply(200, devices);
}

Reply DemoBackend::deviceById(const Request &request)
{
    Reply refused;
    const std::optional<DemoSession> session = authorize(request, refused);
    if (!session)
        return refused;
    DemoAccount *account = accountOf(*session);
    // An own copy of the decoded id, which stays valid when the device that holds the same text is
    // removed below.
    const QString id = QUrl::fromPercentEncoding(request.path.mid(DevicePathPrefix.size()).toUtf8());
    DemoDevice *device = nullptr;
    // Searches the caller's own devices, so another account's device id gives 404.
    for (DemoDevice &known : account->devices) {
        if (known.id == id)
            device = &known;
    }
    if (!device)
        return refusal(404, "DEVICE_NOT_FOUND", "No such device on this account");
    if (request.method == "DELETE") {
        // Deleting the device in use also revokes the caller's session, and its next request gets
        // SESSION_REVOKED.
        removeDevice(*account, id);
        return jsonReply(200, Json::object());
    }
    if (request.method == "PATCH") {
        const std::optional<Json> body = bodyObject(request);
        const QString label = body ? textOf(*body, "label").trimmed() : QString();
        // A body that is not an object, a missing label and one of blanks alone all end up empty
        // and are refused.
        if (label.isEmpty())
            return jsonReply(400, Json{{"message", Json::array({"label must not be empty"})}});
        device->label = label;
        return jsonReply(200, deviceJson(*device, device->id == session->deviceId));
    }
    return refusal(405, "METHOD_NOT_ALLOWED", "Use PATCH or DELETE");
}

// Answers without authorize, as mirrorList does, so a client can fetch both before signing in.
Reply DemoBackend::publicConfig(const Request &)
{
    return jsonReply(200, Json{{"statusChannelTelegram", "https://t.me/marvu_demo_status"},
                               {"statusChannelGitHub", jsonString(statusPageUrl())},
                               {"downloadPrimaryUrl", "https://downloads.marvu-demo.invalid/marvu.zip"},
                               {"downloadBackupUrl", ""}});
}

Reply DemoBackend::mirrorList(const Request &)
{
    return jsonReply(200, signedMirrorConfig().toJson());
}

std::optional<DemoSession> DemoBackend::authorize(const Request &request, Reply &refusalReply) const
{
    const QByteArray authorization = request.header("Authorization");
    // Seven characters is the length of "Bearer " with its space. Any other scheme leaves the
    // token empty.
    const QString token = authorization.startsWith("Bearer ") ? QString::fromUtf8(authorization.mid(7)) : QString();
    const std::optional<Json> claims = jwt_payload::decode(token);
    // A token that cannot be decoded or has no text in "sid" leaves the id empty, which is treated
    // like an unknown session.
    const QString sessionId = claims && claims->contains("sid") && (*claims)["sid"].is_string()
        ? toQString((*claims)["sid"])
        : QString();
    const auto session = m_sessions.constFind(sessionId);
    // Comes before the expiry check, so a signed-out device hears about the revocation even if its
    // token has run out as well.
    if (session != m_sessions.constEnd() && session->revoked) {
        refusalReply = refusal(401, "SESSION_REVOKED", "This device was signed out from another device");
        return std::nullopt;
    }
    // The claims merely locate the session. The whole token must equal the stored one, so a
    // made-up token with a real session id fails.
    if (session == m_sessions.constEnd() || session->accessToken != token
        || jwt_payload::isExpired(token, Clock::current().now())) {
        refusalReply = refusal(401, "TOKEN_INVALID", "The access token is not valid");
        return std::nullopt;
    }
    // Returns a copy, which the handler can go on using after it has changed the sessions.
    return *session;
}

void DemoBackend::removeDevice(DemoAccount &account, const QString &deviceId)
{
    // Ids are collected first so that the sessions are not modified during the walk.
    QStringList ended;
    for (const DemoSession &session : std::as_const(m_sessions)) {
        if (session.accountId == account.id && session.deviceId == deviceId && !session.revoked)
            ended.append(session.id);
    }
    for (const QString &id : ended)
        endSession(id, true);
    // An id that the account does not have removes nothing.
    account.devices.removeIf([&deviceId](const DemoDevice &device) { return device.id == deviceId; });
}

void DemoBackend::endSession(const QString &sessionId, bool revoked)
{
    // Indexing would create an empty session for an unknown id, so callers pass ids they have just
    // read from the map. The marked entry remains for authorize and refresh to find.
    if (revoked)
        m_sessions[sessionId].revoked = true;
    else
        m_sessions.remove(sessionId);
}

QString DemoBackend::issueAccessToken(const DemoSession &session, const DemoAccount &account) const
{
    // The claim counts whole seconds since the epoch, rounded down. It uses the same clock as the
    // check in authorize, so replacing that clock moves both.
    const qint64 expiresAt =
        std::chrono::duration_cast<std::chrono::seconds>((Clock::current().now() + accessTokenLifetime).time_since_epoch())
            .count();
    return fake::unsignedJwt(Json{{"sub", jsonString(account.id)},
                                  {"sid", jsonString(session.id)},
                                  {"role", jsonString(account.role)},
                                  {"exp", expiresAt}});
}

// Dates and reasons that are not set are sent as null, so the fields are present in each reply.
Json DemoBackend::userJson(const DemoAccount &account) const
{
    return Json{{"id", jsonString(account.id)},
                {"username", jsonString(account.username)},
                {"role", jsonString(account.role)},
                {"referralCode", jsonString(referralCodeOf(account))},
                {"credits", account.credits},
                {"vipExpiresAt", account.vipExpiresAt ? jsonString(account.vipExpiresAt->toIsoString()) : Json(nullptr)},
                {"createdAt", jsonString(account.createdAt.toIsoString())},
                {"clientGeo", Json{{"country", "NL"}}},
                {"bytesUsed", account.bytesUsed},
                {"bytesQuota", account.bytesQuota},
                {"unreadNotifications", 0},
                {"unreadTicketReplies", m_support ? m_support->unreadReplies(account.id) : 0},
                {"degraded", account.degraded},
                {"degradeReason", account.degradeReason ? jsonString(*account.degradeReason) : Json(nullptr)},
                {"referralBlocked", account.referralBlocked}};
}

// The device does not know which session is asking, so the caller decides whether it is the
// current one.
Json DemoBackend::deviceJson(const DemoDevice &device, bool current) const
{
    return Json{{"id", jsonString(device.id)},
                {"label", jsonString(device.label)},
                {"model", jsonString(device.model)},
                {"lastSeenAt", jsonString(device.lastSeenAt.toIsoString())},
                {"lastSeenIpMasked", "127.0.*.*"},
                {"isCurrentDevice", current},
                {"platform", jsonString(device.platform)},
                {"appVersionCode", device.appVersionCode}};
}

}  // namespace marvu::demo
