#pragma once

#include <QString>

namespace marvu {

enum class AuthStatus {
    unknown,  // not decided yet, at start
    unauthenticated,
    guest,  // browsing without an account
    authenticated,
};

// "AuthStatus.guest" and so on.
QString toString(AuthStatus status);

}  // namespace marvu
