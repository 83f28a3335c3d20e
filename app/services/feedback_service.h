#pragma once

#include "models/app_rating.h"
#include "models/feature_request.h"
#include "services/system_version.h"
#include "utils/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace marvu {

class AuthService;

// The signed-in user's rating of this version and feature requests. Failures of the backend client
// (no token, a revoked session, the network) reach the caller as they are.
class FeedbackService {
public:
    explicit FeedbackService(std::shared_ptr<AuthService> authService, SystemVersionReader readSystem = readSystemVersion);

    // Fails with "Failed to submit rating (<status>)" unless the backend answers 200 or 201.
    QCoro::Task<void> submitRating(int stars, QString comment, QString userRole);
    // None for any answer that does not carry a readable rating.
    QCoro::Task<std::optional<AppRating>> myRating();
    // Throws FeedbackRateLimitException on 400, "Failed to submit feature request (<status>)" on any
    // other status than 200 or 201.
    QCoro::Task<void> submitFeatureRequest(QString title, QString detail, QString userRole);
    // The requests in the backend's order; empty for a refused or unreadable answer.
    QCoro::Task<QList<FeatureRequest>> myFeatureRequests();

    // The bodies, members in the order the backend expects; empty optional texts are left out.
    Json ratingBody(int stars, const QString &comment, const QString &userRole) const;
    static Json featureRequestBody(const QString &title, const QString &detail, const QString &userRole);
    // The 400 answer's "message": a list joined by line feeds, a text as it is, "Too many requests"
    // when missing or null. Throws a JSON error for a body that is not an object or another type.
    static QString rateLimitMessage(const QByteArray &body);

private:
    std::shared_ptr<AuthService> m_authService;
    SystemVersionReader m_readSystem;
};

}  // namespace marvu
