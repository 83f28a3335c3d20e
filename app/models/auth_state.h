#pragma once

#include "models/auth_error_code.h"
#include "models/auth_status.h"
#include "models/user.h"

#include <QString>

#include <optional>

namespace marvu {

// The sign-in state: what authProvider holds and replaces whole.
class AuthState {
public:
    explicit AuthState(AuthStatus status, std::optional<User> user = std::nullopt,
                       std::optional<QString> accessToken = std::nullopt,
                       std::optional<QString> refreshToken = std::nullopt,
                       std::optional<QString> errorMessage = std::nullopt,
                       std::optional<AuthErrorCode> errorCode = std::nullopt);

    AuthStatus status() const { return m_status; }
    const std::optional<User> &user() const { return m_user; }
    const std::optional<QString> &accessToken() const { return m_accessToken; }
    const std::optional<QString> &refreshToken() const { return m_refreshToken; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    std::optional<AuthErrorCode> errorCode() const { return m_errorCode; }

    // Status and tokens stay; the user is replaced only when one is given; the error message and code
    // are always replaced, so a copy without them clears both.
    AuthState copyWith(std::optional<User> user = std::nullopt, std::optional<QString> errorMessage = std::nullopt,
                       std::optional<AuthErrorCode> errorCode = std::nullopt) const;

    bool operator==(const AuthState &) const = default;

private:
    AuthStatus m_status;
    std::optional<User> m_user;
    std::optional<QString> m_accessToken;
    std::optional<QString> m_refreshToken;
    std::optional<QString> m_errorMessage;
    std::optional<AuthErrorCode> m_errorCode;
};

}  // namespace marvu
