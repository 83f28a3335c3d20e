#include "screens/register/register_screen_model.h"

#include "l10n/api_error.h"
#include "providers/auth_provider.h"
#include "screens/device_conflict/device_conflict_dialog.h"
#include "screens/register/invite_capture.h"
#include "services/device_limit_exception.h"
#include "state/provider_container.h"
#include "utils/spawn_detached.h"
#include "views/navigator.h"

#include <QRegularExpression>

namespace marvu {

RegisterScreenModel::RegisterScreenModel(QObject *parent) : ScreenViewModel(parent)
{
    // The messages are in the chosen language.
    connect(this, &ScreenViewModel::localizationChanged, this, &RegisterScreenModel::changed);
}

std::optional<const char *> RegisterScreenModel::validationFailure(const QString &username, const QString &password)
{
    static const QRegularExpression lowerLettersAndDigits(QStringLiteral("^[a-z0-9]+$"));
    if (!lowerLettersAndDigits.match(username).hasMatch())
        return "registerPatternFailed";
    if (username.size() < 6 || username.size() > 15)
        return "registerLengthFailed";
    if (password.size() < 8)
        return "registerPasswordShort";
    return std::nullopt;
}

void RegisterScreenModel::setUsername(const QString &value)
{
    if (value == m_username)
        return;
    m_username = value;
    emit fieldsChanged();
}

void RegisterScreenModel::setPassword(const QString &value)
{
    if (value == m_password)
        return;
    m_password = value;
    emit fieldsChanged();
}

void RegisterScreenModel::setInviteCode(const QString &value)
{
    if (value == m_inviteCode)
        return;
    m_inviteCode = value;
    emit fieldsChanged();
}

QString RegisterScreenModel::messageText() const
{
    if (m_validationMessage)
        return *m_validationMessage;
    return m_serverError ? localizeApiError(*m_serverError, localizations()) : QString();
}

void RegisterScreenModel::submit()
{
    spawnDetached(registerAccount());
}

QCoro::Task<void> RegisterScreenModel::registerAccount()
{
    if (m_busy)
        co_return;
    m_validationMessage.reset();
    emit changed();
    const QString username = m_username.trimmed();
    const QString password = m_password;
    const QString invite = m_inviteCode.trimmed();
    if (username.isEmpty() || password.isEmpty())
        co_return;
    if (const std::optional<const char *> failure = validationFailure(username, password)) {
        m_validationMessage = text(*failure);
        emit changed();
        co_return;
    }
    emit unfocusRequested();
    m_busy = true;
    m_serverError.reset();
    emit changed();

    const AliveToken alive = aliveToken();
    ProviderContainer *scope = &container();
    DialogPresenter *presenter = &dialogs();
    AuthNotifier &auth = scope->notifier(authProvider);
    const std::optional<QString> campaignTag = m_campaignTag;
    std::optional<QString> referralCode;
    if (!invite.isEmpty())
        referralCode = invite;
    std::optional<DeviceLimitException> limit;
    try {
        co_await auth.registerAccount(username, password, campaignTag, referralCode);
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
        if (kick && !kick->isEmpty())
            co_await auth.kickAndLogin(username, password, *kick);
    }
    if (!alive)
        co_return;
    const AuthState state = scope->read(authProvider);
    const bool signedIn = state.status() == AuthStatus::authenticated;
    if (signedIn)
        spawnDetached(scope->read(inviteCaptureProvider)->markConsumed());
    m_busy = false;
    if (!signedIn)
        m_serverError = state.errorMessage();
    emit changed();
}

void RegisterScreenModel::toggleHidePassword()
{
    m_hidePassword = !m_hidePassword;
    emit changed();
}

void RegisterScreenModel::openSignIn()
{
    navigator().pop();
}

void RegisterScreenModel::onFirstFrame()
{
    spawnDetached(captureInvite());
}

QCoro::Task<void> RegisterScreenModel::captureInvite()
{
    if (!m_inviteCode.isEmpty())
        co_return;
    const AliveToken alive = aliveToken();
    const std::shared_ptr<InviteCapture> capture = container().read(inviteCaptureProvider);
    const CapturedInvite found = co_await capture->tryCaptureAll();
    if (!alive)
        co_return;
    m_campaignTag = found.campaignTag;
    if (found.referralCode && m_inviteCode.isEmpty())
        setInviteCode(*found.referralCode);
}

}  // namespace marvu
