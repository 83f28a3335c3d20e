#pragma once

#include <QString>

namespace marvu::auth_store_keys {

// The stored sign-in, written by the sign-in answers and the token refresh.
inline const QString accessToken = QStringLiteral("access_token");
inline const QString refreshToken = QStringLiteral("refresh_token");
inline const QString userData = QStringLiteral("user_data");
// Issued by the backend; survives sign-out, deleted only when the backend revokes the session.
inline const QString deviceToken = QStringLiteral("device_token");

}  // namespace marvu::auth_store_keys
