#pragma once

#include <stdexcept>

namespace marvu {

// No usable access token: none is stored, or it expired and could not be refreshed.
class AuthExpiredException : public std::runtime_error {
public:
    AuthExpiredException() : std::runtime_error("AuthExpiredException") {}

protected:
    explicit AuthExpiredException(const char *name) : std::runtime_error(name) {}
};

}  // namespace marvu
