#pragma once

#include "models/app_rating.h"
#include "models/feature_request.h"
#include "state/future_provider.h"
#include "state/provider.h"

#include <QList>

#include <memory>
#include <optional>

namespace marvu {

class FeedbackService;

// The feedback client, alive as long as the root scope.
extern const Provider<std::shared_ptr<FeedbackService>> feedbackServiceProvider;
// The user's stored rating of this version, loaded afresh for each visit of the feedback screen.
extern const FutureProvider<std::optional<AppRating>> myRatingProvider;
// The user's own feature requests, loaded afresh for each visit of the feedback screen.
extern const FutureProvider<QList<FeatureRequest>> myFeatureRequestsProvider;

}  // namespace marvu
