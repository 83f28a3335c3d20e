#pragma once

#include "services/auth_exception.h"

namespace marvu {

// The account is blocked (403 with code "USER_BLOCKED").
class UserBlockedException : public AuthException {
public:
    using AuthException::AuthException;
};

}  // namespace marvu
