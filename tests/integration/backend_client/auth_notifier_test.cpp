/*
 * Drives the sign-in state behind authProvider in a ProviderContainer, with a service that talks
 * to a fake backend and a secure store that can be made to fail. Each test prepares stores and
 * routes, calls start() and then acts through the notifier or the service. Results are read from
 * the current state, the list of states heard, the backend's recorded requests, the stores and the
 * log. Order matters: what start() is to find has to be in place before it, and a store failure is
 * switched on only after the setup that needs a working store.
 */
#include "fixtures/stores/in_memory_preferences_store.h"
#include "integration/backend_client/backend_client_fixture.h"
#include "providers/auth_provider.h"
#include "providers/auth_service_provider.h"
#include "providers/preferences_store_provider.h"
#include "providers/secure_store_provider.h"
#include "services/device_limit_exception.h"
#include "services/logger_service.h"
#include "state/provider_container.h"
#include "utils/completer.h"
#include "utils/debug_line.h"
#include "utils/sleep_for.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;

namespace {

// These texts are compared for equality with the state's errorMessage, so a change of wording or
// punctuation in the application has to be made here too.
const QString NetworkText = QStringLiteral("Network error. Please check your connection and try again.");
const QString UnreadableText = QStringLiteral("The server's answer could not be read. Please try again later.");
const QString NotStoredText = QStringLiteral(
    "The sign-in could not be saved on this computer: its secure storage is not working. You have not been "
    "signed in; please try again.");

// Members are destroyed in reverse order of declaration, so m_subscription must stay declared
// after m_container: it then goes before the container it listens to. Tests that start more than
// once reset the two in that same order by hand.
class AuthNotifierTest : public BackendClientTest {
protected:
    // Builds the sign-in state and waits until it has left "unknown"; `heard` records every state.
    void start()
    {
        // The notifier gets the very service held in m_service, so a test can call the service
        // directly and watch the state follow.
        start({authServiceProvider.overrideWithValue(m_service), preferencesStoreProvider.overrideWithValue(m_preferences)});
    }

    void start(std::vector<ProviderOverride> overrides)
    {
        m_container = std::make_unique<ProviderContainer>(std::move(overrides));
        // The listener holds a copy of this completer while start() waits on the original, so
        // copies have to share one outcome. The listener also outlives start() and calls
        // complete() again at each later state other than unknown; that must do no harm once the
        // future is done.
        const Completer<void> decided;
        // Firing immediately also reports the state that exists at subscription. If that state
        // were already decided and no other followed, the wait below would otherwise not end.
        m_subscription = m_container->listen(
            authProvider,
            [this, decided](const auto &, const AuthState &next) {
                m_heard.append(next);
                if (next.status() != AuthStatus::unknown)
                    decided.complete();
            },
            ListenStart::fireImmediately);
        runTask(decided.future());
    }

    AuthState state() { return m_container->read(authProvider); }
    AuthNotifier &notifier() { return m_container->notifier(authProvider); }

    // Counts states, not requests: two states carrying the code give 2, which is how a doubled
    // sign-out would show.
    int heardRevocations() const
    {
        return int(std::count_if(m_heard.begin(), m_heard.end(), [](const AuthState &state) {
            return state.errorCode() == AuthErrorCode::sessionRevoked;
        }));
    }

    // Finds the text anywhere in the log, so callers can give the fixed beginning of a line and
    // leave off the error detail that follows.
    static bool logged(const QString &text) { return LoggerService::instance().snapshot().contains(text); }

    std::shared_ptr<AuthService> m_service = makeService();
    std::shared_ptr<InMemoryPreferencesStore> m_preferences = std::make_shared<InMemoryPreferencesStore>();
    std::unique_ptr<ProviderContainer> m_container;
    std::optional<ProviderSubscription> m_subscription;
    QList<AuthState> m_heard;
};

// The rows share one service but each gets a new container, so a start can only go by the stores
// and the backend. A usable stored sign-in wins over an earlier guest choice; with nothing stored,
// the guest choice decides between guest and signed out.
TEST_F(AuthNotifierTest, StartRestoresTheStoredSignInOrEndsSignedOutOrAsGuest)
{
    struct Row {
        const char *name;
        std::optional<QString> accessToken;  // none: nothing stored
        bool guestOpted;
        bool storeFails;
        AuthStatus status;
    };
    const std::vector<Row> rows = {
        {"stored sign-in", validToken(), false, false, AuthStatus::authenticated},
        {"stored sign-in, guest before", validToken(), true, false, AuthStatus::authenticated},
        {"nothing stored", std::nullopt, false, false, AuthStatus::unauthenticated},
        {"nothing stored, guest chosen", std::nullopt, true, false, AuthStatus::guest},
        {"expired and refused", expiredToken(), false, false, AuthStatus::unauthenticated},
        {"unreadable store", validToken(), false, true, AuthStatus::unauthenticated},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The clean-up below needs a working store, whatever the row before has left switched on.
        m_store->setFailing(false);
        for (const QString &key : m_store->entries().keys())
            runTask(m_store->remove(key));
        if (row.accessToken)
            storeSignIn(*row.accessToken);
        // Meant for the expired row: its token is unusable and no new one is to be had, so the
        // start has to end signed out.
        m_backend.route("POST", api("/auth/refresh"), FakeReply::json(401, R"({"code":"TOKEN_EXPIRED"})"));
        m_preferences->remove("guest_opted");
        if (row.guestOpted)
            m_preferences->setBool("guest_opted", true);
        // Comes after the writes above, which would fail otherwise. In the last row a valid
        // sign-in is therefore present but cannot be read.
        m_store->setFailing(row.storeFails);
        m_heard.clear();
        m_subscription.reset();
        m_container.reset();

        start();
        EXPECT_EQ(state().status(), row.status);
        // Exactly one decided state may be heard. If the row with both a sign-in and a guest
        // choice passed through guest on its way to authenticated, the count would be 2 although
        // the final status is right.
        EXPECT_EQ(std::count_if(m_heard.begin(), m_heard.end(),
                                [](const AuthState &s) { return s.status() != AuthStatus::unknown; }),
                  1);
        if (row.status == AuthStatus::authenticated) {
            EXPECT_EQ(state().user()->username, "ann");
        }
        if (row.storeFails) {
            EXPECT_TRUE(logged("restoring the sign-in failed, starting signed out: "));
        }
    }
}

// An attempt ends in one of three ways: true, false with a message in the state, or a
// DeviceLimitException for the caller to handle. The same 409 takes two of them: login lets it
// through as the exception, while kickAndLogin, which was already given a device to remove,
// returns false with the network text.
TEST_F(AuthNotifierTest, SignInActionsTurnFailuresIntoTheMessageToShow)
{
    start();
    struct Row {
        const char *name;
        FakeReply reply;
        bool kick;
        std::string outcome;  // "true", "false" or "throws"
        std::optional<QString> errorMessage;
        AuthStatus status;
    };
    const QByteArray deviceLimit = R"({"code":"DEVICE_LIMIT_REACHED","devices":[{"id":"d1"}]})";
    // The text depends on how the answer fails. A 401 with a message shows that message, a 502
    // that is not JSON shows the network text, and a 200 whose body cannot be used shows the
    // unreadable text. Both unusable 200 bodies carry secret-fragment as a marker, which must turn
    // up neither on the console nor in the log.
    const std::vector<Row> rows = {
        {"refused", FakeReply::json(401, R"({"message":"Wrong password"})"), false, "false", "Wrong password",
         AuthStatus::unauthenticated},
        {"device limit", FakeReply::json(409, deviceLimit), false, "throws", std::nullopt, AuthStatus::unauthenticated},
        {"device limit again when kicking", FakeReply::json(409, deviceLimit), true, "false", NetworkText,
         AuthStatus::unauthenticated},
        {"not JSON", FakeReply::text(502, "bad gateway"), false, "false", NetworkText, AuthStatus::unauthenticated},
        {"accepted, cut-off JSON", FakeReply::json(200, R"({"accessToken":"secret-fragment)"), false, "false",
         UnreadableText, AuthStatus::unauthenticated},
        {"accepted, a user without its identity",
         FakeReply::json(200, signInAnswer(validToken(), "r1", Json{{"username", "secret-fragment"}})), false, "false",
         UnreadableText, AuthStatus::unauthenticated},
        {"signed in", FakeReply::json(200, signInAnswer(validToken(), "r1")), false, "true", std::nullopt,
         AuthStatus::authenticated},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        m_backend.route("POST", api(row.kick ? "/auth/kick-and-login" : "/auth/login"), row.reply);
        notifier().forceSignOutRevoked();  // an error code that each attempt must clear
        QStringList debugLines;
        // The capture lasts for one row. Its lambda writes to debugLines, which is declared first
        // so that it outlives the capture.
        const ScopedDebugLineCapture capture([&](const QString &line) { debugLines.append(line); });
        std::string outcome;
        try {
            const bool signedIn = runTask(row.kick ? notifier().kickAndLogin("ann", "pw", {"d1"})
                                                   : notifier().login("ann", "pw"));
            outcome = signedIn ? "true" : "false";
        } catch (const DeviceLimitException &) {
            outcome = "throws";
        }
        EXPECT_EQ(outcome, row.outcome);
        EXPECT_EQ(state().status(), row.status);
        EXPECT_EQ(state().errorMessage(), row.errorMessage);
        // This holds for the throwing row too: the revoked code set before the attempt is gone
        // even when the attempt ends in an exception.
        EXPECT_EQ(state().errorCode(), std::nullopt);
        // An empty errorMessage does not equal the text, so the rows that throw or succeed skip
        // this check. The prefix tells which of the two operations failed.
        if (row.errorMessage == NetworkText) {
            const char *operation = row.kick ? "[AuthNotifier] kickAndLogin error: " : "[AuthNotifier] login error: ";
            EXPECT_TRUE(debugLines.join(u'\n').contains(QLatin1String(operation))) << debugLines.join(u'\n').toStdString();
        }
        EXPECT_FALSE(debugLines.join(u'\n').contains(u"secret-fragment")) << "the kind of failure only, no answer";
        EXPECT_FALSE(LoggerService::instance().snapshot().contains(u"secret-fragment")) << "no answer in the log";
    }
}

// Both refreshes end without an exception although the session is revoked: refreshMe only logs the
// failure. The flush then lets a deferred sign-out run before the state is checked.
TEST_F(AuthNotifierTest, RevocationDuringRefreshSignsOutOnceAfterTheRequest)
{
    storeSignIn(validToken());
    start();
    m_backend.route("GET", api("/users/me"), FakeReply::json(401, R"({"code":"SESSION_REVOKED"})"));

    // Two refreshes learn of the revocation together.
    auto first = notifier().refreshMe();
    // Started before the first task is awaited, so that both requests can be under way when the
    // revocation arrives.
    auto second = notifier().refreshMe();
    runTask(std::move(first));
    runTask(std::move(second));
    flushMicrotasks();

    EXPECT_EQ(state().status(), AuthStatus::unauthenticated);
    EXPECT_EQ(state().errorCode(), AuthErrorCode::sessionRevoked);
    EXPECT_EQ(heardRevocations(), 1);
    EXPECT_TRUE(logged("refreshMe failed (non-fatal): SessionRevokedException"));
    // No key at all may be left, so the stored user goes together with the tokens.
    EXPECT_TRUE(m_store->entries().isEmpty());
}

// The stored user is free and the rotated token says vip. The signed-in user has to take over the
// new role, while a guest has to stay a guest without a user.
TEST_F(AuthNotifierTest, RoleChangeAtRefreshUpdatesOnlyASignedInUser)
{
    for (const bool asGuest : {false, true}) {
        SCOPED_TRACE(asGuest ? "guest" : "signed in");
        storeSignIn(expiredToken(), "r1", userJson("free"));
        m_backend.route("POST", api("/auth/refresh"),
                        FakeReply::json(200, QByteArray::fromStdString(
                                                 Json{{"accessToken", validToken("vip").toStdString()}, {"refreshToken", "r2"}}.dump())));
        // While the start runs, the user cannot be read, so vip cannot reach the state yet. The
        // route is changed after start(), which ties a vip role seen at the end to the refresh
        // below.
        m_backend.route("GET", api("/users/me"), FakeReply::json(401, R"({"code":"TOKEN_EXPIRED"})"));
        m_subscription.reset();
        m_container.reset();
        start();
        m_backend.route("GET", api("/users/me"), FakeReply::json(200, QByteArray::fromStdString(userJson("vip").dump())));
        if (asGuest)
            notifier().continueAsGuest();
        // The start may already have replaced the expired token; writing it back makes the next
        // refresh begin from the old one again.
        runTask(m_store->write(auth_store_keys::accessToken, expiredToken()));

        // Called on the service, not on the notifier, so the state can change only through what
        // the service reports back.
        EXPECT_TRUE(runTask(m_service->refreshTokens()));
        flushMicrotasks();
        if (asGuest) {
            EXPECT_EQ(state().status(), AuthStatus::guest);
            EXPECT_EQ(state().user(), std::nullopt);
        } else {
            EXPECT_EQ(state().user()->role, "vip");
        }
    }
}

// The choice lives in both the state and the guest_opted preference. Signing out removes the key
// altogether instead of setting it to false.
TEST_F(AuthNotifierTest, GuestChoiceIsKeptUntilSignOut)
{
    start();
    notifier().continueAsGuest();
    EXPECT_EQ(state().status(), AuthStatus::guest);
    EXPECT_EQ(m_preferences->getBool("guest_opted"), true);

    runTask(notifier().logout());
    EXPECT_EQ(state().status(), AuthStatus::unauthenticated);
    EXPECT_FALSE(m_preferences->contains("guest_opted"));
    // With no sign-in stored there is nothing to end on the backend, so neither the guest choice
    // nor the logout sends a request.
    EXPECT_TRUE(m_backend.requests().isEmpty());

    // A revocation leaves the guest choice alone.
    m_preferences->setBool("guest_opted", true);
    notifier().forceSignOutRevoked();
    EXPECT_EQ(m_preferences->getBool("guest_opted"), true);
}

// Logout has to finish although the secure store can neither be read nor cleared. The two warnings
// expected below belong to separate steps and show that the failed read did not keep the deletion
// from being tried. The guest choice sits in the preferences, which still work.
TEST_F(AuthNotifierTest, SignOutEndsSignedOutEvenWhenTheStoreFails)
{
    storeSignIn(validToken());
    start();
    m_preferences->setBool("guest_opted", true);
    m_store->setFailing(true);

    runTask(notifier().logout());

    EXPECT_EQ(state().status(), AuthStatus::unauthenticated);
    EXPECT_FALSE(m_preferences->contains("guest_opted"));
    EXPECT_TRUE(logged("W/auth: sign-out could not read the stored sign-in: "));
    EXPECT_TRUE(logged("W/auth: sign-out could not delete a stored key: "));
}

TEST_F(AuthNotifierTest, ASignInThatCannotBeStoredIsEndedOnTheBackendAndSaidPlainly)
{
    start();
    const QString accessToken = validToken();
    m_backend.route("POST", api("/auth/login"), FakeReply::json(200, signInAnswer(accessToken, "r-unkept")));
    m_backend.route("POST", api("/auth/logout"), FakeReply::json(201, "{}"));
    // Only writes fail here, so the backend accepts the sign-in and the trouble starts when the
    // tokens are to be kept.
    m_store->setFailingWrites(true);

    EXPECT_FALSE(runTask(notifier().login("ann", "pw")));

    EXPECT_EQ(state().status(), AuthStatus::unauthenticated);
    EXPECT_EQ(state().errorMessage(), NotStoredText);
    const auto logouts = m_backend.requestsTo("POST", api("/auth/logout"));
    ASSERT_EQ(logouts.size(), 1) << "the backend keeps no session this computer could not store";
    // The store never held these tokens, so the logout has to take both from the login answer
    // itself: the access token in the header and the refresh token in the body.
    EXPECT_EQ(logouts.first().header("Authorization"), "Bearer " + accessToken.toUtf8());
    EXPECT_TRUE(logouts.first().body.contains("r-unkept"));
    EXPECT_TRUE(m_store->entries().isEmpty());
    EXPECT_TRUE(logged("W/auth: the new sign-in could not be stored; ending it again: "));
}

// A 400 refuses the rotation without revoking the session. The result is false, yet the user is
// still signed in and is read again: the role becomes svip while the access token stays the old
// one.
TEST_F(AuthNotifierTest, ForcedSessionRefreshReportsARotationThatDidNotHappen)
{
    storeSignIn(validToken());
    start();
    m_backend.route("POST", api("/auth/refresh"), FakeReply::json(400, "{}"));
    m_backend.route("GET", api("/users/me"), FakeReply::json(200, QByteArray::fromStdString(userJson("svip").dump())));

    EXPECT_FALSE(runTask(notifier().forceRefreshSession()));
    EXPECT_TRUE(logged("forceRefreshSession: token rotation returned false — the access token was NOT replaced, so its "
                       "role claim is still whatever it was."));
    EXPECT_EQ(state().user()->role, "svip") << "the user is read again all the same";
}

TEST_F(AuthNotifierTest, RootScopeBuildsTheClientOverTheMirrorList)
{
    storeSignIn(validToken());
    m_backend.route("GET", api("/users/me"), FakeReply::json(200, QByteArray::fromStdString(userJson("vip").dump())));
    // authServiceProvider is not overridden here, so the container builds the service itself over
    // the given stores, and m_service plays no part.
    start({secureStoreProvider.overrideWithValue(m_store), preferencesStoreProvider.overrideWithValue(m_preferences)});
    EXPECT_EQ(state().status(), AuthStatus::authenticated);

    runTask(notifier().refreshMe());
    EXPECT_EQ(state().user()->role, "vip");
    const QList<RecordedRequest> sent = m_backend.requestsTo("GET", api("/users/me"));
    // One user request must arrive, although the client races mirrors: the first mirror answers
    // before the second racer sends anything to this route.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().header("X-Mirror-Host"), "127.0.0.2");

    // The second racer sleeps out its stagger before it sees the race decided and ends.
    runTask(sleepFor(std::chrono::milliseconds(800)));
}

}  // namespace
