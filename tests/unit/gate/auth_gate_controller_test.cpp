/*
 * Runs the gate controller, which picks the first page and reacts to changes of sign-in,
 * connection and app state, in a provider container filled with test doubles. The doubles write
 * what they are asked to do into one shared event list, so a test can check the order of work
 * across services. A typical test brings the gate to a starting state, sets a new state on a
 * scripted notifier, lets one frame pass, then looks at the events, dialogs, snackbars and
 * navigation. Work held back for a frame does not run until the test says a frame was rendered.
 */
#include "fixtures/stores/in_memory_preferences_store.h"
#include "fixtures/timing/fake_app_lifecycle.h"
#include "fixtures/ui/fake_navigator.h"
#include "fixtures/ui/fake_snackbar_host.h"
#include "fixtures/ui/held_dialog_presenter.h"
#include "providers/app_update_providers.h"
#include "providers/auth_provider.h"
#include "providers/locale_notifier.h"
#include "providers/preferences_store_provider.h"
#include "providers/timing_providers.h"
#include "providers/vpn_provider.h"
#include "screens/gate/auth_gate_controller.h"
#include "screens/gate/single_update_dialog.h"
#include "screens/plans/plans_screen_model.h"
#include "screens/update/manifest_about_update_check.h"
#include "services/logger_service.h"
#include "state/provider_container.h"
#include "support/run_task.h"
#include "unit/gate/gate_doubles.h"
#include "utils/spawn_detached.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;

namespace {

// The id and name are the same for every account, so two signed-in states from here differ only in
// role, usage or replies and count as a refresh of one sign-in. Usage and quota stay unknown
// unless given, which keeps the quota nudge out of tests that are not about it.
User user(const char *role = "free", std::optional<qint64> used = std::nullopt, std::optional<qint64> quota = std::nullopt)
{
    User account;
    account.id = QStringLiteral("u1");
    account.username = QStringLiteral("ann");
    account.role = QString::fromLatin1(role);
    account.bytesUsed = used;
    account.bytesQuota = quota;
    return account;
}

AuthState signedIn(User account = user())
{
    return AuthState(AuthStatus::authenticated, std::move(account), QStringLiteral("a"), QStringLiteral("r"));
}

// Builds a state without user or tokens, for every status except authenticated; the error text is
// what marks a failed sign-in attempt.
AuthState status(AuthStatus value, std::optional<QString> error = std::nullopt)
{
    return AuthState(value, std::nullopt, std::nullopt, std::nullopt, std::move(error));
}

// Starts from a default VpnState each time, so nothing from an earlier connection state carries
// over into the next.
VpnState vpn(VpnStatus to, std::optional<QString> error = std::nullopt)
{
    VpnStateChanges changes;
    changes.status = to;
    changes.errorMessage = error;
    return VpnState().copyWith(changes);
}

class AuthGateTest : public ::testing::Test {
protected:
    AuthGateTest()
    {
        // With the introduction marked as seen, the gate goes by the sign-in status; without this
        // each test would end up on the onboarding page.
        m_preferences->setBool(QStringLiteral("hasSeenOnboarding"), true);
    }

    // Builds the container on first use and returns the same one until m_container is reset. The
    // overrides take the doubles as they are at that moment, so a test that replaces one, such as
    // m_preferences, must do so before anything calls scope(), including auth() and connection().
    ProviderContainer &scope()
    {
        if (!m_container) {
            m_container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
                preferencesStoreProvider.overrideWithValue(m_preferences),
                systemLanguageProvider.overrideWithValue(QStringLiteral("en")),
                appLifecycleProvider.overrideWithValue(m_lifecycle),
                gateServicesProvider.overrideWithValue(m_services),
                gateUpdateHooksProvider.overrideWithValue(m_updates),
                appUpdateServiceProvider.overrideWithValue(nullptr),
                aboutUpdateCheckProvider.overrideWith([] { return std::make_unique<ManifestAboutUpdateCheck>(); }),
                authProvider.overrideWith([] { return std::make_unique<ScriptedAuthNotifier>(); }),
                vpnProvider.overrideWith([this] { return std::make_unique<RecordingVpnNotifier>(&m_events); }),
            });
        }
        return *m_container;
    }

    // The casts hold because scope() overrides both providers with factories that create exactly
    // these types.
    ScriptedAuthNotifier &auth() { return static_cast<ScriptedAuthNotifier &>(scope().notifier(authProvider)); }
    RecordingVpnNotifier &connection() { return static_cast<RecordingVpnNotifier &>(scope().notifier(vpnProvider)); }

    // Starts the gate while the sign-in state is unknown, moves it to `initial` with the introduction
    // read, then forgets what that did.
    AuthGateController &startGate(const AuthState &initial = status(AuthStatus::unknown))
    {
        // The first call also creates the container, before the gate is given its address.
        auth().set(status(AuthStatus::unknown));
        m_gate = std::make_unique<AuthGateController>();
        m_gate->start({&scope(), &m_navigator, &m_dialogs, &m_snackbar});
        // The gate installs its service callbacks after the first frame, so without this one
        // upgradeRequired and quotaExceeded would still be empty.
        frame();
        // Moving on from unknown only now makes the gate see a real change, so signedIn() as the
        // initial state runs the whole sign-in flow here. What that flow recorded is dropped
        // below.
        auth().set(initial);
        frame();
        m_events.clear();
        m_navigator.popsToRoot = 0;
        return *m_gate;
    }

    // A frame is shown and the work waiting for it runs.
    void frame()
    {
        // The first flush lets pending work get as far as waiting for the frame; the second runs
        // what the frame released. It needs m_gate, so a test without a gate has to flush by
        // itself.
        flushMicrotasks();
        m_gate->frameRendered();
        flushMicrotasks();
    }

    // Comes before the doubles, which are built with its address and write to it.
    QStringList m_events;
    std::shared_ptr<InMemoryPreferencesStore> m_preferences = std::make_shared<InMemoryPreferencesStore>();
    std::shared_ptr<fake::FakeAppLifecycle> m_lifecycle = std::make_shared<fake::FakeAppLifecycle>();
    std::shared_ptr<RecordingGateServices> m_services = std::make_shared<RecordingGateServices>(&m_events);
    std::shared_ptr<ScriptedUpdateHooks> m_updates = std::make_shared<ScriptedUpdateHooks>(&m_events);
    FakeNavigator m_navigator;
    HeldDialogPresenter m_dialogs;
    FakeSnackbarHost m_snackbar;
    // Declared before the gate so that the gate, which holds its address, is destroyed first.
    // Tests that loop over rows reset the two in the same order.
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<AuthGateController> m_gate;
};

TEST_F(AuthGateTest, PicksTheFirstScreenFromTheIntroductionAndTheSignInStatus)
{
    const struct {
        // An empty value leaves the key out of the store; the gate treats that like false and
        // shows the onboarding, even to a signed-in user.
        std::optional<bool> seen;
        AuthStatus status;
        const char *page;
    } rows[] = {
        {std::nullopt, AuthStatus::authenticated, "onboarding"},
        {false, AuthStatus::authenticated, "onboarding"},
        {true, AuthStatus::unknown, "progress"},
        {true, AuthStatus::unauthenticated, "login"},
        {true, AuthStatus::guest, "shell"},
        {true, AuthStatus::authenticated, "shell"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(toString(row.status).toStdString() + (row.seen ? (*row.seen ? " seen" : " not seen") : " absent"));
        m_gate.reset();
        m_container.reset();
        // The fresh store has to be in place before auth() below builds the new container. It also
        // drops the flag set by the fixture's constructor.
        m_preferences = std::make_shared<InMemoryPreferencesStore>();
        if (row.seen)
            m_preferences->setBool(QStringLiteral("hasSeenOnboarding"), *row.seen);
        auth().set(row.status == AuthStatus::authenticated ? signedIn() : status(row.status));
        m_gate = std::make_unique<AuthGateController>();
        m_gate->start({&scope(), &m_navigator, &m_dialogs, &m_snackbar});
        EXPECT_EQ(m_gate->page(), "progress") << "the preferences are not read yet";
        // Flushing is enough here: the page follows from the stored flag and the sign-in status
        // and does not wait for a frame.
        flushMicrotasks();
        EXPECT_EQ(m_gate->page(), row.page);
    }
}

TEST_F(AuthGateTest, StartsTheMirrorAndBlockListChainAndInstallsCallbacksOnlyAfterTheFirstFrame)
{
    auth().set(status(AuthStatus::unknown));
    m_gate = std::make_unique<AuthGateController>();
    m_gate->start({&scope(), &m_navigator, &m_dialogs, &m_snackbar});
    flushMicrotasks();
    // The mirror and block list work is already running although no frame was rendered; only the
    // callbacks wait for one.
    EXPECT_EQ(m_events, QStringList{"mirrorsAndBlocklist"});
    EXPECT_FALSE(m_services->upgradeRequired) << "a 426 before the first frame reaches no gate";
    m_gate->frameRendered();
    flushMicrotasks();
    EXPECT_EQ(m_events, (QStringList{"mirrorsAndBlocklist", "callbacks"}));
}

TEST_F(AuthGateTest, SignInChangesUnwindTheStackAndBindTheUser)
{
    User vip = user("vip");
    User withReplies = user();
    withReplies.unreadTicketReplies = 3;
    // Each row is one step from `previous` to `next` followed by one frame. Leaving unknown for
    // guest or login neither unwinds the stack nor records work, but entering authenticated always
    // does. A failed attempt keeps its status, so nothing is popped, yet it runs the same clean-up
    // as a sign-out. A role change marks the node list stale only while disconnected, and a ticket
    // notice needs the number of replies to rise.
    const struct {
        const char *name;
        AuthState previous;
        AuthState next;
        VpnStatus connection;
        int pops;
        QStringList events;
    } rows[] = {
        {"start with a stored sign-in", status(AuthStatus::unknown), signedIn(), VpnStatus::disconnected, 1,
         {"bind:u1", "fetch", "plans", "refreshMe", "healthPing", "consumeVerdict", "refreshAuthenticated"}},
        {"start without one", status(AuthStatus::unknown), status(AuthStatus::unauthenticated), VpnStatus::disconnected,
         0, {}},
        {"start as a guest", status(AuthStatus::unknown), status(AuthStatus::guest), VpnStatus::disconnected, 0, {}},
        {"failed attempt", status(AuthStatus::unauthenticated), status(AuthStatus::unauthenticated, "Wrong password"),
         VpnStatus::disconnected, 0, {"disconnect", "bind:none", "clearManifest"}},
        {"sign-out", signedIn(), status(AuthStatus::unauthenticated), VpnStatus::connected, 1,
         {"disconnect", "bind:none", "clearManifest"}},
        {"guest signs in", status(AuthStatus::guest), signedIn(), VpnStatus::disconnected, 1,
         {"bind:u1", "fetch", "plans", "refreshMe", "healthPing", "consumeVerdict", "refreshAuthenticated"}},
        {"guest chooses to browse", status(AuthStatus::unauthenticated), status(AuthStatus::guest),
         VpnStatus::disconnected, 1, {}},
        {"role change", signedIn(), signedIn(vip), VpnStatus::disconnected, 0, {"stale", "fetch"}},
        {"role change while connected", signedIn(), signedIn(vip), VpnStatus::connected, 0, {"fetch"}},
        {"more ticket replies", signedIn(), signedIn(withReplies), VpnStatus::disconnected, 0, {"ticketNotice:3"}},
        {"fewer ticket replies", signedIn(withReplies), signedIn(), VpnStatus::disconnected, 0, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        m_gate.reset();
        m_container.reset();
        // Set before the gate starts, so the connection is part of the starting point and not a
        // change the gate reacts to.
        connection().set(vpn(row.connection));
        startGate(row.previous);
        m_events.clear();
        auth().set(row.next);
        frame();
        // The lists are compared as a whole, so an extra event or a different order fails as well.
        EXPECT_EQ(m_events, row.events);
        EXPECT_EQ(m_navigator.popsToRoot, row.pops);
    }
}

TEST_F(AuthGateTest, PostLoginFlowRunsOncePerSignInAndOffersTheUpdateWithTheInstallerVerdict)
{
    m_updates->authenticatedAction = UpdateOfferAction::optional;
    m_updates->verdict = UpdaterVerdict{false, QStringLiteral("update failed at \"extract\" (exit 1)"), {}};
    startGate(status(AuthStatus::unauthenticated));

    auth().set(signedIn());
    // The second state arrives before the frame and only adds usage figures. It is a refresh of
    // the same sign-in, so the flow must not start again.
    auth().set(signedIn(user("free", 1, 100)));
    frame();
    EXPECT_EQ(m_events.filter("healthPing").size(), 1) << m_events.join(", ").toStdString();
    EXPECT_EQ(m_events.filter("updateDialog").size(), 1);
    // The installer's verdict travels with the offer: the dialog gets the failure text, and the
    // same text goes to the log as a warning.
    EXPECT_TRUE(m_events.contains("updateDialog:optional after update failed at \"extract\" (exit 1)"));
    EXPECT_TRUE(LoggerService::instance().snapshot().contains(u"W/Update: update failed at \"extract\" (exit 1)"));
    // The scripted dialog stays open until this completes, which lets the first flow finish before
    // the next sign-in.
    m_updates->closed.complete();
    flushMicrotasks();

    m_events.clear();
    // Both changes happen before a single frame, and the sign-out in between is still noticed.
    auth().set(status(AuthStatus::unauthenticated));
    auth().set(signedIn());
    frame();
    EXPECT_EQ(m_events.filter("healthPing").size(), 1) << "a new sign-in runs the flow again";
}

TEST_F(AuthGateTest, QuotaNudgeShowsFrom85PercentBelowTheFullQuotaOncePerSignIn)
{
    // 90 of 100 lies inside the range that nudges a free user, so this row can only fail to nudge
    // because of the role.
    User paid = user("vip", 90, 100);
    const struct {
        const char *name;
        User account;
        bool nudge;
    } rows[] = {
        {"84 %", user("free", 84, 100), false},
        {"85 %", user("free", 85, 100), true},
        {"99 %", user("free", 99, 100), true},
        {"100 %", user("free", 100, 100), false},
        {"above the quota", user("free", 150, 100), false},
        {"paid", paid, false},
        {"quota 0", user("free", 0, 0), false},
        {"usage unknown", user("free", std::nullopt, 100), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        m_gate.reset();
        m_container.reset();
        // The snackbar host belongs to the fixture and outlives the container, so messages from
        // the previous row have to be removed by hand.
        m_snackbar.shown.clear();
        startGate(status(AuthStatus::unauthenticated));
        auth().set(signedIn(row.account));
        frame();
        // The range includes 85 % and excludes 100 %. No share can be worked out for a quota of 0
        // or for unknown usage, and neither nudges.
        ASSERT_EQ(m_snackbar.shown.size(), row.nudge ? 1 : 0);
        if (row.nudge) {
            const SnackMessage &nudge = m_snackbar.shown.first();
            EXPECT_EQ(nudge.text, "Free data running low. Earn VIP or upgrade for more.");
            EXPECT_EQ(nudge.actionLabel, "View membership");
            EXPECT_TRUE(nudge.persistent());
            EXPECT_EQ(nudge.displayMs, 5000);
            // Taking the message's action has to put the plans page on the navigator's stack.
            m_snackbar.takeAction(0);
            ASSERT_EQ(m_navigator.stack.size(), 1);
            EXPECT_EQ(m_navigator.stack.first().page, plansScreenRoute().page);
        }
    }

    // The same sign-in never nudges twice, whatever refreshes follow; a new sign-in may.
    m_gate.reset();
    m_container.reset();
    m_snackbar.shown.clear();
    startGate(status(AuthStatus::unauthenticated));
    auth().set(signedIn(user("free", 90, 100)));
    frame();
    // Coming back to the foreground and a user with higher usage are both refreshes; at 95 % the
    // user is still in range, so only the once-per-sign-in rule keeps the count at 1.
    m_lifecycle->set(AppLifecycleState::resumed);
    auth().set(signedIn(user("free", 95, 100)));
    frame();
    EXPECT_EQ(m_snackbar.shown.size(), 1);
    auth().set(status(AuthStatus::unauthenticated));
    auth().set(signedIn(user("free", 90, 100)));
    frame();
    // The list was not cleared in between, so this is one message from each of the two sign-ins.
    EXPECT_EQ(m_snackbar.shown.size(), 2);
}

TEST_F(AuthGateTest, QuotaWallShowsOncePerConnectingStateWithTheRolesText)
{
    const struct {
        const char *role;
        const char *body;
    } rows[] = {
        {"free", "Upgrade for faster speeds and more data, or earn VIP by inviting friends."},
        {"vip",
         "Today's data is used up — it resets at 00:00 Beijing time. Upgrade for a higher daily allowance and faster "
         "speeds."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.role);
        m_gate.reset();
        m_container.reset();
        m_dialogs.requests.clear();
        // The previous row opened the plans page, and the stack check further down expects exactly
        // one entry.
        m_navigator.stack.clear();
        startGate(signedIn(user(row.role)));

        // Passing through connecting allows one wall; the error that follows uses it up.
        connection().set(vpn(VpnStatus::connecting));
        connection().set(vpn(VpnStatus::error, QStringLiteral("vpnErrorQuotaExceeded")));
        EXPECT_TRUE(m_dialogs.requests.isEmpty()) << "the wall waits for the frame";
        frame();
        ASSERT_EQ(m_dialogs.requests.size(), 1);
        EXPECT_EQ(m_dialogs.requests.first().properties.value("title"), "Monthly free data used up");
        EXPECT_EQ(m_dialogs.requests.first().properties.value("body"), row.body);

        // The same error once more, without connecting in between, must leave the number of
        // dialogs as it is.
        connection().set(vpn(VpnStatus::error, QStringLiteral("vpnErrorQuotaExceeded")));
        frame();
        EXPECT_EQ(m_dialogs.requests.size(), 1) << "no second wall without a new connecting state";

        // The dialog's result decides what follows: "plans" opens the plans page once the waiting
        // coroutine has run.
        m_dialogs.closeNext(QStringLiteral("plans"));
        flushMicrotasks();
        ASSERT_EQ(m_navigator.stack.size(), 1);
        EXPECT_EQ(m_navigator.stack.first().page, plansScreenRoute().page);

        connection().set(vpn(VpnStatus::connecting));
        connection().set(vpn(VpnStatus::error, QStringLiteral("vpnErrorQuotaExceeded")));
        frame();
        EXPECT_EQ(m_dialogs.requests.size(), 2);
        // Closes the second wall so that nothing still waits on a dialog when the next row resets
        // the gate.
        m_dialogs.closeAll();
        flushMicrotasks();
    }

    // Other errors, and a guest, get no wall.
    m_gate.reset();
    m_container.reset();
    m_dialogs.requests.clear();
    startGate(status(AuthStatus::guest));
    connection().set(vpn(VpnStatus::connecting));
    connection().set(vpn(VpnStatus::error, QStringLiteral("vpnErrorQuotaExceeded")));
    connection().set(vpn(VpnStatus::connecting));
    connection().set(vpn(VpnStatus::error, QStringLiteral("vpnErrorTimeout")));
    frame();
    EXPECT_TRUE(m_dialogs.requests.isEmpty());
}

TEST_F(AuthGateTest, UpgradeRequiredAnswersOpenOneUpdateDialogAtATime)
{
    m_updates->anonymousAction = UpdateOfferAction::force;
    startGate(status(AuthStatus::unauthenticated));
    // Stops the test here if the callback was not installed, since the calls below would invoke an
    // empty one.
    ASSERT_TRUE(m_services->upgradeRequired);

    m_services->upgradeRequired();
    m_services->upgradeRequired();
    m_services->upgradeRequired();
    EXPECT_TRUE(m_events.isEmpty()) << "the checks wait for the next frame";
    frame();
    // The three calls are not merged: each runs its own check once the frame arrives, and the
    // limit to one applies only to the dialog.
    EXPECT_EQ(m_events.filter("checkAnonymous").size(), 3) << "every 426 checks";
    EXPECT_EQ(m_updates->openDialogs, 1) << "but the dialog opens once";

    m_updates->closed.complete();
    flushMicrotasks();
    // The old completer is already done, and a dialog waiting on it would close at once, so the
    // next one needs a new completer.
    m_updates->closed = Completer<void>();
    m_services->upgradeRequired();
    frame();
    EXPECT_EQ(m_updates->openDialogs, 2) << "once closed, the next 426 may open it again";
    m_updates->closed.complete();
    flushMicrotasks();
}

TEST_F(AuthGateTest, TheAboutPageChecksAndOpensTheSameSingleUpdateDialog)
{
    m_updates->authenticatedAction = UpdateOfferAction::optional;
    // No gate is started in this test; the notifier and the dialog provider come straight from the
    // container. That is why it flushes directly instead of calling frame(), which would
    // dereference an empty m_gate.
    AboutUpdateCheck &about = scope().notifier(aboutUpdateCheckProvider);
    spawnDetached(about.refreshAuthenticated());
    flushMicrotasks();
    EXPECT_EQ(m_events, QStringList({"refreshAuthenticated"}));

    // One request goes through the shared dialog object and the next through the about page. Only
    // one dialog opens, so both have to end up at the same object in this container.
    spawnDetached(scope().read(singleUpdateDialogProvider)->showIfNeeded(m_dialogs, m_updates->currentManifest()));
    spawnDetached(about.showUpdateDialog(m_dialogs));
    flushMicrotasks();
    EXPECT_EQ(m_updates->openDialogs, 1) << "no second dialog over the open one";

    // The single-dialog rule ends when the dialog closes, after which the about page can open one
    // again.
    m_updates->closed.complete();
    flushMicrotasks();
    m_updates->closed = Completer<void>();
    spawnDetached(about.showUpdateDialog(m_dialogs));
    flushMicrotasks();
    EXPECT_EQ(m_updates->openDialogs, 2);
    m_updates->closed.complete();
    flushMicrotasks();
}

TEST_F(AuthGateTest, QuotaRefusalsCutTheConnectionOnlyWhenSignedIn)
{
    const struct {
        AuthState state;
        bool cutOff;
    } rows[] = {{signedIn(), true}, {status(AuthStatus::guest), false}, {status(AuthStatus::unauthenticated), false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(toString(row.state.status()).toStdString());
        m_gate.reset();
        m_container.reset();
        startGate(row.state);
        m_services->quotaExceeded();
        // No frame is needed: the cut-off follows from the callback itself and the sign-in status
        // at that moment.
        flushMicrotasks();
        EXPECT_EQ(m_events.contains("quotaCutoff"), row.cutOff);
    }
}

TEST_F(AuthGateTest, ResumingRefreshesTheUserAndTheStaleNodeListWhenSignedIn)
{
    const struct {
        AuthState state;
        AppLifecycleState lifecycle;
        QStringList events;
    } rows[] = {
        {signedIn(), AppLifecycleState::resumed, {"refreshMe", "refreshIfStale"}},
        {signedIn(), AppLifecycleState::inactive, {}},
        {status(AuthStatus::guest), AppLifecycleState::resumed, {}},
    };
    for (const auto &row : rows) {
        m_gate.reset();
        m_container.reset();
        startGate(row.state);
        // All rows use the same lifecycle object, so the inactive row in the middle also makes the
        // guest's resumed state a real change.
        m_lifecycle->set(row.lifecycle);
        flushMicrotasks();
        // For a signed-in user the account is refreshed before the node list. This work does not
        // wait for a frame either.
        EXPECT_EQ(m_events, row.events);
    }
}

}  // namespace
