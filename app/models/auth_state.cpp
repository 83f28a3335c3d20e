/*
 * Turns the sign-in enums into fixed text and builds AuthState values that are replaced instead of
 * edited. The constructor moves its arguments into the members, and copyWith goes through that
 * constructor to return a changed copy, leaving the original as it was.
 */
#include "models/auth_state.h"

namespace marvu {

QString toString(AuthStatus status)
{
    switch (status) {
    case AuthStatus::unknown: return QStringLiteral("AuthStatus.unknown");
    case AuthStatus::unauthenticated: return QStringLiteral("AuthStatus.unauthenticated");
    case AuthStatus::guest: return QStringLiteral("AuthStatus.guest");
    case AuthStatus::authenticated: return QStringLiteral("AuthStatus.authenticated");
    }
    // The switch has no default, so a compiler can warn about an enumerator without a case;
    // getting here is undefined behaviour, not an empty string.
    Q_UNREACHABLE();
    return QString();
}

QString toString(AuthErrorCode code)
{
    switch (code) {
    case AuthErrorCode::sessionRevoked: return QStringLiteral("AuthErrorCode.sessionRevoked");
    }
    Q_UNREACHABLE();
    return QString();
}

AuthState::AuthState(AuthStatus status, std::optional<User> user, std::optional<QString> accessToken,
                     std::optional<QString> refreshToken, std::optional<QString> errorMessage,
                     std::optional<AuthErrorCode> errorCode)
    : m_status(status),
      m_user(std::move(user)),
      m_accessToken(std::move(accessToken)),
      m_refreshToken(std::move(refreshToken)),
      m_errorMessage(std::move(errorMessage)),
      m_errorCode(errorCode)
{
}

AuthState AuthState::copyWith(std::optional<User> user, std::optional<QString> errorMessage,
                              std::optional<AuthErrorCode> errorCode) const
{
    // A null user means "keep", so this cannot clear the user; that takes a newly built AuthState.
    return AuthState(m_status, user ? std::move(user) : m_user, m_accessToken, m_refreshToken,
                     std::move(errorMessage), errorCode);
}

}  // namespace marvu
