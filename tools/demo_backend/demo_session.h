#pragma once

#include <QString>

namespace marvu::demo {

// One sign-in of one device. A session signed out by itself is forgotten; one ended from another
// device (kicked or removed) stays, revoked, so that its tokens answer "SESSION_REVOKED".
struct DemoSession {
    QString id;
    QString accountId;
    QString deviceId;
    QString refreshToken;
    QString accessToken;
    bool revoked = false;
};

}  // namespace marvu::demo
