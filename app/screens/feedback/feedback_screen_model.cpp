/*
 * Backs a form with two independent submissions, a star rating and a feature wish, and a list of
 * the user's earlier requests. Two subscriptions opened in started() feed it: one fills the rating
 * fields once, the other replaces the request list on every update. Each submission is guarded by
 * its own busy flag, sends trimmed text with the user's role, reports the outcome in a snackbar
 * and then invalidates the matching provider so that stored data is read again. After the service
 * call, members are touched only if the alive token still holds.
 */
#include "screens/feedback/feedback_screen_model.h"

#include "models/feedback_rate_limit_exception.h"
#include "providers/auth_provider.h"
#include "providers/feedback_providers.h"
#include "services/feedback_service.h"
#include "state/provider_container.h"
#include "utils/spawn_detached.h"
#include "views/navigator.h"
#include "views/snackbar_host.h"

namespace marvu {
namespace {

// Pairs the localization key of a status label with the tone name handed to the view. Both point
// to string literals, so copies of the struct need no ownership.
struct StatusLook {
    const char *textKey;
    const char *tone;
};

// The switch has no default, which lets compilers warn when an enumerator is added without a case.
// newRequest leaves the switch and shares the final return with any value outside the enumerators.
StatusLook lookOf(FeatureRequestStatus status)
{
    switch (status) {
    case FeatureRequestStatus::planned:
        return {"feedbackStatusPlanned", "warning"};
    case FeatureRequestStatus::inProgress:
        return {"feedbackStatusInProgress", "brandAccent"};
    case FeatureRequestStatus::shipped:
        return {"feedbackStatusShipped", "success"};
    case FeatureRequestStatus::declined:
        return {"feedbackStatusDeclined", "muted"};
    case FeatureRequestStatus::newRequest:
        break;
    }
    return {"feedbackStatusNew", "primary"};
}

// Failures get an explicit display time of failureDisplayMs, 4000 ms, instead of the one that
// plain() sets.
SnackMessage failureSnack(const QString &text)
{
    SnackMessage message = SnackMessage::plain(text);
    message.displayMs = FeedbackScreenModel::failureDisplayMs;
    return message;
}

}  // namespace

FeedbackScreenModel::FeedbackScreenModel(QObject *parent) : ScreenViewModel(parent)
{
    connect(this, &ScreenViewModel::localizationChanged, this, &FeedbackScreenModel::changed);
}

void FeedbackScreenModel::started()
{
    m_ratingWatch = container().listen(
        myRatingProvider,
        [this](const auto &, const AsyncValue<std::optional<AppRating>> &next) {
            // Loading states, errors and "no rating stored" leave the flag unset, so the form
            // keeps waiting for a first stored rating. Once it is set, later updates, including
            // the reload after a submission, do not overwrite what the user is editing.
            if (m_ratingPrefilled || !next.hasValue() || !next.value())
                return;
            m_stars = next.value()->rating;
            m_comment = next.value()->comment.value_or(QString());
            m_ratingPrefilled = true;
            emit changed();
        },
        ListenStart::fireImmediately);
    m_requestsWatch = container().listen(
        myFeatureRequestsProvider,
        [this](const auto &, const AsyncValue<QList<FeatureRequest>> &next) {
            m_requests = next;
            emit changed();
        },
        ListenStart::fireImmediately);
}

void FeedbackScreenModel::setStars(int stars)
{
    // Setting the same value stays silent, so a two-way binding in the view does not keep
    // triggering itself. The other setters follow the same rule.
    if (stars == m_stars)
        return;
    m_stars = stars;
    emit changed();
}

void FeedbackScreenModel::setComment(const QString &comment)
{
    if (comment == m_comment)
        return;
    m_comment = comment;
    emit changed();
}

void FeedbackScreenModel::setWishTitle(const QString &title)
{
    if (title == m_wishTitle)
        return;
    m_wishTitle = title;
    emit changed();
}

void FeedbackScreenModel::setWishDetail(const QString &detail)
{
    if (detail == m_wishDetail)
        return;
    m_wishDetail = detail;
    emit changed();
}

QString FeedbackScreenModel::requestsPhase() const
{
    // A reload after a submission keeps the current list on screen.
    if (m_requests.hasValue())
        return m_requests.value().isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
    // A failed first load is neither a value nor loading, so it is shown as "empty".
    return m_requests.isLoading() ? QStringLiteral("loading") : QStringLiteral("empty");
}

QVariantList FeedbackScreenModel::requests() const
{
    QVariantList rows;
    // value() is read only behind this check; without a list the view gets no rows.
    if (!m_requests.hasValue())
        return rows;
    for (const FeatureRequest &request : m_requests.value()) {
        const StatusLook look = lookOf(request.status);
        rows.append(QVariantMap{
            {QStringLiteral("title"), request.title},
            {QStringLiteral("detail"), request.detail.value_or(QString())},
            {QStringLiteral("adminNote"), request.adminNote.value_or(QString())},
            {QStringLiteral("status"), text(look.textKey)},
            {QStringLiteral("tone"), QString::fromLatin1(look.tone)},
        });
    }
    return rows;
}

// Read at the moment of submission, so a role that changed while the form was open is sent in its
// current form. Without a user the role is "free".
QString FeedbackScreenModel::userRole()
{
    const AuthState auth = container().read(authProvider);
    return auth.user() ? auth.user()->role : QStringLiteral("free");
}

void FeedbackScreenModel::submitRating()
{
    spawnDetached(submitRatingNow());
}

void FeedbackScreenModel::submitWish()
{
    spawnDetached(submitWishNow());
}

QCoro::Task<void> FeedbackScreenModel::submitRatingNow()
{
    // Zero stars means no choice has been made. Nothing suspends between this test and setting the
    // flag, so a second tap cannot start a parallel submission.
    if (m_stars == 0 || m_submittingRating)
        co_return;
    m_submittingRating = true;
    emit changed();
    // The message host outlives the screen: a result that comes after it has closed is still told.
    SnackbarHost *snacks = &snackbar();
    ProviderContainer *scope = &container();
    // Both texts are resolved up front because text() belongs to the model, which may be gone when
    // the service answers.
    const QString sent = text("feedbackRateSent");
    const QString failed = text("feedbackSubmitFailed");
    const AliveToken alive = aliveToken();
    const std::shared_ptr<FeedbackService> service = scope->read(feedbackServiceProvider);
    bool succeeded = false;
    try {
        co_await service->submitRating(m_stars, m_comment.trimmed(), userRole());
        succeeded = true;
    } catch (const std::exception &) {
        snacks->show(failureSnack(failed));
    }
    // The success message is shown outside the try block, so an exception raised while showing it
    // is not reported as a failed submission.
    if (succeeded) {
        snacks->show(SnackMessage::plain(sent));
        if (alive.isAlive())
            scope->invalidate(myRatingProvider);
    }
    if (!alive.isAlive())
        co_return;
    // Reached after success and after a caught failure alike, so the button becomes usable again
    // in both cases.
    m_submittingRating = false;
    emit changed();
}

QCoro::Task<void> FeedbackScreenModel::submitWishNow()
{
    // The trimmed copy is both tested and sent: a title of spaces counts as empty, and edits made
    // during the request do not change what is submitted.
    const QString title = m_wishTitle.trimmed();
    if (title.isEmpty() || m_submittingWish)
        co_return;
    m_submittingWish = true;
    emit changed();
    SnackbarHost *snacks = &snackbar();
    ProviderContainer *scope = &container();
    const QString sent = text("feedbackWishSent");
    const QString failed = text("feedbackSubmitFailed");
    const AliveToken alive = aliveToken();
    const std::shared_ptr<FeedbackService> service = scope->read(feedbackServiceProvider);
    bool succeeded = false;
    try {
        co_await service->submitFeatureRequest(title, m_wishDetail.trimmed(), userRole());
        // The first matching handler wins, so this one has to come before the general one. It
        // shows the refusal's own message rather than the generic failure text.
        succeeded = true;
    } catch (const FeedbackRateLimitException &refusal) {
        snacks->show(SnackMessage::plain(refusal.message()));
    } catch (const std::exception &) {
        snacks->show(failureSnack(failed));
    }
    if (succeeded) {
        snacks->show(SnackMessage::plain(sent));
        // The fields are emptied only after success, so a refused or failed wish stays in the form
        // for another try.
        if (alive.isAlive()) {
            m_wishTitle.clear();
            m_wishDetail.clear();
            scope->invalidate(myFeatureRequestsProvider);
        }
    }
    if (!alive.isAlive())
        co_return;
    m_submittingWish = false;
    emit changed();
}

void FeedbackScreenModel::back()
{
    navigator().pop();
}

}  // namespace marvu
