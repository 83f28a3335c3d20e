#pragma once

#include "utils/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace marvu {

// What the service team made of a feature request; any status it does not name is a new request.
enum class FeatureRequestStatus { newRequest, planned, inProgress, shipped, declined };

// One of the user's own feature requests.
struct FeatureRequest {
    QString id;
    std::optional<qint64> requestNumber;
    QString title;
    std::optional<QString> detail;
    FeatureRequestStatus status = FeatureRequestStatus::newRequest;
    std::optional<QString> adminNote;
    QDateTime createdAt;  // local time; the epoch when absent or unreadable

    // Throws JsonTypeError when "id" is missing or not text, or another member has a wrong type.
    static FeatureRequest fromJson(const Json &object);

    bool operator==(const FeatureRequest &) const = default;
};

}  // namespace marvu
