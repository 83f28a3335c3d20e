#pragma once

#include <QString>

namespace marvu {

enum class AuthErrorCode {
    sessionRevoked,  // the backend ended the session
};

// "AuthErrorCode.sessionRevoked".
QString toString(AuthErrorCode code);

}  // namespace marvu
