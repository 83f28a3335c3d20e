/*
 * Drives a password sign-in from the typed fields to a result the view can draw. A press starts a
 * detached coroutine that asks the auth notifier, offers the device choice if the account's limit
 * is hit, and then leaves either a stored username or an error text. Results reach the view
 * through the change signals, and the auth state is read live for a revoked session. Because the
 * page can close during a wait, each coroutine takes an alive token first and checks it before it
 * touches members again.
 */
#include "screens/login/login_screen_model.h"

#include "l10n/api_error.h"
#include "providers/auth_provider.h"
#include "providers/preferences_store_provider.h"
#include "screens/device_conflict/device_conflict_dialog.h"
#include "screens/gate/single_update_dialog.h"
#include "screens/screen_routes.h"
#include "services/device_limit_exception.h"
#include "services/preferences_store.h"
#include "state/provider_container.h"
#include "utils/spawn_detached.h"
#include "views/navigator.h"

namespace marvu {

const QString LoginScreenModel::RememberKey = QStringLiteral("remember_me_username");

LoginScreenModel::LoginScreenModel(QObject *parent) : ScreenViewModel(parent)
{
    // The messages are in the chosen language.
    connect(this, &ScreenViewModel::localizationChanged, this, &LoginScreenModel::changed);
}

LoginScreenModel::~LoginScreenModel() = default;

void LoginScreenModel::started()
{
    // The new state is not kept: the signal makes the view read errorText() again, and that asks
    // authProvider itself.
    m_authWatch = container().listen(authProvider, [this](const auto &, const AuthState &) { emit changed(); });
    loadRememberedUsername();
}

void LoginScreenModel::loadRememberedUsername()
{
    const std::optional<QString> remembered = container().read(preferencesStoreProvider)->getString(RememberKey);
    // The tick has no stored value of its own. A stored non-empty name means it was ticked, so the
    // box starts ticked exactly when a name is filled in.
    if (!remembered || remembered->isEmpty())
        return;
    setUsername(*remembered);
    m_remember = true;
    emit changed();
}

void LoginScreenModel::setUsername(const QString &username)
{
    // An equal value stops here, so a field bound both ways does not signal itself again.
    if (username == m_username)
        return;
    m_username = username;
    emit usernameChanged();
}

void LoginScreenModel::setPassword(const QString &password)
{
    if (password == m_password)
        return;
    m_password = password;
    emit passwordChanged();
}

QString LoginScreenModel::errorText() const
{
    // QML reads the bindings before the view model has its scope.
    if (!isStarted())
        return {};
    // The revoked notice is tested first and so hides an error left by an earlier attempt.
    if (container().read(authProvider).errorCode() == AuthErrorCode::sessionRevoked)
        return text("loginRevoked");
    return m_error ? localizeApiError(*m_error, localizations()) : QString();
}

void LoginScreenModel::signIn()
{
    spawnDetached(login());
}

QCoro::Task<void> LoginScreenModel::login()
{
    // Only the name is trimmed: " ann " is sent as "ann", while spaces in a password are part of
    // it.
    const QString username = m_username.trimmed();
    const QString password = m_password;
    if (username.isEmpty() || password.isEmpty() || m_busy)
        co_return;
    emit unfocusRequested();
    // Set before the first wait, so a second press during the request ends at the check above.
    m_busy = true;
    m_error.reset();
    emit changed();

    const AliveToken alive = aliveToken();
    // Whatever is needed after a wait is fetched now, since container() and dialogs() belong to a
    // model that may be gone by then.
    ProviderContainer *scope = &container();
    DialogPresenter *presenter = &dialogs();
    AuthNotifier &auth = scope->notifier(authProvider);
    const bool rememberAtStart = m_remember;
    // The box can be toggled while the request runs. The latest tick counts while the page lives,
    // the one from the start otherwise.
    const auto rememberNow = [&] { return alive ? m_remember : rememberAtStart; };
    const std::shared_ptr<PreferencesStore> preferences = scope->read(preferencesStoreProvider);
    const auto failed = [&] {
        if (alive)
            m_error = scope->read(authProvider).errorMessage();
    };

    // C++ forbids co_await inside a catch handler, so the refusal is copied out and the dialog is
    // opened after the handler has ended.
    std::optional<DeviceLimitException> limit;
    try {
        if (co_await auth.login(username, password))
            persistRemember(*preferences, username, rememberNow());
        else
            failed();
    } catch (const DeviceLimitException &refusal) {
        limit = refusal;
    }
    if (limit) {
        if (!alive)
            co_return;
        const std::optional<QStringList> kick =
            co_await showDeviceConflictDialog(*presenter, limit->devices(), limit->limit(), limit->role(), localizations());
        if (!alive)
            co_return;
        // No answer or an empty choice kicks nobody: the attempt ends without an error and the
        // button is freed below.
        if (kick && !kick->isEmpty()) {
            if (co_await auth.kickAndLogin(username, password, *kick))
                persistRemember(*preferences, username, rememberNow());
            else
                failed();
        }
    }
    if (!alive)
        co_return;
    m_busy = false;
    emit changed();
}

// Static, with the store passed in, so a sign-in that succeeds after the page has closed can still
// save or clear the name.
void LoginScreenModel::persistRemember(PreferencesStore &preferences, const QString &username, bool remember)
{
    if (remember)
        preferences.setString(RememberKey, username);
    else
        preferences.remove(RememberKey);
}

void LoginScreenModel::toggleHidePassword()
{
    m_hidePassword = !m_hidePassword;
    emit changed();
}

void LoginScreenModel::toggleRemember()
{
    m_remember = !m_remember;
    emit changed();
}

void LoginScreenModel::setRememberBox(const QVariant &value)
{
    m_remember = value.isValid() && !value.isNull() && value.toBool();
    emit changed();
}

void LoginScreenModel::continueAsGuest()
{
    spawnDetached(browseAsGuest());
}

QCoro::Task<void> LoginScreenModel::browseAsGuest()
{
    // Token and navigator are taken before the status changes, because the gate reacts to that
    // change and may remove this page.
    const AliveToken alive = aliveToken();
    Navigator *pages = &navigator();
    container().notifier(authProvider).continueAsGuest();
    // Pushed by a sign-in guard: back to where the guest was.
    if (alive && pages->canPop())
        pages->pop();
    co_return;
}

void LoginScreenModel::openRegister()
{
    navigator().push(registerScreenRoute());
}

void LoginScreenModel::onFirstFrame()
{
    spawnDetached(checkForcedUpdate());
}

QCoro::Task<void> LoginScreenModel::checkForcedUpdate()
{
    const AliveToken alive = aliveToken();
    const std::shared_ptr<GateUpdateHooks> updates = container().read(gateUpdateHooksProvider);
    co_await updates->refreshAnonymous();
    if (!alive)
        co_return;
    // Read after the refresh has finished, so the decision rests on its result. Offers other than
    // a forced one are ignored here.
    UpdateOffer offer = updates->currentManifest();
    if (offer.action != UpdateOfferAction::force)
        co_return;
    const std::shared_ptr<SingleUpdateDialog> dialog = container().read(singleUpdateDialogProvider);
    co_await dialog->showIfNeeded(dialogs(), std::move(offer));
}

}  // namespace marvu
