/*
 * Gathers the user, the referral figures, the invitation history and the public settings from four
 * providers and shapes them for the referral page. Each listener stores its copy and then emits
 * changed, and the getters derive their texts from whatever has arrived so far, returning empty
 * results for the rest. Sharing and the invitation message need the figures and the settings
 * together. Refreshing only invalidates providers; the new values come back through the same
 * listeners.
 */
#include "screens/referral/referral_screen_model.h"

#include "providers/auth_provider.h"
#include "providers/referral_providers.h"
#include "screens/referral/invite_message.h"
#include "screens/screen_routes.h"
#include "screens/tickets/ticket_routes.h"
#include "services/referral_service.h"
#include "services/system/clipboard.h"
#include "state/provider_container.h"
#include "utils/spawn_detached.h"
#include "views/dialog_presenter.h"
#include "views/navigator.h"
#include "views/snackbar_host.h"

namespace marvu {
namespace {

constexpr int copiedDisplayMs = 2000;

// Loading without data keeps what was shown before: a reload neither blanks the figures nor turns
// a dash into a spinner.
template <typename T>
QString shownState(const AsyncValue<T> &value, const QString &previous)
{
    if (value.hasError())
        return QStringLiteral("error");
    if (value.hasValue())
        return QStringLiteral("data");
    // Only a shown error is carried over: "error" followed by loading without a value stays
    // "error", while a first load gives "loading". A reload that still holds its old value has
    // already returned "data" above.
    return previous == QLatin1String("error") ? previous : QStringLiteral("loading");
}

}  // namespace

ReferralScreenModel::ReferralScreenModel(QObject *parent) : ScreenViewModel(parent)
{
    connect(this, &ScreenViewModel::localizationChanged, this, &ReferralScreenModel::changed);
}

void ReferralScreenModel::started()
{
    m_authSubscription = container().listen(
        authProvider,
        [this](const auto &, const AuthState &next) {
            m_user = next.user();
            emit changed();
        },
        ListenStart::fireImmediately);
    m_statsSubscription = container().listen(
        referralStatsProvider,
        [this](const auto &, const AsyncValue<ReferralStats> &next) {
            m_stats = next;
            // The old state is an input to the new one, so it has to be passed in before it is
            // overwritten. Figures and history each keep their own, so one can fail while the
            // other shows data.
            m_statsState = shownState(next, m_statsState);
            emit changed();
        },
        ListenStart::fireImmediately);
    m_historySubscription = container().listen(
        referralHistoryProvider,
        [this](const auto &, const AsyncValue<QList<ReferralEntry>> &next) {
            m_history = next;
            m_historyState = shownState(next, m_historyState);
            emit changed();
        },
        ListenStart::fireImmediately);
    m_configSubscription = container().listen(
        referralPublicConfigProvider,
        [this](const auto &, const AsyncValue<PublicReferralConfig> &next) {
            m_config = next;
            emit changed();
        },
        ListenStart::fireImmediately);
    // Detached because nothing on the page depends on it; its only visible effect is a message.
    spawnDetached(checkNotifications());
}

QCoro::Task<void> ReferralScreenModel::checkNotifications()
{
    // The token and the service pointer are locals, so both outlast the model if the page closes
    // during the request.
    const AliveToken alive = aliveToken();
    const std::shared_ptr<ReferralService> service = container().read(referralServiceProvider);
    const int count = co_await service->consumeNotifications();
    // The token is tested before snackbar() is reached through the model. A count of zero or less
    // stays silent, and a positive one only triggers the message without appearing in it.
    if (!alive || count <= 0)
        co_return;
    snackbar().show(SnackMessage::plain(text("creditsEarned")));
}

qint64 ReferralScreenModel::balance() const
{
    return m_user ? m_user->credits : 0;
}

bool ReferralScreenModel::blocked() const
{
    return m_user && m_user->referralBlocked;
}

// Null until figures have arrived. The pointer leads into m_stats, which the listener overwrites,
// so use it at once and don't keep it across an await.
const ReferralStats *ReferralScreenModel::stats() const
{
    return m_stats.hasValue() ? &m_stats.value() : nullptr;
}

const PublicReferralConfig *ReferralScreenModel::settings() const
{
    // Stricter than stats(): a value held during a reload is not handed out, so the QR sheet and
    // the message are unavailable until the settings have finished loading.
    return m_config.hasValue() && !m_config.isLoading() ? &m_config.value() : nullptr;
}

QString ReferralScreenModel::pendingText() const
{
    const ReferralStats *figures = stats();
    return figures && figures->pendingCredits > 0 ? text("referralPending").arg(figures->pendingCredits) : QString();
}

bool ReferralScreenModel::showCap() const
{
    const ReferralStats *figures = stats();
    return figures && figures->canApply;
}

QString ReferralScreenModel::capText() const
{
    const ReferralStats *figures = stats();
    return figures ? text("referralCap").arg(figures->capUsed).arg(figures->capLimit) : QString();
}

QStringList ReferralScreenModel::chips() const
{
    const ReferralStats *figures = stats();
    if (!figures)
        return {};
    // Each chip is the translated label, a space and the count.
    const auto chip = [this](const char *key, qint64 count) { return text(key) + QLatin1Char(' ') + QString::number(count); };
    return {chip("referralInvited", figures->invited), chip("referralConnected", figures->connected),
            chip("referralRewarded", figures->activated), chip("referralUpgraded", figures->paid)};
}

QString ReferralScreenModel::referralCode() const
{
    const ReferralStats *figures = stats();
    return figures ? figures->referralCode : QString();
}

bool ReferralScreenModel::canShareQr() const
{
    const PublicReferralConfig *config = settings();
    // The figures are required as well because the sheet shows the referral code next to the link.
    return config && !config->downloadPrimaryUrl.isEmpty() && stats();
}

QVariantList ReferralScreenModel::invites() const
{
    QVariantList rows;
    if (!m_history.hasValue())
        return rows;
    for (const ReferralEntry &entry : m_history.value()) {
        // The style is looked up on each read, so the labels follow a language change without the
        // history being loaded again.
        const ReferralStatusStyle style = referralStatusStyle(localizations(), entry.status);
        rows.append(QVariantMap{{QStringLiteral("name"), entry.referredUsername},
                                {QStringLiteral("label"), style.label},
                                {QStringLiteral("tone"), style.tone}});
    }
    return rows;
}

QString ReferralScreenModel::inviteMessage() const
{
    const PublicReferralConfig *config = settings();
    const ReferralStats *figures = stats();
    // Both pointers are tested because composeInviteMessage() takes references; an empty string
    // stands for a message that can't be built yet.
    return config && figures ? composeInviteMessage(localizations(), *figures, *config) : QString();
}

void ReferralScreenModel::refresh()
{
    container().invalidate(referralStatsProvider);
    container().invalidate(referralHistoryProvider);
    container().invalidate(referralPublicConfigProvider);
}

void ReferralScreenModel::openRewardRules()
{
    navigator().push(rewardRulesScreenRoute());
}

void ReferralScreenModel::openRedeem()
{
    // A barred user stays on this page. Without a user blocked() is false, so the page opens.
    if (!blocked())
        navigator().push(redeemScreenRoute());
}

void ReferralScreenModel::openHistory()
{
    navigator().push(creditHistoryScreenRoute());
}

void ReferralScreenModel::copy(const QString &text)
{
    // clipboard() can give null, hence the test before use.
    if (Clipboard *system = clipboard())
        system->setText(text);
    // `this->` is needed because the parameter named text hides the text() method.
    SnackMessage copied = SnackMessage::plain(this->text("referralCopied"));
    copied.displayMs = copiedDisplayMs;
    snackbar().show(std::move(copied));
}

void ReferralScreenModel::copyMessage()
{
    if (canCopyMessage() && stats())
        copy(inviteMessage());
}

void ReferralScreenModel::copyCode()
{
    // Without figures referralCode() is empty, and this test keeps that empty string from
    // replacing what is on the clipboard.
    if (stats())
        copy(referralCode());
}

void ReferralScreenModel::openShareSheet()
{
    // This also guarantees that settings() is not null where it is dereferenced below, as nothing
    // suspends in between.
    if (!canShareQr())
        return;
    const QString code = referralCode();
    DialogRequest sheet;
    sheet.page = QUrl(QStringLiteral("qrc:/qt/qml/Marvu/screens/referral/ShareQrSheet.qml"));
    // The sheet receives values as they are now; figures or settings that arrive while it is open
    // don't change it.
    sheet.properties = {
        {QStringLiteral("qrData"), settings()->downloadPrimaryUrl},
        {QStringLiteral("code"), code},
        {QStringLiteral("title"), text("shareQrTitle")},
        {QStringLiteral("caption"), text("shareQrCaption").arg(code)},
        {QStringLiteral("warning"), text("shareQrWarning")},
    };
    spawnDetached(dialogs().present(std::move(sheet)));
}

void ReferralScreenModel::applyQuota()
{
    // The request for a higher quota goes through the ticket form, opened with its category and
    // translated texts.
    navigator().push(createTicketRoute(TicketCategory::REFERRAL_QUOTA, text("referralQuotaTitle"),
                                       text("referralQuotaDescription")));
}

void ReferralScreenModel::appeal()
{
    navigator().push(ticketListRoute());
}

}  // namespace marvu
