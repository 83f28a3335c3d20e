#pragma once

#include "models/app_rating.h"
#include "models/feature_request.h"
#include "state/async_value.h"
#include "state/provider_subscription.h"
#include "views/screen_view_model.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace marvu {

// FeedbackScreen ("Rate & suggest"): the star rating with its comment, the feature wish form, and
// the user's own requests. The form takes the stored rating once, when it first arrives.
class FeedbackScreenModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int stars READ stars WRITE setStars NOTIFY changed)
    Q_PROPERTY(QString comment READ comment WRITE setComment NOTIFY changed)
    Q_PROPERTY(QString wishTitle READ wishTitle WRITE setWishTitle NOTIFY changed)
    Q_PROPERTY(QString wishDetail READ wishDetail WRITE setWishDetail NOTIFY changed)
    Q_PROPERTY(bool submittingRating READ submittingRating NOTIFY changed)
    Q_PROPERTY(bool submittingWish READ submittingWish NOTIFY changed)
    Q_PROPERTY(bool canSubmitRating READ canSubmitRating NOTIFY changed)
    Q_PROPERTY(QString requestsPhase READ requestsPhase NOTIFY changed)
    Q_PROPERTY(QVariantList requests READ requests NOTIFY changed)

public:
    static constexpr int failureDisplayMs = 4000;

    explicit FeedbackScreenModel(QObject *parent = nullptr);

    int stars() const { return m_stars; }
    void setStars(int stars);
    QString comment() const { return m_comment; }
    void setComment(const QString &comment);
    QString wishTitle() const { return m_wishTitle; }
    void setWishTitle(const QString &title);
    QString wishDetail() const { return m_wishDetail; }
    void setWishDetail(const QString &detail);
    bool submittingRating() const { return m_submittingRating; }
    bool submittingWish() const { return m_submittingWish; }
    bool canSubmitRating() const { return m_stars != 0 && !m_submittingRating; }
    // "loading" (the first load), "empty" (also a failed load) or "list".
    QString requestsPhase() const;
    // One map per request: title, detail, adminNote, status (label) and tone ("primary", "warning",
    // "brandAccent", "success" or "muted").
    QVariantList requests() const;

    Q_INVOKABLE void submitRating();
    Q_INVOKABLE void submitWish();
    Q_INVOKABLE void back();

    QCoro::Task<void> submitRatingNow();
    QCoro::Task<void> submitWishNow();

signals:
    void changed();

protected:
    void started() override;

private:
    QString userRole();

    int m_stars = 0;
    QString m_comment;
    QString m_wishTitle;
    QString m_wishDetail;
    bool m_submittingRating = false;
    bool m_submittingWish = false;
    bool m_ratingPrefilled = false;
    AsyncValue<QList<FeatureRequest>> m_requests = AsyncValue<QList<FeatureRequest>>::loading();
    ProviderSubscription m_ratingWatch;
    ProviderSubscription m_requestsWatch;
};

}  // namespace marvu
