#pragma once

#include "utils/service_exception.h"

namespace marvu {

// The backend refused a feature request (HTTP 400); `message` is shown to the user as it stands.
class FeedbackRateLimitException : public ServiceException {
public:
    using ServiceException::ServiceException;
};

}  // namespace marvu
