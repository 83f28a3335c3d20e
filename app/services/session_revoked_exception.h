#pragma once

#include "services/auth_expired_exception.h"

namespace marvu {

// The backend ended this session (401 with code "SESSION_REVOKED"). By the time it is thrown the
// stored sign-in and the device token are being deleted and the revocation callback has run.
class SessionRevokedException : public AuthExpiredException {
public:
    SessionRevokedException() : AuthExpiredException("SessionRevokedException") {}
};

}  // namespace marvu
