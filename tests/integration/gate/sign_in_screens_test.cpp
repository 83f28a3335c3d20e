/*
 * Drives the login and registration view models through their public methods and checks what they
 * send, show and store. Authentication runs for real over a fake backend, while preferences,
 * update hooks, invitation capture, navigator, dialogs and snackbar are test doubles. A test
 * scripts the doubles and routes, opens a screen with open(), acts on it, and waits with
 * eventually or runTask before checking. Screens share one lazily built provider container;
 * resetting it starts over with a fresh state, while stored preferences and recorded requests
 * stay.
 */
#include "fixtures/stores/in_memory_preferences_store.h"
#include "fixtures/ui/fake_navigator.h"
#include "fixtures/ui/fake_snackbar_host.h"
#include "fixtures/ui/held_dialog_presenter.h"
#include "integration/backend_client/backend_client_fixture.h"
#include "providers/auth_provider.h"
#include "providers/auth_service_provider.h"
#include "providers/locale_notifier.h"
#include "providers/preferences_store_provider.h"
#include "screens/device_conflict/device_conflict_model.h"
#include "screens/login/login_screen_model.h"
#include "screens/register/register_screen_model.h"
#include "screens/screen_routes.h"
#include "state/provider_container.h"
#include "support/eventually.h"
#include "unit/gate/gate_doubles.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;

namespace {

// Three devices are signed in where two are allowed. To fit one more, 3 + 1 − 2 = 2 of them have
// to go, which is the number the dialog asks for.
const QByteArray DeviceLimit = R"({"code":"DEVICE_LIMIT_REACHED","role":"vip","limit":2,"devices":[)"
                               R"({"id":"d1","label":"Office"},{"id":"d2","label":"Laptop"},{"id":"d3","label":"Tablet"}]})";

// The login and registration view models over the real sign-in state against the fake backend.
class SignInScreensTest : public BackendClientTest {
protected:
    // Closes dialogs a test left open and flushes while the fixture's members still exist, so that
    // follow-up work does not run after they are gone.
    void TearDown() override
    {
        m_dialogs.closeAll();
        flushMicrotasks();
    }

    // Builds the container on first use, so a test sets the language or replaces a double before
    // that, or resets m_container first. It returns once the authentication state is known,
    // because screens opened earlier would see it as unknown.
    ProviderContainer &scope()
    {
        if (!m_container) {
            m_container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
                authServiceProvider.overrideWithValue(m_authService),
                preferencesStoreProvider.overrideWithValue(m_preferences),
                systemLanguageProvider.overrideWithValue(m_language),
                gateUpdateHooksProvider.overrideWithValue(m_updates),
                inviteCaptureProvider.overrideWithValue(m_invites),
            });
            EXPECT_TRUE(eventually([&] { return status() != AuthStatus::unknown; }));
        }
        return *m_container;
    }

    ScreenContext context() { return {&scope(), &m_navigator, &m_dialogs, &m_snackbar}; }
    // Reads m_container directly, so scope() or open() must have run since the last reset.
    AuthStatus status() { return m_container->read(authProvider).status(); }

    template <typename Screen>
    std::unique_ptr<Screen> open()
    {
        // The screen is handed a pointer to the container. Do not use it after
        // m_container.reset(); the loops below let it go out of scope first.
        auto screen = std::make_unique<Screen>();
        screen->start(context());
        flushMicrotasks();
        return screen;
    }

    Json lastBody(const char *path) const
    {
        // Returns a null Json when nothing was sent, on which contains() is simply false.
        const QList<RecordedRequest> sent = m_backend.requestsTo("POST", api(QString::fromLatin1(path)));
        return sent.isEmpty() ? Json() : Json::parse(sent.last().body.toStdString());
    }

    int sentTo(const char *path) const
    {
        return int(m_backend.requestsTo("POST", api(QString::fromLatin1(path))).size());
    }

    QString m_language = QStringLiteral("en");
    // Declared before m_updates, whose initializer takes its address.
    QStringList m_events;
    std::shared_ptr<AuthService> m_authService = makeService();
    std::shared_ptr<InMemoryPreferencesStore> m_preferences = std::make_shared<InMemoryPreferencesStore>();
    std::shared_ptr<ScriptedUpdateHooks> m_updates = std::make_shared<ScriptedUpdateHooks>(&m_events);
    std::shared_ptr<ScriptedInviteCapture> m_invites = std::make_shared<ScriptedInviteCapture>();
    FakeNavigator m_navigator;
    HeldDialogPresenter m_dialogs;
    FakeSnackbarHost m_snackbar;
    // Declared last and so destroyed first, while the doubles it was given are still there.
    std::unique_ptr<ProviderContainer> m_container;
};

TEST_F(SignInScreensTest, LoginSendsNothingWithoutBothFieldsAndSendsTheUsernameTrimmed)
{
    // If a form with an empty field were sent after all, this refusal would also show up as an
    // error text.
    m_backend.route("POST", api("/auth/login"), FakeReply::json(401, R"({"message":"Wrong password"})"));
    const auto screen = open<LoginScreenModel>();
    const struct {
        const char *username;
        const char *password;
    } empty[] = {{"", "pw"}, {"   ", "pw"}, {"ann", ""}};
    // A username of blanks counts as missing, like an empty one. The attempt ends without an error
    // and without leaving the screen busy.
    for (const auto &row : empty) {
        screen->setUsername(row.username);
        screen->setPassword(row.password);
        screen->signIn();
        flushMicrotasks();
        EXPECT_FALSE(screen->busy());
        EXPECT_TRUE(screen->errorText().isEmpty());
    }
    EXPECT_EQ(sentTo("/auth/login"), 0);

    screen->setUsername("  ann ");
    screen->setPassword(" pa ss ");
    screen->signIn();
    // signIn() returns while the request is under way, so busy is already set here and clears when
    // the answer is in.
    EXPECT_TRUE(screen->busy());
    ASSERT_TRUE(eventually([&] { return !screen->busy(); }));
    EXPECT_EQ(lastBody("/auth/login")["username"], "ann");
    // Blanks in the password are part of it and are sent as typed; only the username is trimmed.
    EXPECT_EQ(lastBody("/auth/login")["password"], " pa ss ");
    EXPECT_EQ(screen->errorText(), "Wrong password");
    EXPECT_EQ(screen->username(), "  ann ") << "the typed values stay";
}

TEST_F(SignInScreensTest, RememberedUsernameIsWrittenOrRemovedOnlyAfterASignIn)
{
    const struct {
        const char *name;
        bool remember;
        bool succeeds;
        // The stored name expected afterwards: nullopt means the key was removed, and "old" that
        // the refused attempt left it alone.
        std::optional<QString> stored;
    } rows[] = {
        {"ticked, signed in", true, true, "ann"},
        {"cleared, signed in", false, true, std::nullopt},
        {"cleared, refused", false, false, "old"},
        {"ticked, refused", true, false, "old"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Starts again without a signed-in state. The name must be stored before the screen opens,
        // since the screen fills its field from it on opening.
        m_container.reset();
        m_preferences->setString(LoginScreenModel::RememberKey, "old");
        m_backend.route("POST", api("/auth/login"),
                        row.succeeds ? FakeReply::json(200, signInAnswer(validToken(), "r1"))
                                     : FakeReply::json(401, R"({"message":"Wrong password"})"));
        const auto screen = open<LoginScreenModel>();
        EXPECT_EQ(screen->username(), "old");
        EXPECT_TRUE(screen->remember());
        // A cleared box is passed as an empty QVariant and not as false, and it has to count as
        // not ticked.
        screen->setRememberBox(row.remember ? QVariant(true) : QVariant());
        screen->setUsername(" ann ");
        screen->setPassword("pw");
        runTask(screen->login());
        EXPECT_EQ(m_preferences->getString(LoginScreenModel::RememberKey), row.stored);
    }

    m_container.reset();
    m_preferences->setString(LoginScreenModel::RememberKey, "");
    const auto screen = open<LoginScreenModel>();
    EXPECT_EQ(screen->username(), "");
    EXPECT_FALSE(screen->remember()) << "an empty stored value neither fills nor ticks";
}

TEST_F(SignInScreensTest, DeviceLimitSignsTheChosenDevicesOutInTheOrderTicked)
{
    m_backend.route("POST", api("/auth/login"), FakeReply::json(409, DeviceLimit));
    m_backend.route("POST", api("/auth/kick-and-login"), FakeReply::json(200, signInAnswer(validToken(), "r1")));
    const auto screen = open<LoginScreenModel>();
    screen->setRememberBox(true);
    screen->setUsername("ann");
    screen->setPassword("pw");
    // Started without waiting: runTask(login()) would not come back here to answer the dialog that
    // the login is waiting for.
    screen->signIn();
    ASSERT_TRUE(eventually([&] { return m_dialogs.requests.size() == 1; }));
    // The screen hands the dialog its model as a property, and the test uses that same object in
    // place of the user's clicks.
    auto *choice = qobject_cast<DeviceConflictModel *>(m_dialogs.requests.first().properties.value("model").value<QObject *>());
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->body(), "Pick 2 devices to sign out before continuing.");
    // Ticked in the reverse of the listed order, so the ids sent below show the order of ticking
    // and not that of the backend's list.
    choice->setChecked("d2", true);
    choice->setChecked("d1", true);
    m_dialogs.closeNext(choice->selectedIds());
    ASSERT_TRUE(eventually([&] { return !screen->busy(); }));
    EXPECT_EQ(lastBody("/auth/kick-and-login")["kickDeviceIds"], Json::array({"d2", "d1"}));
    EXPECT_EQ(status(), AuthStatus::authenticated);
    EXPECT_EQ(m_preferences->getString(LoginScreenModel::RememberKey), "ann");
}

TEST_F(SignInScreensTest, CancelledDeviceChoiceEndsQuietly)
{
    m_backend.route("POST", api("/auth/login"), FakeReply::json(409, DeviceLimit));
    const auto screen = open<LoginScreenModel>();
    screen->setRememberBox(true);
    screen->setUsername("ann");
    screen->setPassword("pw");
    screen->signIn();
    ASSERT_TRUE(eventually([&] { return m_dialogs.requests.size() == 1; }));
    // An empty value is a dialog closed without a choice. The login then ends with no second
    // request, no error and no remembered name, although the box was ticked.
    m_dialogs.closeNext(QVariant());
    ASSERT_TRUE(eventually([&] { return !screen->busy(); }));
    EXPECT_EQ(sentTo("/auth/kick-and-login"), 0);
    EXPECT_TRUE(screen->errorText().isEmpty());
    EXPECT_FALSE(m_preferences->contains(LoginScreenModel::RememberKey));
}

TEST_F(SignInScreensTest, RevokedNoticeShowsInTheChosenLanguageUntilTheNextAttempt)
{
    // Set before scope() builds the container, which takes the language at that point.
    m_language = QStringLiteral("zh");
    // The revocation happens before the screen exists, so the screen has to pick the notice up
    // when it opens.
    scope().notifier(authProvider).forceSignOutRevoked();
    const auto screen = open<LoginScreenModel>();
    EXPECT_EQ(screen->errorText(), "您的账号已在另一台设备登录，此设备已被登出。");

    // The leading "BAD_INPUT: " is cut off and the rest stays as it is, tags included. It also
    // takes the place of the notice from before.
    m_backend.route("POST", api("/auth/login"), FakeReply::json(401, R"({"message":"BAD_INPUT: <i>Wrong</i> password"})"));
    screen->setUsername("ann");
    screen->setPassword("pw");
    runTask(screen->login());
    EXPECT_EQ(screen->errorText(), "<i>Wrong</i> password") << "the backend's text, its code stripped, shown as text";
}

TEST_F(SignInScreensTest, OnlyAForcedUpdateIsOfferedOnTheLoginScreen)
{
    const struct {
        UpdateOfferAction action;
        int dialogs;
    } rows[] = {{UpdateOfferAction::force, 1}, {UpdateOfferAction::optional, 0}, {UpdateOfferAction::none, 0}};
    for (const auto &row : rows) {
        m_container.reset();
        // A new double for each row, so openDialogs starts from zero; the container was reset
        // above so that it gets this one.
        m_updates = std::make_shared<ScriptedUpdateHooks>(&m_events);
        m_updates->anonymousAction = row.action;
        // Completed in advance so that a check that waits for the update dialog to close does not
        // hang.
        m_updates->closed.complete();
        const auto screen = open<LoginScreenModel>();
        runTask(screen->checkForcedUpdate());
        EXPECT_EQ(m_updates->openDialogs, row.dialogs);
    }
}

TEST_F(SignInScreensTest, GuestBrowsingClosesOnlyAPushedLogin)
{
    for (const bool pushed : {false, true}) {
        SCOPED_TRACE(pushed ? "pushed" : "root");
        m_container.reset();
        // The navigator outlives the container, so its stack and count are cleared by hand. In the
        // first round nothing was pushed, and a pop there would close the root screen.
        m_navigator.stack.clear();
        m_navigator.pops = 0;
        if (pushed)
            m_navigator.push(loginScreenRoute());
        const auto screen = open<LoginScreenModel>();
        runTask(screen->browseAsGuest());
        EXPECT_EQ(status(), AuthStatus::guest);
        EXPECT_EQ(m_navigator.pops, pushed ? 1 : 0);
    }
}

TEST_F(SignInScreensTest, RegistrationChecksTheFieldsBeforeSendingAnything)
{
    // Exactly 15 characters, the longest name allowed; the row that adds "6" has 16.
    const QString fifteen = QStringLiteral("abcdefghij12345");
    // "Abcdef1" has a fitting length of 7 and fails for its capital letter, "abc_def" for the
    // underscore. "abc12" is one character short, and so is the password "1234567". A username of
    // blanks is dropped without a message.
    const struct {
        QString username;
        QString password;
        const char *en;
        const char *zh;
    } rows[] = {
        {"Abcdef1", "password1", "Username must be 6–15 characters (letters and numbers only)", "用户名须为6-15位字母或数字"},
        {"abc_def", "password1", "Username must be 6–15 characters (letters and numbers only)", "用户名须为6-15位字母或数字"},
        {"abc12", "password1", "Username must be 6–15 characters", "用户名须为6–15个字符"},
        {fifteen + "6", "password1", "Username must be 6–15 characters", "用户名须为6–15个字符"},
        {"abcdef", "1234567", "Password must be at least 8 characters", "密码至少需要8个字符"},
        {"   ", "password1", "", ""},
    };
    for (const char *language : {"en", "zh"}) {
        m_container.reset();
        m_language = QString::fromLatin1(language);
        const auto screen = open<RegisterScreenModel>();
        for (const auto &row : rows) {
            SCOPED_TRACE(row.username.toStdString());
            screen->setUsername(row.username);
            screen->setPassword(row.password);
            // The button stays enabled for input that will be refused; the rules are applied when
            // the form is submitted.
            EXPECT_TRUE(screen->canSubmit());
            runTask(screen->registerAccount());
            // The screen is kept from row to row, so the empty text expected in the last row also
            // shows that the previous message was cleared.
            EXPECT_EQ(screen->messageText(), QString::fromUtf8(m_language == "en" ? row.en : row.zh));
            EXPECT_FALSE(screen->busy());
        }
    }
    EXPECT_EQ(sentTo("/auth/register"), 0);
    EXPECT_EQ(RegisterScreenModel::validationFailure(fifteen, "password1"), std::nullopt) << "15 characters pass";
}

TEST_F(SignInScreensTest, RegistrationButtonFollowsBothFieldsAsTyped)
{
    const auto screen = open<RegisterScreenModel>();
    // A single blank in both fields enables the button, because it looks at whether something was
    // typed and does not trim.
    const struct {
        const char *username;
        const char *password;
        bool enabled;
    } rows[] = {{"", "", false}, {"a", "", false}, {"", "p", false}, {" ", " ", true}, {"ann", "pw", true}};
    for (const auto &row : rows) {
        screen->setUsername(row.username);
        screen->setPassword(row.password);
        EXPECT_EQ(screen->canSubmit(), row.enabled) << row.username << "/" << row.password;
    }
}

TEST_F(SignInScreensTest, CopiedInvitationFillsAnEmptyFieldAndItsTagGoesOutWithTheRegistration)
{
    m_backend.route("POST", api("/auth/register"), FakeReply::json(201, signInAnswer(validToken(), "r1")));
    // The campaign tag comes first, then the invitation code.
    m_invites->invite = {QStringLiteral("spring"), QStringLiteral("ABC234")};

    const auto filled = open<RegisterScreenModel>();
    filled->onFirstFrame();
    // The capture finishes after the first frame, and the untouched field takes the code it found.
    m_invites->found.complete();
    flushMicrotasks();
    EXPECT_EQ(filled->inviteCode(), "ABC234");

    // A completed completer cannot wait again, so the second screen needs a new one. This time the
    // code is typed between the first frame and the find.
    m_invites->found = Completer<void>();
    const auto typed = open<RegisterScreenModel>();
    typed->onFirstFrame();
    typed->setInviteCode("MINE22");
    m_invites->found.complete();
    flushMicrotasks();
    EXPECT_EQ(typed->inviteCode(), "MINE22") << "a code found after typing is dropped";
    EXPECT_EQ(typed->campaignTag(), "spring") << "but its tag is kept";

    typed->setUsername("annabel");
    typed->setPassword("password1");
    runTask(typed->registerAccount());
    EXPECT_EQ(lastBody("/auth/register")["campaignTag"], "spring");
    EXPECT_EQ(lastBody("/auth/register")["referralCode"], "MINE22");
    EXPECT_EQ(status(), AuthStatus::authenticated);
    // Telling the capture that its invitation was used can come after the sign-in itself, so what
    // is queued runs first.
    flushMicrotasks();
    EXPECT_EQ(m_invites->consumedCalls, 1);
}

// The capture has to survive a refused or cancelled registration, so that the invitation is still
// there for the next attempt.
TEST_F(SignInScreensTest, RegistrationConsumesTheCaptureOnlyOnceSignedIn)
{
    const struct {
        const char *name;
        FakeReply reply;
        bool deviceLimit;
        QVariant dialogAnswer;
        int consumed;
        const char *message;
    } rows[] = {
        {"taken", FakeReply::json(409, R"({"message":"Username already taken"})"), false, {}, 0, "Username already taken"},
        {"device limit cancelled", FakeReply::json(409, DeviceLimit), true, QVariant(), 0, ""},
        {"device limit, two signed out", FakeReply::json(409, DeviceLimit), true, QStringList{"d1", "d3"}, 1, ""},
    };
    m_backend.route("POST", api("/auth/kick-and-login"), FakeReply::json(200, signInAnswer(validToken(), "r1")));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        m_container.reset();
        m_invites->consumedCalls = 0;
        // The wait below expects exactly one request, so the dialog of the row before must not be
        // counted.
        m_dialogs.requests.clear();
        m_backend.route("POST", api("/auth/register"), row.reply);
        const auto screen = open<RegisterScreenModel>();
        screen->setUsername("annabel");
        screen->setPassword("password1");
        // Started without waiting, because in two rows the registration stops at a dialog that has
        // to be answered below.
        screen->submit();
        if (row.deviceLimit) {
            ASSERT_TRUE(eventually([&] { return m_dialogs.requests.size() == 1; }));
            m_dialogs.closeNext(row.dialogAnswer);
        }
        ASSERT_TRUE(eventually([&] { return !screen->busy(); }));
        flushMicrotasks();
        EXPECT_EQ(m_invites->consumedCalls, row.consumed);
        EXPECT_EQ(screen->messageText(), QString::fromLatin1(row.message));
        EXPECT_FALSE(lastBody("/auth/register").contains("referralCode")) << "an empty invite sends no code";
    }
    // Comes from the last row, where d1 and d3 were chosen and the registration went on by signing
    // them out.
    EXPECT_EQ(lastBody("/auth/kick-and-login")["kickDeviceIds"], Json::array({"d1", "d3"}));
}

}  // namespace
