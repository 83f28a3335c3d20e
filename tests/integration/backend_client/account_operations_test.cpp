/*
 * Runs the account service against scripted backend answers and checks the result or exception,
 * the body that was sent, and what is left in the store. In the tables, a row sets its route,
 * makes the call and compares. Sign-in results go through a helper that turns a state or an
 * exception into one line of text, so that both fit the same column. The store lives for a whole
 * test, so rows that depend on stored keys put them in place again at their start.
 */
#include "integration/backend_client/backend_client_fixture.h"
#include "services/auth_exception.h"
#include "services/device_limit_exception.h"
#include "services/unreadable_answer_exception.h"
#include "services/user_blocked_exception.h"
#include "utils/json_format_error.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;

namespace {

// The message for a 200 or 201 that parses but lacks a usable part: no user in one row, a number
// as refresh token in another.
const QString InvalidAnswer = QStringLiteral("登录响应无效，请稍后重试");

// Handlers are tried from the top, so the more specific exceptions stand before AuthException. A
// type not listed here leaves the function and fails the test instead of being turned into text.
std::string describe(QCoro::Task<AuthState> signIn)
{
    try {
        const AuthState state = runTask(std::move(signIn));
        return "signed in as " + state.user()->username.toStdString();
    } catch (const DeviceLimitException &error) {
        QStringList ids;
        for (const Device &device : error.devices())
            ids.append(device.id);
        return QStringLiteral("DeviceLimitException %1 %2 [%3]")
            .arg(error.role())
            .arg(error.limit())
            .arg(ids.join(u','))
            .toStdString();
    } catch (const UserBlockedException &error) {
        return "UserBlockedException " + error.message().toStdString();
    } catch (const AuthException &error) {
        return "AuthException " + error.message().toStdString();
    } catch (const JsonFormatError &) {
        return "JsonFormatError";
    } catch (const UnreadableAnswerException &) {
        return "UnreadableAnswerException";
    }
}

QStringList keysOf(const QByteArray &body)
{
    QStringList keys;
    // The keys must keep the body's order, because the tests compare it: sorted by name, username,
    // password, deviceInfo would come out as deviceInfo, password, username.
    const Json object = Json::parse(body.toStdString());
    for (const auto &[key, value] : object.items())
        keys.append(QString::fromStdString(key));
    return keys;
}

class AccountOperationsTest : public BackendClientTest {
protected:
    std::shared_ptr<AuthService> m_service = makeService();
};

TEST_F(AccountOperationsTest, RefusalsMapToTheirExceptionsAndMessages)
{
    // A code and a message join as "CODE: message", while an empty code leaves the message alone.
    // The message may also be a list, joined with commas, or an object, which is read as a code
    // and message of its own or else printed as JSON. With null or no message the call's own
    // fallback is used.
    struct Row {
        int status;
        QByteArray body;
        std::string outcome;
    };
    // Two codes have exceptions of their own. The blocked one replaces the backend's "blocked"
    // with a fixed text; the device limit falls back to role free, limit 1 and no devices, and
    // reads 3.0 as 3. Text that is no JSON gives JsonFormatError with 500 but
    // UnreadableAnswerException with 200.
    const std::vector<Row> rows = {
        {403, R"({"code":"USER_BLOCKED","message":"blocked"})",
         "UserBlockedException 此账号已被封禁，无法登录或注册。如有疑问请联系客服。"},
        {403, R"({"code":"FORBIDDEN","message":"nope"})", "AuthException FORBIDDEN: nope"},
        {409, R"({"code":"DEVICE_LIMIT_REACHED"})", "DeviceLimitException free 1 []"},
        {409, R"({"code":"DEVICE_LIMIT_REACHED","role":"svip","limit":3.0,"devices":[{"id":"d1"},{"id":"d2","label":"PC"}]})",
         "DeviceLimitException svip 3 [d1,d2]"},
        {409, R"({"code":"USERNAME_TAKEN","message":"taken"})", "AuthException USERNAME_TAKEN: taken"},
        {401, R"({"message":"Invalid credentials"})", "AuthException Invalid credentials"},
        {400, R"({"message":["username too short","password too short"]})",
         "AuthException username too short, password too short"},
        {400, R"({"message":{"code":"WEAK_PASSWORD","message":"too weak"}})", "AuthException WEAK_PASSWORD: too weak"},
        {400, R"({"message":{"message":"no code"}})", "AuthException no code"},
        {400, R"({"message":{"detail":"x"}})", R"(AuthException {"detail":"x"})"},
        {400, R"({"code":"","message":"plain"})", "AuthException plain"},
        {400, R"({"message":42})", "AuthException 42"},
        {400, R"({"message":null})", "AuthException Login failed"},
        {500, "{}", "AuthException Login failed"},
        {500, "<html>bad gateway</html>", "JsonFormatError"},
        {200, "not json", "UnreadableAnswerException"},
        {200, R"({"accessToken":"a","refreshToken":"r"})", "AuthException " + InvalidAnswer.toStdString()},
        {201, R"({"accessToken":"a","refreshToken":7,"user":{}})", "AuthException " + InvalidAnswer.toStdString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.body.toStdString());
        m_backend.route("POST", api("/auth/login"), FakeReply::json(row.status, row.body));
        EXPECT_EQ(describe(m_service->login("ann", "pw")), row.outcome);
        // No refusal may leave anything behind, not even the 200 that brought both tokens but no
        // user.
        EXPECT_TRUE(m_store->entries().isEmpty());
    }
}

TEST_F(AccountOperationsTest, EachSignInCallAcceptsItsStatusesAndNamesItsFallback)
{
    // Every row gets the same complete answer, so the status alone decides between success and the
    // fallback.
    const QByteArray answer = signInAnswer(validToken(), "r1");
    struct Row {
        const char *path;
        int status;
        std::function<QCoro::Task<AuthState>()> call;
        std::string outcome;
    };
    // Kept as functions, because calling the service sends the request, and the row's route has to
    // be in place first.
    const auto login = [this] { return m_service->login("ann", "pw"); };
    const auto registration = [this] { return m_service->registerAccount("ann", "pw", std::nullopt, std::nullopt); };
    const auto kick = [this] { return m_service->kickAndLogin("ann", "pw", {"d1"}); };
    // The statuses differ by call: login takes 200 and 201, registration 201 but not 200, and the
    // kick takes 200 but not 202.
    const std::vector<Row> rows = {
        {"/auth/login", 200, login, "signed in as ann"},
        {"/auth/login", 201, login, "signed in as ann"},
        {"/auth/login", 500, login, "AuthException Login failed"},
        {"/auth/register", 201, registration, "signed in as ann"},
        {"/auth/register", 200, registration, "AuthException Registration failed"},
        {"/auth/kick-and-login", 200, kick, "signed in as ann"},
        {"/auth/kick-and-login", 202, kick, "AuthException Sign-in failed"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.path) + " " + std::to_string(row.status));
        m_backend.route("POST", api(row.path), FakeReply::json(row.status, answer));
        EXPECT_EQ(describe(row.call()), row.outcome);
    }
}

TEST_F(AccountOperationsTest, SignInBodiesCarryTheirKeysInOrderAndTheDeviceIdentity)
{
    m_backend.setFallback([](const RecordedRequest &) { return FakeReply::json(201, signInAnswer(validToken(), "r1")); });
    struct Row {
        const char *name;
        std::function<QCoro::Task<AuthState>()> call;
        QStringList keys;
    };
    // Empty codes are left out of the body rather than sent as empty strings. The loop compares
    // only the keys; values of the last row are checked after it.
    const std::vector<Row> rows = {
        {"login", [this] { return m_service->login("ann", "pw"); }, {"username", "password", "deviceInfo"}},
        {"register without codes", [this] { return m_service->registerAccount("ann", "pw", QString(), QString()); },
         {"username", "password", "deviceInfo"}},
        {"register with codes", [this] { return m_service->registerAccount("ann", "pw", "spring", "ABC234"); },
         {"username", "password", "referralCode", "campaignTag", "deviceInfo"}},
        {"kick and login", [this] { return m_service->kickAndLogin("ann", "pw", {"d1", "d2"}); },
         {"username", "password", "kickDeviceIds", "deviceInfo"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        m_backend.clearRequests();
        runTask(row.call());
        ASSERT_EQ(m_backend.requests().size(), 1);
        EXPECT_EQ(keysOf(m_backend.requests().first().body), row.keys);
    }
    // Four rows, four reads: the device identity is fetched for each sign-in and not remembered.
    EXPECT_EQ(m_deviceInfo->reads(), 4);

    const Json body = Json::parse(m_backend.requests().first().body.toStdString());
    EXPECT_EQ(body["kickDeviceIds"], Json::parse(R"(["d1","d2"])"));
    EXPECT_EQ(body["deviceInfo"].dump(),
              R"({"model":"Test Linux 1","manufacturer":"PC","osVersion":"Linux 6.1.0-test","appVersionCode":8,)"
              R"("appVersionName":"1.0.7","platform":"linux"})");
    EXPECT_EQ(m_backend.requests().first().header("Content-Type"), "application/json");
}

TEST_F(AccountOperationsTest, SignInStoresTheAnswerAndKeepsTheDeviceTokenUnlessANewOneComes)
{
    m_backend.route("POST", api("/auth/login"), FakeReply::json(200, signInAnswer(validToken(), "r1", userJson(), "dev-1")));
    const AuthState first = runTask(m_service->login("ann", "pw"));
    EXPECT_EQ(first.status(), AuthStatus::authenticated);
    EXPECT_EQ(first.accessToken(), validToken());
    EXPECT_EQ(first.refreshToken(), "r1");
    EXPECT_EQ(stored(auth_store_keys::deviceToken), "dev-1");
    EXPECT_EQ(User::fromJson(Json::parse(stored(auth_store_keys::userData)->toStdString())), *first.user());

    // The next sign-in presents the token; an answer without one keeps it.
    m_backend.route("POST", api("/auth/login"), FakeReply::json(200, signInAnswer(validToken(), "r2")));
    runTask(m_service->login("ann", "pw"));
    EXPECT_EQ(keysOf(m_backend.requests().last().body), QStringList({"username", "password", "deviceToken", "deviceInfo"}));
    // This answer brought no device token, and a missing one must not erase "dev-1"; the third
    // sign-in shows that a new one replaces it.
    EXPECT_EQ(stored(auth_store_keys::deviceToken), "dev-1");
    EXPECT_EQ(stored(auth_store_keys::refreshToken), "r2");

    m_backend.route("POST", api("/auth/login"), FakeReply::json(200, signInAnswer(validToken(), "r3", userJson(), "dev-2")));
    runTask(m_service->login("ann", "pw"));
    EXPECT_EQ(stored(auth_store_keys::deviceToken), "dev-2");
}

TEST_F(AccountOperationsTest, LogoutAlwaysForgetsTheSignInButKeepsTheDevice)
{
    struct Row {
        const char *name;
        bool withAccessToken;
        FakeReply reply;
        int logoutRequests;
    };
    const std::vector<Row> rows = {
        {"answered", true, FakeReply::json(201, "{}"), 1},
        {"refused", true, FakeReply::json(500, "{}"), 1},
        {"connection reset", true, FakeReply::reset(), 1},
        {"connection closed", true, FakeReply::close(), 1},
        {"garbage", true, FakeReply::garbage(), 1},
        {"no access token", false, FakeReply::json(201, "{}"), 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // An expired token shows that logout sends the stored one as it is. Storing it each round
        // also puts back what the logout before removed.
        storeSignIn(expiredToken(), "r1");
        runTask(m_store->write(auth_store_keys::deviceToken, "dev-1"));
        if (!row.withAccessToken)
            runTask(m_store->remove(auth_store_keys::accessToken));
        m_backend.route("POST", api("/auth/logout"), row.reply);
        m_backend.clearRequests();

        // An exception from here would fail the test, so a reset, closed or garbled connection
        // must end quietly.
        runTask(m_service->logout());
        const QList<RecordedRequest> sent = m_backend.requestsTo("POST", api("/auth/logout"));
        EXPECT_EQ(sent.size(), row.logoutRequests);
        if (!sent.isEmpty()) {
            EXPECT_EQ(sent.first().header("Authorization"), "Bearer " + expiredToken().toUtf8());
            EXPECT_EQ(sent.first().body, R"({"refreshToken":"r1"})");
        }
        // The same in each row, even when the backend refused or was never asked: the device token
        // stays and nothing else.
        EXPECT_EQ(m_store->entries().keys(), QStringList{auth_store_keys::deviceToken});
    }
}

TEST_F(AccountOperationsTest, StoredSignInIsRestoredRefreshedOrCleared)
{
    // The role inside this token decides the check: beside a stored "free" user it leads to a read
    // of the user, beside a stored "vip" it does not.
    const QString rotated = validToken("vip");
    struct Row {
        const char *name;
        std::optional<QString> accessToken;  // none: the key is missing
        Json storedUser;
        FakeReply refreshReply;
        std::optional<Json> meAnswer;  // the role check reads the user when the role changed
        AuthStatus status;
        const char *userRole;  // of the restored user
        bool storeKept;
    };
    // A JSON string where an object is expected: it parses, but gives no user.
    const Json corrupt = "not a user";
    const FakeReply rotation = FakeReply::json(
        200, QByteArray::fromStdString(Json{{"accessToken", rotated.toStdString()}, {"refreshToken", "r2"}}.dump()));
    // A missing key only means signed out, and the other keys stay. A corrupt user or a failed
    // refresh, be it a refusal or a reset connection, clears the stored sign-in.
    const std::vector<Row> rows = {
        {"a key missing", std::nullopt, userJson(), rotation, std::nullopt, AuthStatus::unauthenticated, "", true},
        {"valid", validToken(), userJson(), rotation, std::nullopt, AuthStatus::authenticated, "free", true},
        {"valid, corrupt user", validToken(), corrupt, rotation, std::nullopt, AuthStatus::unauthenticated, "", false},
        {"expired, rotated with new role", expiredToken(), userJson("free"), rotation, userJson("vip"),
         AuthStatus::authenticated, "vip", true},
        {"expired, rotated, same role", expiredToken(), userJson("vip"), rotation, std::nullopt,
         AuthStatus::authenticated, "vip", true},
        {"expired, refused", expiredToken(), userJson(), FakeReply::json(401, R"({"code":"TOKEN_EXPIRED"})"),
         std::nullopt, AuthStatus::unauthenticated, "", false},
        {"expired, backend down", expiredToken(), userJson(), FakeReply::reset(), std::nullopt,
         AuthStatus::unauthenticated, "", false},
        {"expired, revoked", expiredToken(), userJson(), FakeReply::json(401, R"({"code":"SESSION_REVOKED"})"),
         std::nullopt, AuthStatus::unauthenticated, "", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        for (const QString &key : m_store->entries().keys())
            runTask(m_store->remove(key));
        storeSignIn(row.accessToken.value_or(validToken()), "r1", row.storedUser);
        if (!row.accessToken)
            runTask(m_store->remove(auth_store_keys::accessToken));
        m_backend.route("POST", api("/auth/refresh"), row.refreshReply);
        // Rows without an answer of their own still get a route, with an empty object; the count
        // below shows that it is not called.
        m_backend.route("GET", api("/users/me"),
                        FakeReply::json(200, QByteArray::fromStdString(row.meAnswer.value_or(Json::object()).dump())));
        m_backend.clearRequests();
        // A new service in each round stands for a fresh start and has only the store to go by.
        const auto service = makeService();
        service->setOnUserRefreshed([](const User &) {});

        const AuthState state = runTask(service->loadSavedAuth());
        EXPECT_EQ(state.status(), row.status);
        if (row.status == AuthStatus::authenticated) {
            EXPECT_EQ(state.user()->role, row.userRole);
            // After a rotation both must hold the new token; a state with the old one would no
            // longer match the store.
            EXPECT_EQ(state.accessToken(), stored(auth_store_keys::accessToken));
        }
        EXPECT_EQ(m_backend.requestsTo("GET", api("/users/me")).size(), row.meAnswer ? 1 : 0);
        EXPECT_EQ(stored(auth_store_keys::refreshToken).has_value(), row.storeKept);
        EXPECT_EQ(stored(auth_store_keys::userData).has_value(), row.storeKept);
    }
}

TEST_F(AccountOperationsTest, FetchMeStoresTheUserOrNamesTheRefusal)
{
    storeSignIn(validToken());
    m_backend.route("GET", api("/users/me"), FakeReply::json(200, QByteArray::fromStdString(userJson("svip").dump())));
    EXPECT_EQ(runTask(m_service->fetchMe()).role, "svip");
    EXPECT_TRUE(stored(auth_store_keys::userData)->contains(u"\"role\":\"svip\""));

    m_backend.route("GET", api("/users/me"), FakeReply::json(503, R"({"message":"maintenance"})"));
    try {
        runTask(m_service->fetchMe());
        // Reached only when no exception came; without it a silent success would skip the check in
        // the handler.
        ADD_FAILURE() << "fetchMe accepted a 503";
    } catch (const AuthException &error) {
        // Status and raw body both go into the text, unlike at sign-in, where the message is taken
        // out of the JSON.
        EXPECT_EQ(error.message(), R"(fetchMe failed: 503 {"message":"maintenance"})");
    }
}

}  // namespace
